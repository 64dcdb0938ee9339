// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "verdict.h"

#include "mannwhitney.h"
#include "numbertext.h"

#include <cmath>
#include <limits>
#include <vector>

namespace stats {

namespace {

// p rounded to two significant digits: mantissa * 10^(exponent - 1), mantissa from 10 to 99.
struct RoundedP
{
    int mantissa = 0;
    int exponent = 0;
};

RoundedP round_p(double p)
{
    const numtext::RoundedDigits digits = numtext::rounded_digits(p, 2);
    // The first two characters of the rounded digits become a two-digit number: p = 0.035 gives
    // mantissa 35 with exponent -2.
    return {(digits.digits[0] - '0') * 10 + (digits.digits[1] - '0'), digits.exponent};
}

bool valid_p(double p)
{
    // NaN fails both comparisons, so it is never valid.
    return p >= 0.0 && p <= 1.0;
}

// count / total in whole percent, halves up, kept off 0 and 100 unless exact. total > 0.
std::string percent(std::size_t count, std::size_t total)
{
    // Equal to floor(100 count / total + 1/2) in integers. Example: 1 of 3 gives 203 / 6 = 33; 1
    // of 300 gives 0, raised to 1; 299 of 300 gives 100, lowered to 99.
    std::size_t whole = (200 * count + total) / (2 * total);
    if (count > 0 && whole == 0)
        whole = 1;
    if (count < total && whole == 100)
        whole = 99;
    return std::to_string(whole) + "%";
}

std::string runs_text(std::size_t runs)
{
    return std::to_string(runs) + (runs == 1 ? " run" : " runs");
}

} // namespace

ArmComparison compare_arms(std::string_view name, std::span<const RunOutcome> runs,
                           std::string_view baseline_name,
                           std::span<const RunOutcome> baseline_runs)
{
    // The arm is a and the baseline b, so a_lower counts the pairs where the arm did better, since
    // objectives are minimised.
    const std::vector<double> values = final_values(runs);
    const std::vector<double> baseline_values = final_values(baseline_runs);
    ArmComparison comparison;
    comparison.name = name;
    comparison.runs = runs.size();
    comparison.successes = success_count(runs);
    comparison.baseline_name = baseline_name;
    comparison.baseline_runs = baseline_runs.size();
    comparison.baseline_successes = success_count(baseline_runs);
    comparison.pairs = compare_pairs(values, baseline_values);
    const auto test = mann_whitney_u(values, baseline_values);
    // NaN when either side is empty, which p_value_text shows as "p undefined" and
    // clear_difference rejects.
    comparison.p_value = test ? test->p_value : std::numeric_limits<double>::quiet_NaN();
    return comparison;
}

bool clear_difference(double p)
{
    if (!valid_p(p))
        return false;
    if (p < 0.001)
        return true;
    const RoundedP rounded = round_p(p);
    // Clear when p, rounded to two significant digits, is below 0.050: an exponent below -2 means
    // under 0.01, and exponent -2 needs a mantissa under 50. So a p that rounds to 0.050 is not
    // clear.
    return rounded.exponent < -2 || (rounded.exponent == -2 && rounded.mantissa < 50);
}

std::string p_value_text(double p)
{
    if (!valid_p(p))
        return "p undefined";
    if (p < 0.001)
        return "p < 0.001";
    const RoundedP rounded = round_p(p);
    const std::string digits = std::to_string(rounded.mantissa);
    // Mantissa 10 at exponent 0 prints as "p = 1.0".
    if (rounded.exponent >= 0) // only 1.0 within [0.001, 1]
        return "p = " + digits.substr(0, 1) + "." + digits.substr(1);
    // -exponent - 1 zeros follow the point: mantissa 35 at exponent -2 gives "p = 0.035", mantissa
    // 12 at exponent -1 gives "p = 0.12".
    return "p = 0." + std::string(static_cast<std::size_t>(-rounded.exponent - 1), '0') + digits;
}

std::string verdict_sentence(const ArmComparison &c)
{
    if (c.runs == 0 || c.baseline_runs == 0) {
        std::string sentence = c.name + " and " + c.baseline_name + " cannot be compared: ";
        if (c.runs == 0 && c.baseline_runs == 0)
            return sentence + "neither has any runs.";
        return sentence + (c.runs == 0 ? c.name : c.baseline_name) + " has no runs.";
    }

    std::string sentence = c.name + " reached the optimum in " + std::to_string(c.successes)
        + " of " + runs_text(c.runs) + ", " + c.baseline_name + " in "
        + std::to_string(c.baseline_successes) + " of " + std::to_string(c.baseline_runs);
    const std::string p_text = p_value_text(c.p_value);

    // The pairs check also keeps percent below from dividing by zero.
    if (!clear_difference(c.p_value) || c.pairs.pairs == 0) {
        sentence += "; their final values show no clear difference in ";
        if (c.runs == c.baseline_runs)
            sentence += runs_text(c.runs);
        else
            // Two counts, one noun: "in 3 and 1 runs", as "in 30 and 25 runs".
            sentence +=
                std::to_string(c.runs) + " and " + std::to_string(c.baseline_runs) + " runs";
        return sentence + " (" + p_text + "); try more runs.";
    }

    // Ties count on neither side, and an equal count is reported as lower.
    const bool lower = c.pairs.a_lower >= c.pairs.a_higher;
    sentence += std::string("; its final values were ") + (lower ? "lower" : "higher") + " in "
        + percent(lower ? c.pairs.a_lower : c.pairs.a_higher, c.pairs.pairs) + " of pairs of runs";
    if (c.pairs.ties > 0)
        sentence += ", equal in " + percent(c.pairs.ties, c.pairs.pairs);
    sentence += " (" + p_text + "): ";

    // The same A12 as vargha_delaney_a12, worked out from the stored pair counts; its magnitude
    // word does not depend on direction.
    const double a12 =
        (2.0 * static_cast<double>(c.pairs.a_higher) + static_cast<double>(c.pairs.ties))
        / (2.0 * static_cast<double>(c.pairs.pairs));
    const EffectMagnitude magnitude = a12_magnitude(a12);
    // With many runs a p can be clear while the effect stays negligible, so that case gets its own
    // wording.
    if (magnitude == EffectMagnitude::Negligible)
        return sentence + "a clear but negligible difference.";
    return sentence + "a " + std::string(magnitude_word(magnitude)) + " difference.";
}

} // namespace stats
