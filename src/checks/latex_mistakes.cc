#include "checks/latex_mistakes.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/message_head.h"

namespace diagrix {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

constexpr std::array<std::string_view, kLatexMistakeCount> kMessages = {
    "'%' starts a LaTeX comment: the rest of the line and its line break are lost; write \\%",
    "'&' is LaTeX's alignment tab: LaTeX stops on it in a node's text; write \\&",
    "'#' is LaTeX's macro parameter character: LaTeX stops on it in a node's text; write \\#",
    "'_' stands outside math: LaTeX stops with \"Missing $ inserted\"; write \\_, or $x_1$ for a "
    "subscript",
    "'^' stands outside math: LaTeX stops with \"Missing $ inserted\"; write \\^{}, or $x^2$ for a "
    "superscript",
    "'$' leaves math open (the line has an odd number of '$'): LaTeX stops with \"Missing $ "
    "inserted\"; write \\$ for a dollar sign",
    "'}' closes no '{' of this line: it ends the node's text early and LaTeX stops on a '}' too "
    "many; remove it or write \\}",
    "'{' is not closed on this line: LaTeX reads on past the node's text for its '}' and stops; "
    "close it with } or write \\{",
    "'\\\\' starts a new row within the line: LaTeX sets more rows than the checks, --fit and the "
    "SVG see; put each row on a text line of its own",
    "'\\' ends the line: LaTeX joins it with what diagrix writes after the line and prints no "
    "backslash; write \\textbackslash{}, or remove it",
};

// What a brace group lets the text inside it do.
enum GroupFlag : std::uint8_t {
  kMath = 1,     // in math: '_' and '^' are scripts
  kName = 2,     // a label, a reference, a file or colour name: '_' and '^' are letters
  kAlign = 4,    // an alignment's body: '&', '#' and '\\' are its own
  kBreaks = 8,   // a box that breaks lines: '\\' is its own
  kResume = 16,  // (saved with the group around) the group is one of a box's arguments
};

// What the brace group after a command is (its optional [...] arguments
// may come first).
enum class Argument : std::uint8_t { None, Text, Math, Name, Align, Box, EnvBegin, EnvEnd };

// Groups whose flags are kept for their closing brace; deeper ones take
// their surroundings' flags unchanged.
constexpr std::size_t kTrackedDepth = 256;

// Bytes the scan stops at when no argument is awaited.
constexpr std::array<bool, 256> special_bytes() {
  std::array<bool, 256> table{};
  for (unsigned char c : std::string_view("\\%&#_^${}")) table[c] = true;
  return table;
}
constexpr std::array<bool, 256> kSpecial = special_bytes();

// The first byte at or after `i` that may be special: one of kSpecial, or
// (16 bytes at a time) ']' or '|', which share their ranges.
std::size_t skip_plain(std::string_view s, std::size_t i) {
  const std::size_t n = s.size();
#if defined(__SSE2__)
  // Three ranges of byte values, each tested with one shift and one signed
  // comparison: '#' to '&', '\\' to '_', '{' to '}'.
  const __m128i shift1 = _mm_set1_epi8(static_cast<char>(0x80 - '#'));
  const __m128i below1 = _mm_set1_epi8(static_cast<char>(0x80 + 4));
  const __m128i shift2 = _mm_set1_epi8(static_cast<char>(0x80 - '\\'));
  const __m128i below2 = _mm_set1_epi8(static_cast<char>(0x80 + 4));
  const __m128i shift3 = _mm_set1_epi8(static_cast<char>(0x80 - '{'));
  const __m128i below3 = _mm_set1_epi8(static_cast<char>(0x80 + 3));
  // Bit k set: byte `at + k` may be special.
  auto candidates = [&](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + at));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(_mm_add_epi8(v, shift1), below1),
                                                  _mm_cmplt_epi8(_mm_add_epi8(v, shift2), below2)),
                                     _mm_cmplt_epi8(_mm_add_epi8(v, shift3), below3));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  };
  if (n >= 16) {
    for (; i + 16 <= n; i += 16) {
      if (const unsigned mask = candidates(i))
        return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    if (i == n) return n;
    // The last bytes: the line's last 16, without those already looked at.
    const std::size_t last = n - 16;
    const unsigned mask = candidates(last) & (~0u << (i - last));
    return mask != 0 ? last + static_cast<std::size_t>(__builtin_ctz(mask)) : n;
  }
#endif
  while (i < n && !kSpecial[static_cast<unsigned char>(s[i])]) ++i;
  return i;
}

bool is_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

template <std::size_t N>
bool is_one_of(std::string_view word, const std::string_view (&words)[N]) {
  for (std::string_view w : words) {
    if (w == word) return true;
  }
  return false;
}

