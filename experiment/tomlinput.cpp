// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tomlinput.h"

#include "plaintext.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace experiment::toml_input {

namespace {

// Every fault names its key as shown_key() writes it, so an unusual key comes out quoted and
// escaped.
SettingsError fault(const std::string &place, std::string_view key, std::string what)
{
    return {place, shown_key(key), std::move(what)};
}

// What a file's type is when it is not a regular file, for a message; null for a regular file.
const char *not_a_file(mode_t mode)
{
    // The mode comes from stat(), which follows links, so a link to a regular file counts as a
    // file. Any type not tested here is "something else".
    if (S_ISREG(mode))
        return nullptr;
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "something else";
}

// The parts of the (dotted) key that begins `line`, or of the table header on it: `name`,
// `"name"`, `arm.name`, `[arm]`. Empty when the line does not begin with one.
std::vector<std::string> key_of_line(std::string_view line)
{
    // Example: for "  [arm.genes]" the blanks and '[' are skipped, then "arm" and "genes" are
    // read, and reading stops at ']' with two parts. For "\"a.b\" = 1" the quoted text gives the
    // single part "a.b".
    std::size_t at = 0;
    const auto skip_blanks = [&] {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
    };
    skip_blanks();
    // Array-of-tables headers "[[" are skipped the same way as "[".
    while (at < line.size() && line[at] == '[')
        ++at;
    std::vector<std::string> parts;
    for (;;) {
        skip_blanks();
        if (at >= line.size())
            return {};
        std::string part;
        if (line[at] == '"' || line[at] == '\'') {
            // A quoted part, its escapes kept but for the simple ones a key may hold.
            const char quote = line[at++];
            while (at < line.size() && line[at] != quote) {
                if (quote == '"' && line[at] == '\\' && at + 1 < line.size()
                    && (line[at + 1] == '"' || line[at + 1] == '\\'))
                    ++at;
                part += line[at++];
            }
            // A quote that never closes on the line yields no key.
            if (at++ >= line.size())
                return {};
        } else {
            while (at < line.size()
                   && (std::isalnum(static_cast<unsigned char>(line[at])) || line[at] == '_'
                       || line[at] == '-'))
                part += line[at++];
            // A line beginning with '#', '=' or any other character a bare key cannot hold yields
            // no key.
            if (part.empty())
                return {};
        }
        parts.push_back(std::move(part));
        skip_blanks();
        // After a '.' another part must follow; "arm." at the end of a line yields no key.
        if (at >= line.size() || line[at] != '.')
            return parts;
        ++at;
    }
}

// The line where the latest table of `table` (itself included) that holds the key `parts`
// gives it, before `before`; 0 when none does.
std::size_t line_of_key(const toml::table &table, const std::vector<std::string> &parts,
                        std::size_t before)
{
    std::size_t found = 0;
    const toml::node *node = &table;
    for (const std::string &part : parts) {
        const toml::table *inner = node ? node->as_table() : nullptr;
        node = inner ? inner->get(part) : nullptr;
    }
    if (node) {
        // toml++ numbers lines from 1, which leaves 0 free to mean none was found.
        const auto line = static_cast<std::size_t>(node->source().begin.line);
        if (line < before)
            found = line;
    }
    const auto inside = [&](const toml::node &child) {
        if (const toml::table *t = child.as_table())
            found = std::max(found, line_of_key(*t, parts, before));
    };
    for (auto &&[key, child] : table) {
        inside(child);
        if (const toml::array *array = child.as_array()) {
            for (const toml::node &element : *array)
                inside(element);
        }
    }
    return found;
}

// toml++ says of a key given twice "cannot redefine existing string '"naname" '"; this says
// which key it is and where it was first given: {"name", "set twice (first at line 7)"}.
std::optional<std::pair<std::string, std::string>> set_twice(std::string_view text,
                                                             std::size_t line)
{
    // The text before the second time parses, and holds the first.
    std::size_t begin = 0;
    for (std::size_t l = 1; l < line && begin != std::string_view::npos; ++l) {
        begin = text.find('\n', begin);
        if (begin != std::string_view::npos)
            ++begin;
    }
    if (begin == std::string_view::npos)
        return std::nullopt;
    // On a last line without a newline, find() gives npos, and substr() then takes the rest of the
    // text.
    const std::vector<std::string> parts =
        key_of_line(text.substr(begin, text.find('\n', begin) - begin));
    if (parts.empty())
        return std::nullopt;
    std::string key = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i)
        key += "." + parts[i];
    std::string what = "set twice";
    // Parsing only the text before the duplicate keeps its line numbers the same as the file's. If
    // that prefix does not parse, the message stays "set twice" without a line.
    try {
        const toml::table before = toml::parse(text.substr(0, begin));
        if (const std::size_t first = line_of_key(before, parts, line))
            what += " (first at line " + std::to_string(first) + ")";
    } catch (const toml::parse_error &) { }
    // A dotted key is always shown as one quoted string, such as "\"arm.genes\"", so its dots
    // cannot be read as separate keys.
    return std::pair(parts.size() == 1 ? shown_key(key) : shown_string(key), what);
}

} // namespace

