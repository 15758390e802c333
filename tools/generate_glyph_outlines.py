#!/usr/bin/python3
"""Writes src/writers/svg/glyph_outlines.{h,cc}: the outlines of the Latin
Modern glyphs that --svg-text=paths draws.

Run by hand from the repository root when the font set or the encodings
change:

    /usr/bin/python3 tools/generate_glyph_outlines.py [OUTPUT_DIR]

(OUTPUT_DIR, src/writers/svg by default, is where the two files go; the
tests write them elsewhere to see that the committed ones are up to date.)

It needs Debian's python3-fonttools and fonts-lmodern (the OpenType files
under /usr/share/texmf/fonts/opentype/public/). It keeps, of each font file,
only the characters the measurer's encodings can set: those glyph_text.cc,
text_symbol_table.h and unicode_table.h name (OT1, OML, OMS, OMX, the TS1
symbols, the accented letters and combining marks), the f-ligatures and the
visible space. Each outline is SVG path data in integer font units (1000 to
the em), y downwards, relative after its first point; each glyph is a list of
contours, and contours drawn alike (a letter under its accents, glyphs alike
in several files) are stored once.
"""

import os
import re
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

ROOT = "/usr/share/texmf/fonts/opentype/public"

# The font files, in the order of OutlineFont; the math font last, which
# also holds what a text face lacks.
FONTS = (
    [("lm/lmroman%d-regular" % s) for s in (5, 6, 7, 8, 9, 10, 12, 17)]
    + [("lm/lmroman%d-italic" % s) for s in (7, 8, 9, 10, 12)]
    + [("lm/lmroman%d-bold" % s) for s in (5, 6, 7, 8, 9, 10, 12)]
    + ["lm/lmroman10-bolditalic", "lm/lmromancaps10-regular"]
    + [("lm/lmmono%d-regular" % s) for s in (8, 9, 10, 12)]
    + ["lm/lmmono10-italic", "lm/lmmonocaps10-regular"]
    + [("lm/lmsans%d-regular" % s) for s in (8, 9, 10, 12, 17)]
    + [("lm/lmsans%d-oblique" % s) for s in (8, 9, 10, 12, 17)]
    + ["lm/lmsans10-bold", "lm-math/latinmodern-math"]
)


NOTICE = [
    "// The outlines are the Latin Modern fonts': copyright 2003-2021 B. Jackowski",
    "// and J. M. Nowacki, the math extensions 2012-2014 B. Jackowski, P. Strzelczyk",
    "// and P. Pianowski (on behalf of TeX Users Groups), released under the GUST",
    "// Font License, an instance of the LaTeX Project Public License 1.3c or later",
    "// (see docs/svg.md).",
]


def enum_name(path):
    """Lmroman10Regular for lm/lmroman10-regular."""
    base = os.path.basename(path)
    return "".join(p[:1].upper() + p[1:] for p in base.split("-"))


def code_points(text):
    """The code points C++ source text names: \\u escapes and 0x literals."""
    found = set()
    for m in re.finditer(r"\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8})", text):
        found.add(int(m.group(1) or m.group(2), 16))
    for m in re.finditer(r"0x([0-9A-Fa-f]{4,5})\b", text):
        found.add(int(m.group(1), 16))
    return found


def characters():
    """The code points the text fonts' encodings can set (OT1 as the text
    and typewriter fonts have it, the accented letters and combining marks,
    the TS1 symbols, the f-ligatures) and those of the math encodings (OML,
    OMS, OMX)."""
    src = "src/measure/"
    glyph = open(src + "glyph_text.cc", encoding="utf-8").read()
    start = glyph.index("constexpr std::string_view kMathLetters")
    end = glyph.index("// Printable ASCII")
    math = code_points(glyph[start:end]) | set(range(32, 127))
    text = code_points(glyph[:start] + glyph[end:]) | set(range(32, 127))
    # The TS1 symbols are the UTF-8 characters whose LaTeX is their name.
    names = set(re.findall(r'\{"(\w+)", \d+\}',
                           open(src + "text_symbol_table.h").read()))
    for m in re.finditer(r'\{0x([0-9A-Fa-f]+), "\\\\(\w+)"\}',
                         open(src + "unicode_table.h", encoding="utf-8").read()):
        if m.group(2) in names:
            text.add(int(m.group(1), 16))
    text.update(range(0xFB00, 0xFB05))  # ff fi fl ffi ffl
    # The math letters' Greek and partial sign as the math font has them in
    # italic, as TeX sets them.
    math.update(range(0x1D6E2, 0x1D71C))
    return text, math


