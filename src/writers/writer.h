// A format writer: the drawing primitives plus the envelope around them.
#pragma once

#include "base/output_buffer.h"
#include "draw/primitives.h"

namespace diagrix {

// Writes the body of a chart while the layout draws, and the envelope once
// the extent is known. The body may be held in a file meanwhile, so the
// prologue and epilogue are written to the final output on their own.
class Writer : public Drawing {
 public:
  // Everything that comes before the body; it may depend on the extent.
  virtual void write_prologue(OutputBuffer& out, const ChartSummary& chart) = 0;
  // Everything that comes after the body.
  virtual void write_epilogue(OutputBuffer& out) = 0;
};

}  // namespace diagrix
