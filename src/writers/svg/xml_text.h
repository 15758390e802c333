// Character data for an XML document from bytes anyone may have written.
#pragma once

#include <string_view>

#include "base/output_buffer.h"

namespace diagrix {

// Appends `bytes` as XML character data: '&', '<', '>' and '"' as entity
// references; tab, newline and carriage return as a space; every byte
// sequence that is not UTF-8, and every character XML 1.0 forbids or
// discourages as a control (U+0000 to U+001F, U+007F to U+009F, U+FFFE,
// U+FFFF), as U+FFFD. An invalid sequence becomes one U+FFFD for each
// maximal part of it that could have begun a character.
void write_xml_text(OutputBuffer& out, std::string_view bytes);

// XML character data written piece by piece: the start of a character
// that the end of a piece cuts is held until the next piece completes it,
// so the pieces come out as write_xml_text writes them joined.
struct XmlTextPieces {
  char held[4] = {};
  std::size_t held_size = 0;
  // Bytes the held character needs in all.
  std::size_t want = 0;
};

// Appends the next piece of character data.
void write_xml_piece(OutputBuffer& out, XmlTextPieces& pieces, std::string_view piece);

// Appends what is still held, after the last piece.
void finish_xml_pieces(OutputBuffer& out, XmlTextPieces& pieces);

// True for the printable ASCII characters that XML text carries as they
// are: bytes made only of these are written unchanged.
constexpr bool is_plain_xml_ascii(unsigned char c) {
  return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"';
}

// Length of the UTF-8 character at the start of `bytes` when it is a valid
// one (1 to 4), else 0. `bytes` must not be empty.
std::size_t utf8_char_length(std::string_view bytes);

}  // namespace diagrix
