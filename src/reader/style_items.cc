/*
 * Reads one key=value item into a ChartStyle. read_style_item splits the item at its first '=',
 * finds the key's index in kKeyWords, casts it to StyleKey and hands the value to that key's
 * reader, which fills the field and tells whether the value was good. The same word tables are
 * handed out as spans, so one list serves both reading and listing.
 */
#include "reader/style_items.h"

#include <cstdlib>
#include <string>

namespace diagrix {

namespace {

// Positions matter: an index here is cast to StyleKey, so "weight" at 3 must stay
// StyleKey::Weight.
constexpr std::string_view kKeyWords[] = {"fill", "line", "text", "weight", "dash"};
constexpr std::string_view kDashWords[] = {"solid", "dashed", "dotted"};

// Reads `text` as digits with at most one decimal point (no sign, no
// exponent) into `value`; false for anything else. strtod rounds it
// correctly, as the C library of every build has it.
bool read_plain_decimal(std::string_view text, double& value) {
  bool digit = false, point = false;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      digit = true;
    } else if (ch == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // Refuses the empty text and a lone ".", which both pass the loop; "5." and ".5" are accepted.
  if (!digit) return false;
  // strtod needs a terminating zero, which a view into a longer line does not have.
  const std::string copy(text);
  value = std::strtod(copy.c_str(), nullptr);
  return true;
}

// Reads a weight: thin, thick, or a number above 0 and up to the heaviest
// weight followed by "pt".
bool read_weight(std::string_view value, double& weight_pt) {
  if (value == "thin") {
    weight_pt = kThinLinePt;
    return true;
  }
  if (value == "thick") {
    weight_pt = kThickLinePt;
    return true;
  }
  // The shortest weight is one digit and "pt". The size test comes first so that size() - 2 cannot
  // wrap below zero.
  if (value.size() < 3 || value.substr(value.size() - 2) != "pt") return false;
  std::string_view number = value.substr(0, value.size() - 2);
  double v = 0;
  if (!read_plain_decimal(number, v)) return false;
  // "0pt" fails the lower bound; digits so many that strtod gives infinity fail the upper one.
  if (!(v > 0 && v <= kHeaviestLinePt)) return false;
  weight_pt = v;
  return true;
}

// Reads a dash word.
bool read_dash(std::string_view value, Dash& dash) {
  for (std::size_t i = 0; i < std::size(kDashWords); ++i) {
    if (kDashWords[i] == value) {
      dash = static_cast<Dash>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

std::span<const std::string_view> style_key_words() {
  return kKeyWords;
}

std::span<const std::string_view> dash_words() {
  return kDashWords;
}

std::span<const std::string_view> colour_words() {
  return colour_names();
}

StyleItem read_style_item(std::string_view item, ChartStyle& style) {
  StyleItem read;
  // Later '=' signs belong to the value: "fill=a=b" has the value "a=b".
  std::size_t equals = item.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    read.result = StyleItemResult::NotKeyValue;
    read.key_word = item;
    return read;
  }
  read.key_word = item.substr(0, equals);
  read.value = item.substr(equals + 1);
  std::size_t k = 0;
  while (k < std::size(kKeyWords) && kKeyWords[k] != read.key_word) ++k;
  if (k == std::size(kKeyWords)) {
    read.result = StyleItemResult::UnknownKey;
    return read;
  }
  read.key = static_cast<StyleKey>(k);
  bool ok = false;
  switch (read.key) {
    case StyleKey::Fill:
      ok = read_colour(read.value, style.fill);
      break;
    case StyleKey::Line:
      ok = read_colour(read.value, style.line);
      break;
    case StyleKey::Text:
      ok = read_colour(read.value, style.text);
      break;
    case StyleKey::Weight:
      ok = read_weight(read.value, style.weight_pt);
      break;
    case StyleKey::Dash:
      ok = read_dash(read.value, style.dash);
      // Set only after a good dash word, so a refused one leaves the style as it was.
      if (ok) style.dash_set = true;
      break;
  }
  read.result = ok ? StyleItemResult::Set : StyleItemResult::BadValue;
  return read;
}

bool is_style_name(std::string_view word) {
  if (word.empty()) return false;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!letter(word[0])) return false;
  for (char c : word) {
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '-') return false;
  }
  return true;
}

}  // namespace diagrix
