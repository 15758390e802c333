#!/usr/bin/env python3
"""Writes src/measure/font_tables.{h,cc}, math_symbol_table.cc,
text_symbol_table.h and unicode_table.h.

Run by hand from the repository root when the font set changes:

    python3 tools/generate_font_tables.py

It reads the Computer Modern and EC .tfm files that TeX Live installs (found
with kpsewhich), LaTeX's fontmath.ltx, ts1enc.def and .dfu files, and asks
pdflatex which UTF-8 characters a default document refuses. It writes C++
tables that hold each font's raw fix_word metrics (character widths,
heights, depths, italic corrections, the lig/kern program, the kerns and the
font parameters), LaTeX's math symbol declarations, the TS1 text symbols and
the LaTeX each UTF-8 character stands for. The program scales the fix_words
itself at run time, with TeX's own integer arithmetic, so it needs no TeX
installation.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

# Every font LaTeX loads for text and inline math at the sizes of \tiny to
# \Huge in 10, 11 and 12pt documents (5, 6, 7, 8, 9, 10, 10.95, 12, 14.4,
# 17.28, 20.74 and 24.88pt), as ot1cmr.fd, ot1cmss.fd, ot1cmtt.fd, omlcmm.fd,
# omscmsy.fd and omxcmex.fd pick the file for each size, with the script sizes
# of fontmath.ltx's \DeclareMathSizes. The first 23 keep the numbers they had.
FONTS = [
    "cmr10", "cmr12", "cmbx10", "cmbx12", "cmti10", "cmti12", "cmbxti10",
    "cmmi10", "cmmi12", "cmsy10", "cmex10",
    "cmr5", "cmr6", "cmr7", "cmr8",
    "cmmi5", "cmmi6", "cmmi7", "cmmi8",
    "cmsy5", "cmsy6", "cmsy7", "cmsy8",
    # Roman, bold and italic at the other design sizes.
    "cmr9", "cmr17", "cmmi9", "cmsy9",
    "cmbx5", "cmbx6", "cmbx7", "cmbx8", "cmbx9",
    "cmti7", "cmti8", "cmti9",
    # Small caps, typewriter and sans serif.
    "cmcsc10",
    "cmtt8", "cmtt9", "cmtt10", "cmtt12", "cmitt10", "cmtcsc10",
    "cmss8", "cmss9", "cmss10", "cmss12", "cmss17",
    "cmssi8", "cmssi9", "cmssi10", "cmssi12", "cmssi17", "cmssbx10",
    # The symbols of bold text.
    "cmbsy5", "cmbsy6", "cmbsy7", "cmbsy8", "cmbsy9", "cmbsy10",
]

# The TS1 files LaTeX takes its text symbols (\textbullet, \textdegree, ...)
# from, by the prefix ts1cmr.fd, ts1cmss.fd and ts1cmtt.fd give each shape
# and the sizes it has: the EC fonts have a file for every size.
TS1_SIZES = ["0500", "0600", "0700", "0800", "0900", "1000", "1095", "1200", "1440", "1728", "2074", "2488"]
TS1_PREFIXES = ["tcrm", "tcti", "tcbx", "tcbi", "tcss", "tcsi", "tcsx"]
TS1_TT_PREFIXES = ["tctt", "tcit"]
TS1_FONTS = [p + z for p in TS1_PREFIXES for z in TS1_SIZES] + \
    [p + z for p in TS1_TT_PREFIXES for z in TS1_SIZES[3:]]


def ts1_symbols():
    """The TS1 symbols LaTeX sets in a default document: the ones its kernel
    takes from TS1 and the ones UTF-8 characters stand for, as
    (name, code), sorted by name."""
    codes = {}
    pattern = re.compile(r"\\DeclareTextSymbol\{\\(\w+)\}\{TS1\}\{(\d+)\}")
    for m in pattern.finditer(open(kpsewhich("ts1enc.def")).read()):
        codes[m.group(1)] = int(m.group(2))
    wanted = set()
    for line in open(kpsewhich("latex.ltx")):
        m = re.match(r"\\DeclareTextSymbolDefault\{\\(\w+)\}\{TS1\}", line)
        if m:
            wanted.add(m.group(1))
    for m in re.finditer(r"\\DeclareUnicodeCharacter\{[0-9A-F]+\}\{\\(\w+)\}",
                         open(kpsewhich("ts1enc.dfu")).read()):
        wanted.add(m.group(1))
    return sorted((n, codes[n]) for n in wanted if n in codes)


MATH_CLASSES = {
    r"\mathord": "Ord", r"\mathalpha": "Ord", r"\mathop": "Op",
    r"\mathbin": "Bin", r"\mathrel": "Rel", r"\mathopen": "Open",
    r"\mathclose": "Close", r"\mathpunct": "Punct",
}
MATH_FAMILIES = {
    "operators": "Roman", "letters": "Letters", "symbols": "Symbols",
    "largesymbols": "Extension",
}


def kpsewhich(name):
    path = subprocess.check_output(["kpsewhich", name]).decode().strip()
    if not path:
        sys.exit("kpsewhich cannot find " + name)
    return path


def signed(word):
    return word - (1 << 32) if word >= (1 << 31) else word


class Tfm:
    """The parts of one .tfm file that measuring needs."""

    def __init__(self, name, slots=None):
        """Reads characters 0 to 127, or with `slots` only the characters of
        those codes (0 to 255), in that order and without lig/kern program."""
        self.name = name
        data = open(kpsewhich(name + ".tfm"), "rb").read()
        (lf, lh, bc, ec, nw, nh, nd, ni, nl, nk, ne, np_) = struct.unpack(">12H", data[:24])
        if lf * 4 > len(data):
            sys.exit(name + ": shorter than its header says")
        data = data[:lf * 4]
        words = [signed(w) for w in struct.unpack(">%dI" % lf, data)]
        pos = 6
        header = words[pos:pos + lh]
        pos += lh
        self.design_size = header[1]
        char_info = data[pos * 4:(pos + ec - bc + 1) * 4]
        pos += ec - bc + 1
        widths = words[pos:pos + nw]
        pos += nw
        heights = words[pos:pos + nh]
        pos += nh
        depths = words[pos:pos + nd]
        pos += nd
        italics = words[pos:pos + ni]
        pos += ni
        lig_kern = [tuple(data[(pos + i) * 4:(pos + i + 1) * 4]) for i in range(nl)]
        pos += nl
        self.kerns = words[pos:pos + nk]
        pos += nk + ne
        self.params = words[pos:pos + np_]

        if slots is not None:
            lig_kern = []
            self.kerns = []
        if lig_kern and (lig_kern[0][0] == 255 or lig_kern[-1][0] == 255):
            sys.exit(name + ": boundary characters are not supported")
        for skip, _, op, _ in lig_kern:
            if skip <= 128 and op < 128 and op != 0:
                sys.exit(name + ": only plain =: ligatures are supported")

        self.chars = []
        for code in (range(128) if slots is None else slots):
            if code < bc or code > ec:
                self.chars.append(None)
                continue
            b = char_info[(code - bc) * 4:(code - bc) * 4 + 4]
            wi, hi, di, ii, tag, rem = b[0], b[1] >> 4, b[1] & 15, b[2] >> 2, b[2] & 3, b[3]
            if wi == 0:
                self.chars.append(None)
                continue
            start = -1
            successor = rem if tag == 2 else -1
            if slots is not None:
                tag, successor = 0, -1
            if tag == 1:
                start = rem
                if lig_kern[start][0] > 128:
                    start = 256 * lig_kern[start][2] + lig_kern[start][3]
            self.chars.append((wi, hi, di, ii, start, successor))
        self.lig_kern = lig_kern
        # Each kind of dimension as the characters kept use it, after a 0 at
        # index 0: as in TFM, width index 0 is a character the font lacks, so
        # a character of width 0 (\not) has a 0 of its own further on.
        self.dimensions = []
        for kind, values in enumerate((widths, heights, depths, italics)):
            used = sorted({values[c[kind]] for c in self.chars if c is not None})
            table = [0] + used
            position = {v: i + 1 for i, v in enumerate(used)}
            self.dimensions.append(table)
            self.chars = [None if c is None else
                          c[:kind] + (position[values[c[kind]]],) + c[kind + 1:] for c in self.chars]
            if len(table) > 256:
                sys.exit(name + ": more dimensions than a byte indexes")
        # For each left character, the right characters its program names.
        self.pairs = []
        for c in self.chars:
            mask = 0
            if c is not None and c[4] >= 0:
                i = c[4]
                while True:
                    skip, nxt, _, _ = lig_kern[i]
                    if skip <= 128:
                        mask |= 1 << nxt
                    if skip >= 128:
                        break
                    i += skip + 1
            self.pairs.append((mask & (2**64 - 1), mask >> 64))


# The files of UTF-8 characters LaTeX's default set-up loads.
DFU_FILES = ["utf8enc.dfu", "ot1enc.dfu", "omsenc.dfu", "ts1enc.dfu"]


def unicode_characters():
    """Each code point the .dfu files declare, and the LaTeX it stands for."""
    table = {}
    for f in DFU_FILES:
        text = open(kpsewhich(f)).read()
        for m in re.finditer(r"\\DeclareUnicodeCharacter\{([0-9A-F]+)\}\{(.*)\}", text):
            value = re.sub(r"\s*%.*$", "", m.group(2)).strip()
            table[int(m.group(1), 16)] = value
    return table


def refused_characters(code_points):
    """The code points pdflatex refuses in a default article: each is set in
    a box of its own, and an error between two markers names the code point
    before it. TeX stops after 100 errors, so the probe goes in parts."""
    refused = set()
    for first in range(0, len(code_points), 40):
        part = code_points[first:first + 40]
        work = tempfile.mkdtemp()
        try:
            lines = ["\\documentclass{article}", "\\begin{document}"]
            for cp in part:
                lines.append("\\message{CP%04X}\\setbox0\\hbox{%s}" % (cp, chr(cp)))
            lines.append("\\message{CPEND}\\end{document}")
            with open(os.path.join(work, "probe.tex"), "w", encoding="utf-8") as f:
                f.write("\n".join(lines) + "\n")
            subprocess.run(["pdflatex", "-interaction=nonstopmode", "probe.tex"], cwd=work,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            log = open(os.path.join(work, "probe.log"), encoding="latin-1").read()
        finally:
            shutil.rmtree(work)
        if "CPEND" not in log:
            sys.exit("pdflatex did not finish the probe of UTF-8 characters")
        parts = re.split(r"CP([0-9A-F]{4}|END)", log)
        for i in range(1, len(parts) - 1, 2):
            if parts[i] != "END" and re.search(r"^! ", parts[i + 1], re.M):
                refused.add(int(parts[i], 16))
    return refused


def latex_of(value):
    """The LaTeX a .dfu definition stands for, as the measurer reads it."""
    value = re.sub(r"\\@tabacckludge(.)", r"\\\1", value)
    return value.replace("\\nobreakspace", "~")


def write_unicode_table(path):
    table = unicode_characters()
    refused = refused_characters(sorted(table))
    out = [
        "// Generated by tools/generate_font_tables.py from LaTeX's .dfu files and",
        "// pdflatex; do not edit.",
        "// The UTF-8 characters LaTeX sets in a default document (OT1 text with",
        "// TS1 symbols), each with the LaTeX it stands for. Every other character",
        "// LaTeX refuses.",
        "#pragma once",
        "",
        "#include <string_view>",
        "",
        "namespace diagrix {",
        "",
        "// A character and the LaTeX it stands for.",
        "struct UnicodeLetter {",
        "  char32_t code_point;",
        "  std::string_view latex;",
        "};",
        "",
        "// clang-format off",
        "// The characters, by code point.",
        "inline constexpr UnicodeLetter kUnicodeLetters[] = {",
    ]
    for cp in sorted(table):
        if cp in refused:
            continue
        esc = latex_of(table[cp]).replace("\\", "\\\\").replace('"', '\\"')
        out.append('    {0x%04X, "%s"},' % (cp, esc))
    out += [
        "};",
        "// clang-format on",
        "",
        "}  // namespace diagrix",
        "",
    ]
    open(path, "w").write("\n".join(out))


def write_text_symbols(path, symbols):
    slots = {code: i for i, code in enumerate(sorted({c for _, c in symbols}))}
    out = [
        "// Generated by tools/generate_font_tables.py from LaTeX's ts1enc.def; do not edit.",
        "// The text symbols LaTeX takes from its TS1 fonts in a default document",
        "// (\\textbullet, \\textdagger, \\textdegree, \\texteuro, ...): each name's slot",
        "// in the TS1 font tables, which hold only these symbols.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "#include <string_view>",
        "",
        "namespace diagrix {",
        "",
        "// One TS1 symbol: its command name without the backslash, and its slot.",
        "struct TextSymbol {",
        "  std::string_view name;",
        "  std::uint8_t slot;",
        "};",
        "",
        "// clang-format off",
        "// The TS1 symbols, sorted by name.",
        "inline constexpr TextSymbol kTs1Symbols[] = {",
    ]
    for name, code in symbols:
        out.append('    {"%s", %d},' % (name, slots[code]))
    out += [
        "};",
        "// clang-format on",
        "",
        "}  // namespace diagrix",
        "",
    ]
    open(path, "w").write("\n".join(out))


def cxx_name(font):
    return "k" + font[0].upper() + font[1:]


def enum_name(font):
    return font[0].upper() + font[1:]


def write_header(path):
    lines = [
        "// Generated by tools/generate_font_tables.py from TeX Live's .tfm files; do not edit.",
        "// The raw metrics of every Computer Modern font the measurer uses.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "#include <span>",
        "#include <string_view>",
        "",
        "namespace diagrix {",
        "",
        "// The font files whose metrics are compiled in.",
        "enum class FontFileId : std::uint8_t {",
    ]
    lines += ["  %s," % enum_name(f) for f in FONTS + TS1_FONTS]
    lines += [
        "};",
        "",
        "// Number of FontFileId values.",
        "constexpr int kFontFileCount = %d;" % len(FONTS + TS1_FONTS),
        "",
        "// Each font file's name, by FontFileId, for tables that are worked out",
        "// from the names when the program is compiled.",
        "inline constexpr std::string_view kFontFileNames[kFontFileCount] = {",
    ]
    lines += ['    "%s",' % f for f in FONTS + TS1_FONTS]
    lines += [
        "};",
        "",
        "// One character: the indices of its width, height, depth and italic",
        "// correction in its font's tables (width 0 for a character the font lacks),",
        "// the index of its first lig/kern step (-1 without a program) and the next",
        "// larger variant of a delimiter (-1 for none).",
        "struct CharMetrics {",
        "  std::uint8_t width;",
        "  std::uint8_t height;",
        "  std::uint8_t depth;",
        "  std::uint8_t italic;",
        "  std::int16_t lig_kern_start;",
        "  std::int16_t successor;",
        "};",
        "",
        "// One lig/kern instruction: for the next character `next`, a kern",
        "// (op >= 128, kern index 256 * (op - 128) + remainder) or a ligature to",
        "// character `remainder`; skip > 127 ends the character's program.",
        "struct LigKernStep {",
        "  std::uint8_t skip;",
        "  std::uint8_t next;",
        "  std::uint8_t op;",
        "  std::uint8_t remainder;",
        "};",
        "",
        "// The right neighbours (bit n for character n) that a character's lig/kern",
        "// program names, so that most pairs need no search.",
        "struct PairMask {",
        "  std::uint64_t low;",
        "  std::uint64_t high;",
        "};",
        "",
        "// A font file's metrics: characters 0 to 127 (for a TS1 file only its",
        "// symbols, by their slot), the widths, heights, depths and italic",
        "// corrections they use as fix_words (units of the design size / 2^20),",
        "// their pairs (none without a lig/kern program), lig/kern program, kerns",
        "// and parameters (params[0] is the slant, the others are fix_words).",
        "struct FontFile {",
        "  const char* name;",
        "  std::int32_t design_size;",
        "  std::span<const CharMetrics> chars;",
        "  std::span<const std::int32_t> widths;",
        "  std::span<const std::int32_t> heights;",
        "  std::span<const std::int32_t> depths;",
        "  std::span<const std::int32_t> italics;",
        "  std::span<const PairMask> pairs;",
        "  std::span<const LigKernStep> lig_kern;",
        "  std::span<const std::int32_t> kerns;",
        "  std::span<const std::int32_t> params;",
        "};",
        "",
        "// The metrics of one font file.",
        "const FontFile& font_file(FontFileId id);",
        "",
        "}  // namespace diagrix",
        "",
    ]
    open(path, "w").write("\n".join(lines))


def write_tables(path, tfms):
    out = [
        "// Generated by tools/generate_font_tables.py from TeX Live's .tfm files; do not edit.",
        '#include "measure/font_tables.h"',
        "",
        "namespace diagrix {",
        "namespace {",
        "",
        "// clang-format off",
    ]
    for t in tfms:
        n = cxx_name(t.name)
        count = len(t.chars)
        out.append("constexpr CharMetrics %sChars[%d] = {" % (n, count))
        cells = ["{0, 0, 0, 0, -1, -1}," if c is None else "{%d, %d, %d, %d, %d, %d}," % c
                 for c in t.chars]
        for i in range(0, count, 6):
            out.append("    %s  // %d" % (" ".join(cells[i:i + 6]), i))
        out.append("};")
        for kind, table in zip(("Widths", "Heights", "Depths", "Italics"), t.dimensions):
            out.append("constexpr std::int32_t %s%s[] = {" % (n, kind))
            for i in range(0, len(table), 8):
                out.append("    " + " ".join("%d," % v for v in table[i:i + 8]))
            out.append("};")
        # A file without a lig/kern program (the TS1 symbols) needs no pairs.
        if t.lig_kern:
            out.append("constexpr PairMask %sPairs[%d] = {" % (n, count))
            pairs = ["{0x%xu, 0x%xu}," % p for p in t.pairs]
            for i in range(0, count, 8):
                out.append("    " + " ".join(pairs[i:i + 8]))
            out.append("};")
        if t.lig_kern:
            out.append("constexpr LigKernStep %sLigKern[] = {" % n)
            for i in range(0, len(t.lig_kern), 4):
                out.append("    " + " ".join("{%d, %d, %d, %d}," % s for s in t.lig_kern[i:i + 4]))
            out.append("};")
        if t.kerns:
            out.append("constexpr std::int32_t %sKerns[] = {" % n)
            for i in range(0, len(t.kerns), 6):
                out.append("    " + " ".join("%d," % k for k in t.kerns[i:i + 6]))
            out.append("};")
        out.append("constexpr std::int32_t %sParams[] = {" % n)
        for i in range(0, len(t.params), 6):
            out.append("    " + " ".join("%d," % k for k in t.params[i:i + 6]))
        out.append("};")
        out.append("")
    out.append("constexpr FontFile kFontFiles[] = {")
    for t in tfms:
        n = cxx_name(t.name)
        lk = "%sLigKern" % n if t.lig_kern else "{}"
        kn = "%sKerns" % n if t.kerns else "{}"
        pairs = "%sPairs" % n if t.lig_kern else "{}"
        out.append('    {"%s", %d, %sChars, %sWidths, %sHeights, %sDepths, %sItalics, %s, %s, %s, %sParams},'
                   % (t.name, t.design_size, n, n, n, n, n, pairs, lk, kn, n))
    out += [
        "};",
        "// clang-format on",
        "",
        "}  // namespace",
        "",
        "const FontFile& font_file(FontFileId id) { return kFontFiles[static_cast<int>(id)]; }",
        "",
        "}  // namespace diagrix",
        "",
    ]
    open(path, "w").write("\n".join(out))


def math_symbols():
    """LaTeX's \\DeclareMathSymbol and \\DeclareMathDelimiter lines (small variant)."""
    text = open(kpsewhich("fontmath.ltx")).read()
    text = text.replace(r"\expandafter\DeclareMathDelimiter\@backslashchar", r"\DeclareMathDelimiter{\backslash}")
    pattern = re.compile(r"\\DeclareMath(Symbol|Delimiter)\{(\\?[^{}]+|\\[{}])\}\s*\{(\\\w+)\}\s*\{(\w+)\}\{([^{}]+)\}")
    table = {}
    for m in pattern.finditer(text):
        _, name, cls, fam, code = m.groups()
        code = code.strip()
        if code.startswith('"'):
            value = int(code[1:], 16)
        elif code.startswith("`"):
            value = ord(code[1])
        else:
            value = int(code)
        if cls not in MATH_CLASSES or fam not in MATH_FAMILIES:
            continue
        # A symbol declared after a delimiter of the same name wins, as in LaTeX.
        table[name] = (MATH_CLASSES[cls], MATH_FAMILIES[fam], value)
    return table