// Commands that define macros: '#' is a parameter in the rest of the line.
constexpr std::string_view kDefinitions[] = {"def",
                                             "gdef",
                                             "edef",
                                             "xdef",
                                             "newcommand",
                                             "renewcommand",
                                             "providecommand",
                                             "DeclareRobustCommand",
                                             "newenvironment",
                                             "renewenvironment"};
// Commands whose argument is text, also inside math.
constexpr std::string_view kTextArguments[] = {"mbox",       "text",   "textrm", "textsf", "texttt",
                                               "textnormal", "textbf", "textmd", "textit", "textsl",
                                               "textsc",     "textup", "emph",   "hbox",   "fbox"};
// Boxes whose arguments break lines with '\\'.
constexpr std::string_view kBoxArguments[] = {"parbox", "shortstack", "makecell"};
// Commands whose argument is a name, where '_' and '^' are letters.
constexpr std::string_view kNameArguments[] = {
    "label", "ref",       "eqref",     "pageref",     "autoref",         "nameref", "cref",
    "Cref",  "cite",      "citep",     "citet",       "citeauthor",      "nocite",  "url",
    "href",  "hyperref",  "hyperlink", "hypertarget", "includegraphics", "input",   "include",
    "color", "textcolor", "colorbox",  "fcolorbox",   "pagecolor"};
// Commands whose argument is an alignment of its own.
constexpr std::string_view kAlignArguments[] = {"halign",  "valign", "matrix",
                                                "pmatrix", "cases",  "substack"};
// Environments that are alignments of their own ('&' and '\\' are theirs).
constexpr std::string_view kAlignEnvironments[] = {
    "tabular", "tabular*", "tabularx",  "tabulary", "array",   "matrix",
    "pmatrix", "bmatrix",  "Bmatrix",   "vmatrix",  "Vmatrix", "smallmatrix",
    "cases",   "aligned",  "alignedat", "gathered", "split",   "subarray"};
// Environments that break lines with '\\'.
constexpr std::string_view kBreakEnvironments[] = {"minipage", "varwidth"};

// The state of one row as LaTeX reads it, prefix and text.
class RowScan {
 public:
  // Scans the TxtPos prefix: the state it leaves, nothing reported.
  void scan_prefix(std::string_view prefix) { scan(prefix, false); }

  // Scans the text, noting the first mistake of each kind.
  void scan_text(std::string_view text) {
    base_depth_ = depth_;
    found_.fill(kNone);
    scan(text, true);
    if (dollars_ % 2 == 1) note(LatexMistake::OpenMath, last_dollar_);
    if (depth_ > base_depth_) note(LatexMistake::Unclosed, first_open_);
  }

  // Where the first mistake of each kind stands in the text (kNone: none).
  const std::array<std::size_t, kLatexMistakeCount>& found() const { return found_; }

 private:
  void note(LatexMistake kind, std::size_t at) {
    std::size_t& slot = found_[static_cast<std::size_t>(kind)];
    if (report_ && slot == kNone) slot = at;
  }

  bool breaks_allowed() const {
    return (flags_ & (kAlign | kBreaks)) != 0 || align_envs_ > 0 || break_envs_ > 0;
  }

  // A letter in a name: '_' and '^' inside a name's group, or in the
  // options before it.
  bool in_name() const {
    return (flags_ & kName) != 0 || (in_option_ && argument_ == Argument::Name);
  }

  void scan(std::string_view s, bool report);
  std::size_t control_sequence(std::string_view s, std::size_t i);
  void control_word(std::string_view word);
  std::size_t after_string(std::string_view s, std::size_t i);
  void open_group(std::string_view s, std::size_t i);
  void close_group(std::string_view s, std::size_t i);
  void end_environment_name(std::string_view name);

  // The current group's flags, and those of the groups around it.
  std::uint8_t flags_ = 0;
  std::uint64_t depth_ = 0;
  std::array<std::uint8_t, kTrackedDepth> saved_;
  // The argument a command awaits, and whether its [...] options are being read.
  Argument argument_ = Argument::None;
  bool in_option_ = false;
  // Alignment and line-breaking environments begun and not ended.
  std::uint64_t align_envs_ = 0;
  std::uint64_t break_envs_ = 0;
  // A macro is defined on the line: '#' is its parameter.
  bool defines_ = false;
  // An environment name being read: \begin or \end, its group's depth, where
  // its text starts and in which piece.
  bool env_open_ = false;
  bool env_begins_ = false;
  std::uint64_t env_depth_ = 0;
  std::size_t env_start_ = 0;
  const char* env_piece_ = nullptr;
  // The previous piece ended in a single '\': the next byte is escaped.
  bool carry_escape_ = false;

