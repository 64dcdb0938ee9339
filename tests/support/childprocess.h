// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a piece of a test in a forked child and captures what it writes to standard error, for the
// paths that end the process (the out-of-memory halt).

#include <string>

#include <sys/wait.h>
#include <unistd.h>

struct ChildOutcome
{
    std::string standard_error;
    bool exited = false;
    int exit_status = -1;
};

// `body` runs in the child; if it returns, the child exits with status 0.
template<class Body> ChildOutcome run_in_child(Body body)
{
    ChildOutcome outcome;
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return outcome;
    const pid_t child = ::fork();
    if (child == -1)
        return outcome;
    if (child == 0) {
        ::close(pipe_ends[0]);
        ::dup2(pipe_ends[1], STDERR_FILENO);
        ::close(pipe_ends[1]);
        body();
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        outcome.standard_error.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_ends[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        outcome.exited = true;
        outcome.exit_status = WEXITSTATUS(status);
    }
    return outcome;
}
