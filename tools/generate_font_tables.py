#!/usr/bin/env python3
"""Writes src/measure/font_tables.{h,cc} and src/measure/math_symbol_table.cc.

Run by hand from the repository root when the font set changes:

    python3 tools/generate_font_tables.py

It reads the Computer Modern .tfm files that TeX Live installs (found with
kpsewhich) and LaTeX's fontmath.ltx, and writes C++ tables that hold each
font's raw fix_word metrics (character widths, heights, depths, italic
corrections, the lig/kern program, the kerns and the font parameters) and
LaTeX's math symbol declarations. The program scales the fix_words itself at
run time, with TeX's own integer arithmetic, so it needs no TeX installation.
"""

import os
import re
import shutil
import struct
import subprocess
import sys

# Every font LaTeX loads for text and inline math at the sizes of \\tiny to
# \\Huge in 10, 11 and 12pt documents (5, 6, 7, 8, 9, 10, 10.95, 12, 14.4,
# 17.28, 20.74 and 24.88pt), as ot1cmr.fd, ot1cmss.fd, ot1cmtt.fd, omlcmm.fd,
# omscmsy.fd and omxcmex.fd pick the file for each size, with the script sizes
# of fontmath.ltx's \\DeclareMathSizes. The first 23 keep the numbers they had.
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

    def __init__(self, name):
        self.name = name
        data = open(kpsewhich(name + ".tfm"), "rb").read()
        (lf, lh, bc, ec, nw, nh, nd, ni, nl, nk, ne, np_) = struct.unpack(">12H", data[:24])
        if lf * 4 != len(data):
            sys.exit(name + ": length does not match the header")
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

        if lig_kern and (lig_kern[0][0] == 255 or lig_kern[-1][0] == 255):
            sys.exit(name + ": boundary characters are not supported")
        for skip, _, op, _ in lig_kern:
            if skip <= 128 and op < 128 and op != 0:
                sys.exit(name + ": only plain =: ligatures are supported")

        self.chars = []
        for code in range(128):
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
            if tag == 1:
                start = rem
                if lig_kern[start][0] > 128:
                    start = 256 * lig_kern[start][2] + lig_kern[start][3]
            self.chars.append((widths[wi], heights[hi], depths[di], italics[ii], start, successor))
        self.lig_kern = lig_kern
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
        "",
        "namespace diagrix {",
        "",
        "// The font files whose metrics are compiled in.",
        "enum class FontFileId : std::uint8_t {",
    ]
    lines += ["  %s," % enum_name(f) for f in FONTS]
    lines += [
        "};",
        "",
        "// Number of FontFileId values.",
        "constexpr int kFontFileCount = %d;" % len(FONTS),
        "",
        "// One character's dimensions as fix_words (units of the design size / 2^20),",
        "// the index of its first lig/kern step (-1 without a program) and the next",
        "// larger variant of a delimiter (-1 for none).",
        "struct CharMetrics {",
        "  std::int32_t width;",
        "  std::int32_t height;",
        "  std::int32_t depth;",
        "  std::int32_t italic;",
        "  std::int16_t lig_kern_start;",
        "  std::int16_t successor;",
        "  bool exists;",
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
        "// A font file's metrics: characters 0 to 127, lig/kern program, kerns and",
        "// parameters (params[0] is the slant, the others are fix_words).",
        "struct FontFile {",
        "  const char* name;",
        "  std::int32_t design_size;",
        "  std::span<const CharMetrics> chars;",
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
        out.append("constexpr CharMetrics %sChars[128] = {" % n)
        cells = ["{0, 0, 0, 0, -1, -1, false}," if c is None else "{%d, %d, %d, %d, %d, %d, true}," % c
                 for c in t.chars]
        for i in range(0, 128, 4):
            out.append("    %s  // %d" % (" ".join(cells[i:i + 4]), i))
        out.append("};")
        out.append("constexpr PairMask %sPairs[128] = {" % n)
        pairs = ["{0x%xu, 0x%xu}," % p for p in t.pairs]
        for i in range(0, 128, 8):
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
        out.append('    {"%s", %d, %sChars, %sPairs, %s, %s, %sParams},' % (t.name, t.design_size, n, n, lk, kn, n))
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
    tfms = [Tfm(f) for f in FONTS]
    write_header(os.path.join(target, "font_tables.h"))
    write_tables(os.path.join(target, "font_tables.cc"), tfms)
    write_math_symbols(os.path.join(target, "math_symbol_table.cc"))
    outputs = [os.path.join(target, n) for n in ("font_tables.h", "font_tables.cc", "math_symbol_table.cc")]
    if shutil.which("clang-format"):
        subprocess.check_call(["clang-format", "-i"] + outputs)


if __name__ == "__main__":
    main()
