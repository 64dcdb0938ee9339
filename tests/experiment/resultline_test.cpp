// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "resultline.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace experiment;

namespace {

// Builds a line at the edges of the format: an arm name holding a comma and escaped quotes, a seed
// reached only by wrapping past 2^64, and a value as small as 1e-300 in both the outcome and the
// curve. It also holds a run of 10001 generations that never reached the optimum. Each test that
// needs an untouched line calls this afresh.
ResultLine sample_line()
{
    ResultLine line;
    line.arm = "Gray encoding, \"fast\"";
    line.arm_index = 1;
    line.run = 2;
    // The first seed is 2^64 - 2, so run 2 gives (2^64 - 2) + 2 = 2^64, which wraps to the seed 0
    // set below. The parser checks that the seed equals first_seed plus run, so this line reads
    // back only if that sum is taken modulo 2^64. Run 2 also stays below the 30 runs.
    line.identity =
        RunIdentity {settings_fingerprint({}), std::numeric_limits<std::uint64_t>::max() - 1, 30};
    line.seed = 0; // first_seed + 2, modulo 2^64
    line.outcome = {1e-300, 10001, std::nullopt};
    // The curve is kept as its changes: (generation, value) pairs that start at generation 0,
    // ascend, and stay below the 10001 generations. These are the three rules the parser enforces
    // on improvements.
    line.best_so_far = {{0, 41.7}, {3, -0.1}, {9999, 1e-300}};
    return line;
}

// Compares field by field, so a failure names the field that differs; the format field is left out
// here and checked on its own in the first test.
void expect_same(const ResultLine &read, const ResultLine &written)
{
    EXPECT_EQ(read.arm, written.arm);
    EXPECT_EQ(read.arm_index, written.arm_index);
    EXPECT_EQ(read.run, written.run);
    EXPECT_EQ(read.seed, written.seed);
    EXPECT_EQ(read.outcome, written.outcome);
    EXPECT_EQ(read.best_so_far, written.best_so_far);
    EXPECT_EQ(read.identity, written.identity);
}

} // namespace

// What is written reads back exactly: a 64-bit seed, the smallest numbers, the name's quotes.
TEST(ResultLine, ReadsBackWhatItWrites)
{
    const ResultLine line = sample_line();
    std::ostringstream out;
    write_result_line(out, line);
    // The writer ends each line with its own newline, and the parser takes the text with that
    // newline still on it.
    EXPECT_EQ(out.str().back(), '\n');
    ResultLine read;
    // No error means success and a filled target; the ASSERT stops the test before it compares a
    // line that was not read.
    ASSERT_EQ(parse_result_line(out.str(), read), std::nullopt);
    expect_same(read, line);
    EXPECT_EQ(read.format, result_format);
    EXPECT_TRUE(read.same_run(line));

    // A line without an arm name or identity, for a run that reached the optimum at generation 11
    // of 12. The expected text shows the fixed key order and a missing name written as null. It
    // also shows the identity keys left out altogether, reals with whole values still written with
    // ".0", and the curve under "improvements" as [generation, value] pairs.
    ResultLine reached = line;
    reached.arm.reset();
    reached.arm_index = 0;
    reached.identity.reset();
    reached.outcome = {0.0, 12, 11};
    reached.best_so_far = {{0, 3.0}, {11, 0.0}};
    EXPECT_EQ(result_line_text(reached),
              R"({"format":2,"arm":null,"arm_index":0,"run":2,"seed":0,"final_best":0.0,)"
              R"("generations":12,"optimum_generation":11,"improvements":[[0,3.0],[11,0.0]]})");
    // With no identity there is no first_seed or runs to check the seed and run against, so this
    // line reads back too.
    ASSERT_EQ(parse_result_line(result_line_text(reached), read), std::nullopt);
    expect_same(read, reached);
}