def math_delimiters():
    """LaTeX's \\DeclareMathDelimiter lines: small and large variants."""
    text = open(kpsewhich("fontmath.ltx")).read()
    text = text.replace(r"\expandafter\DeclareMathDelimiter\@backslashchar", r"\DeclareMathDelimiter{\backslash}")
    pattern = re.compile(r"\\DeclareMathDelimiter\{(\\?[^{}]+|\\[{}])\}\s*\{(\\\w+)\}\s*\{(\w+)\}\{\"([0-9A-F]+)\}\s*\{(\w+)\}\{\"([0-9A-F]+)\}")
    table = {}
    for m in pattern.finditer(text):
        name, _, small_fam, small, large_fam, large = m.groups()
        if small_fam not in MATH_FAMILIES or large_fam != "largesymbols":
            continue
        table[name] = (MATH_FAMILIES[small_fam], int(small, 16), int(large, 16))
    return table


def write_math_symbols(path):
    table = math_symbols()
    chars = {k: v for k, v in table.items() if not k.startswith("\\")}
    macros = {k[1:]: v for k, v in table.items() if k.startswith("\\") and len(k) > 1}
    out = [
        "// Generated by tools/generate_font_tables.py from LaTeX's fontmath.ltx; do not edit.",
        '#include "measure/math_symbol_table.h"',
        "",
        "namespace diagrix {",
        "namespace {",
        "",
        "// clang-format off",
        "// Characters with a math code of their own, by character.",
        "constexpr MathSymbol kMathChars[] = {",
    ]
    for k in sorted(chars):
        c, f, v = chars[k]
        esc = k.replace("\\", "\\\\").replace('"', '\\"')
        out.append('    {"%s", MathClass::%s, MathFamily::%s, %d},' % (esc, c, f, v))
    out.append("};")
    out.append("")
    out.append("// Symbol macros, sorted by name.")
    out.append("constexpr MathSymbol kMathMacros[] = {")
    for k in sorted(macros):
        c, f, v = macros[k]
        esc = k.replace("\\", "\\\\")
        out.append('    {"%s", MathClass::%s, MathFamily::%s, %d},' % (esc, c, f, v))
    out.append("};")
    out.append("")
    out.append("// Delimiters, by character or macro name (with its backslash): small")
    out.append("// variant and cmex variant.")
    out.append("constexpr MathDelimiter kMathDelimiters[] = {")
    for k, (f, small, large) in sorted(math_delimiters().items()):
        esc = k.replace("\\", "\\\\")
        out.append('    {"%s", MathFamily::%s, %d, %d},' % (esc, f, small, large))
    out += [
        "};",
        "// clang-format on",
        "",
        "}  // namespace",
        "",
        "std::span<const MathSymbol> math_char_symbols() { return kMathChars; }",
        "",
        "std::span<const MathDelimiter> math_delimiters() { return kMathDelimiters; }",
        "",
        "std::span<const MathSymbol> math_macro_symbols() { return kMathMacros; }",
        "",
        "}  // namespace diagrix",
        "",
    ]
    open(path, "w").write("\n".join(out))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    target = os.path.join(root, "src", "measure")
    os.makedirs(target, exist_ok=True)
    symbols = ts1_symbols()
    slots = sorted({c for _, c in symbols})
    tfms = [Tfm(f) for f in FONTS] + [Tfm(f, slots) for f in TS1_FONTS]
    write_header(os.path.join(target, "font_tables.h"))
    write_tables(os.path.join(target, "font_tables.cc"), tfms)
    write_math_symbols(os.path.join(target, "math_symbol_table.cc"))
    write_text_symbols(os.path.join(target, "text_symbol_table.h"), symbols)
    write_unicode_table(os.path.join(target, "unicode_table.h"))
    outputs = [os.path.join(target, n) for n in
               ("font_tables.h", "font_tables.cc", "math_symbol_table.cc", "text_symbol_table.h",
                "unicode_table.h")]
    if shutil.which("clang-format"):
        subprocess.check_call(["clang-format", "-i"] + outputs)


if __name__ == "__main__":
    main()
