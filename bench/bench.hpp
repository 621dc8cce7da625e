#pragma once
// The subcommands of plinkora-bench; bench/run drives them and prints the table.
#include <time.h>

#include <string>
#include <vector>

namespace plk {
struct Script;
}

namespace plkbench {

int make_replay(const std::string& out_path, int runs);
int logic(const std::vector<std::string>& args);
int allocs(const std::vector<std::string>& args);
int frame(const std::vector<std::string>& args);
int launch(const std::vector<std::string>& args);

// Seconds on `clock` (CLOCK_MONOTONIC, CLOCK_PROCESS_CPUTIME_ID).
double seconds(clockid_t clock);
// Loads a replay script; on failure says why on stderr.
bool load_replay(const std::string& path, plk::Script& out);

// Counting operator new (alloc_counter.cpp).
long long allocations();
void set_alloc_tracing(bool);

}  // namespace plkbench
