#include "measure/typeset_line.h"

#include <algorithm>

#include "measure/line_state.h"

namespace diagrix {
namespace {

// A glyph the extension font sizes, or the radical sign: TeX hangs it from
// its baseline and moves it into place, where an ordinary character stands
// on its baseline.
bool sized_apart(const PlacedItem& g) {
  const TypeFace face = type_face_of(g.font.file);
  return face == TypeFace::Extension || (face == TypeFace::Symbols && g.code == 112);
}

// Whether a sized glyph is a radical sign, which hangs from its baseline
// as TeX's does (its top a twenty-fifth of its size above it) where the
// other sized glyphs stand a quarter of their size below it.
bool is_radical(const PlacedItem& g) {
  return g.code >= 112 && g.code <= 115;
}

// The run being built and what the next glyph must match to join it.
struct OpenRun {
  bool open = false;
  Font font{};
  TypeFace face = TypeFace::Roman;
  // The last glyph's code, or -1 when the run ends in a glyph that joins
  // nothing (an accented letter, a built character).
  int last_code = -1;
  std::int64_t end = 0;
  std::int64_t y = 0;
};

// Whether glyph `g` continues the open run after `space` (or none).
bool joins(const OpenRun& run, const PlacedItem& g, const PlacedItem* space) {
  if (!run.open || !(g.font == run.font) || g.y != run.y || !g.shown.empty() || sized_apart(g) ||
      type_face_of(g.font.file, g.code) != run.face) {
    return false;
  }
  if (space != nullptr) {
    return space->font == g.font && space->x == run.end &&
           space->width == font_param(g.font, FontParam::Space) && g.x == run.end + space->width;
  }
  const std::int64_t gap = g.x - run.end;
  if (gap == 0) return true;
  if (run.last_code < 0 || g.accent != 0) return false;
  const LigKernResult lk = lig_kern(g.font, run.last_code, g.code);
  return lk.kind == LigKernResult::Kind::Kern && gap == lk.kern_sp;
}

// Appends the text a glyph shows.
void append_glyph_text(std::string& text, const PlacedItem& g) {
  if (!g.shown.empty()) {
    text.append(g.shown);
  } else if (g.accent != 0) {
    append_accented(text, g.font.file, g.code, g.accent);
  } else {
    text.append(glyph_text(g.font.file, g.code));
  }
}

// Starts a run of glyph `g`.
TypesetRun run_of(const PlacedItem& g) {
  TypesetRun r;
  r.face = type_face_of(g.font.file, g.code);
  r.design_points = static_cast<std::uint8_t>(design_points_of(g.font.file));
  r.size = g.font.size_sp;
  r.x = g.x;
  r.shift = g.y;
  r.width = g.width;
  if (sized_apart(g)) {
    r.size = g.height + g.depth;
    if (!is_radical(g)) r.shift = g.y - g.depth + r.size / 4;
  }
  return r;
}

// Turns the placed items into runs and rules.
void build_runs(TypesetLine& out) {
  OpenRun run;
  const PlacedItem* space = nullptr;
  for (const PlacedItem& item : out.items) {
    if (item.dropped) continue;
    if (item.kind == PlacedItem::Kind::Rule) {
      out.rules.push_back({item.x, item.y, item.width, item.height});
      continue;
    }
    if (item.kind == PlacedItem::Kind::Space) {
      space = &item;
      continue;
    }
    const std::size_t before = out.text.size();
    if (joins(run, item, space)) {
      if (space != nullptr) out.text.push_back(' ');
      append_glyph_text(out.text, item);
      TypesetRun& r = out.runs.back();
      r.text_end = static_cast<std::uint32_t>(out.text.size());
      r.width = item.x + item.width - r.x;
    } else {
      append_glyph_text(out.text, item);
      if (out.text.size() == before) {
        // A code its encoding has no character for shows nothing.
        run.open = false;
        space = nullptr;
        continue;
      }
      TypesetRun r = run_of(item);
      r.text_begin = static_cast<std::uint32_t>(before);
      r.text_end = static_cast<std::uint32_t>(out.text.size());
      out.runs.push_back(r);
      run.open = !sized_apart(item) && item.shown.empty();
      run.font = item.font;
      run.y = item.y;
      run.face = r.face;
    }
    run.last_code = item.accent == 0 && item.shown.empty() ? item.code : -1;
    run.end = item.x + item.width;
    space = nullptr;
  }
  // In reading order, left to right, whatever order TeX built them in.
  std::stable_sort(out.runs.begin(), out.runs.end(),
                   [](const TypesetRun& a, const TypesetRun& b) { return a.x < b.x; });
}

}  // namespace

void typeset_line(std::string_view line, FontSize size, TypesetLine& out) {
  out.text.clear();
  out.runs.clear();
  out.rules.clear();
  out.items.clear();
  LineState state;
  state.size = size;
  state.cursor.text = line;
  // Each character goes through its token, so that each is recorded; the
  // figures are the same as with plain runs.
  state.plain_runs = false;
  state.items = &out.items;
  const HBox box = measure_horizontal(state, FontStyle{}, false);
  out.width = box.width;
  out.height = box.height;
  out.depth = box.depth;
  build_runs(out);
}

}  // namespace diagrix
