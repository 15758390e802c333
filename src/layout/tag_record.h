// The element a Tag saves: where it stands, its size, its outline and its
// place in the chart's flow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "draw/primitives.h"

namespace diagrix {

// The outline of an element, which a Join route ends on: a rectangle (Box,
// Text, and every 0 x 0 element), an oval, a diamond (Choice) or a box
// leaning right (Tilt).
enum class Outline { Rectangle, Oval, Diamond, Slanted };

// Where an element stands in the chart's flow: the step it is, or, at the
// end of segments, the step they left and the side they left it by.
struct FlowPlace {
  // 0 before the first node.
  std::uint32_t step = 0;
  bool at_node = false;
  Direction exit = Direction::Down;
};

// An element saved by Tag, to branch back to with ToTag or to join.
struct TagRecord {
  float x;
  float y;
  float width;
  float height;
  Outline outline;
  FlowPlace flow = {};
};

// Bytes of a record in a file: the four numbers, the step, then the
// outline, whether it stands at a node and the side it left by, a byte
// each, and one byte unused.
inline constexpr std::size_t kTagRecordBytes = 24;

// Writes `r` as the files keep it, at `out`.
inline void encode_tag_record(const TagRecord& r, char* out) {
  const float numbers[4] = {r.x, r.y, r.width, r.height};
  std::memcpy(out, numbers, sizeof numbers);
  std::memcpy(out + 16, &r.flow.step, sizeof r.flow.step);
  out[20] = static_cast<char>(r.outline);
  out[21] = static_cast<char>(r.flow.at_node ? 1 : 0);
  out[22] = static_cast<char>(r.flow.exit);
  out[23] = 0;
}

// The record the files keep at `in`.
inline TagRecord decode_tag_record(const char* in) {
  float numbers[4];
  std::memcpy(numbers, in, sizeof numbers);
  TagRecord r{numbers[0], numbers[1], numbers[2], numbers[3], Outline::Rectangle};
  std::memcpy(&r.flow.step, in + 16, sizeof r.flow.step);
  r.outline = static_cast<Outline>(in[20]);
  r.flow.at_node = in[21] != 0;
  r.flow.exit = static_cast<Direction>(in[22]);
  return r;
}

}  // namespace diagrix
