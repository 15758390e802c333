// Google Benchmark of the core conversion: a generated description of N
// commands, read from memory, with the statements streamed to /dev/null.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "block.h"
#include "driver/conversion.h"
#include "writers/picture/picture_writer.h"

namespace {

std::string description_of(long commands) {
  std::string text;
  for (long i = 0; i < commands; ++i) text += diagrix_bench::kBlock[i % 20];
  return text;
}

void BM_Convert(benchmark::State& state) {
  std::string description = description_of(state.range(0));
  int null_fd = open("/dev/null", O_WRONLY);
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    diagrix::OutputBuffer statements(null_fd, 1 << 16);
    diagrix::OutputBuffer messages;
    diagrix::PictureWriter writer(statements, messages);
    diagrix::Conversion c(writer, messages);
    diagrix::reader_from_text(c.reader, description);
    diagrix::RunStatus status = diagrix::run_description(c, statements);
    statements.flush();
    benchmark::DoNotOptimize(status);
    bytes += statements.bytes_taken();
  }
  close(null_fd);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["commands"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_Convert)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