def contours(glyphs, name):
    """The glyph's contours, each as its first point (integer font units, y
    down) and the relative SVG path data after it, closed."""
    pen = DecomposingRecordingPen(glyphs)
    glyphs[name].draw(pen)
    found = []
    cur = (0, 0)
    start = cur

    def rel(points):
        """The points relative to the current point, which moves to the last."""
        nonlocal cur
        absolute = [(round(p[0]), -round(p[1])) for p in points]
        d = [v for x, y in absolute for v in (x - cur[0], y - cur[1])]
        cur = absolute[-1]
        return d

    def nums(values):
        s = ""
        for v in values:
            t = str(v)
            if s and not t.startswith("-"):
                s += " "
            s += t
        return s

    body = []
    last = ""
    for op, args in pen.value:
        if op == "moveTo":
            cur = (round(args[0][0]), -round(args[0][1]))
            start = cur
            body = []
            last = ""
            continue
        if op == "lineTo":
            cmd, vals = "l", rel(args)
        elif op == "curveTo":
            cmd, vals = "c", rel(args)
        elif op == "qCurveTo":
            if len(args) != 2:
                raise SystemExit("a quadratic spline with implied points")
            cmd, vals = "q", rel(args)
        elif op in ("closePath", "endPath"):
            body.append("z")
            found.append((start[0], start[1], "".join(body)))
            continue
        else:
            raise SystemExit("unknown pen operation " + op)
        text = nums(vals)
        if cmd == last:
            body.append(text if text.startswith("-") else " " + text)
        else:
            body.append(cmd + text)
        last = cmd
    return found


