// Checks that a converter output is a well-formed TikZ chart.
#pragma once

#include <string>
#include <string_view>

namespace diagrix {

// Returns what is wrong with the envelope of `tikz`, or "" when its first
// line opens the tikzpicture in picture units, the second is the header
// comment, the third declares the bounding box as
// "\useasboundingbox (X,Y) rectangle ++(W,H);" with four finite numbers as
// printf's "%f" writes them (W and H not negative), and the last line is
// "\end{tikzpicture}".
std::string tikz_envelope_problem(std::string_view tikz);

// Returns "" when the TikZ chart declares the extent that the picture of the
// same description opens with, else both extents.
std::string tikz_extent_mismatch(std::string_view picture, std::string_view tikz);

// Returns the first statement of `tikz` that TikZ would reject or misdraw,
// or "": every line that starts with a backslash must be one of the
// statements the converter writes, with finite numbers of four decimals and
// no negative size or radius. Text copied from a description can start a
// line with a backslash too, so this is meaningful only for inputs without
// backslashes.
std::string tikz_statement_problem(std::string_view tikz);

}  // namespace diagrix
