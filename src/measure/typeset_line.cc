#include "measure/typeset_line.h"

#include <algorithm>
#include <array>

#include "measure/line_state.h"

namespace diagrix {
namespace {

// A glyph and the face of its font file, worked out once for each item.
struct Glyph {
  const PlacedItem& item;
  TypeFace file_face;
  FontEncoding encoding;
};

// A glyph the extension font sizes, or the radical sign: TeX hangs it from
// its baseline and moves it into place, where an ordinary character stands
// on its baseline.
bool sized_apart(const Glyph& g) {
  return g.file_face == TypeFace::Extension ||
         (g.file_face == TypeFace::Symbols && g.item.code == 112);
}

// Whether a sized glyph is a radical sign, which hangs from its baseline
// as TeX's does (its top a twenty-fifth of its size above it) where the
// other sized glyphs stand a quarter of their size below it.
bool is_radical(const PlacedItem& g) {
  return g.code >= 112 && g.code <= 115;
}

// Whether glyph `g` continues the open run after `space` (or none).
bool joins(const OpenRun& run, const Glyph& glyph, const PlacedItem* space) {
  const PlacedItem& g = glyph.item;
  if (!run.open || !(g.font == run.font) || g.y != run.y || !g.shown.empty() ||
      sized_apart(glyph) || glyph_face(glyph.file_face, g.code) != run.face) {
    return false;
  }
  if (space != nullptr) {
    return space->font == g.font && space->x == run.end && space->width == run.space &&
           g.x == run.end + space->width;
  }
  const std::int64_t gap = g.x - run.end;
  if (gap == 0) return true;
  if (run.last_code < 0 || g.accent != 0) return false;
  // The kern the measurer set between the two, as the program gives it.
  if (g.kerned_after >= 0 && g.kerned_after == run.last_code) return gap == g.kern;
  const LigKernResult lk = lig_kern(g.font, run.last_code, g.code);
  return lk.kind == LigKernResult::Kind::Kern && gap == lk.kern_sp;
}

// The printable ASCII codes that the text fonts (OT1) print as themselves:
// all but the quotes, "<", ">", the dashes and the accents at their codes.
constexpr std::array<bool, 128> kTextIdentity = [] {
  std::array<bool, 128> t{};
  for (int c = 33; c < 127; ++c) t[static_cast<std::size_t>(c)] = true;
  for (int c : {34, 39, 60, 62, 92, 94, 95, 96, 123, 124, 125, 126}) {
    t[static_cast<std::size_t>(c)] = false;
  }
  return t;
}();

// Appends the text a glyph shows.
void append_glyph_text(std::string& text, const Glyph& glyph) {
  const PlacedItem& g = glyph.item;
  if (g.code >= 0 && g.code < 128 && g.code != '$' && g.accent == 0 &&
      glyph.encoding == FontEncoding::Text && kTextIdentity[static_cast<std::size_t>(g.code)]) {
    text.push_back(static_cast<char>(g.code));
    return;
  }
  if (!g.shown.empty()) {
    text.append(g.shown);
  } else if (g.accent != 0) {
    append_accented(text, g.font.file, g.code, g.accent);
  } else {
    const std::string_view shown = glyph_text(g.font.file, g.code);
    if (shown.size() == 1) {
      text.push_back(shown[0]);
    } else {
      text.append(shown);
    }
  }
}

// Starts a run of glyph `g`.
TypesetRun run_of(const Glyph& glyph) {
  const PlacedItem& g = glyph.item;
  TypesetRun r;
  r.face = glyph_face(glyph.file_face, g.code);
  r.design_points = static_cast<std::uint8_t>(design_points_of(g.font.file));
  r.size = g.font.size_sp;
  r.x = g.x;
  r.shift = g.y;
  r.width = g.width;
  if (sized_apart(glyph)) {
    r.size = g.height + g.depth;
    if (!is_radical(g)) r.shift = g.y - g.depth + r.size / 4;
  }
  return r;
}

// What turning a line's items into runs needs: the line, and the face and
// encoding of the font file looked up last.
struct RunBuilder {
  TypesetLine& out;
  bool looked_up = false;
  FontFileId file{};
  TypeFace file_face = TypeFace::Roman;
  FontEncoding encoding = FontEncoding::Text;
};

// Looks up the face and encoding of a font's file, unless they are known.
void look_up(RunBuilder& b, const Font& font) {
  if (b.looked_up && font.file == b.file) return;
  b.looked_up = true;
  b.file = font.file;
  b.file_face = type_face_of(font.file);
  b.encoding = encoding_of(font.file);
}

// Takes glyph `item` into the open run, or starts a run with it.
void add_glyph(RunBuilder& b, const PlacedItem& item) {
  TypesetLine& out = b.out;
  OpenRun& run = out.building;
  look_up(b, item.font);
  const PlacedItem* const space = run.spaced ? &run.glue : nullptr;
  run.spaced = false;
  const Glyph glyph{item, b.file_face, b.encoding};
  const std::size_t before = out.text.size();
  if (joins(run, glyph, space)) {
    if (space != nullptr) out.text.push_back(' ');
    append_glyph_text(out.text, glyph);
    TypesetRun& r = out.runs.back();
    r.text_end = static_cast<std::uint32_t>(out.text.size());
    r.width = item.x + item.width - r.x;
  } else {
    append_glyph_text(out.text, glyph);
    if (out.text.size() == before) {
      // A code its encoding has no character for shows nothing.
      run.open = false;
      return;
    }
    TypesetRun r = run_of(glyph);
    r.text_begin = static_cast<std::uint32_t>(before);
    r.text_end = static_cast<std::uint32_t>(out.text.size());
    out.runs.push_back(r);
    run.open = !sized_apart(glyph) && item.shown.empty();
    if (!(run.font == item.font)) run.space = font_param(item.font, FontParam::Space);
    run.font = item.font;
    run.y = item.y;
    run.face = r.face;
  }
  run.last_code = item.accent == 0 && item.shown.empty() ? item.code : -1;
  run.end = item.x + item.width;
}

// Takes one glyph, glue or rule.
void add_item(RunBuilder& b, const PlacedItem& item) {
  if (item.dropped) return;
  if (item.kind == PlacedItem::Kind::Rule) {
    b.out.rules.push_back({item.x, item.y, item.width, item.height});
  } else if (item.kind == PlacedItem::Kind::Space) {
    b.out.building.spaced = true;
    b.out.building.glue = item;
  } else {
    add_glyph(b, item);
  }
}

// Takes a span: its first character as any glyph, and the others, each
// where the one before ends or one glue of the font's space after it, into
// the same run.
void add_span(RunBuilder& b, const PlacedItem& span) {
  if (span.dropped) return;
  look_up(b, span.font);
  if (b.encoding != FontEncoding::Text) {
    for_each_span_part(span, [&](const PlacedItem& part) { add_item(b, part); });
    return;
  }
  std::string_view rest = span.typed;
  PlacedItem first;
  first.font = span.font;
  first.x = span.x;
  first.y = span.y;
  first.kerned_after = span.kerned_after;
  first.kern = span.kern;
  if (span.code >= 0) {
    first.code = span.code;
  } else {
    first.code = static_cast<unsigned char>(rest[0]);
    rest.remove_prefix(1);
  }
  // The run ends where the span does, whatever the first character's width.
  add_glyph(b, first);
  TypesetLine& out = b.out;
  append_typed_text(out.text, rest, span.single_blanks);
  TypesetRun& r = out.runs.back();
  r.text_end = static_cast<std::uint32_t>(out.text.size());
  r.width = span.x + span.width - r.x;
  OpenRun& run = out.building;
  run.last_code = static_cast<unsigned char>(span.typed.back());
  run.end = span.x + span.width;
}

// Turns the placed items into runs and rules, and drops them.
void build_runs(TypesetLine& out) {
  const std::size_t first_run = out.runs.size();
  RunBuilder b{out};
  for (const PlacedItem& item : out.items.list) {
    if (item.kind == PlacedItem::Kind::Span) {
      add_span(b, item);
    } else {
      add_item(b, item);
    }
  }
  clear_items(out.items);
  // In reading order, left to right, whatever order TeX built them in.
  const auto left_first = [](const TypesetRun& a, const TypesetRun& b) { return a.x < b.x; };
  const auto runs = out.runs.begin() + static_cast<std::ptrdiff_t>(first_run);
  if (!std::is_sorted(runs, out.runs.end(), left_first)) {
    std::stable_sort(runs, out.runs.end(), left_first);
  }
}

// What the row's settling needs: the line and where its batches go.
struct Settling {
  TypesetLine& out;
  TypesetReceiver& receiver;
};

// Hands the runs and rules of the items recorded so far to the receiver.
void hand_over(TypesetLine& out, TypesetReceiver& receiver) {
  build_runs(out);
  // A run handed over takes no more characters: the next starts anew.
  out.building.open = false;
  receiver.take(out);
  out.text.clear();
  out.runs.clear();
  out.rules.clear();
}

// LineState's settle callback.
void settle_items(void* context) {
  Settling& s = *static_cast<Settling*>(context);
  hand_over(s.out, s.receiver);
}

// The state a line is typeset in: its text and size, recording into
// `out`'s items, which start empty, as does its open run.
LineState fresh_line_state(std::string_view line, FontSize size, TypesetLine& out) {
  clear_items(out.items);
  out.building = OpenRun{};
  LineState state;
  state.size = size;
  state.cursor.text = line;
  state.items = &out.items;
  return state;
}

// Notes the typeset line's extent and first missing character in `out`.
void take_extent(TypesetLine& out, const HBox& box, const LineState& state) {
  out.width = box.width;
  out.height = box.height;
  out.depth = box.depth;
  out.missing = state.missing;
}

}  // namespace

void typeset_line(std::string_view line, FontSize size, TypesetLine& out,
                  TypesetReceiver* receiver) {
  out.text.clear();
  out.runs.clear();
  out.rules.clear();
  if (receiver == nullptr) {
    typeset_another_line(line, size, out);
    return;
  }
  LineState state = fresh_line_state(line, size, out);
  Settling settling{out, *receiver};
  state.settle = settle_items;
  state.settle_context = &settling;
  const HBox box = measure_horizontal(state, FontStyle{}, false);
  hand_over(out, *receiver);
  take_extent(out, box, state);
}

void typeset_another_line(std::string_view line, FontSize size, TypesetLine& out) {
  LineState state = fresh_line_state(line, size, out);
  const HBox box = measure_horizontal(state, FontStyle{}, false);
  build_runs(out);
  take_extent(out, box, state);
}

}  // namespace diagrix
