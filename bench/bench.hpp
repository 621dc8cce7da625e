#pragma once
// The subcommands of plinkora-bench; bench/run drives them and prints the table.
#include <string>
#include <vector>

namespace plkbench {

int make_replay(const std::string& out_path, int runs);
int logic(const std::vector<std::string>& args);
int allocs(const std::vector<std::string>& args);
int frame(const std::vector<std::string>& args);
int launch(const std::vector<std::string>& args);

// Counting operator new (alloc_counter.cpp).
long long allocations();
void set_alloc_tracing(bool);

}  // namespace plkbench
