/*
 * Matches literals and numbers at the front of a caller's view and shortens it by what matched;
 * after a failed number the view may already have lost its minus sign or more.
 */
#include "fixed_point_scan.h"

namespace diagrix::scan {

namespace {

// True for an ASCII decimal digit.
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool take(std::string_view& s, std::string_view literal) {
  if (s.substr(0, literal.size()) != literal) return false;
  s.remove_prefix(literal.size());
  return true;
}

bool take_fixed(std::string_view& s, std::size_t decimals, bool& negative) {
  negative = take(s, "-");
  std::size_t i = 0;
  while (i < s.size() && is_digit(s[i])) ++i;
  if (i == 0 || i >= s.size() || s[i] != '.') return false;
  // With decimals 4, "12.3456" has its dot at i = 2, checks indexes 3 to 6 and drops 7 characters.
  for (std::size_t k = 1; k <= decimals; ++k) {
    if (i + k >= s.size() || !is_digit(s[i + k])) return false;
  }
  s.remove_prefix(i + 1 + decimals);
  return true;
}

bool take_coordinate(std::string_view& s, std::size_t decimals) {
  bool negative;
  return take_fixed(s, decimals, negative);
}

bool take_magnitude(std::string_view& s, std::size_t decimals) {
  bool negative;
  return take_fixed(s, decimals, negative) && !negative;
}

}  // namespace diagrix::scan
