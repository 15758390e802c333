// LaTeX's math symbols: the class and font family of each math character
// and symbol macro, as fontmath.ltx declares them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace diagrix {

// TeX's atom classes, which choose the spacing between neighbours.
enum class MathClass : std::uint8_t { Ord, Op, Bin, Rel, Open, Close, Punct, Inner };

// The four math families LaTeX sets up: cmr, cmmi, cmsy and cmex.
enum class MathFamily : std::uint8_t { Roman, Letters, Symbols, Extension };

// One declared symbol: a character (as a one-byte name) or a macro name
// without its backslash.
struct MathSymbol {
  std::string_view name;
  MathClass math_class;
  MathFamily family;
  std::uint8_t code;
};

// A delimiter that \left and \right can size: its normal character and
// the first of its larger variants in cmex.
struct MathDelimiter {
  std::string_view name;
  MathFamily small_family;
  std::uint8_t small_code;
  std::uint8_t large_code;
};

// Characters with a math code of their own (digits, letters, punctuation).
std::span<const MathSymbol> math_char_symbols();

// Symbol macros such as alpha, le or sum, sorted by name.
std::span<const MathSymbol> math_macro_symbols();

// Delimiters by character ("(") or macro name with its backslash ("\\langle").
std::span<const MathDelimiter> math_delimiters();

}  // namespace diagrix
