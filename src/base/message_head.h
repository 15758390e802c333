// The start every warning about a line of the description shares.
#pragma once

#include <cstdint>

#include "base/output_buffer.h"

namespace diagrix {

// Writes "diagrix warning : line N: ", the start of a warning about line `line`.
inline void write_warning_head(OutputBuffer& out, std::uint64_t line) {
  out.write("diagrix warning : line ");
  out.write_unsigned(line);
  out.write(": ");
}

}  // namespace diagrix
