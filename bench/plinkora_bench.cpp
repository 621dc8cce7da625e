// plinkora-bench: the measuring tool behind bench/run. Not part of the game or the tests.
#include <iostream>
#include <string>
#include <vector>

#include "bench/bench.hpp"

// Picks a benchmark by the first argument, hands it the remaining ones and returns its result as
// the exit code. A result of 2 stands for bad usage, whether the command is unknown or the chosen
// function refused its arguments, so the usage text is printed in one place.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string cmd = args.empty() ? "" : args[0];
    // Without arguments the offset must be 0, as begin() + 1 would lie past the end.
    const std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    int rc = 2;
    if (cmd == "make-replay" && !rest.empty()) rc = plkbench::make_replay(rest[0], rest.size() > 1 ? std::stoi(rest[1]) : 4);
    else if (cmd == "logic") rc = plkbench::logic(rest);
    else if (cmd == "allocs") rc = plkbench::allocs(rest);
    else if (cmd == "frame") rc = plkbench::frame(rest);
    else if (cmd == "launch") rc = plkbench::launch(rest);
    if (rc == 2)
        std::cerr << "usage: plinkora-bench make-replay OUT [RUNS] | logic REPLAY FRAMES | allocs REPLAY FRAMES\n"
                     "       | frame REPLAY FRAMES QUADS_OUT ITERATIONS | launch [--marker LIB] -- COMMAND...\n";
    return rc;
}
