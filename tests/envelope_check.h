// Checks that a converter output is a well-formed picture environment.
#pragma once

#include <string>
#include <string_view>

namespace diagrix {

// Returns what is wrong with the envelope of `picture`, or "" when the first
// line is "\begin{picture}(A,B)(C,D)" with four finite numbers as printf's
// "%f" writes them (the size A, B not negative), the second is the header
// comment and the last is "\end{picture}".
std::string envelope_problem(std::string_view picture);

// Returns the first \put statement of `picture` that LaTeX would reject or
// misdraw, or "" when there is none: every statement must have one of the
// forms the converter writes, with finite numbers of four decimals, no
// negative length or box size, and a \line or \vector slope picture mode
// can draw (components from -6 to 6, no common divisor above 1, not (0,0)).
// Text copied from a description can hold such words too, so this is
// meaningful only for inputs without backslashes.
std::string statement_problem(std::string_view picture);

}  // namespace diagrix
