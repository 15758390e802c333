// The realistic 20-command block the benchmarks repeat: 8 nodes (Box, Oval,
// Tilt, Text twice each, some sized, with one or two text lines), 2 Choice
// with two labels each, 7 segments (three with *), a Tag/ToTag pair and a
// Scale.
#pragma once

namespace diagrix_bench {

// One line per command; node text lines follow their command.
inline constexpr const char* kBlock[20] = {
    "Box\n  Start here\n",
    "Down 1\n",
    "Oval 5 2\n  Oval text\n",
    "Choice yes no . . 6 4\n  decide?\n",
    "Tag\n",
    "Right 2 *\n",
    "Tilt\n  slanted\n  two lines\n",
    "ToTag\n",
    "Down 1 *\n",
    "Text 4 2\n  plain text\n",
    "Scale 1.5 1\n",
    "Box\n  scaled box\n",
    "Left 1\n",
    "Choice . . left right\n  again?\n",
    "Up 1\n",
    "Oval\n  top\n",
    "Right 3 *\n",
    "Tilt 5 2\n  tilt\n",
    "Down 2\n",
    "Text\n  end text\n  second line\n",
};

}  // namespace diagrix_bench
