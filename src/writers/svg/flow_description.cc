#include "writers/svg/flow_description.h"

#include <algorithm>

#include "writers/svg/xml_text.h"

namespace diagrix {

namespace {

// A gap between runs wider than this (in scaled points, 1pt) is a space
// between words; a narrower one joins a letter to its script or kern.
constexpr std::int64_t kWordGapSp = 65536;

// Corner of a Choice whose label stands where the track leaves by `side`:
// top, left, right, bottom, the order of the labels.
int corner_of(Direction side) {
  switch (side) {
    case Direction::Up:
      return 0;
    case Direction::Left:
      return 1;
    case Direction::Right:
      return 2;
    case Direction::Down:
      break;
  }
  return 3;
}

// Appends `text` to `words` up to kStepWordBytes, cut before a UTF-8
// character that would not fit, with "…" where something was left out.
void append_capped(std::string& words, std::string_view text) {
  constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
  if (words.size() >= kStepWordBytes) return;
  std::size_t room = kStepWordBytes - words.size();
  if (text.size() <= room) {
    words.append(text);
    return;
  }
  std::size_t cut = room;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  words.append(text.substr(0, cut));
  words.append(kEllipsis);
}

// True when the words end a sentence of their own.
bool ends_sentence(std::string_view words) {
  if (words.empty()) return false;
  const char last = words.back();
  return last == '.' || last == '?' || last == '!' || last == ':' ||
         words.ends_with("\xE2\x80\xA6");
}

}  // namespace

void append_plain_words(std::string& words, const TypesetParts& line) {
  bool first = true;
  std::int64_t previous_end = 0;
  for (const TypesetRun& run : line.runs) {
    if (run.text_end <= run.text_begin) continue;
    const bool apart = first ? !words.empty() : run.x - previous_end > kWordGapSp;
    if (apart && !words.empty() && words.back() != ' ') append_capped(words, " ");
    append_capped(words, line.text.substr(run.text_begin, run.text_end - run.text_begin));
    previous_end = run.x + run.width;
    first = false;
  }
}

void add_step(FlowDescription& d, const FlowStep& step, FontSize size, TypesetLine& scratch) {
  ++d.step_count;
  d.reading_text = d.steps.size() < kDescribedSteps;
  if (!d.reading_text) return;
  DescribedStep& described = d.steps.emplace_back();
  for (std::size_t i = 0; i < step.labels.size(); ++i) {
    if (step.labels[i].empty()) continue;
    typeset_line(step.labels[i], size, scratch);
    append_plain_words(described.labels[i], {scratch.text, scratch.runs, scratch.rules});
  }
}

void add_link(FlowDescription& d, const FlowLink& link) {
  if (link.from == 0 || link.from > d.steps.size() || d.links.size() >= kDescribedLinks) return;
  d.links.push_back(link);
}

std::string* step_words(FlowDescription& d) {
  if (!d.reading_text || d.steps.empty()) return nullptr;
  return &d.steps.back().words;
}

void write_generated_title(OutputBuffer& out, const FlowDescription& d) {
  if (d.steps.empty() || d.steps.front().words.empty()) {
    out.write("Flowchart");
    return;
  }
  write_xml_text(out, d.steps.front().words);
}

void write_generated_description(OutputBuffer& out, const FlowDescription& d) {
  out.write("A flowchart of ");
  out.write_unsigned(d.step_count);
  out.write(d.step_count == 1 ? " step." : " steps.");
  if (d.step_count > d.steps.size()) {
    out.write(" The first ");
    out.write_unsigned(d.steps.size());
    out.write(" are described.");
  }
  // The links of each step in the order they were drawn.
  std::vector<FlowLink> links = d.links;
  std::stable_sort(links.begin(), links.end(),
                   [](const FlowLink& a, const FlowLink& b) { return a.from < b.from; });
  std::size_t next = 0;
  for (std::uint32_t number = 1; number <= d.steps.size(); ++number) {
    const DescribedStep& step = d.steps[number - 1];
    out.write("\nStep ");
    out.write_unsigned(number);
    if (step.words.empty()) {
      out.put('.');
    } else {
      out.write(": ");
      write_xml_text(out, step.words);
      if (!ends_sentence(step.words)) out.put('.');
    }
    // "If yes, step 4; if no, step 6", "Then step 2 or step 5".
    bool first = true, after_unlabelled = false;
    for (; next < links.size() && links[next].from == number; ++next) {
      const FlowLink& link = links[next];
      const std::string& label = step.labels[corner_of(link.side)];
      if (!label.empty()) {
        out.write(first ? " If " : "; if ");
        write_xml_text(out, label);
        out.write(", ");
      } else if (after_unlabelled) {
        out.write(" or ");
      } else {
        out.write(first ? " Then " : "; then ");
      }
      after_unlabelled = label.empty();
      if (link.join && link.to <= link.from) out.write("back to ");
      out.write("step ");
      out.write_unsigned(link.to);
      first = false;
    }
    if (!first) out.put('.');
  }
}

}  // namespace diagrix
