#include "layout/description_messages.h"

#include "base/message_head.h"
#include "layout/commands.h"

namespace diagrix {

namespace {

// True for a line of one or more blanks and tabs and nothing else, which
// a quote would show as nothing.
bool only_blanks(std::string_view line) {
  return !line.empty() && line.find_first_not_of(" \t") == std::string_view::npos;
}

// Writes a line of blanks and tabs visibly: every byte as \xNN, cut as any
// quote is.
void write_blanks_quoted(OutputBuffer& out, std::string_view line) {
  std::size_t shown = 0;
  for (char b : line) {
    if (shown + 4 > kQuotedCharacters) {
      out.write("...");
      return;
    }
    out.write(b == ' ' ? "\\x20" : "\\x09");
    shown += 4;
  }
}

// Writes the line a message is about: "  N | TEXT".
void write_context_line(OutputBuffer& out, std::uint64_t number, std::string_view line) {
  out.write("  ");
  out.write_unsigned(number);
  out.write(" | ");
  if (only_blanks(line)) {
    write_blanks_quoted(out, line);
  } else {
    write_quoted(out, line);
  }
  out.write("\n");
}

// The start of the command's line that the conversion kept.
std::string_view kept_command_line(const Conversion& c) {
  return {c.command_line_start.data(), c.command_line_kept};
}

// True when `a` and `b` are the same but for the case of ASCII letters.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// True for a word that reads as text: a letter first, or a character
// beyond ASCII, and not one of the words a number may be spelt as (nan,
// inf, infinity), which are numbers out of range rather than text.
bool looks_like_text(std::string_view word) {
  const auto u = static_cast<unsigned char>(word[0]);
  if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0x80)) return false;
  const std::string_view head = word.substr(0, word.find('('));
  for (std::string_view special : {"nan", "inf", "infinity"}) {
    if (equal_ignoring_case(head, special)) return false;
  }
  return true;
}

// The first word of a line: the bytes before its first white space.
std::string_view first_word(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && !is_item_space(line[n])) ++n;
  return line.substr(0, n);
}

}  // namespace

void report_uninterpretable(Conversion& c) {
  OutputBuffer& out = c.messages;
  std::uint64_t number = c.reader.line_number;
  std::string_view line = c.reader.current_line;
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  out.write("diagrix error : can't interpret line ");
  out.write_unsigned(number);
  out.write("\n");
  write_context_line(out, number, line);
  std::string_view word = first_word(line);
  std::size_t meant = similar_command(kCommandTable, word);
  if (meant < kCommandTable.size()) {
    out.write("  did you mean '");
    out.write(kCommandTable[meant].word);
    out.write("'?\n");
  }
  // Right after a node's command, the line was meant as its text.
  if (c.node_command_line != 0 && number == c.node_command_line + 1 && !line.empty() &&
      line[0] != ' ' && line[0] != '\t') {
    out.write("  text lines of a node begin with a blank or a tab\n");
  }
}

void warn_long_command_line(Conversion& c) {
  write_warning_head(c.messages, c.reader.line_number);
  c.messages.write(
      "the line is longer than 1 MiB: it is read as its first 8 words, each cut to 64 KiB\n");
}

void report_empty_tag_stack(Conversion& c) {
  c.messages.write("diagrix error - Tag stack empty \n");
  write_context_line(c.messages, c.command_line_number, kept_command_line(c));
}

void warn_inexact_choice(Conversion& c) {
  write_counted_warning(c.messages, "Diagrix warning - illegal Choice aspect ratio\n");
  write_context_line(c.messages, c.command_line_number, kept_command_line(c));
}

void warn_unknown_track_style(Conversion& c, std::string_view word) {
  static constexpr std::string_view kStyles[] = {"arrow", "line", "none"};
  OutputBuffer& out = c.messages;
  write_warning_head(out, c.command_line_number);
  out.write("SetTrack takes arrow, line or none; '");
  write_quoted(out, word);
  out.write("' changes nothing\n");
  for (std::string_view style : kStyles) {
    if (!within_one_slip(word, style)) continue;
    out.write("  did you mean '");
    out.write(style);
    out.write("'?\n");
    return;
  }
}

void keep_text_in_size(Conversion& c, const NumberItems& items) {
  c.text_in_size.clear();
  // A word glued to the command ("Boxes") is a misspelt command, not text.
  if (!items.leading_read || items.count != 0 || items.stopped_at.empty() ||
      !is_item_space(items.stopped_at.data()[-1]) || !looks_like_text(items.stopped_at)) {
    return;
  }
  // The words run from the first of them to the end of the line.
  std::string_view line = c.reader.current_line;
  std::string_view words =
      line.substr(static_cast<std::size_t>(items.stopped_at.data() - line.data()));
  while (!words.empty() && is_item_space(words.back())) words.remove_suffix(1);
  c.text_in_size.assign(words.substr(0, kKeptCommandBytes));
}

void hint_text_in_size(Conversion& c) {
  OutputBuffer& out = c.messages;
  out.write("  did you mean the text '");
  write_quoted(out, c.text_in_size);
  out.write("' on its own indented line?\n");
}

void report_text_after_end(Conversion& c, std::uint64_t line, std::uint64_t lines_left) {
  OutputBuffer& out = c.messages;
  out.write("diagrix error : the description ends at the empty line ");
  out.write_unsigned(line);
  out.write("; the ");
  out.write_unsigned(lines_left);
  out.write(lines_left == 1 ? " line after it is not drawn\n" : " lines after it are not drawn\n");
}

void warn_about_numbers(Conversion& c, const CommandRow& row, const NumberItems& items) {
  const NumberArguments& wanted = row.numbers;
  if (!items.leading_read || items.count >= wanted.count) return;
  OutputBuffer& out = c.messages;
  if (!items.stopped_at.empty()) {
    write_warning_head(out, c.reader.line_number);
    out.write("'");
    write_quoted(out, items.stopped_at);
    out.write("' is not a number from 0 to ");
    out.write_unsigned(static_cast<std::uint64_t>(kLargestNumber));
    out.write("; ");
    out.write(items.count == 0 ? wanted.instead_of_first : wanted.instead_of_later);
    out.write("\n");
  } else if (items.count > 0 && !wanted.all_named.empty()) {
    write_warning_head(out, c.reader.line_number);
    out.write(row.word);
    out.write(" takes ");
    out.write(wanted.all_named);
    out.write("; '");
    for (int i = 0; i < items.count; ++i) {
      if (i > 0) out.put(' ');
      write_quoted(out, items.texts[i]);
    }
    out.write("' alone changes nothing\n");
  }
}

}  // namespace diagrix
