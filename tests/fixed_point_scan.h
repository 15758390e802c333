// Reads the literals and fixed-point numbers a converter output is made
// of, consuming them from the front of a view; the checks of the picture
// and TikZ outputs build on these.
#pragma once

#include <cstddef>
#include <string_view>

namespace diagrix::scan {

// Consumes `literal` when `s` starts with it.
bool take(std::string_view& s, std::string_view literal);

// Consumes -?digits.DECIMALS digits: a finite fixed-point number; says
// whether it was negative. Fails on inf, nan and every other shape.
bool take_fixed(std::string_view& s, std::size_t decimals, bool& negative);

// Consumes a finite fixed-point number of any sign.
bool take_coordinate(std::string_view& s, std::size_t decimals);

// Consumes a finite fixed-point number that must not be negative.
bool take_magnitude(std::string_view& s, std::size_t decimals);

}  // namespace diagrix::scan
