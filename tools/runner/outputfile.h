// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file that is replaced only once it is complete: it is written beside its target under a
// temporary name, and renamed over the target when everything has been written, flushed and
// synced. Until then, and whatever happens (a failed write, an interruption, a crash), the target
// keeps its old contents; the temporary file is removed on every path but a crash, and what a
// crash or SIGKILL leaves is removed by a later run to the same target once it is a day old. A
// link is written through, also to a file not made yet. A target that exists and is not a
// regular file (a terminal, /dev/stdout, a pipe) is written directly.

#include <fstream>
#include <string>

namespace runner {

// The file that writing to `path` reaches: links followed, a link to a file not made yet too, in
// a folder written out in full. `path` itself when its folder cannot be found.
std::string written_file(const std::string &path);

// True when `a` and `b` are the same regular file, or names of the same file not made yet; "-"
// stands for standard output. Devices and pipes are never the same as anything: writing to one
// twice loses nothing.
bool same_file(const std::string &a, const std::string &b);

class OutputFile
{
public:
    // Creates the temporary file. On failure ok() is false and error() says why.
    explicit OutputFile(std::string target);
    // Removes the temporary file unless committed.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    bool ok() const { return m_error.empty(); }
    // True when the target is written in place (not a regular file), so nothing of it is kept.
    bool direct() const { return m_temporary.empty(); }
    // "cannot write results.csv: Permission denied"
    const std::string &error() const { return m_error; }
    // Where to write; check good() or ok() after writing.
    std::ostream &stream() { return m_stream; }
    // True while nothing has failed; records the failure in error() otherwise.
    bool good();

    // Flushes, syncs and closes the file, then puts it in the target's place. False, with error()
    // saying why and the target untouched, when any of it fails.
    bool commit();

private:
    void fail(const std::string &what);

    std::string m_target; // as the user named it
    std::string m_destination; // the file a link points to, or the target itself
    std::string m_temporary; // empty when the target is written directly
    std::ofstream m_stream;
    std::string m_error;
    int m_fd = -1; // the temporary file's descriptor, for the sync
    bool m_committed = false;
};

} // namespace runner
