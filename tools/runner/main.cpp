// varnelo-run: Varnelo's engine from the command line, for experiments.
#include "experiment.h"
#include "options.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace {

void draw_progress(long long done, long long total)
{
    constexpr int width = 40;
    const double share = total > 0 ? static_cast<double>(done) / total : 1.0;
    const int filled = static_cast<int>(share * width);
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################",
                 width - filled, "", static_cast<int>(share * 100));
    std::fflush(stderr);
}

} // namespace

int main(int argc, char **argv)
{
    const runner::ParseOutcome parsed = runner::parse_options(argc, argv, std::cout, std::cerr);
    if (parsed.action == runner::ParseOutcome::Action::Exit)
        return parsed.exit_status;
    const runner::Options &options = parsed.options;

    std::ofstream csv;
    if (!options.csv.empty()) {
        csv.open(options.csv);
        if (!csv) {
            std::cerr << "varnelo-run: --csv: cannot write " << options.csv << "\n";
            return 2;
        }
    }

    runner::apply_to_define(options);
    const std::uint64_t seed =
        options.seed.value_or(static_cast<std::uint64_t>(std::time(nullptr)));
    const bool show_progress = !options.quiet && ::isatty(STDERR_FILENO);
    const auto results = runner::run_experiment(seed, options.runs, options.jobs, csv.is_open(),
                                                show_progress ? draw_progress : nullptr);
    if (show_progress)
        std::fputs("\n", stderr);

    if (csv.is_open()) {
        runner::write_csv(csv, results);
        csv.close();
        if (!csv) {
            std::cerr << "varnelo-run: --csv: writing " << options.csv << " failed\n";
            return 1;
        }
    }
    runner::write_summary(std::cout, results);
    return 0;
}
