// The whole conversion of a description into a picture, on streams the
// caller chooses; nothing here opens a file or ends the process.
#pragma once

#include <string>
#include <string_view>

#include "layout/command_frame.h"

namespace diagrix {

// How reading and executing a description ended.
enum class RunStatus {
  // The description ended (end of input, empty or uninterpretable line).
  Complete,
  // Reading the description failed; the reader holds the errno.
  ReadFailed,
  // Writing the statements failed; the statement buffer holds the errno.
  WriteFailed,
};

// Writes the comment line that opens the statements.
void write_header_comment(OutputBuffer& out);

// Reads the first line, writes the header comment, then looks up and executes
// commands until the description ends or a statement write fails.
RunStatus run_description(Conversion& c);

// Writes "\begin{picture}(size)(origin)" for the drawing's extent.
void write_picture_opening(OutputBuffer& out, const BoundingBox& box);

// Writes "\end{picture}".
void write_picture_closing(OutputBuffer& out);

// Writes the whole environment around statements held in memory.
void emit_picture(std::string_view body, OutputBuffer& out, const BoundingBox& box);

// Converts a description held in memory; the picture goes to `picture` and
// the messages to `messages`. A fresh conversion each call.
RunStatus convert(std::string_view description, OutputBuffer& picture, OutputBuffer& messages);

// The picture and the messages of one in-memory conversion.
struct ConversionText {
  std::string picture;
  std::string messages;
};

// Converts a description held in memory into text.
ConversionText convert_text(std::string_view description);

}  // namespace diagrix
