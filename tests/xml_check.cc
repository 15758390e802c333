/*
 * Checks a document in one forward pass and stops at the first fault. Parser is the state shared
 * by the read functions: each starts at its byte offset, moves it past what it accepted, and
 * returns false once a fault is recorded, which callers hand straight up. check_xml takes an
 * optional declaration, then read_misc, one root through read_element, and read_misc again, after
 * which nothing may remain. Start tags and character data are collected in the report along the
 * way, so a faulty document still returns what was read before its fault.
 */
#include "xml_check.h"

#include <cstdint>

namespace diagrix {

namespace {

// The parse position and the report being built.
struct Parser {
  explicit Parser(std::string_view document) : s(document) {}

  // A view, not a copy: the document must outlive the parser. The report holds its own strings and
  // may outlive both.
  std::string_view s;
  // Byte offset, not a character count; it may equal s.size() but must not pass it, since substr
  // throws beyond the end.
  std::size_t at = 0;
  XmlReport report;

  bool done() const { return at >= s.size(); }
  // Keeps the first problem only and always returns false, so a caller can write "return
  // p.fail(...)". The message takes the current offset, so callers that found the fault by looking
  // ahead move `at` there first.
  bool fail(const std::string& what) {
    if (report.problem.empty()) {
      report.problem = what + " at byte " + std::to_string(at);
    }
    return false;
  }
  bool looking_at(std::string_view literal) const {
    // substr clips at the end of the document, so a literal longer than what is left compares
    // unequal instead of reading past it.
    return s.substr(at, literal.size()) == literal;
  }
  bool take(std::string_view literal) {
    if (!looking_at(literal)) return false;
    at += literal.size();
    return true;
  }
};

// Decodes the UTF-8 character at `at`; 0 length when invalid.
std::size_t decode(std::string_view s, std::size_t at, std::uint32_t& cp) {
  unsigned char b0 = static_cast<unsigned char>(s[at]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (n == 0 || at + n > s.size()) return 0;
  cp = b0 & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    unsigned char c = static_cast<unsigned char>(s[at + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Smallest code point that needs each length, indexed by n. It refuses overlong forms: 0xC0 0x80
  // decodes to 0, below the 0x80 that two bytes must reach.
  static const std::uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// The characters XML 1.0 allows.
bool is_xml_char(std::uint32_t cp) {
  if (cp == 0x9 || cp == 0xA || cp == 0xD) return true;
  if (cp < 0x20) return false;
  if (cp >= 0xD800 && cp <= 0xDFFF) return false;
  return cp != 0xFFFE && cp != 0xFFFF && cp <= 0x10FFFF;
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// ASCII name characters; a name's first may not be a digit, '-' or '.'.
bool is_name_char(char c, bool first) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':') return true;
  if (static_cast<unsigned char>(c) >= 0x80) return true;
  return !first && ((c >= '0' && c <= '9') || c == '-' || c == '.');
}

bool skip_space(Parser& p) {
  std::size_t start = p.at;
  while (!p.done() && is_space(p.s[p.at])) ++p.at;
  return p.at > start;
}

bool read_name(Parser& p, std::string& name) {
  // The start is also how the loop knows the first character, which has the stricter rule: "a1" is
  // a name, while "1a" stops at once and fails as no name.
  std::size_t start = p.at;
  while (!p.done() && is_name_char(p.s[p.at], p.at == start)) ++p.at;
  if (p.at == start) return p.fail("expected a name");
  name.assign(p.s.substr(start, p.at - start));
  return true;
}

// Checks every character of [from, to) is valid UTF-8 and allowed.
bool check_chars(Parser& p, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to;) {
    std::uint32_t cp = 0;
    std::size_t n = decode(p.s, i, cp);
    // A character must also end inside the range, not merely inside the document.
    if (n == 0 || i + n > to) {
      p.at = i;
      return p.fail("invalid UTF-8");
    }
    if (!is_xml_char(cp)) {
      p.at = i;
      return p.fail("character not allowed in XML");
    }
    i += n;
  }
  return true;
}

// Reads a reference just after its '&'.
bool read_reference(Parser& p) {
  std::size_t end = p.s.find(';', p.at);
  // The distance limit keeps a stray '&' from pairing with a ';' much further on; leading zeros in
  // a character reference count towards it.
  if (end == std::string_view::npos || end - p.at > 12) return p.fail("unterminated reference");
  std::string_view ref = p.s.substr(p.at, end - p.at);
  if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos") {
    p.at = end + 1;
    return true;
  }
  // The size test guards ref[1]. As a result "&#;" is reported as an unknown entity, while "&#x;"
  // gets as far as the empty digits below.
  if (ref.size() < 2 || ref[0] != '#') return p.fail("unknown entity reference");
  bool hex = ref[1] == 'x';
  std::string_view digits = ref.substr(hex ? 2 : 1);
  if (digits.empty()) return p.fail("empty character reference");
  std::uint64_t cp = 0;
  for (char c : digits) {
    int v = c >= '0' && c <= '9'          ? c - '0'
            : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
            : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
    if (v < 0) return p.fail("bad character reference");
    cp = cp * (hex ? 16 : 10) + static_cast<unsigned>(v);
    // Testing after every digit keeps cp small enough that the next multiplication cannot overflow
    // and the later cast to 32 bits loses nothing. "&#x41;" goes 4, then 4 * 16 + 1 = 65.
    if (cp > 0x10FFFF) return p.fail("character reference out of range");
  }
  if (!is_xml_char(static_cast<std::uint32_t>(cp))) {
    return p.fail("character reference to a forbidden character");
  }
  p.at = end + 1;
  return true;
}

// Reads up to and including `terminator`, checking the characters between.
bool read_until(Parser& p, std::string_view terminator, const char* what) {
  std::size_t end = p.s.find(terminator, p.at);
  if (end == std::string_view::npos) return p.fail(std::string("unterminated ") + what);
  if (!check_chars(p, p.at, end)) return false;
  p.at = end + terminator.size();
  return true;
}

// Reads a comment just after its "<!--".
bool read_comment(Parser& p) {
  // Searches for "--" rather than "-->", because the first double hyphen must be the one that
  // closes the comment. In "<!--a--->" it is followed by another '-', so the comment is refused.
  std::size_t end = p.s.find("--", p.at);
  if (end == std::string_view::npos) return p.fail("unterminated comment");
  if (p.s.substr(end, 3) != "-->") {
    p.at = end;
    return p.fail("\"--\" inside a comment");
  }
  if (!check_chars(p, p.at, end)) return false;
  p.at = end + 3;
  return true;
}

// Reads a processing instruction just after its "<?".
bool read_pi(Parser& p) {
  std::string target;
  if (!read_name(p, target)) return false;
  return read_until(p, "?>", "processing instruction");
}

// Comments, processing instructions and white space outside the root.
bool read_misc(Parser& p) {
  for (;;) {
    skip_space(p);
    if (p.take("<!--")) {
      if (!read_comment(p)) return false;
    } else if (p.looking_at("<?")) {
      p.at += 2;
      if (!read_pi(p)) return false;
    } else {
      return true;
    }
  }
}

// Reads an attribute value just after its opening quote.
bool read_attribute_value(Parser& p, char quote, std::string& value) {
  std::size_t start = p.at;
  while (!p.done() && p.s[p.at] != quote) {
    char c = p.s[p.at];
    if (c == '<') return p.fail("'<' in an attribute value");
    if (c == '&') {
      ++p.at;
      if (!read_reference(p)) return false;
      continue;
    }
    std::uint32_t cp = 0;
    std::size_t n = decode(p.s, p.at, cp);
    if (n == 0) return p.fail("invalid UTF-8");
    if (!is_xml_char(cp)) return p.fail("character not allowed in XML");
    p.at += n;
  }
  if (p.done()) return p.fail("unterminated attribute value");
  // Stored as written: "a&amp;b" keeps its reference undecoded. The quote test above cannot hit
  // the middle of a character, since the position advances by whole characters or references.
  value.assign(p.s.substr(start, p.at - start));
  ++p.at;
  return true;
}

// Reads character data up to the next '<'.
bool read_text(Parser& p, std::string& text) {
  // Stops at '<' without consuming it, or at the end of the document; the caller tells the two
  // apart. Text is appended, so an element's data may arrive in several pieces.
  while (!p.done() && p.s[p.at] != '<') {
    if (p.looking_at("]]>")) return p.fail("\"]]>\" in character data");
    char c = p.s[p.at];
    if (c == '&') {
      std::size_t start = p.at;
      ++p.at;
      if (!read_reference(p)) return false;
      text.append(p.s.substr(start, p.at - start));
      continue;
    }
    std::uint32_t cp = 0;
    std::size_t n = decode(p.s, p.at, cp);
    if (n == 0) return p.fail("invalid UTF-8");
    if (!is_xml_char(cp)) return p.fail("character not allowed in XML");
    text.append(p.s.substr(p.at, n));
    p.at += n;
  }
  return true;
}

// Reads a start tag just after its '<'; sets `empty` for "/>".
bool read_start_tag(Parser& p, std::string& name, bool& empty) {
  XmlElement element;
  if (!read_name(p, element.name)) return false;
  for (;;) {
    // Remembered because space is optional before ">" or "/>" but required before an attribute: <a
    // b="1"c="2"> fails at the c.
    bool spaced = skip_space(p);
    if (p.take("/>")) {
      empty = true;
      break;
    }
    if (p.take(">")) {
      empty = false;
      break;
    }
    if (!spaced) return p.fail("expected white space before an attribute");
    std::string attribute, value;
    if (!read_name(p, attribute)) return false;
    for (const auto& [seen, _] : element.attributes) {
      if (seen == attribute) return p.fail("repeated attribute " + attribute);
    }
    skip_space(p);
    if (!p.take("=")) return p.fail("expected '='");
    skip_space(p);
    if (p.done() || (p.s[p.at] != '"' && p.s[p.at] != '\'')) return p.fail("unquoted value");
    char quote = p.s[p.at++];
    if (!read_attribute_value(p, quote, value)) return false;
    element.attributes.emplace_back(attribute, value);
  }
  name = element.name;
  // Both lists grow together, and only once the whole tag was accepted, so texts[i] always belongs
  // to elements[i]. The name is copied out first because the element is moved from here.
  p.report.elements.push_back(std::move(element));
  p.report.texts.emplace_back();
  return true;
}

// Reads one element just after its '<', with everything inside it.
bool read_element(Parser& p) {
  // Open elements are kept on an explicit stack instead of by recursion, so deep nesting does not
  // use up the call stack. The two vectors are pushed and popped together.
  std::vector<std::string> open;
  // Indices rather than references, since `texts` may reallocate whenever a start tag adds an
  // entry. In <a>x<b/>y</a> the text of b takes index 1, but the top stays 0, so "y" joins "x" in
  // texts[0].
  std::vector<std::size_t> text_of;
  std::string name;
  bool empty = false;
  if (!read_start_tag(p, name, empty)) return false;
  if (empty) return true;
  open.push_back(name);
  text_of.push_back(p.report.texts.size() - 1);
  while (!open.empty()) {
    if (!read_text(p, p.report.texts[text_of.back()])) return false;
    if (p.done()) return p.fail("unclosed element " + open.back());
    // read_text left the position on a '<' here. The longer openings must be tried before the
    // plain start tag, which would take that '<' and then fail to find a name.
    if (p.take("</")) {
      std::string closing;
      if (!read_name(p, closing)) return false;
      skip_space(p);
      if (!p.take(">")) return p.fail("expected '>'");
      if (closing != open.back()) return p.fail("</" + closing + "> closes <" + open.back() + ">");
      open.pop_back();
      text_of.pop_back();
    } else if (p.take("<!--")) {
      if (!read_comment(p)) return false;
    } else if (p.take("<![CDATA[")) {
      if (!read_until(p, "]]>", "CDATA section")) return false;
    } else if (p.take("<?")) {
      if (!read_pi(p)) return false;
    } else {
      ++p.at;  // the '<'
      if (!read_start_tag(p, name, empty)) return false;
      // An empty element is already complete, so it never goes on the stack and expects no closing
      // tag.
      if (!empty) {
        open.push_back(name);
        text_of.push_back(p.report.texts.size() - 1);
      }
    }
  }
  return true;
}

}  // namespace

XmlReport check_xml(std::string_view document) {
  Parser p(document);
  if (p.take("<?xml")) {
    if (p.done() || !is_space(p.s[p.at])) {
      p.fail("bad XML declaration");
      return p.report;
    }
    if (!read_until(p, "?>", "XML declaration")) return p.report;
  }
  if (!read_misc(p)) return p.report;
  if (p.looking_at("<!DOCTYPE")) {
    p.fail("document type declaration");
    return p.report;
  }
  if (p.done() || p.s[p.at] != '<') {
    p.fail("expected the root element");
    return p.report;
  }
  ++p.at;
  if (!read_element(p)) return p.report;
  if (!read_misc(p)) return p.report;
  // Anything other than comments, processing instructions and white space after the root lands
  // here, a second root element included.
  if (!p.done()) p.fail("content after the root element");
  return p.report;
}

std::string xml_problem(std::string_view document) {
  return check_xml(document).problem;
}

}  // namespace diagrix
