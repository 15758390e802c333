#include "writers/tikz/text_placement.h"

namespace diagrix {

namespace {

// Which letters of a box position word are set.
struct BoxLetters {
  bool top = false;
  bool bottom = false;
  bool left = false;
  bool right = false;
};

// The letters set in a "[...]" word; none for a word of another shape.
BoxLetters letters_of(std::string_view box_pos) {
  BoxLetters letters;
  if (box_pos.size() < 2 || box_pos.front() != '[' || box_pos.back() != ']') return letters;
  for (char c : box_pos.substr(1, box_pos.size() - 2)) {
    switch (c) {
      case 't':
        letters.top = true;
        break;
      case 'b':
        letters.bottom = true;
        break;
      case 'l':
        letters.left = true;
        break;
      case 'r':
        letters.right = true;
        break;
      case 's':
        letters.left = letters.right = true;
        break;
      default:
        break;
    }
  }
  return letters;
}

// Anchor names by row (top, middle, bottom) and column (left, centre,
// right).
constexpr std::string_view kAnchors[3][3] = {
    {"north west", "north", "north east"},
    {"west", "center", "east"},
    {"south west", "south", "south east"},
};

}  // namespace

TextPlacement place_text(const Rect& box, std::string_view box_pos) {
  BoxLetters letters = letters_of(box_pos);
  // Without glue on a side the text sits against the other one; without
  // glue on either side it starts at the top or the left, as TeX sets an
  // underfull box.
  int row = letters.top ? 0 : letters.bottom ? 2 : 1;
  int column = letters.left ? 0 : letters.right ? 2 : 1;
  double xs[3] = {box.x, box.x + box.width / 2, box.x + box.width};
  double ys[3] = {box.y, box.y - box.height / 2, box.y - box.height};
  return {kAnchors[row][column], {xs[column], ys[row]}};
}

std::string_view stack_option(std::string_view stack_align) {
  if (stack_align == "[l]" || stack_align == "[r]") return stack_align;
  return "[c]";
}

std::string_view label_anchor(LabelAnchor anchor) {
  switch (anchor) {
    case LabelAnchor::LeftTop:
      return "north west";
    case LabelAnchor::RightTop:
      return "north east";
    case LabelAnchor::LeftBottom:
      break;
  }
  return "south west";
}

}  // namespace diagrix
