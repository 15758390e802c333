// Writes a description of N commands to standard output by repeating one
// realistic 20-command block: 8 nodes, 2 decisions with two labels each,
// 7 segments, a Tag/ToTag pair and a Scale.
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One line per command; node text lines follow their command.
const char* const kBlock[20] = {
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: diagrix_generate N\n");
    return 2;
  }
  long n = std::strtol(argv[1], nullptr, 10);
  for (long i = 0; i < n; ++i) std::fputs(kBlock[i % 20], stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
