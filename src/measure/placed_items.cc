// Recording what the measurer sets: each helper does nothing when the line
// is only measured.
#include "measure/line_state.h"

namespace diagrix {

// Shifts are added to what each item already has, so an item in nested boxes gathers one offset
// per move; a second call for the same placement would shift it twice.
void move_items(const LineState& line, const HBox& box, std::int64_t dx, std::int64_t dy) {
  if (line.items == nullptr) return;
  std::vector<PlacedItem>& items = line.items->list;
  // The range is half-open: first_item 3 and end_item 5 touch items 3 and 4. The size test keeps a
  // range that runs past the list from indexing beyond it.
  for (std::uint32_t i = box.first_item; i < box.end_item && i < items.size(); ++i) {
    items[i].x += dx;
    items[i].y += dy;
  }
}

void drop_items(const LineState& line, const HBox& box) {
  if (line.items == nullptr) return;
  std::vector<PlacedItem>& items = line.items->list;
  for (std::uint32_t i = box.first_item; i < box.end_item && i < items.size(); ++i) {
    // Marked rather than erased, since erasing would shift later items and break the index ranges
    // that boxes hold.
    items[i].dropped = true;
  }
}

void record_glyph(const LineState& line, const Font& font, int code, std::int64_t x,
                  std::int64_t y) {
  // Tested before the call below so that an unrecorded glyph costs no scaled_char lookup.
  if (!may_record(line)) return;
  record_glyph(line, font, code, scaled_char(font, code), x, y);
}

void record_glyph(const LineState& line, const Font& font, int code, const ScaledChar& c,
                  std::int64_t x, std::int64_t y) {
  if (!may_record(line)) return;
  PlacedItem item;
  item.code = static_cast<std::int16_t>(code);
  item.font = font;
  item.x = x;
  item.y = y;
  item.width = c.width;
  item.height = c.height;
  item.depth = c.depth;
  add_item(*line.items, item);
}

void record_shown(const LineState& line, const Font& font, std::string_view shown,
                  const HBox& extent, std::int64_t x, std::int64_t y) {
  if (!may_record(line)) return;
  PlacedItem item;
  item.font = font;
  // Only a view is stored, so the characters must outlive the item; code keeps its default of -1,
  // which tells readers to use shown.
  item.shown = shown;
  item.x = x;
  item.y = y;
  item.width = extent.width;
  item.height = extent.height;
  item.depth = extent.depth;
  add_item(*line.items, item);
}

void record_rule(const LineState& line, std::int64_t x, std::int64_t y, std::int64_t width,
                 std::int64_t thickness) {
  if (!may_record(line)) return;
  PlacedItem item;
  item.kind = PlacedItem::Kind::Rule;
  item.x = x;
  item.y = y;
  item.width = width;
  // The thickness extends upward from y, the bottom edge; depth stays 0.
  item.height = thickness;
  add_item(*line.items, item);
}

}  // namespace diagrix
