// Writes a description of N commands to standard output by repeating one
// realistic 20-command block: 8 nodes, 2 decisions with two labels each,
// 7 segments, a Tag/ToTag pair and a Scale.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "block.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: diagrix_generate N\n");
    return 2;
  }
  long n = std::strtol(argv[1], nullptr, 10);
  for (long i = 0; i < n; ++i) std::fputs(diagrix_bench::kBlock[i % 20], stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
