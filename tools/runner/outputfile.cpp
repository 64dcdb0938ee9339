// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "outputfile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace runner {

namespace {

std::string system_error()
{
    return std::strerror(errno);
}

// The folder part of a path, with its slash ("" for a bare name, "/" for a file at the root).
std::string folder_of(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string name_of(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permissions a new file gets from this process: 0666 less the umask.
mode_t new_file_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

OutputFile::OutputFile(std::string target)
    : m_target(std::move(target))
{
    struct stat st {};
    if (::stat(m_target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            m_error = "cannot write " + m_target + ": it is a folder";
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            // A device or a pipe has no contents to keep, and no folder to be replaced in.
            m_stream.open(m_target, std::ios::out | std::ios::binary);
            if (!m_stream)
                m_error = "cannot write " + m_target + ": " + system_error();
            return;
        }
        // The user's write protection holds, although a rename would not need it.
        if (::access(m_target.c_str(), W_OK) != 0) {
            m_error = "cannot write " + m_target + ": " + system_error();
            return;
        }
    }

    // A link to a file is followed, so that the file it points to is replaced, not the link.
    std::string real = m_target;
    if (char *resolved = ::realpath(m_target.c_str(), nullptr)) {
        real = resolved;
        std::free(resolved);
    }
    std::string pattern = folder_of(real) + "." + name_of(real) + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    m_fd = ::mkstemp(buffer.data());
    if (m_fd < 0) {
        m_error = "cannot write " + m_target + ": " + system_error();
        return;
    }
    m_temporary = buffer.data();
    m_destination = real;
    // mkstemp makes the file private; it gets the old file's permissions, or a new file's.
    ::fchmod(m_fd, st.st_mode ? (st.st_mode & 07777) : new_file_mode());
    m_stream.open(m_temporary, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!m_stream)
        fail("cannot write " + m_target);
}

OutputFile::~OutputFile()
{
    if (m_stream.is_open())
        m_stream.close();
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

void OutputFile::fail(const std::string &what)
{
    if (m_error.empty())
        m_error = what + ": " + system_error();
}

bool OutputFile::good()
{
    if (ok() && !m_stream.good())
        fail("writing " + m_target + " failed");
    return ok();
}

bool OutputFile::commit()
{
    if (!ok())
        return false;
    m_stream.flush();
    if (!good())
        return false;
    m_stream.close();
    if (m_stream.fail()) {
        fail("writing " + m_target + " failed");
        return false;
    }
    if (m_temporary.empty()) {
        m_committed = true;
        return true;
    }
    if (::fsync(m_fd) != 0) {
        fail("writing " + m_target + " failed");
        return false;
    }
    ::close(m_fd);
    m_fd = -1;
    if (::rename(m_temporary.c_str(), m_destination.c_str()) != 0) {
        fail("cannot replace " + m_target);
        return false;
    }
    m_committed = true;
    return true;
}

} // namespace runner
