// A format writer: the drawing primitives plus the envelope around them.
#pragma once

#include "base/output_buffer.h"
#include "draw/primitives.h"

namespace diagrix {

// Writes the body of a chart while the layout draws, and the envelope once
// the extent is known. The body may be held in a file meanwhile, so the
// prologue and epilogue are written to the final output on their own, and
// the body is passed on after the prologue, as it was written or, for a
// writer that marks what only the prologue knows, through write_body.
class Writer : public Drawing {
 public:
  // Everything that comes before the body; it may depend on the extent.
  virtual void write_prologue(OutputBuffer& out, const ChartSummary& chart) = 0;
  // Whether the body must go through write_body on its way out.
  virtual bool rewrites_body() const { return false; }
  // Passes on a piece of the body, in order, after the prologue.
  virtual void write_body(OutputBuffer& out, std::string_view piece) { out.write(piece); }
  // Everything that comes after the body.
  virtual void write_epilogue(OutputBuffer& out) = 0;
};

}  // namespace diagrix
