// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Result lines and result files under arbitrary input. Whatever the text, the reader and the merge
// must return (never crash, never throw); a fault is one line, the merge's begins with a file's
// name, and the target is then left as it was; a line read and written again reads back as the
// same run; the same file twice merges as the file once.

#include "mergedresults.h"
#include "resultline.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

namespace {

void expect(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "resultline_fuzzer: %s\n", what);
        std::abort();
    }
}

void expect_one_line(const experiment::SettingsError &error)
{
    const std::string message = error.message();
    expect(message.find('\n') == std::string::npos && message.find('\r') == std::string::npos,
           "a fault that is not one line");
}

void read_as_line(const std::string &text)
{
    experiment::ResultLine line;
    line.arm_index = 77;
    if (const auto error = experiment::parse_result_line(text, line)) {
        expect_one_line(*error);
        expect(line.arm_index == 77, "a bad line changed the target");
        return;
    }
    experiment::ResultLine again;
    expect(!experiment::parse_result_line(experiment::result_line_text(line), again)
               && again.same_run(line) && again.identity == line.identity,
           "a line written again does not read back as the same run");
}

void read_as_files(const std::string &text)
{
    std::istringstream once(text);
    const experiment::ResultSource one[] = {{"f.jsonl", &once}};
    experiment::MergedResults alone;
    alone.notes = {"before"};
    if (const auto error = experiment::merge_results(one, alone)) {
        expect_one_line(*error);
        expect(error->message().starts_with("f.jsonl"), "a fault that does not name the file");
        expect(alone.notes.size() == 1 && alone.notes[0] == "before",
               "a refused merge changed the target");
        return;
    }
    for (const experiment::MergedArm &arm : alone.arms) {
        for (std::size_t i = 1; i < arm.runs.size(); ++i)
            expect(arm.runs[i - 1].run < arm.runs[i].run, "runs not ascending or twice");
    }
    std::istringstream first(text), second(text);
    const experiment::ResultSource twice[] = {{"f.jsonl", &first}, {"g.jsonl", &second}};
    experiment::MergedResults doubled;
    expect(!experiment::merge_results(twice, doubled), "a file refused beside itself");
    expect(doubled.arms.size() == alone.arms.size(), "a file beside itself made other arms");
    for (std::size_t a = 0; a < alone.arms.size(); ++a)
        expect(doubled.arms[a].runs.size() == alone.arms[a].runs.size(), "a run counted twice");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    try {
        read_as_line(text);
        read_as_files(text);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "resultline_fuzzer: a reader threw: %s\n", e.what());
        std::abort();
    }
    return 0;
}
