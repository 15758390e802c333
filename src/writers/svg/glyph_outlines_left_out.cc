// The glyph outlines' interface without the outlines, for the WebAssembly
// build: its C interface has no --svg-text, so the SVG writer, told that
// no outline is compiled in, writes text as text.
#include "writers/svg/glyph_outlines.h"

namespace diagrix {

bool outlines_compiled_in() {
  return false;
}

std::span<const OutlineGlyph> outline_glyphs(OutlineFont) {
  return {};
}

bool outline_is_empty(std::uint16_t) {
  return true;
}

void write_outline_path(OutputBuffer&, std::uint16_t) {}

}  // namespace diagrix
