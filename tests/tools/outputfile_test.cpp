// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "outputfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Checks runner::OutputFile, which writes into a temporary file beside its target and replaces the
// target only when commit succeeds. Each test starts from a fresh folder holding one file whose
// text is "old". The helpers contents and entries then show whether the target changed and whether
// a temporary stayed behind. The tests cover an uncommitted file discarded when it goes out of
// scope, a commit through a symbolic link that keeps the target's permission bits, and paths
// refused at construction with a readable error.
std::string contents(const fs::path &path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Counts every entry, hidden ones included, so a leftover temporary lifts the count above one.
std::size_t entries(const fs::path &folder)
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class OutputFileTest : public ::testing::Test
{
protected:
    // Removing first clears whatever an earlier, aborted run left, so every test begins with
    // exactly the one file.
    void SetUp() override
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(target) << "old";
    }
    void TearDown() override { fs::remove_all(folder); }

    const fs::path folder = fs::path(::testing::TempDir()) / "varnelo_outputfile";
    const fs::path target = folder / "data.csv";
};

} // namespace

TEST_F(OutputFileTest, TheTargetChangesOnlyAtCommit)
{
    {
        runner::OutputFile file(target.string());
        ASSERT_TRUE(file.ok()) << file.error();
        file.stream() << "new";
        EXPECT_TRUE(file.good());
        EXPECT_EQ(contents(target), "old");
        EXPECT_EQ(entries(folder), 2u); // the target and the temporary file beside it
    } // never committed
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(entries(folder), 1u);

    runner::OutputFile file(target.string());
    file.stream() << "new";
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(entries(folder), 1u);
}

TEST_F(OutputFileTest, KeepsPermissionsAndReplacesWhatALinkPointsTo)
{
    // A mode unlike the usual 0644 of a new file, so the check at the end shows the bits were
    // carried over to the replacement.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = folder / "link.csv";
    // The link is relative, naming only data.csv, so it resolves inside the folder.
    fs::create_symlink(target.filename(), link);

    runner::OutputFile file(link.string());
    file.stream() << "new";
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(OutputFileTest, RefusesWhatItCannotReplace)
{
    // Both refusals come at construction, and the checks afterwards show neither touched the
    // target or left a file.
    EXPECT_NE(runner::OutputFile(folder.string()).error().find("it is a folder"), std::string::npos);
    EXPECT_NE(runner::OutputFile((folder / "missing" / "x.csv").string()).error().find(
                  "No such file or directory"),
              std::string::npos);
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(entries(folder), 1u);
}
