// The benchmark workloads: descriptions of N commands of three kinds of
// chart, so the figures show more than one mix.
#pragma once

#include <string>
#include <string_view>

namespace diagrix_bench {

// The kinds of chart the benchmarks measure.
enum class Workload {
  // The 20-command block of block.h, repeated.
  Block,
  // A chain of boxes where every fifth node is a decision whose side branch
  // goes right to a box and comes back into the chain below it.
  Decisions,
  // Nodes with three to five text lines of 30 to 60 characters, each node
  // sized to hold its text at the default unit, a TxtPos prefix and suffix,
  // and a few labels.
  TextHeavy,
};

// The workload a name on the command line means; false when none does.
bool workload_named(std::string_view name, Workload& workload);

// Appends the commands of `workload` numbered from `first` to `first + count
// - 1` to `out`; a command is one command line with its text lines.
void append_commands(Workload workload, long first, long count, std::string& out);

}  // namespace diagrix_bench
