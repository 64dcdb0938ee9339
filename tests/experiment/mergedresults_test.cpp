// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mergedresults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace experiment;

namespace {

// A line of run `run` of `arm` in an experiment of 4 runs per arm from seed 10.
std::string line(const std::string &arm, int arm_index, int run, double final_best = 1.0,
                 const std::string &hash = "", std::uint64_t first_seed = 10, int runs = 4)
{
    // Builds one result line that fits a plan: the seed is the first seed plus the run, so run 3
    // from seed 10 gets 13.
    ResultLine result;
    result.arm = arm;
    result.arm_index = arm_index;
    result.run = run;
    result.seed = first_seed + static_cast<std::uint64_t>(run);
    // An empty hash becomes "hash-" plus the arm name, so lines for the same arm agree across
    // files unless a case passes a different hash to force a conflict.
    result.identity = RunIdentity {hash.empty() ? "hash-" + arm : hash, first_seed, runs};
    result.outcome = {final_best, 3, std::nullopt};
    result.best_so_far = {{0, 5.0}, {2, final_best}};
    // Each result is one line, so the newline is appended to let several calls be concatenated
    // into one file's text.
    return result_line_text(result) + "\n";
}

// The same run as a line of the first format.
std::string old_line(const std::string &arm, int run, std::uint64_t seed, double final_best = 1.0)
{
    // Written by hand with no first_seed, runs or settings_hash, arm_index fixed at 0, and
    // best_so_far as a plain array of values; std::to_string prints 1.0 as 1.000000.
    return R"({"arm":")" + arm + R"(","arm_index":0,"run":)" + std::to_string(run) + R"(,"seed":)"
        + std::to_string(seed) + R"(,"final_best":)" + std::to_string(final_best)
        + R"(,"generations":3,"optimum_generation":null,"best_so_far":[5,5,)"
        + std::to_string(final_best) + "]}\n";
}

struct File
{
    std::string name;
    std::string text;
};

// Feeds in-memory texts to merge_results as named sources, in the order given.
std::optional<SettingsError> merge(const std::vector<File> &files, MergedResults &target)
{
    // All streams are created before any address is taken; pushing into the vector can reallocate
    // it, so taking &streams[i] inside this loop could leave earlier pointers dangling.
    std::vector<std::istringstream> streams;
    for (const File &file : files)
        streams.emplace_back(file.text);
    std::vector<ResultSource> sources;
    for (std::size_t i = 0; i < files.size(); ++i)
        sources.push_back({files[i].name, &streams[i]});
    return merge_results(sources, target);
}

std::vector<int> runs_of(const MergedArm &arm)
{
    std::vector<int> runs;
    for (const ResultLine &result : arm.runs)
        runs.push_back(result.run);
    return runs;
}

} // namespace

// Shards in any order make arms by index with runs by number; a run met twice alike is one run;
// what no file holds is said in words.
TEST(MergedResults, ShardsMakeArmsAndMissingRunsAreSaid)
{
    MergedResults merged;
    // Files come out of order, shard-1 ends in a blank line, and again.jsonl repeats gray's run 3
    // unchanged, so that run must count once.
    ASSERT_EQ(merge({{"shard-1.jsonl", line("gray", 1, 3) + line("binary", 0, 1) + "\n"},
                     {"shard-0.jsonl",
                      line("binary", 0, 0) + line("gray", 1, 0) + line("binary", 0, 2)
                          + line("binary", 0, 3)},
                     {"again.jsonl", line("gray", 1, 3)}},
                    merged),
              std::nullopt);
    ASSERT_EQ(merged.arms.size(), 2u);
    // Arms are ordered by arm_index, so binary (index 0) comes first even though a gray line is
    // read first.
    EXPECT_EQ(merged.arms[0].name, "binary");
    EXPECT_EQ(runs_of(merged.arms[0]), (std::vector<int> {0, 1, 2, 3}));
    EXPECT_TRUE(merged.arms[0].missing.empty());
    EXPECT_EQ(merged.arms[1].name, "gray");
    EXPECT_EQ(merged.arms[1].settings_hash, "hash-gray");
    EXPECT_EQ(runs_of(merged.arms[1]), (std::vector<int> {0, 3}));
    // The plan is 4 runs, numbered 0 to 3; gray holds 0 and 3, so 1 and 2 are reported missing.
    EXPECT_EQ(merged.arms[1].missing, (std::vector<int> {1, 2}));
    EXPECT_EQ(merged.first_seed, 10u);
    EXPECT_EQ(merged.runs, 4);
    EXPECT_EQ(merged.notes, (std::vector<std::string> {"gray: runs 1\u20132 missing"}));
}

