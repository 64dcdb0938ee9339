// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "armsummary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stats;

namespace {

// An arm whose runs have seeds first_seed, first_seed + 1, ...; none reaches the optimum.
ArmRuns arm(const std::string &name, const std::vector<double> &finals,
            std::uint64_t first_seed = 1)
{
    ArmRuns runs {name, {}, {}};
    for (std::size_t i = 0; i < finals.size(); ++i) {
        runs.outcomes.push_back({finals[i], 10, std::nullopt});
        runs.seeds.push_back(first_seed + i);
    }
    return runs;
}

std::vector<std::string> row_texts(const ArmSummary &row)
{
    std::vector<std::string> texts;
    for (std::size_t c = 0; c < summary_column_count; ++c)
        texts.push_back(cell_text(row, static_cast<SummaryColumn>(c)));
    return texts;
}

std::vector<double> spaced(double from, double step, int count)
{
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(from + step * i);
    return values;
}

} // namespace

// Every cell of a row, hand-worked: 2 of 4 runs reached the optimum (Wilson 95%: 15% to 85%),
// their mean generations (3 + 5) / 2, the expected running time (4 + 6 + 10 + 10) / 2; against
// it, an arm ending at 1 every time is lower only than the 2 (4 of 16 pairs: A12 0.25).
TEST(ArmSummary, RowAsTheTableShowsIt)
{
    ArmRuns first {"Binary encoding", {}, {7, 8, 9, 10}};
    first.outcomes = {{0.0, 4, 3}, {0.0, 6, 5}, {0.5, 10, std::nullopt}, {2.0, 10, std::nullopt}};
    const ArmRuns second = arm("Gray encoding", {1, 1, 1, 1}, 7);
    const std::vector<ArmRuns> arms {first, second, ArmRuns {"none yet", {}, {}}};
    const ExperimentSummary summary = summarize_arms(arms);
    ASSERT_EQ(summary.arms.size(), 3u);
    EXPECT_EQ(row_texts(summary.arms[0]),
              (std::vector<std::string> {"Binary encoding", "4", "2 (15\u201385%)", "0.625", "0.25",
                                         "0", "2", "4.0", "15.0", "", ""}));
    const std::vector<std::string> gray = row_texts(summary.arms[1]);
    EXPECT_EQ(gray[2], "0 (0\u201349%)");
    EXPECT_EQ(gray[7], "");
    EXPECT_EQ(gray[8], "\u221e"); // runs, none reached the optimum
    EXPECT_EQ(gray[9].substr(0, 2), "p ");
    EXPECT_EQ(gray[10], "0.25");
    EXPECT_EQ(row_texts(summary.arms[2]),
              (std::vector<std::string> {"none yet", "0", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(summary.pairs.size(), 3u);
}

// Two arms that ran the same seeds: the sentence is verdict_sentence()'s, as it always was. With
// seeds missing, both are compared on the seeds both ran, and the verdict says so.
TEST(ArmSummary, TwoArmsKeepTheirSentence)
{
    const std::vector<ArmRuns> arms {arm("binary", spaced(10, 1, 30)),
                                     arm("gray", spaced(0, 0.1, 30))};
    const std::vector<std::string> expected {
        verdict_sentence(compare_arms("gray", arms[1].outcomes, "binary", arms[0].outcomes))};
    EXPECT_EQ(summarize_arms(arms).verdicts, expected);

    // Binary's seeds 1 to 30, Gray's 6 to 35: 25 in common, binary's runs 6 to 30.
    const std::vector<ArmRuns> partial {arm("binary", spaced(10, 1, 30)),
                                        arm("gray", spaced(0, 0.1, 30), 6)};
    const std::vector<RunOutcome> common_binary(arms[0].outcomes.begin() + 5,
                                                arms[0].outcomes.end());
    const std::vector<RunOutcome> common_gray(partial[1].outcomes.begin(),
                                              partial[1].outcomes.begin() + 25);
    const ExperimentSummary summary = summarize_arms(partial);
    EXPECT_EQ(summary.verdicts,
              (std::vector<std::string> {
                  verdict_sentence(compare_arms("gray", common_gray, "binary", common_binary)),
                  "Compared on the 25 seeds both arms ran."}));
    EXPECT_EQ(summary.arms[1].runs, 30u); // the row counts every run of the arm
    EXPECT_EQ(summary.pairs[0].comparison.runs, 25u);
}

// Three or more arms are ranked in words by Holm-adjusted p-values.
TEST(ArmSummary, ThreeArmsRankedInWords)
{
    // Gray and naive interleave; both lie far below binary.
    const ArmRuns binary = arm("binary", spaced(10, 1, 30));
    const ArmRuns gray = arm("Gray", spaced(0, 0.01, 30));
    const ArmRuns naive = arm("naive", spaced(0.005, 0.01, 30));
    const ArmRuns more = arm("more", spaced(100, 1, 30));
    struct Case
    {
        const char *what;
        std::vector<ArmRuns> arms;
        std::vector<std::string> verdicts;
    };
    const std::vector<Case> cases {
        {"two beat one",
         {binary, gray, naive},
         {"Gray and naive both beat binary; between Gray and naive no clear difference in 30 "
          "runs."}},
        {"a chain", {more, binary, gray}, {"binary and Gray both beat more; Gray beats binary."}},
        {"no difference",
         {gray, naive, arm("again", spaced(0.002, 0.01, 30))},
         {"No two arms show a clear difference in 30 runs; try more runs."}},
        {"a shorter arm",
         {binary, gray, arm("naive", spaced(0.005, 0.01, 20))},
         {"Gray and naive both beat binary; between Gray and naive no clear difference in 20 "
          "runs.",
          "Each pair compared on the seeds both of its arms ran: from 20 to 30 seeds."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(summarize_arms(c.arms).verdicts, c.verdicts);
    }
}

// Arms that share no seed, or have no runs, are said to be beyond comparison, not alike.
TEST(ArmSummary, ArmsWithoutCommonSeeds)
{
    const ArmRuns binary = arm("binary", spaced(10, 1, 30));
    const ArmRuns later = arm("Gray", spaced(0, 0.01, 30), 100);
    EXPECT_EQ(summarize_arms(std::vector<ArmRuns> {binary, later}).verdicts,
              (std::vector<std::string> {
                  "Gray and binary cannot be compared: they ran no seed in common."}));
    EXPECT_EQ(summarize_arms(
                  std::vector<ArmRuns> {binary, arm("naive", spaced(0, 0.01, 30)), arm("none", {})})
                  .verdicts,
              (std::vector<std::string> {
                  "naive beats binary; binary and none cannot be compared: none has no runs; "
                  "naive and none cannot be compared: none has no runs."}));
}

// Fewer than two arms have nothing to compare.
TEST(ArmSummary, OneArmNoVerdict)
{
    EXPECT_TRUE(summarize_arms({}).verdicts.empty());
    const std::vector<ArmRuns> one {arm("alone", {1, 2})};
    const ExperimentSummary summary = summarize_arms(one);
    EXPECT_TRUE(summary.verdicts.empty());
    EXPECT_TRUE(summary.pairs.empty());
    EXPECT_EQ(cell_text(summary.arms[0], SummaryColumn::Mean), "1.5");
}
