// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "outputfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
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

// What identifies a file for same_file(): its device and inode, or the full name it will have.
struct FileIdentity
{
    enum class Kind { Existing, NotYetMade, Other } kind = Kind::Other;
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
};

FileIdentity identity_of(const std::string &path)
{
    struct stat st {};
    const bool found =
        path == "-" ? ::fstat(STDOUT_FILENO, &st) == 0 : ::stat(path.c_str(), &st) == 0;
    if (found && S_ISREG(st.st_mode))
        return {FileIdentity::Kind::Existing, st.st_dev, st.st_ino, {}};
    if (path == "-") // a terminal or a pipe, written twice by two outputs
        return {FileIdentity::Kind::NotYetMade, 0, 0, "-"};
    if (found || errno != ENOENT)
        return {};
    return {FileIdentity::Kind::NotYetMade, 0, 0, written_file(path)};
}

// The temporary files that earlier runs to the same target left when they were killed (SIGKILL
// leaves no time to remove them): a day old or more, the user's own, and locked by no process,
// since every runner holds a lock on its own temporary file while it writes.
void remove_leftovers(const std::string &real)
{
    const std::string folder = folder_of(real).empty() ? std::string("./") : folder_of(real);
    // Appended in place: GCC 12 at -O3 mistakes "." + std::string for an overlapping copy.
    std::string prefix = ".";
    prefix += name_of(real);
    prefix += '.';
    const std::time_t day_ago = std::time(nullptr) - 24 * 60 * 60;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // mkstemp's six letters and digits after the prefix
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)
            || !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        const std::string path = folder + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && st.st_mtime < day_ago && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

} // namespace

std::string written_file(const std::string &path)
{
    std::string file = path;
    // Links, followed as the kernel would, however many there are in a row (at most 40).
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        std::vector<char> target(static_cast<std::size_t>(PATH_MAX) + 1);
        const ssize_t length = ::readlink(file.c_str(), target.data(), target.size() - 1);
        if (length < 0)
            break;
        const std::string to(target.data(), static_cast<std::size_t>(length));
        file = to.starts_with('/') ? to : folder_of(file) + to;
    }
    const std::string folder = folder_of(file).empty() ? std::string(".") : folder_of(file);
    char *resolved = ::realpath(folder.c_str(), nullptr);
    if (!resolved)
        return file;
    std::string full = resolved;
    std::free(resolved);
    if (!full.ends_with('/'))
        full += '/';
    full += name_of(file);
    return full;
}

bool same_file(const std::string &a, const std::string &b)
{
    const FileIdentity x = identity_of(a);
    const FileIdentity y = identity_of(b);
    if (x.kind != y.kind || x.kind == FileIdentity::Kind::Other)
        return false;
    if (x.kind == FileIdentity::Kind::Existing)
        return x.device == y.device && x.inode == y.inode;
    return x.name == y.name;
}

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

    // A link is followed, so that the file it points to is replaced or made, not the link.
    const std::string real = written_file(m_target);
    remove_leftovers(real);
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
    // Held until the process ends, so that a later run knows the file is not a leftover.
    ::flock(m_fd, LOCK_EX | LOCK_NB);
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
