// Runs one description in memory and keeps its whole state for inspection.
#pragma once

#include <string>
#include <string_view>

#include "driver/conversion.h"

namespace diagrix {

// One finished in-memory conversion of `text`.
struct Converted {
  explicit Converted(std::string description) : text(std::move(description)) {
    reader_from_text(c.reader, text);
    status = run_description(c);
  }
  // The statements after the header comment.
  std::string body() const {
    std::string_view all = statements.text();
    return std::string(all.substr(all.find('\n') + 1));
  }
  std::string messages_text() const { return std::string(messages.text()); }
  bool has_line(std::string_view line) const {
    std::string needle(1, '\n');
    needle.append(line).push_back('\n');
    std::string haystack(1, '\n');
    haystack.append(statements.text());
    return haystack.find(needle) != std::string::npos;
  }

  std::string text;
  OutputBuffer statements;
  OutputBuffer messages;
  Conversion c{statements, messages};
  RunStatus status = RunStatus::Complete;
};

}  // namespace diagrix