  // Reporting, in the text only.
  bool report_ = false;
  std::uint64_t base_depth_ = 0;
  std::size_t first_open_ = kNone;
  std::uint64_t dollars_ = 0;
  std::size_t last_dollar_ = kNone;
  std::array<std::size_t, kLatexMistakeCount> found_;
};

void RowScan::scan(std::string_view s, bool report) {
  report_ = report;
  const std::size_t n = s.size();
  std::size_t i = 0;
  if (carry_escape_ && n > 0) {
    // A command begun in the prefix: its name, or the one character it escapes.
    carry_escape_ = false;
    if (is_letter(s[0])) {
      while (i < n && is_letter(s[i])) ++i;
    } else {
      i = 1;
    }
  }
  while (i < n) {
    if (argument_ == Argument::None) {
      i = skip_plain(s, i);
      if (i == n) break;
    }
    const char c = s[i];
    if (argument_ != Argument::None) {
      // Blanks and [...] options keep the argument awaited; anything else
      // but its '{' ends the wait.
      if (in_option_) {
        if (c == ']') in_option_ = false;
      } else if (is_blank(c)) {
        ++i;
        continue;
      } else if (c == '[') {
        in_option_ = true;
        ++i;
        continue;
      } else if (c != '{') {
        argument_ = Argument::None;
      }
    }
    switch (c) {
      case '\\':
        i = control_sequence(s, i);
        continue;
      case '%':
        // LaTeX reads no further; the rest is checked as if it were \%.
        note(LatexMistake::Comment, i);
        break;
      case '&':
        if ((flags_ & kAlign) == 0 && align_envs_ == 0) note(LatexMistake::AlignmentTab, i);
        break;
      case '#':
        if ((flags_ & kAlign) == 0 && !defines_) note(LatexMistake::Parameter, i);
        break;
      case '_':
        if ((flags_ & kMath) == 0 && !in_name()) note(LatexMistake::Subscript, i);
        break;
      case '^':
        if ((flags_ & kMath) == 0 && !in_name()) note(LatexMistake::Superscript, i);
        break;
      case '$':
        flags_ ^= kMath;
        if (report_) {
          ++dollars_;
          last_dollar_ = i;
        }
        break;
      case '{':
        open_group(s, i);
        break;
      case '}':
        close_group(s, i);
        break;
      default:
        break;
    }
    ++i;
  }
}

// The command whose backslash is at `i`; returns where the text after it
// starts.
std::size_t RowScan::control_sequence(std::string_view s, std::size_t i) {
  const std::size_t n = s.size();
  if (i + 1 == n) {
    note(LatexMistake::TrailingBackslash, i);
    carry_escape_ = true;
    return n;
  }
  const char next = s[i + 1];
  if (!is_letter(next)) {
    // A control symbol: \%, \&, \#, \$, \_, \{, \}, \^, \ , and the rest
    // escape their character.
    if (next == '\\') {
      if (!breaks_allowed()) note(LatexMistake::RowBreak, i);
    } else if (next == '(') {
      flags_ |= kMath;
    } else if (next == ')') {
      flags_ &= static_cast<std::uint8_t>(~kMath);
    }
    return i + 2;
  }
  std::size_t end = i + 1;
  while (end < n && is_letter(s[end])) ++end;
  const std::string_view word = s.substr(i + 1, end - i - 1);
  if (word == "string") return after_string(s, end);
  control_word(word);
  return end;
}

// After \string: the next character (after blanks) is printed as it is.
// Not a '&': the row's alignment takes it before \string can (but in a
// row's first place); a '{' or '}' still counts in the braces, and a '%'
// still comments.
std::size_t RowScan::after_string(std::string_view s, std::size_t i) {
  const std::size_t n = s.size();
  while (i < n && is_blank(s[i])) ++i;
  if (i == n) return i;
  const char c = s[i];
  if (c == '#' || c == '$' || c == '_' || c == '^') return i + 1;
  if (c == '\\' && i + 1 < n) {
    if (!is_letter(s[i + 1])) return i + 2;
    i += 1;
    while (i < n && is_letter(s[i])) ++i;
  }
  return i;
}

