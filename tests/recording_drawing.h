// A drawing that keeps the segments the layout draws, for checking routes
// point by point, and runs descriptions on it.
#pragma once

#include <string>
#include <vector>

#include "driver/conversion.h"

namespace diagrix {

// Keeps every segment; counts the other primitives.
class RecordingDrawing : public Drawing {
 public:
  void segment(const Segment& s) override { segments.push_back(s); }
  void oval(const Rect&) override { ++other; }
  void diamond(const Rect&) override { ++other; }
  void slanted_box(const Rect&) override { ++other; }
  void text_begin(const Rect&, TextFrame, const TextStyle&) override { ++other; }
  void text_line(std::string_view) override {}
  void text_end() override {}
  void label(Point, LabelAnchor, std::string_view) override { ++other; }

  std::vector<Segment> segments;
  int other = 0;
};

// A conversion drawn on a RecordingDrawing. Its layout may be set up before
// `run` executes a description on it, and each further `run` goes on from
// the layout the last one left (with line numbers from 1 again).
struct Recorded {
  Recorded() = default;
  explicit Recorded(std::string description) { run(std::move(description)); }

  void run(std::string description) {
    text = std::move(description);
    c.reader = InputReader{};
    reader_from_text(c.reader, text);
    run_description(c, body);
  }
  std::string messages_text() const { return std::string(messages.text()); }

  std::string text;
  RecordingDrawing drawing;
  OutputBuffer body;
  OutputBuffer messages;
  Conversion c{drawing, messages};
};

}  // namespace diagrix
