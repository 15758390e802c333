// The words of a Style line: its name and its key=value items.
#pragma once

#include <span>
#include <string_view>

#include "base/chart_style.h"

namespace diagrix {

// The keys a Style item may set, in the order messages name them.
enum class StyleKey { Fill, Line, Text, Weight, Dash };

// The key words, in StyleKey's order.
std::span<const std::string_view> style_key_words();

// The words a dash value may be, in Dash's order.
std::span<const std::string_view> dash_words();

// The named colours' words, in their table's order.
std::span<const std::string_view> colour_words();

// What reading one item found.
enum class StyleItemResult {
  // The item set its key.
  Set,
  // The item holds no '=' (or nothing before it).
  NotKeyValue,
  // The word before '=' is no key.
  UnknownKey,
  // The key is known, its value is not one it takes.
  BadValue,
};

// One item read: what it was, its key and value as written.
struct StyleItem {
  StyleItemResult result = StyleItemResult::Set;
  StyleKey key = StyleKey::Fill;
  std::string_view key_word;
  std::string_view value;
};

// Reads one item "key=value" into `style`; leaves it unchanged unless the
// result is Set.
StyleItem read_style_item(std::string_view item, ChartStyle& style);

// True for a style name: ASCII letters, digits and '-', beginning with a
// letter.
bool is_style_name(std::string_view word);

}  // namespace diagrix
