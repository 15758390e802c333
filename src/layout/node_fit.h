// Whether a node's text fits inside its shape, the smallest node of that
// shape that holds it, and the size --fit grows a node to. Sizes are in
// picture units; the text block includes a padding of LaTeX's \fboxsep
// (3pt) on every side.
#pragma once

#include <cstdint>
#include <string_view>

#include "measure/text_measure.h"

namespace diagrix {

// The outline a node command draws.
enum class NodeShape : std::uint8_t { None, Box, Text, Oval, Tilt, Diamond };

// The shape of the node a command word draws; None for other commands.
NodeShape node_shape_of(std::string_view command_word);

// The command word that draws a shape ("Choice" for the diamond).
std::string_view shape_name(NodeShape shape);

// A width and a height in picture units.
struct UnitSize {
  double width = 0;
  double height = 0;
};

// A measured stack of text lines with its padding, in units of `unit_pt`.
UnitSize padded_text_block(const TextExtent& stack, double unit_pt);

// True when the text block fits the usable inside of a node of `node` size:
// a box whole, an oval without its round ends, a slanted box without its
// slant over the text's height, a diamond when the block's half width over
// the diamond's plus its half height over the diamond's is at most 1.
bool text_fits(NodeShape shape, UnitSize text, UnitSize node);

// The smallest node of the shape that holds the text; an oval keeps the
// node's orientation, a diamond its proportions.
UnitSize smallest_holding(NodeShape shape, UnitSize text, UnitSize node);

// The size --fit gives a node whose text does not fit: width and height
// grown as needed, each rounded up to a quarter unit (a diamond grows by one
// factor: its width is rounded up and its height keeps the proportions).
// A node whose text fits keeps its size.
UnitSize fitted_size(NodeShape shape, UnitSize text, UnitSize node);

}  // namespace diagrix
