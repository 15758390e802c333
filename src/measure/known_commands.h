// The control words of node text the typesetter gives no meaning: a
// document's own macros, which a consumer that shows the text itself (the
// SVG writer) leaves out.
#pragma once

#include <cstddef>
#include <string_view>

namespace diagrix {

// Whether the typesetter knows the control word `name` (its letters), in
// text or in math.
bool is_known_command(std::string_view name);

// The name of the next control word from `pos` on in `line` that the
// typesetter does not know, and `pos` moved past it; empty at the end of
// the line (or at a "%", which ends it).
std::string_view next_unknown_command(std::string_view line, std::size_t& pos);

}  // namespace diagrix
