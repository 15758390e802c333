// Writes a benchmark description of N commands to standard output: by
// default the 20-command block of block.h repeated, or one of the other
// workloads of workloads.h.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "workloads.h"

int main(int argc, char** argv) {
  diagrix_bench::Workload workload = diagrix_bench::Workload::Block;
  int arg = 1;
  if (argc == 3) {
    if (!diagrix_bench::workload_named(argv[1], workload)) {
      std::fprintf(stderr, "diagrix_generate: unknown workload '%s' (block, decisions, text)\n",
                   argv[1]);
      return 2;
    }
    arg = 2;
  } else if (argc != 2) {
    std::fprintf(stderr, "usage: diagrix_generate [block|decisions|text] N\n");
    return 2;
  }
  long n = std::strtol(argv[arg], nullptr, 10);
  std::string chunk;
  for (long done = 0; done < n; done += 4096) {
    chunk.clear();
    diagrix_bench::append_commands(workload, done, std::min(4096L, n - done), chunk);
    if (std::fwrite(chunk.data(), 1, chunk.size(), stdout) != chunk.size()) return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