// What cannot be put together is refused in one message that names both places.
TEST(MergedResults, MismatchesAreRefusedNamingBothFiles)
{
    struct Case
    {
        const char *what;
        std::vector<File> files;
        std::string message;
    };
    const std::vector<Case> cases {
        {"other settings under one name",
         {{"a.jsonl", line("gray", 1, 0)},
          {"b.jsonl", line("binary", 0, 0) + line("gray", 1, 1, 1.0, "other")}},
         "b.jsonl:2: settings_hash: arm \"gray\" has other settings here than in a.jsonl:1; runs "
         "of different settings are not merged"},
        {"another first seed",
         {{"a.jsonl", line("gray", 1, 0)}, {"b.jsonl", line("gray", 1, 0, 1.0, "", 11)}},
         "b.jsonl:1: first_seed: 11 here, 10 in a.jsonl:1; runs of different experiments are not "
         "merged"},
        {"other runs per arm",
         {{"a.jsonl", line("gray", 1, 0)}, {"b.jsonl", line("gray", 1, 1, 1.0, "", 10, 30)}},
         "b.jsonl:1: runs: 30 runs per arm here, 4 in a.jsonl:1; runs of different experiments "
         "are not merged"},
        {"the same run with other results",
         {{"a.jsonl", line("gray", 1, 2)}, {"b.jsonl", line("gray", 1, 2, 0.5)}},
         "b.jsonl:1: run 2 of arm \"gray\" differs from the same run in a.jsonl:1; one of the two "
         "is not what varnelo-run made"},
        {"old lines of other first seeds",
         {{"a.jsonl", old_line("gray", 2, 12)}, {"b.jsonl", old_line("gray", 2, 40)}},
         "b.jsonl:1: seed: run 2 of arm \"gray\" has seed 40 here and 12 in a.jsonl:1; runs of "
         "different first seeds are not merged"},
        {"an old line beside the plan",
         {{"new.jsonl", line("gray", 1, 0)}, {"old.jsonl", "\n" + old_line("gray", 1, 40)}},
         "old.jsonl:2: seed: 40 is not the first seed 10 of new.jsonl:1 plus run 1"},
        {"a name that would break the line",
         {{"a.jsonl", line("x\ny", 0, 0)}, {"b.jsonl", line("x\ny", 0, 1, 1.0, "other")}},
         "b.jsonl:1: settings_hash: arm \"x\\ny\" has other settings here than in a.jsonl:1; runs "
         "of different settings are not merged"},
        {"a line at fault",
         {{"a.jsonl", line("gray", 1, 0) + "{\"arm\":\"gray\"}\n"}},
         "a.jsonl:2: arm_index: missing"},
        {"not a result file",
         {{"a.toml", "function = \"sphere\"\n"}},
         "a.toml:1: not a line of JSON"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MergedResults merged;
        // A marker note lets the loop check that a refused merge leaves the target exactly as it
        // was.
        merged.notes = {"untouched"};
        const auto error = merge(c.files, merged);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), c.message);
        EXPECT_EQ(merged.notes, std::vector<std::string> {"untouched"});
    }
}

// Lines of the first format open, matched by name, with a note; beside new lines they fill the
// same plan.
TEST(MergedResults, FirstFormatLinesOpenWithANote)
{
    MergedResults merged;
    // The old lines carry seeds 10 and 11 for runs 0 and 1, which fit the new lines' first seed of
    // 10; run 1 appears in both formats with the same result and is kept once, and the new lines'
    // plan of 4 runs makes run 3 missing.
    ASSERT_EQ(merge({{"old.jsonl", old_line("gray", 1, 11) + old_line("gray", 0, 10)},
                     {"new.jsonl", line("gray", 1, 1) + line("gray", 1, 2)}},
                    merged),
              std::nullopt);
    ASSERT_EQ(merged.arms.size(), 1u);
    EXPECT_EQ(runs_of(merged.arms[0]), (std::vector<int> {0, 1, 2}));
    EXPECT_EQ(merged.notes,
              (std::vector<std::string> {"old.jsonl: lines of an older format, without the "
                                         "experiment's seed, runs and settings; their arms are "
                                         "matched by name only",
                                         "gray: run 3 missing"}));

    // Alone, they have no plan: nothing is said missing.
    ASSERT_EQ(merge({{"old.jsonl", old_line("gray", 3, 13)}}, merged), std::nullopt);
    EXPECT_FALSE(merged.runs);
    EXPECT_TRUE(merged.arms[0].missing.empty());
}

TEST(MergedResults, MissingRunsInWords)
{
    struct Case
    {
        std::vector<int> missing;
        std::string text;
    };
    // At most five numbers or ranges are named and the rest are counted in runs: 1, 3, 5, 7, 9,
    // 11–12, 20 shows five items and then 11, 12 and 20 as 3 more runs.
    const std::vector<Case> cases {
        {{4}, "Gray: run 4 missing"},
        {{3, 4}, "Gray: runs 3\u20134 missing"},
        {{3, 7, 12, 13, 14, 15, 16, 17, 18, 19}, "Gray: runs 3, 7 and 12\u201319 missing"},
        {{1, 3, 5, 7, 9, 11, 12, 20}, "Gray: runs 1, 3, 5, 7, 9 and 3 more runs missing"},
        {{1, 3, 5, 7, 9, 11}, "Gray: runs 1, 3, 5, 7, 9 and 1 more run missing"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(missing_runs_text("Gray", c.missing), c.text);
    // An empty arm name drops the prefix, leaving only the runs.
    EXPECT_EQ(missing_runs_text("", std::vector<int> {0, 1}), "runs 0\u20131 missing");
}

// Files that cannot be read are one fault each, at the file's name; no device is read forever.
TEST(MergedResults, FilesThatCannotBeRead)
{
    // The test's temporary folder is a path that surely exists and is a folder.
    const std::string folder = testing::TempDir();
    MergedResults merged;
    auto error = merge_result_files(std::vector<std::string> {folder + "/no-such.jsonl"}, merged);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), folder + "/no-such.jsonl: No such file or directory");
    error = merge_result_files(std::vector<std::string> {folder}, merged);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), folder + ": not a regular file but a folder");
    // /dev/zero would yield zeros without end, so it must be refused by its file type before any
    // read.
    error = merge_result_files(std::vector<std::string> {"/dev/zero"}, merged);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "/dev/zero: not a regular file but a device");
}

// A line without an end in sight (a binary file, a log) is refused at its length, not read whole.
TEST(MergedResults, EndlessLineIsRefused)
{
    std::istringstream endless(line("gray", 0, 0) + std::string(longest_result_line + 1, 'x'));
    const ResultSource source {"big.jsonl", &endless};
    MergedResults merged;
    const auto error = merge_results(std::span(&source, 1), merged);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "big.jsonl:2: a line longer than 64 MB; not a result file");
}
