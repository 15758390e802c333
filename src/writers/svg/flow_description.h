// What an SVG chart tells a reader who cannot see it: a title, and a
// description that walks through the chart step by step, made from the
// flow the layout reports and the text as the typesetter sets it (so
// markup is left out and only the words remain).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/output_buffer.h"
#include "draw/primitives.h"
#include "measure/typeset_line.h"
#include "writers/svg/typeset_text.h"

namespace diagrix {

// The most steps a description names one by one, and the most links it
// keeps from them; the rest is counted. A screen reader's listener gains
// nothing from more, and the chart's memory stays bounded.
constexpr std::uint32_t kDescribedSteps = 1000;
constexpr std::size_t kDescribedLinks = 4 * kDescribedSteps;
// The most bytes of words kept of one step's text or one label.
constexpr std::size_t kStepWordBytes = 240;

// One step as the description says it: its words and its Choice labels.
struct DescribedStep {
  std::string words;
  std::array<std::string, 4> labels;
};

// Everything the description needs, gathered while the chart is drawn.
struct FlowDescription {
  std::vector<DescribedStep> steps;
  std::vector<FlowLink> links;
  // Every step drawn, described or not.
  std::uint32_t step_count = 0;
  // True between a step's start and the end of its text box: the text read
  // then is the step's.
  bool reading_text = false;
};

// Appends the words of a typeset line to `words`: its runs' characters,
// a space between runs that stand apart and before the line when `words`
// holds some already, cut with "…" at kStepWordBytes.
void append_plain_words(std::string& words, const TypesetParts& line);

// Starts a step; its labels are typeset at `size` for their words.
void add_step(FlowDescription& d, const FlowStep& step, FontSize size, TypesetLine& scratch);

// Notes a link between steps, when it leaves a described one.
void add_link(FlowDescription& d, const FlowLink& link);

// The words of the step whose text is being read, or null when none is.
std::string* step_words(FlowDescription& d);

// Appends the title: the first step's words, or "Flowchart" when it has
// none.
void write_generated_title(OutputBuffer& out, const FlowDescription& d);

// Appends the description as XML text: how many steps the chart has, then
// each step with its words and where the track goes from it.
void write_generated_description(OutputBuffer& out, const FlowDescription& d);

}  // namespace diagrix
