// In-process figures: statements per second of the whole frame and picture
// writer, without file output, for each workload of workloads.h.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "driver/conversion.h"
#include "workloads.h"
#include "writers/writers.h"

namespace {

// Converts a description of range(0) commands of `workload` in `format`,
// with the body drained to /dev/null as the executable drains it to a file,
// and with the checks the executable makes with the format's defaults (on
// their own thread past the first nodes, as there).
void convert_workload(benchmark::State& state, diagrix_bench::Workload workload,
                      diagrix::OutputFormat format) {
  std::string description;
  diagrix_bench::append_commands(workload, 0, state.range(0), description);
  int null_fd = open("/dev/null", O_WRONLY);
  std::uint64_t bytes = 0;
  diagrix::ConversionOptions options;
  options.format = format;
  for (auto _ : state) {
    diagrix::OutputBuffer body(null_fd, 1 << 16);
    diagrix::OutputBuffer messages;
    auto writer = diagrix::make_writer(format, body, diagrix::writer_options(options));
    diagrix::Conversion c(*writer, messages);
    c.checks.settings = diagrix::node_check_settings(options);
    diagrix::reader_from_text(c.reader, description);
    c.reader.hashing = diagrix::needs_description_hash(format);
    diagrix::RunStatus status = diagrix::run_description(c, body);
    body.flush();
    benchmark::DoNotOptimize(status);
    bytes += body.bytes_taken();
  }
  close(null_fd);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["commands"] = static_cast<double>(state.range(0));
}

// Registers one benchmark per workload and format at four sizes.
int register_all() {
  struct Named {
    const char* name;
    diagrix_bench::Workload workload;
  };
  const Named workloads[] = {{"block", diagrix_bench::Workload::Block},
                             {"decisions", diagrix_bench::Workload::Decisions},
                             {"text", diagrix_bench::Workload::TextHeavy}};
  struct Format {
    const char* name;
    diagrix::OutputFormat format;
  };
  const Format formats[] = {{"picture", diagrix::OutputFormat::Picture},
                            {"tikz", diagrix::OutputFormat::Tikz},
                            {"svg", diagrix::OutputFormat::Svg}};
  for (const Named& w : workloads) {
    for (const Format& f : formats) {
      std::string name = std::string("Convert/") + w.name + "/" + f.name;
      benchmark::RegisterBenchmark(name.c_str(), convert_workload, w.workload, f.format)
          ->Arg(1000)
          ->Arg(10000)
          ->Arg(100000)
          ->Arg(1000000)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return 0;
}

const int registered = register_all();

}  // namespace

BENCHMARK_MAIN();
