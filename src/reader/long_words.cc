#include "reader/long_words.h"

#include <cstdint>

#include "reader/fnv1a.h"

namespace diagrix {
namespace {

// Appends `value` as 16 hex digits.
void append_hex(std::string& out, std::uint64_t value) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int shift = 60; shift >= 0; shift -= 4) out.push_back(kHex[(value >> shift) & 0xf]);
}

// Appends the mark of a cut word of `length` bytes and hash `hash`.
void append_mark(std::string& out, std::uint64_t length, std::uint64_t hash) {
  out.push_back('\x01');
  append_hex(out, length);
  append_hex(out, hash);
}

// Splits streamed text into items and keeps them in their compacted form.
struct ArgumentCompactor {
  std::string& out;
  int items = 0;
  bool in_word = false;
  // Set once a word was cut, or an item came after the last one kept.
  bool lost = false;
  // Of the word being read: where it starts in `out`, its length and hash.
  std::size_t word_start = 0;
  std::uint64_t length = 0;
  std::uint64_t hash = kFnvOffsetBasis;

  // Ends the word being read.
  void end_word() {
    if (!in_word) return;
    in_word = false;
    ++items;
    if (length > kLongWordBytes) {
      append_mark(out, length, hash);
      lost = true;
    }
  }

  // Takes the next piece; false once enough items are read and the next
  // one, if any, is seen.
  bool take(std::string_view piece) {
    for (char ch : piece) {
      if (is_item_space(ch)) {
        end_word();
        continue;
      }
      if (items == kMostArgumentItems) {
        lost = true;
        return false;
      }
      if (!in_word) {
        if (items > 0) out.push_back(' ');
        in_word = true;
        word_start = out.size();
        length = 0;
        hash = kFnvOffsetBasis;
      }
      ++length;
      hash = fnv1a(hash, &ch, 1);
      if (length <= kLongWordBytes) out.push_back(ch);
    }
    return true;
  }
};

}  // namespace

bool compact_long_arguments(InputReader& reader, std::string_view held_args, std::string& out) {
  out.clear();
  ArgumentCompactor compactor{out};
  bool more = compactor.take(held_args);
  std::string_view piece;
  while (more && read_line_piece(reader, piece)) more = compactor.take(piece);
  compactor.end_word();
  return compactor.lost;
}

std::string name_key(std::string_view word, bool compacted) {
  if (compacted || word.size() <= kLongWordBytes) return std::string(word);
  std::string key(word.substr(0, kLongWordBytes));
  append_mark(key, word.size(), fnv1a(kFnvOffsetBasis, word.data(), word.size()));
  return key;
}

}  // namespace diagrix
