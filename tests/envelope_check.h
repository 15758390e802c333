// Checks that a converter output is a well-formed picture environment.
#pragma once

#include <string>
#include <string_view>

namespace diagrix {

// Returns what is wrong with the envelope of `picture`, or "" when the first
// line is "\begin{picture}(A,B)(C,D)" with four numbers as printf's "%f"
// writes them, the second is the header comment and the last is
// "\end{picture}".
std::string envelope_problem(std::string_view picture);

// Returns the first \line or \vector slope in `picture` that picture mode
// cannot draw (a component beyond -6..6, or a common divisor above 1), or
// "" when every slope is drawable. Text copied from a description can hold
// such words too, so this is meaningful only for inputs without backslashes.
std::string slope_problem(std::string_view picture);

}  // namespace diagrix