std::optional<SettingsError> check_regular_file(const std::string &path)
{
    // A named pipe would block until something writes to it, a device may never end, and a
    // folder has nothing to read.
    struct stat st {};
    // stat() follows links, so what is checked is the file a link leads to. A missing file is
    // reported with the system's text for errno.
    if (::stat(path.c_str(), &st) != 0)
        return SettingsError {path, {}, std::strerror(errno)};
    if (const char *kind = not_a_file(st.st_mode))
        return SettingsError {path, {}, std::string("not a regular file but ") + kind};
    return std::nullopt;
}

std::optional<SettingsError> read_file(const std::string &path, std::string &text)
{
    if (auto error = check_regular_file(path))
        return error;
    struct stat st
    { };
    // O_NONBLOCK keeps the open from waiting on a pipe that took the name after the check.
    // O_NOCTTY keeps a terminal from becoming the controlling one. O_CLOEXEC keeps the descriptor
    // out of child processes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return SettingsError {path, {}, std::strerror(errno)};
    const auto close = [](std::FILE *file) {
        std::fclose(file);
    };
    // Once fdopen() succeeds, the FILE owns the descriptor and fclose() runs on every return. Only
    // when fdopen() fails is the descriptor closed by hand.
    std::unique_ptr<std::FILE, decltype(close)> file(::fdopen(fd, "rb"), close);
    if (!file) {
        ::close(fd);
        return SettingsError {path, {}, std::strerror(errno)};
    }
    // The name may have been given to something else since it was looked at.
    if (::fstat(fd, &st) != 0)
        return SettingsError {path, {}, std::strerror(errno)};
    if (const char *kind = not_a_file(st.st_mode))
        return SettingsError {path, {}, std::string("not a regular file but ") + kind};
    std::string contents;
    std::array<char, 8192> buffer;
    // The file is read in 8192-byte pieces, and reading stops as soon as the total passes
    // largest_file, so at most one piece past the limit is read. fread() giving 0 ends the loop at
    // end of file or on an error.
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get())) {
        contents.append(buffer.data(), n);
        if (contents.size() > largest_file)
            return SettingsError {path, {}, "larger than 1 MiB, too large for a settings file"};
    }
    // ferror() tells a read error apart from a normal end of file.
    if (std::ferror(file.get()))
        return SettingsError {path, {}, std::strerror(errno)};
    // `text` is assigned only when the whole file was read.
    text = std::move(contents);
    return std::nullopt;
}

std::optional<SettingsError> parse(std::string_view text, const std::string &name,
                                   toml::table &table)
{
    try {
        // The name is handed to toml++ as the source path, and a syntax error arrives as a thrown
        // parse_error.
        table = toml::parse(text, std::string_view(name));
    } catch (const toml::parse_error &e) {
        const auto line = static_cast<std::size_t>(e.source().begin.line);
        const std::string place = name + ":" + std::to_string(line);
        // A duplicate key is recognised by the text of toml++'s message. If set_twice() cannot
        // find the key on that line, the general message below is used.
        if (std::string_view(e.description()).find("cannot redefine existing")
            != std::string_view::npos) {
            if (auto twice = set_twice(text, line))
                return SettingsError {place, twice->first, twice->second};
        }
        // "Error while parsing key-value pair: expected value, saw '\n'" reads better in the
        // middle of a line without its capital.
        std::string what = plaintext::escaped(e.description(), 200);
        // An empty description has no first letter to lower.
        if (!what.empty())
            what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
        return SettingsError {place, {}, what};
    }
    return std::nullopt;
}

std::string place_of(const std::string &name, const toml::node &node)
{
    // The line is where the node's value begins, as in "lesson.toml:7".
    return name + ":" + std::to_string(node.source().begin.line);
}

std::vector<std::pair<std::string_view, const toml::node *>> in_file_order(const toml::table &table)
{
    std::vector<std::pair<std::string_view, const toml::node *>> entries;
    // The views point into the table's keys and the pointers into its nodes, so the table must
    // outlive the result.
    for (auto &&[key, node] : table)
        entries.emplace_back(key.str(), &node);
    // Sorting by start line, then column, puts keys in the order a reader meets them, whatever
    // order the table iterates in. Ties keep the table's order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        const toml::source_position &pa = a.second->source().begin;
        const toml::source_position &pb = b.second->source().begin;
        return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
    });
    return entries;
}

std::string shown_key(std::string_view key)
{
    // These are TOML's bare-key characters. An empty key is not bare, so it is shown quoted as
    // "\"\"".
    const bool bare = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '-' || c == '_';
    });
    return bare ? plaintext::escaped(key, longest_shown) : shown_string(key);
}

