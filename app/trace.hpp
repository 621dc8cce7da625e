#pragma once
// One JSON Lines object describing the frame that just ran.
#include <string>

namespace plk {

class Simulation;

struct TraceOptions {
    bool entities = false;
    bool draws = false;
};

std::string trace_line(Simulation&, TraceOptions = {});

}  // namespace plk