void RowScan::control_word(std::string_view word) {
  // Inside [...] options the argument awaited stays.
  if (in_option_) return;
  if (word.size() > 20) return;
  if (word == "begin") {
    argument_ = Argument::EnvBegin;
  } else if (word == "end") {
    argument_ = Argument::EnvEnd;
  } else if (word == "ensuremath") {
    argument_ = Argument::Math;
  } else if (is_one_of(word, kTextArguments)) {
    argument_ = Argument::Text;
  } else if (is_one_of(word, kNameArguments)) {
    argument_ = Argument::Name;
  } else if (is_one_of(word, kBoxArguments)) {
    argument_ = Argument::Box;
  } else if (is_one_of(word, kAlignArguments)) {
    argument_ = Argument::Align;
  } else if (is_one_of(word, kDefinitions)) {
    defines_ = true;
  }
}

void RowScan::open_group(std::string_view s, std::size_t i) {
  if (report_ && depth_ == base_depth_) first_open_ = i;
  const Argument argument = in_option_ ? Argument::None : argument_;
  if (!in_option_) argument_ = Argument::None;
  std::uint8_t inner = flags_;
  std::uint8_t resume = 0;
  switch (argument) {
    case Argument::Text:
      inner &= static_cast<std::uint8_t>(~kMath);
      break;
    case Argument::Math:
      inner |= kMath;
      break;
    case Argument::Name:
      inner |= kName;
      break;
    case Argument::Align:
      inner |= kAlign;
      break;
    case Argument::Box:
      inner = static_cast<std::uint8_t>((inner & ~kMath) | kBreaks);
      resume = kResume;
      break;
    case Argument::EnvBegin:
    case Argument::EnvEnd:
      inner |= kName;
      env_open_ = true;
      env_begins_ = argument == Argument::EnvBegin;
      env_depth_ = depth_ + 1;
      env_start_ = i + 1;
      env_piece_ = s.data();
      break;
    case Argument::None:
      break;
  }
  if (depth_ < kTrackedDepth) {
    saved_[depth_] = static_cast<std::uint8_t>(flags_ | resume);
    flags_ = inner;
  }
  ++depth_;
}

void RowScan::close_group(std::string_view s, std::size_t i) {
  if (depth_ == base_depth_) {
    // Closes nothing of the text's (or, in the prefix, nothing at all):
    // checked as if it were not there.
    if (report_) note(LatexMistake::ExtraClose, i);
    return;
  }
  --depth_;
  if (env_open_ && depth_ + 1 == env_depth_) {
    env_open_ = false;
    if (env_piece_ == s.data()) end_environment_name(s.substr(env_start_, i - env_start_));
  }
  if (depth_ < kTrackedDepth) {
    const std::uint8_t outer = saved_[depth_];
    flags_ = static_cast<std::uint8_t>(outer & ~kResume);
    // A box's next argument may follow.
    if ((outer & kResume) != 0) argument_ = Argument::Box;
  }
}

void RowScan::end_environment_name(std::string_view name) {
  std::uint64_t* count = is_one_of(name, kAlignEnvironments)   ? &align_envs_
                         : is_one_of(name, kBreakEnvironments) ? &break_envs_
                                                               : nullptr;
  if (count == nullptr) return;
  if (env_begins_) {
    ++*count;
  } else if (*count > 0) {
    --*count;
  }
}

}  // namespace

std::string_view latex_mistake_message(LatexMistake kind) {
  return kMessages[static_cast<std::size_t>(kind)];
}

bool warn_latex_mistakes(std::string_view text, std::uint64_t line, std::size_t indent_columns,
                         OutputBuffer& messages, std::string_view prefix) {
  // Most lines hold none of the bytes a mistake needs.
  std::size_t first = skip_plain(text, 0);
  while (first < text.size() && !kSpecial[static_cast<unsigned char>(text[first])]) {
    first = skip_plain(text, first + 1);
  }
  if (first == text.size()) return false;
  RowScan scan;
  scan.scan_prefix(prefix);
  scan.scan_text(text);
  // The mistakes found, in the order of their places (at most one a kind).
  std::array<std::size_t, kLatexMistakeCount> order;
  std::size_t count = 0;
  const auto& found = scan.found();
  for (std::size_t k = 0; k < kLatexMistakeCount; ++k) {
    if (found[k] == kNone) continue;
    std::size_t j = count++;
    while (j > 0 && found[order[j - 1]] > found[k]) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = k;
  }
  // Columns count UTF-8 characters: every byte but a continuation byte.
  std::uint64_t column = indent_columns + 1;
  std::size_t counted = 0;
  for (std::size_t j = 0; j < count; ++j) {
    const std::size_t at = found[order[j]];
    for (; counted < at; ++counted) {
      if ((static_cast<unsigned char>(text[counted]) & 0xC0) != 0x80) ++column;
    }
    write_column_warning_head(messages, line, column);
    messages.write(kMessages[order[j]]);
    messages.put('\n');
  }
  return count > 0;
}

}  // namespace diagrix
