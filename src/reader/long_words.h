// Words of a command line too long to hold. Such a line's arguments are
// read as they stream by: its first items only, each word longer than
// kLongWordBytes cut there and marked with the length and hash of the
// whole word, so that names stay told apart in bounded memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "reader/input_reader.h"
#include "reader/items.h"

namespace diagrix {

// The longest word kept whole from a line too long to hold, and the
// longest Tag name kept as it is.
constexpr std::size_t kLongWordBytes = std::size_t{1} << 16;

// Items a command reads at most: its leading words and its numbers.
constexpr int kMostArgumentItems = kMostLeadingWords + kMostNumbers;

// Sets `out` to the arguments of the reader's current line, a command too
// long to hold whose held start has `held_args` after the command word:
// its first kMostArgumentItems items, one blank between two, each word
// longer than kLongWordBytes in its marked form. Reads the line's rest as
// far as that takes, and on to the next item if there is one. Returns
// whether a word was cut or an item left unread.
bool compact_long_arguments(InputReader& reader, std::string_view held_args, std::string& out);

// The key a Tag name is kept under: the name, or its marked form when it
// is longer than kLongWordBytes. With `compacted` the word comes from
// compact_long_arguments and is in that form already.
std::string name_key(std::string_view word, bool compacted);

// Bytes the mark of a cut word adds: a control byte, then the whole word's
// length and hash in hex.
constexpr std::size_t kLongWordMarkBytes = 1 + 16 + 16;

// A word as it is drawn: with `compacted`, without the mark of a cut word.
inline std::string_view shown_word(std::string_view word, bool compacted) {
  if (compacted && word.size() == kLongWordBytes + kLongWordMarkBytes) {
    word.remove_suffix(kLongWordMarkBytes);
  }
  return word;
}

}  // namespace diagrix