// The first format, one value per generation and no identity, still reads; its curve by its
// changes.
TEST(ResultLine, FirstFormatStillReads)
{
    // A first-format line has no "format" key and gives best_so_far as one value per generation.
    // Its seed is 2^64 - 1, above the 2^53 that a double holds exactly, so it reads back as the
    // maximum only because whole numbers are kept exact.
    ResultLine read;
    ASSERT_EQ(parse_result_line(R"({"arm":"x","arm_index":0,"run":1,"seed":18446744073709551615,)"
                                R"("final_best":0.1,"generations":4,"optimum_generation":null,)"
                                R"("best_so_far":[3,2,2,0.1]})",
                                read),
              std::nullopt);
    EXPECT_EQ(read.format, 1);
    EXPECT_EQ(read.seed, std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(read.identity);
    // The four values 3, 2, 2, 0.1 become changes: generation 0 at 3 and generation 1 at 2.
    // Generation 2 repeats 2 and is dropped, and generation 3 is at 0.1.
    EXPECT_EQ(read.best_so_far, (std::vector<stats::CurveChange> {{0, 3.0}, {1, 2.0}, {3, 0.1}}));
    EXPECT_EQ(read.outcome, (stats::RunOutcome {0.1, 4, std::nullopt}));
}

// A line at fault names the key and what is wrong, and leaves the target as it was.
TEST(ResultLine, FaultsNameTheKey)
{
    // head carries a valid identity: seed 8 is first_seed 7 plus run 1, and run 1 is below the 3
    // runs. tail is a valid outcome over 5 generations, and the cases built on them each break one
    // later key.
    const std::string head =
        R"({"format":2,"arm":"a","arm_index":0,"run":1,"seed":8,"first_seed":7,)"
        R"("runs":3,"settings_hash":"00ff",)";
    const std::string tail = R"("final_best":1,"generations":5,"optimum_generation":null,)";
    struct Case
    {
        std::string line;
        std::string key;
        std::string what;
    };
    // Keys are checked in a fixed order and the first fault ends the parse, which is why most
    // cases leave later keys out: {"arm":7} is reported for arm, though arm_index and the rest are
    // missing too. Giving runs without first_seed reports first_seed as missing. An empty key
    // marks a fault of the whole line. The 2^64 seed is shown as the double the JSON reader made
    // of it, while 1e999 fails the JSON reading itself.
    const std::vector<Case> cases {
        {"", "", "not a line of JSON"},
        {"[1,2]", "", "not a JSON object"},
        {R"({"arm":"a","arm_index":0,"run":0,"seed":1,"final_best":1,"generations":1})",
         "optimum_generation", "missing"},
        {R"({"format":3})", "format", "format 3 is not one this program reads (1 or 2)"},
        {R"({"arm":7})", "arm", "expected a name or null, found 7"},
        {R"({"arm":null,"arm_index":-1})", "arm_index",
         "expected a whole number from 0 to 2147483647, found -1"},
        {R"({"arm":null,"arm_index":0,"run":0,"seed":18446744073709551616})", "seed",
         "expected a whole number from 0 to 18446744073709551615, found 1.8446744073709552e+19"},
        {R"({"arm":null,"arm_index":0,"run":0,"seed":1.5})", "seed",
         "expected a whole number from 0 to 18446744073709551615, found 1.5"},
        {R"({"arm":null,"arm_index":0,"run":0,"seed":1,"runs":3})", "first_seed", "missing"},
        {R"({"arm":null,"arm_index":0,"run":3,"seed":10,"first_seed":7,"runs":3,"settings_hash":"a"})",
         "run", "run 3 is beyond the 3 runs per arm"},
        {R"({"arm":null,"arm_index":0,"run":1,"seed":9,"first_seed":7,"runs":3,"settings_hash":"a"})",
         "seed", "9 is not first_seed 7 plus run 1"},
        {head + R"("final_best":"x"})", "final_best", "expected a finite number, found \"x\""},
        {head + R"("final_best":1e999})", "", "not a line of JSON"}, // no infinity in JSON
        {head + R"("final_best":1,"generations":5,"optimum_generation":5})", "optimum_generation",
         "5 is beyond the 5 generations evaluated"},
        {head + tail + R"("improvements":[[1,3]]})", "improvements",
         "the curve begins at generation 1, not 0"},
        {head + tail + R"("improvements":[[0,3],[2,1],[2,0]]})", "improvements",
         "generation 2 follows 2; they must ascend"},
        {head + tail + R"("improvements":[[0,3],[5,1]]})", "improvements",
         "generation 5 is beyond the 5 generations evaluated"},
        {head + tail + R"("improvements":[[0,3,1]]})", "improvements",
         "expected a [generation, value] pair, found [0,3,1]"},
        {head + tail + R"("improvements":[]})", "improvements", "no values for 5 generations"},
        {R"({"arm":null,"arm_index":0,"run":0,"seed":1,"final_best":1,"generations":2,)"
         R"("optimum_generation":null,"best_so_far":[3,2,1]})",
         "best_so_far", "3 values for 2 generations"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts from the sample line and must end with it unchanged, so a parse that
        // stored some keys before it reached the fault fails here.
        ResultLine target = sample_line();
        const auto error = parse_result_line(c.line, target);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->place, "");
        EXPECT_EQ(error->key, c.key);
        EXPECT_EQ(error->what, c.what);
        expect_same(target, sample_line());
    }
}

// Every setting counts in the fingerprint, and equal settings give the same on every platform.
TEST(ResultLine, FingerprintTellsEverySettingApart)
{
    // Two separately built sets of default settings must give the same 16-character fingerprint.
    const Settings base;
    EXPECT_EQ(settings_fingerprint(base), settings_fingerprint(Settings {}));
    EXPECT_EQ(settings_fingerprint(base).size(), 16u);
    std::vector<std::string> seen {settings_fingerprint(base)};
    // Each setting in turn, as the Setting values 0 to setting_count - 1, is raised by one from
    // the defaults. Its fingerprint must differ from the default's and from every one seen before,
    // so a change to any single setting is told apart from a change to any other.
    for (int i = 0; i < setting_count; ++i) {
        Settings changed = base;
        const auto setting = static_cast<Setting>(i);
        set_setting(changed, setting, setting_value(base, setting) + 1);
        const std::string fingerprint = settings_fingerprint(changed);
        SCOPED_TRACE(rule_of(setting).name);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), fingerprint), 0);
        seen.push_back(fingerprint);
    }
}
