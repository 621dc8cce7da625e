// launch [--marker LIB] -- COMMAND...: starts COMMAND and prints
// `first_present_ms exit_ms max_rss_kb cpu_ms status`, all from the moment just before exec.
// With --marker the preloaded LIB writes the monotonic time of the first SDL_RenderPresent to
// the file named by PLK_PRESENT_FILE; without a present, first_present_ms is -1.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/bench.hpp"

// Runs one child program from spawn to exit and prints its timings and resource use as a single
// line. The command goes to the child unchanged; with a marker library, two more environment
// strings and a temporary file let the child report back a time on the same monotonic clock. The
// parent reads that file only after the child has been reaped, so the order is create file, spawn,
// wait, read, remove.
extern char** environ;

namespace plkbench {

int launch(const std::vector<std::string>& args) {
    std::string marker;
    std::size_t i = 0;
    if (i < args.size() && args[i] == "--marker" && i + 1 < args.size()) {
        marker = args[i + 1];
        i += 2;
    }
    if (i < args.size() && args[i] == "--") ++i;
    // No command left: 2 makes the caller print the usage text.
    if (i >= args.size()) return 2;
    std::vector<char*> argv;
    for (std::size_t k = i; k < args.size(); ++k) argv.push_back(const_cast<char*>(args[k].c_str()));
    argv.push_back(nullptr);

    char stamp_template[] = "/tmp/plk-present-XXXXXX";
    const int fd = mkstemp(stamp_template);
    if (fd < 0) return 1;
    // Only the unique name is needed; the file stays behind, empty, for the child to reopen by
    // path.
    close(fd);
    const std::string stamp = stamp_template;
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) env_strings.push_back(*e);
    if (!marker.empty()) {
        env_strings.push_back("LD_PRELOAD=" + marker);
        env_strings.push_back("PLK_PRESENT_FILE=" + stamp);
    }
    std::vector<char*> envp;
    // Pointers are taken only once every string is in place, since growing env_strings could move
    // the strings and leave them dangling.
    for (std::string& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const double t0 = seconds(CLOCK_MONOTONIC);
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        std::cerr << "plinkora-bench: cannot start " << argv[0] << "\n";
        std::remove(stamp.c_str());
        return 1;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double t1 = seconds(CLOCK_MONOTONIC);
    double present = -1;
    {
        std::ifstream in(stamp);
        double t = 0;
        // An empty file fails the read and leaves present at -1.
        if (in >> t) present = (t - t0) * 1e3;
    }
    std::remove(stamp.c_str());
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3;
    // A child that exits with 3 gives status 3; one killed by signal 9 gives 128 + 9 = 137.
    std::printf("%.3f %.3f %ld %.3f %d\n", present, (t1 - t0) * 1e3, usage.ru_maxrss, cpu,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}

}  // namespace plkbench
