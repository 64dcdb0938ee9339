#include "outofmemory.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char expected_message[] = "Not enough memory! System halt!\b\n";

} // namespace

TEST(OutOfMemoryDeathTest, PrintsTheMessageAndExitsWithMinusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The whole of standard error: the text, a backspace and a line end, nothing else.
    EXPECT_EXIT(out_of_memory(), ::testing::ExitedWithCode(255),
                "^Not enough memory! System halt!\b\n$");
}

TEST(OutOfMemory, ExactBytesOnStandardError)
{
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::close(pipe_ends[0]);
        ::dup2(pipe_ends[1], STDERR_FILENO);
        ::close(pipe_ends[1]);
        out_of_memory();
    }
    ::close(pipe_ends[1]);
    std::string received;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(pipe_ends[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    EXPECT_EQ(received, std::string(expected_message, sizeof expected_message - 1));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
}
