// The starts every warning shares. Each warning is written through one of
// them, which counts it in the messages buffer.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/output_buffer.h"

namespace diagrix {

// Writes `head` as the start of a warning and counts the warning.
inline void write_counted_warning(OutputBuffer& out, std::string_view head) {
  out.count_warning();
  out.write(head);
}

// Writes "diagrix warning : line N: ", the start of a warning about line `line`.
inline void write_warning_head(OutputBuffer& out, std::uint64_t line) {
  write_counted_warning(out, "diagrix warning : line ");
  out.write_unsigned(line);
  out.write(": ");
}

// Writes "diagrix warning : line N, column C: ", the start of a warning about
// one place of line `line`.
inline void write_column_warning_head(OutputBuffer& out, std::uint64_t line, std::uint64_t column) {
  write_counted_warning(out, "diagrix warning : line ");
  out.write_unsigned(line);
  out.write(", column ");
  out.write_unsigned(column);
  out.write(": ");
}

}  // namespace diagrix