def rows(items, indent="    ", width=96):
    """C++ initialiser lines of the items, each item ending in a comma."""
    out, row = [], ""
    for item in items:
        if row and len(row) + len(item) > width:
            out.append(indent + row)
            row = ""
        row += item
    if row:
        out.append(indent + row)
    return out


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "src/writers/svg"
    text_chars, math_chars = characters()
    bodies = {}    # contour path data -> index
    parts = []     # (contour, x, y)
    outlines = {}  # tuple of parts -> (index, first part, count)
    fonts = []     # (name, [(code, advance, outline)])
    for f in FONTS:
        font = TTFont(os.path.join(ROOT, f + ".otf"))
        if font["head"].unitsPerEm != 1000:
            raise SystemExit(f + ": not 1000 units to the em")
        cmap = font.getBestCmap()
        glyphs = font.getGlyphSet()
        hmtx = font["hmtx"]
        entries = []
        chars = math_chars if f.startswith("lm-math/") else text_chars
        for code in sorted(chars):
            if code not in cmap:
                continue
            name = cmap[code]
            key = tuple((bodies.setdefault(d, len(bodies)), x, y)
                        for x, y, d in contours(glyphs, name))
            if key not in outlines:
                outlines[key] = (len(outlines), len(parts), len(key))
                parts.extend(key)
            entries.append((code, hmtx[name][0], outlines[key][0]))
        fonts.append((f, entries))

    order = sorted(bodies, key=bodies.get)
    offsets = []
    pos = 0
    for d in order:
        offsets.append(pos)
        pos += len(d)
    offsets.append(pos)
    if len(outlines) > 65535 or len(parts) > 2**32 - 1:
        raise SystemExit("too many outlines for the table's types")

    h = ["// Generated by tools/generate_glyph_outlines.py from the Latin Modern"
         " OpenType fonts; do not edit.",
         ] + NOTICE + [
         "// The outlines --svg-text=paths draws: of each font file, the glyphs of the",
         "// characters the measurer's encodings can set.",
         "#pragma once", "", "#include <cstdint>", "#include <span>", "",
         '#include "base/output_buffer.h"', "", "namespace diagrix {", "",
         "// The Latin Modern font files whose outlines are compiled in.",
         "enum class OutlineFont : std::uint8_t {"]
    for f, _ in fonts:
        h.append("  %s," % enum_name(f))
    h += ["};", "", "// Number of OutlineFont values.",
          "constexpr int kOutlineFontCount = %d;" % len(fonts), "",
          "// One glyph of a font file: its character, its advance in font units (1000",
          "// to the em) and its outline, which glyphs drawn alike share.",
          "struct OutlineGlyph {", "  char32_t code;", "  std::int16_t advance;",
          "  std::uint16_t outline;", "};", "",
          "// A font file's glyphs, sorted by character.",
          "std::span<const OutlineGlyph> outline_glyphs(OutlineFont font);", "",
          "// Whether an outline has no ink (a space's).",
          "bool outline_is_empty(std::uint16_t outline);", "",
          "// Appends an outline as SVG path data: font units, y downwards.",
          "void write_outline_path(OutputBuffer& out, std::uint16_t outline);", "",
          "// Whether the outlines are compiled in: the WebAssembly build, whose C",
          "// interface cannot ask for them, leaves them out (glyph_outlines_left_out.cc).",
          "bool outlines_compiled_in();", "",
          "// Number of stored outlines.",
          "constexpr int kOutlineCount = %d;" % len(outlines), "",
          "}  // namespace diagrix", ""]
    open(os.path.join(out_dir, "glyph_outlines.h"), "w").write("\n".join(h))

    c = ["// Generated by tools/generate_glyph_outlines.py from the Latin Modern"
         " OpenType fonts; do not edit.",
         ] + NOTICE + [
         '#include "writers/svg/glyph_outlines.h"', "", "#include <array>",
         "#include <string_view>", "", "namespace diagrix {", "namespace {", "",
         "// A contour of an outline: which stored contour, and its first point.",
         "struct OutlinePart {", "  std::uint32_t contour;", "  std::int16_t x;",
         "  std::int16_t y;", "};", "",
         "// An outline's contours: kParts[first, first + count).",
         "struct Outline {", "  std::uint32_t first;", "  std::uint32_t count;", "};", "",
         "// clang-format off"]
    for f, entries in fonts:
        c.append("constexpr OutlineGlyph k%s[] = {" % enum_name(f))
        c += rows("{0x%X,%d,%d}," % e for e in entries)
        c.append("};")
    c += ["", "constexpr std::array<std::span<const OutlineGlyph>, kOutlineFontCount>"
          " kFonts = {"]
    for f, _ in fonts:
        c.append("    std::span<const OutlineGlyph>(k%s)," % enum_name(f))
    c += ["};", "", "constexpr Outline kOutlines[] = {"]
    c += rows("{%d,%d}," % (first, count)
              for _, first, count in sorted(outlines.values()))
    c += ["};", "", "constexpr OutlinePart kParts[] = {"]
    c += rows("{%d,%d,%d}," % p for p in parts)
    c += ["};", "", "// Every contour's path data after its first point, one after another.",
          "constexpr char kPaths[] ="]
    for d in order:
        for i in range(0, len(d), 90):
            c.append('    "%s"' % d[i:i + 90])
    c += [";", "", "// Where each contour begins in kPaths, and where the last ends.",
          "constexpr std::uint32_t kOffsets[] = {"]
    c += rows("%d," % o for o in offsets)
    c += ["};", "// clang-format on", "",
          "// Appends an integer.",
          "void write_int(OutputBuffer& out, int v) {",
          "  char buf[12];",
          "  int n = 0;",
          "  unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);",
          "  do {",
          "    buf[n++] = static_cast<char>('0' + u % 10);",
          "    u /= 10;",
          "  } while (u != 0);",
          "  if (v < 0) out.put('-');",
          "  while (n > 0) out.put(buf[--n]);",
          "}", "", "}  // namespace", "",
          "bool outlines_compiled_in() {", "  return true;", "}", "",
          "std::span<const OutlineGlyph> outline_glyphs(OutlineFont font) {",
          "  return kFonts[static_cast<std::size_t>(font)];", "}", "",
          "bool outline_is_empty(std::uint16_t outline) {",
          "  return kOutlines[outline].count == 0;", "}", "",
          "void write_outline_path(OutputBuffer& out, std::uint16_t outline) {",
          "  const Outline o = kOutlines[outline];",
          "  for (std::uint32_t i = o.first; i < o.first + o.count; ++i) {",
          "    const OutlinePart& p = kParts[i];",
          "    out.put('M');",
          "    write_int(out, p.x);",
          "    if (p.y >= 0) out.put(' ');",
          "    write_int(out, p.y);",
          "    const std::uint32_t begin = kOffsets[p.contour];",
          "    out.write(std::string_view(kPaths + begin, kOffsets[p.contour + 1] - begin));",
          "  }", "}", "",
          "}  // namespace diagrix", ""]
    open(os.path.join(out_dir, "glyph_outlines.cc"), "w").write("\n".join(c))
    total = sum(len(e) for _, e in fonts)
    size = os.path.getsize(os.path.join(out_dir, "glyph_outlines.cc"))
    print("%d fonts, %d glyphs, %d outlines, %d contours (%d bytes of path data); "
          "glyph_outlines.cc is %d bytes" % (len(fonts), total, len(outlines), len(order),
                                            pos, size), file=sys.stderr)


if __name__ == "__main__":
    main()
