// Runs a command a number of times one after another and prints what the
// runs cost together, as the kernel counted it for the children:
//   WALL_US USER_US SYS_US PEAK_RSS_KB
// the wall time and the user and system CPU time in microseconds, summed
// over the runs (the CPU time counts every thread of each child), and the
// largest peak resident set size of any run. Spawned from this small
// program, a child's peak is its own (a child forked from a large shell
// would start from the shell's).
//   timed_runs [--runs N] [--sync] [--stdout FILE] -- COMMAND [ARG]...
// --stdout sends each run's standard output to FILE, emptied first, as a
// shell's `>` does; standard error goes to /dev/null. --sync writes the page
// cache back before each run, untimed, so no run finds the disk still
// writing back the one before. Exits 1, naming the command, when a run does
// not exit with status 0, and 2 on a usage error.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

// What one or more runs cost.
struct Cost {
  long long wall_us = 0;
  long long user_us = 0;
  long long sys_us = 0;
  long peak_rss_kb = 0;
};

// The command line, read.
struct Options {
  long runs = 1;
  bool sync_first = false;
  const char* stdout_file = nullptr;
  char** command = nullptr;
};

// Microseconds on the monotonic clock.
long long now_us() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Microseconds in a timeval.
long long micros(const timeval& t) {
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec;
}

// Prints the usage and returns the usage error's status.
int usage() {
  std::fprintf(stderr,
               "usage: timed_runs [--runs N] [--sync] [--stdout FILE] -- COMMAND [ARG]...\n");
  return 2;
}

// Reads the options into `options`; false on a usage error.
bool read_options(int argc, char** argv, Options& options) {
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      char* end = nullptr;
      options.runs = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || options.runs < 1) return false;
    } else if (std::strcmp(argv[i], "--sync") == 0) {
      options.sync_first = true;
    } else if (std::strcmp(argv[i], "--stdout") == 0 && i + 1 < argc) {
      options.stdout_file = argv[++i];
    } else {
      return false;
    }
  }
  if (i + 1 >= argc) return false;
  options.command = argv + i + 1;
  return true;
}

// Spawns the command once and waits for it, adding its cost to `total`;
// false when it could not be started or did not exit with status 0.
bool run_once(const Options& options, Cost& total) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (options.stdout_file != nullptr) {
    posix_spawn_file_actions_addopen(&actions, 1, options.stdout_file, O_WRONLY | O_CREAT | O_TRUNC,
                                     0666);
  }
  const long long start = now_us();
  pid_t pid = 0;
  const int error =
      posix_spawnp(&pid, options.command[0], &actions, nullptr, options.command, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::fprintf(stderr, "timed_runs: can't run %s: %s\n", options.command[0],
                 std::strerror(error));
    return false;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  total.wall_us += now_us() - start;
  total.user_us += micros(usage.ru_utime);
  total.sys_us += micros(usage.ru_stime);
  if (usage.ru_maxrss > total.peak_rss_kb) total.peak_rss_kb = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "timed_runs: %s ended with status %d\n", options.command[0],
                 WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!read_options(argc, argv, options)) return usage();
  Cost total;
  for (long run = 0; run < options.runs; ++run) {
    if (options.sync_first) sync();
    if (!run_once(options, total)) return 1;
  }
  std::printf("%lld %lld %lld %ld\n", total.wall_us, total.user_us, total.sys_us,
              total.peak_rss_kb);
  return 0;
}
