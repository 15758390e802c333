// Runs one description in memory and keeps its whole state for inspection.
#pragma once

#include <string>
#include <string_view>

#include "driver/conversion.h"
#include "writers/picture/picture_writer.h"

namespace diagrix {

// One finished in-memory conversion of `text`.
struct Converted {
  explicit Converted(std::string description) : text(std::move(description)) {
    reader_from_text(c.reader, text);
    status = run_description(c, statements);
  }
  // The statements the picture writer wrote.
  std::string body() const { return std::string(statements.text()); }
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
  PictureWriter writer{statements};
  Conversion c{writer, messages};
  RunStatus status = RunStatus::Complete;
};

}  // namespace diagrix
