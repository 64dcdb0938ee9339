// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tomlinput.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace experiment::toml_input {

namespace {

SettingsError fault(const std::string &place, std::string_view key, std::string what)
{
    return {place, shown_key(key), std::move(what)};
}

// Control characters as escapes, and for a quoted text the quote and the backslash too; the rest
// as it is, cut after `longest` characters.
std::string escaped(std::string_view text, std::size_t longest, bool quoted)
{
    std::string out;
    std::size_t count = 0;
    for (const char c : text) {
        if (count == longest) {
            out += "...";
            break;
        }
        // A UTF-8 continuation byte belongs to the character before it.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '"':
            out += quoted ? "\\\"" : "\"";
            break;
        case '\\':
            out += quoted ? "\\\\" : "\\";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                std::array<char, 8> code;
                std::snprintf(code.data(), code.size(), "\\u%04X", static_cast<unsigned char>(c));
                out += code.data();
            } else {
                out += c;
            }
        }
    }
    return out;
}

} // namespace

std::optional<SettingsError> read_file(const std::string &path, std::string &text)
{
    const auto close = [](std::FILE *file) {
        std::fclose(file);
    };
    std::unique_ptr<std::FILE, decltype(close)> file(std::fopen(path.c_str(), "rb"), close);
    if (!file)
        return SettingsError {path, {}, std::strerror(errno)};
    std::string contents;
    std::array<char, 8192> buffer;
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get())) {
        contents.append(buffer.data(), n);
        if (contents.size() > largest_file)
            return SettingsError {path, {}, "larger than 1 MiB, too large for a settings file"};
    }
    if (std::ferror(file.get()))
        return SettingsError {path, {}, std::strerror(errno)};
    text = std::move(contents);
    return std::nullopt;
}

std::optional<SettingsError> parse(std::string_view text, const std::string &name,
                                   toml::table &table)
{
    try {
        table = toml::parse(text, std::string_view(name));
    } catch (const toml::parse_error &e) {
        // "Error while parsing key-value pair: expected value, saw '\n'" reads better in the
        // middle of a line without its capital.
        std::string what = escaped(e.description(), 200, false);
        if (!what.empty())
            what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
        return SettingsError {name + ":" + std::to_string(e.source().begin.line), {}, what};
    }
    return std::nullopt;
}

std::string place_of(const std::string &name, const toml::node &node)
{
    return name + ":" + std::to_string(node.source().begin.line);
}

std::vector<std::pair<std::string_view, const toml::node *>> in_file_order(const toml::table &table)
{
    std::vector<std::pair<std::string_view, const toml::node *>> entries;
    for (auto &&[key, node] : table)
        entries.emplace_back(key.str(), &node);
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        const toml::source_position &pa = a.second->source().begin;
        const toml::source_position &pb = b.second->source().begin;
        return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
    });
    return entries;
}

std::string shown_key(std::string_view key)
{
    const bool bare = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '-' || c == '_';
    });
    return bare ? std::string(key) : shown_string(key);
}

std::string shown_string(std::string_view text)
{
    // Appended in place: GCC 12 at -O3 mistakes "\"" + std::string for an overlapping copy.
    std::string shown = "\"";
    shown += escaped(text, 40, true);
    shown += '"';
    return shown;
}

std::string found(const toml::node &node)
{
    switch (node.type()) {
    case toml::node_type::string:
        return shown_string(node.as_string()->get());
    case toml::node_type::integer:
        return std::to_string(node.as_integer()->get());
    case toml::node_type::floating_point: {
        // 5.0 is shown as the float it is, not as the integer 5 that would be accepted.
        std::string text = number_text(node.as_floating_point()->get());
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
    case SettingKind::List: {
        std::optional<int> code;
        std::string value;
        if (const auto *text = node.as_string()) {
            code = find_choice(rule.choices, text->get());
            value = shown_string(text->get());
        } else if (const auto *position = node.as_integer()) {
            const std::int64_t i = position->get();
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
        if (auto error = read_whole(rule.name, node, place, static_cast<std::int64_t>(rule.low),
                                    static_cast<std::int64_t>(rule.high), value))
            return error;
        changes.give(setting, static_cast<double>(value), place);
        return std::nullopt;
    }
    case SettingKind::Real: {
        double value = 0;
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
    if (!text)
        return fault(place, key, "expected a string, found " + found(node));
    value = text->get();
    return std::nullopt;
}

} // namespace experiment::toml_input
