// Whether a node's text fits inside its shape, the smallest node of that
// shape that holds it, and the size --fit grows a node to. Sizes are in
// picture units; the text block includes a padding of LaTeX's \fboxsep
// (3pt) on every side.
#pragma once

#include <cstdint>
#include <string_view>

#include "measure/text_measure.h"

namespace diagrix {

// The node a command draws; its outline decides the usable inside.
enum class NodeKind : std::uint8_t { None, Box, Text, Oval, Tilt, Choice };

// The node kind of a command word; None for commands that draw no node.
NodeKind node_kind_of(std::string_view command_word);

// The command word of a node kind.
std::string_view kind_name(NodeKind kind);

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
bool text_fits(NodeKind kind, UnitSize text, UnitSize node);

// The smallest node of the shape that holds the text: a diamond at the
// node's proportions, an oval at the node's height (a tall oval's width)
// unless the text needs more, since its round ends grow with that side.
UnitSize smallest_holding(NodeKind kind, UnitSize text, UnitSize node);

// The size --fit gives a node whose text does not fit: width and height
// grown as needed, each rounded up to a quarter unit (a diamond grows by one
// factor: its width is rounded up and its height keeps the proportions).
// A node whose text fits keeps its size.
UnitSize fitted_size(NodeKind kind, UnitSize text, UnitSize node);

}  // namespace diagrix
