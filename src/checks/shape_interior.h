// Whether a rectangle (a label's text, or a piece of track, which has no
// width or no height) reaches into a node's drawn shape: the rectangle of a
// Box or Text, an Oval's rounded rectangle, a Choice's diamond, a Tilt's
// parallelogram. Touching the outline, or coming within `margin` of it, is
// not reaching in.
#pragma once

#include "checks/collision_index.h"
#include "checks/node_fit.h"

namespace diagrix {

// True when `item` meets the inside of the node of `kind` drawn in the
// rectangle `node` (a Tilt's slant beyond it), shrunk by `margin` on every
// side.
bool meets_interior(NodeKind kind, const CollisionBox& node, const CollisionBox& item,
                    double margin);

}  // namespace diagrix