std::string shown_string(std::string_view text)
{
    // Appended in place: GCC 12 at -O3 mistakes "\"" + std::string for an overlapping copy.
    std::string shown = "\"";
    shown += plaintext::escaped(text, longest_shown, true);
    shown += '"';
    return shown;
}

std::string found(const toml::node &node)
{
    // Describes what a key held, for the "found ..." part of a message: a scalar as its value,
    // anything else by its kind.
    switch (node.type()) {
    case toml::node_type::string:
        return shown_string(node.as_string()->get());
    case toml::node_type::integer:
        return std::to_string(node.as_integer()->get());
    case toml::node_type::floating_point: {
        // 5.0 is shown as the float it is, not as the integer 5 that would be accepted.
        std::string text = number_text(node.as_floating_point()->get());
        // Example: 5.0 comes back from number_text() as "5", only digits and a sign, so ".0" is
        // appended. "1E300", "inf" and "nan" hold letters and are left as they are.
        if (text.find_first_not_of("-0123456789") == std::string::npos)
            text += ".0";
        return text;
    }
    case toml::node_type::boolean:
        return node.as_boolean()->get() ? "true" : "false";
    case toml::node_type::table:
        return "a table";
    case toml::node_type::array:
        return "an array";
    case toml::node_type::date:
        return "a date";
    case toml::node_type::time:
        return "a time";
    case toml::node_type::date_time:
        return "a date and time";
    case toml::node_type::none:
        break;
    }
    return "nothing";
}

std::optional<SettingsError> read_setting(Setting setting, const toml::node &node,
                                          const std::string &place, SettingsChanges &changes)
{
    const SettingRule &rule = rule_of(setting);
    switch (rule.kind) {
    // A list takes a string, matched by find_choice(), or an integer position. Any other type
    // names the accepted words and what was found.
    case SettingKind::List: {
        std::optional<int> code;
        std::string value;
        if (const auto *text = node.as_string()) {
            code = find_choice(rule.choices, text->get());
            value = shown_string(text->get());
        } else if (const auto *position = node.as_integer()) {
            const std::int64_t i = position->get();
            // Example: encoding = 3 is outside its three entries, so `code` stays empty and the
            // message is "3 is not one of ...".
            if (i >= 0 && i < static_cast<std::int64_t>(rule.choices.size()))
                code = static_cast<int>(i);
            value = std::to_string(i);
        } else {
            return fault(place, rule.name,
                         "expected one of " + choice_words(rule.choices) + ", found "
                             + found(node));
        }
        if (!code)
            return fault(place, rule.name, value + " is not one of " + choice_words(rule.choices));
        changes.give(setting, *code, place);
        return std::nullopt;
    }
    case SettingKind::Whole: {
        std::int64_t value = 0;
        // The rule's double bounds become 64-bit integers, as in genes 0 to 100, and the value is
        // stored widened to double.
        if (auto error = read_whole(rule.name, node, place, static_cast<std::int64_t>(rule.low),
                                    static_cast<std::int64_t>(rule.high), value))
            return error;
        changes.give(setting, static_cast<double>(value), place);
        return std::nullopt;
    }
    case SettingKind::Real: {
        double value = 0;
        // A real setting also takes a TOML integer, such as delay = 1, widened to double.
        if (const auto *integer = node.as_integer())
            value = static_cast<double>(integer->get());
        else if (const auto *real = node.as_floating_point())
            value = real->get();
        else if (rule.ranged)
            return fault(place, rule.name,
                         "expected a number " + between(rule.low, rule.high) + ", found "
                             + found(node));
        else
            return fault(place, rule.name, "expected a number, found " + found(node));
        // The negated test also rejects nan, which compares false to both bounds. Example:
        // crossover-rate = 1.5 gives "1.5 is not between 0 and 1".
        if (rule.ranged && !(value >= rule.low && value <= rule.high))
            return fault(place, rule.name, found(node) + " is not " + between(rule.low, rule.high));
        changes.give(setting, value, place);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<SettingsError> read_whole(std::string_view key, const toml::node &node,
                                        const std::string &place, std::int64_t low,
                                        std::int64_t high, std::int64_t &value)
{
    const std::string range = "between " + std::to_string(low) + " and " + std::to_string(high);
    const auto *integer = node.as_integer();
    // Only a TOML integer is taken, so 5.0 gives "expected a whole number between 0 and 100, found
    // 5.0".
    if (!integer)
        return fault(place, key, "expected a whole number " + range + ", found " + found(node));
    if (integer->get() < low || integer->get() > high)
        return fault(place, key, std::to_string(integer->get()) + " is not " + range);
    value = integer->get();
    return std::nullopt;
}

std::optional<SettingsError> read_string(std::string_view key, const toml::node &node,
                                         const std::string &place, std::string &value)
{
    const auto *text = node.as_string();
    // Any type other than a string is refused, with what was found.
    if (!text)
        return fault(place, key, "expected a string, found " + found(node));
    value = text->get();
    return std::nullopt;
}

} // namespace experiment::toml_input
