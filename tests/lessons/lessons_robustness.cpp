// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The claims a lesson makes about its experiment hold beyond the lesson's own seeds: each is run
// on ten further seed sets (first seeds 90001, 90101, ..., 90901, the file's run count, so the
// sets do not overlap) and must hold on the lesson's seeds and in at least 9 of the 10. A claim
// that holds less often is either worded as the tendency it is, with a figure that holds, or
// mended. The claims about Train are about one run on the lesson's seed, which the lessons test
// checks; they are not repeated here.
//
// Every lesson's runs, eleven times over, on two threads: a few minutes, so only release builds
// run it. It prints a table, one row per claim: whether it holds on the lesson's seeds, with the
// figures it rests on there, and how many further seed sets it holds in; with
// VARNELO_LESSON_FIGURES set, also the figures each claim rests on in every seed set.

#include "lessonclaims.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace lessons;

namespace {

constexpr int jobs = 2;
constexpr int further_sets = 10;
constexpr int needed = 9;

std::uint64_t further_first_seed(int set)
{
    return 90001 + 100 * static_cast<std::uint64_t>(set);
}

class Robustness : public testing::TestWithParam<fs::path>
{ };

} // namespace

TEST_P(Robustness, ClaimsHoldOnFurtherSeedSets)
{
    const fs::path &file = GetParam();
    std::string errors;
    const runner::ParseOutcome parsed = parse_lesson(file, errors);
    ASSERT_EQ(parsed.action, runner::ParseOutcome::Action::Run) << errors;
    const auto found = claims().find(file.filename().string());
    ASSERT_NE(found, claims().end()) << "no claims for " << file.filename();
    std::vector<const Claim *> experiment_claims;
    for (const Claim &claim : found->second) {
        if (claim.where == Claim::Where::Experiment)
            experiment_claims.push_back(&claim);
    }

    const int runs = parsed.options.runs;
    const LessonRuns own = run_lesson(parsed.options, parsed.options.seed.value_or(0), runs, jobs);
    std::vector<int> holds(experiment_claims.size(), 0);
    std::vector<std::string> misses(experiment_claims.size());
    for (int set = 0; set < further_sets; ++set) {
        const LessonRuns lesson = run_lesson(parsed.options, further_first_seed(set), runs, jobs);
        for (std::size_t c = 0; c < experiment_claims.size(); ++c) {
            const Finding finding = experiment_claims[c]->check(lesson);
            if (std::getenv("VARNELO_LESSON_FIGURES")) {
                std::cout << file.stem().string() << " | " << experiment_claims[c]->words << " | "
                          << further_first_seed(set) << " | " << finding.figures << "\n";
            }
            if (finding.holds)
                ++holds[c];
            else
                misses[c] += "\n    from " + std::to_string(further_first_seed(set)) + ": "
                    + finding.figures;
        }
    }

    for (std::size_t c = 0; c < experiment_claims.size(); ++c) {
        const Claim &claim = *experiment_claims[c];
        const Finding on_own = claim.check(own);
        std::cout << "| " << file.stem().string() << " | " << claim.words << " | "
                  << (on_own.holds ? "holds" : "FAILS") << " (" << on_own.figures << ") | "
                  << holds[c] << " of " << further_sets << " |\n";
        EXPECT_TRUE(on_own.holds) << claim.words << ", on the lesson's seeds: " << on_own.figures;
        EXPECT_GE(holds[c], needed)
            << claim.words << ": holds in " << holds[c] << " of " << further_sets
            << " seed sets; where it does not:" << misses[c];
    }
    // The Train claims for the table; the lessons test checks them.
    for (const Claim &claim : found->second) {
        if (claim.where == Claim::Where::Train) {
            const Finding on_own = claim.check(own);
            std::cout << "| " << file.stem().string() << " | Train: " << claim.words << " | "
                      << (on_own.holds ? "holds" : "FAILS") << " (" << on_own.figures
                      << ") | the lesson's seed only |\n";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, Robustness, testing::ValuesIn(lesson_files()),
                         [](const testing::TestParamInfo<fs::path> &param) {
                             return lesson_test_name(param.param);
                         });
