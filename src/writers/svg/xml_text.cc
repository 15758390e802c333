#include "writers/svg/xml_text.h"

#include <array>

namespace diagrix {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Continuation bytes 10xxxxxx.
bool is_continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Number of bytes of the longest prefix of `bytes` that a valid character
// could start with; at least 1. Used to skip an invalid sequence.
std::size_t invalid_prefix_length(std::string_view bytes) {
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  std::size_t want;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    want = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    want = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    want = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  std::size_t n = 1;
  while (n < want && n < bytes.size()) {
    unsigned char c = static_cast<unsigned char>(bytes[n]);
    bool fits = n == 1 ? (c >= low && c <= high) : is_continuation(c);
    if (!fits) break;
    ++n;
  }
  return n;
}

// True for a valid character XML may not carry or we do not pass on: the
// C0 and C1 controls, DEL, U+FFFE and U+FFFF.
bool is_refused(std::string_view ch) {
  unsigned char b0 = static_cast<unsigned char>(ch[0]);
  if (ch.size() == 1) return b0 < 0x20 || b0 == 0x7F;
  unsigned char b1 = static_cast<unsigned char>(ch[1]);
  if (ch.size() == 2) return b0 == 0xC2 && b1 <= 0x9F;  // U+0080 to U+009F
  if (ch.size() == 3) {
    unsigned char b2 = static_cast<unsigned char>(ch[2]);
    return b0 == 0xEF && b1 == 0xBF && (b2 == 0xBE || b2 == 0xBF);
  }
  return false;
}

// is_plain_xml_ascii() for every byte value, for the scan over plain text.
constexpr std::array<bool, 256> kPlainAscii = [] {
  std::array<bool, 256> table{};
  for (unsigned c = 0; c < 256; ++c) table[c] = is_plain_xml_ascii(static_cast<unsigned char>(c));
  return table;
}();

}  // namespace

std::size_t utf8_char_length(std::string_view bytes) {
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return 1;
  std::size_t n = invalid_prefix_length(bytes);
  std::size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  return n == want && lead >= 0xC2 && lead <= 0xF4 ? n : 0;
}

void write_xml_text(OutputBuffer& out, std::string_view bytes) {
  std::size_t plain_start = 0, i = 0;
  // Copies the bytes that needed no change in one piece.
  auto flush_plain = [&] { out.write(bytes.substr(plain_start, i - plain_start)); };
  // As a number, so that eight of them are and-ed without a branch.
  const auto plain = [&](std::size_t at) {
    return static_cast<unsigned>(kPlainAscii[static_cast<unsigned char>(bytes[at])]);
  };
  while (i < bytes.size()) {
    // Eight plain bytes at a time, most text being nothing else.
    while (bytes.size() - i >= 8 && plain(i) & plain(i + 1) & plain(i + 2) & plain(i + 3) &
                                        plain(i + 4) & plain(i + 5) & plain(i + 6) & plain(i + 7)) {
      i += 8;
    }
    if (i == bytes.size()) break;
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (kPlainAscii[c]) {
      ++i;
      continue;
    }
    std::string_view replacement;
    std::size_t taken = 1;
    if (c >= 0x80) {
      std::size_t n = utf8_char_length(bytes.substr(i));
      if (n != 0 && !is_refused(bytes.substr(i, n))) {
        i += n;
        continue;
      }
      replacement = kReplacement;
      taken = n != 0 ? n : invalid_prefix_length(bytes.substr(i));
    } else {
      switch (c) {
        case '&':
          replacement = "&amp;";
          break;
        case '<':
          replacement = "&lt;";
          break;
        case '>':
          replacement = "&gt;";
          break;
        case '"':
          replacement = "&quot;";
          break;
        case '\t':
        case '\n':
        case '\r':
          replacement = " ";
          break;
        default:
          if (c >= 0x20 && c != 0x7F) {
            ++i;
            continue;
          }
          replacement = kReplacement;
      }
    }
    flush_plain();
    out.write(replacement);
    i += taken;
    plain_start = i;
  }
  flush_plain();
}

namespace {

// The bytes a character led by `lead` takes (1 for a byte that leads none).
std::size_t wanted_length(unsigned char lead) {
  return lead >= 0xC2 && lead <= 0xDF   ? 2
         : lead >= 0xE0 && lead <= 0xEF ? 3
         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                        : 1;
}

}  // namespace

void write_xml_piece(OutputBuffer& out, XmlTextPieces& pieces, std::string_view piece) {
  if (pieces.held_size > 0) {
    // Continuation bytes complete the held start; any other byte ends it.
    while (pieces.held_size < pieces.want && pieces.held_size < sizeof pieces.held &&
           !piece.empty() && is_continuation(static_cast<unsigned char>(piece[0]))) {
      pieces.held[pieces.held_size++] = piece[0];
      piece.remove_prefix(1);
    }
    if (pieces.held_size < pieces.want && piece.empty()) return;
    write_xml_text(out, std::string_view(pieces.held, pieces.held_size));
    pieces.held_size = 0;
  }
  // A start of a valid character cut by the end of the piece is held.
  std::size_t keep = 0;
  for (std::size_t back = 1; back <= 3 && back <= piece.size(); ++back) {
    const auto b = static_cast<unsigned char>(piece[piece.size() - back]);
    if (is_continuation(b)) continue;
    const std::size_t want = wanted_length(b);
    const std::string_view tail = piece.substr(piece.size() - back);
    if (want > back && invalid_prefix_length(tail) == back) {
      keep = back;
      pieces.want = want;
    }
    break;
  }
  write_xml_text(out, piece.substr(0, piece.size() - keep));
  for (std::size_t i = piece.size() - keep; i < piece.size(); ++i) {
    pieces.held[pieces.held_size++] = piece[i];
  }
}

void finish_xml_pieces(OutputBuffer& out, XmlTextPieces& pieces) {
  if (pieces.held_size > 0) write_xml_text(out, std::string_view(pieces.held, pieces.held_size));
  pieces.held_size = 0;
}

}  // namespace diagrix
