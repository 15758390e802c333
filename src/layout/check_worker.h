// The node checks of a long chart, run on a thread of their own: text
// bounds, measures and the overlap index cost as much as drawing the text,
// and nothing the conversion draws waits for them. The conversion hands
// over its steps (a node's text begins, a row, a drawn node) in blocks of
// records, and its own messages in between, so every message keeps its
// place among the checks' warnings.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "base/background_writes.h"
#include "base/output_buffer.h"
#include "layout/node_checks.h"

namespace diagrix {

// Runs node checks on a thread of its own, in the order they are handed
// over, writing their warnings and the messages passed to it to one buffer.
class CheckWorker {
 public:
  // Takes over `checks` (between two nodes) and starts the thread; null,
  // with `checks` as it was, when no thread can be started. Until it is
  // finished, only the thread writes to `messages`.
  static std::unique_ptr<CheckWorker> start(NodeChecks& checks, OutputBuffer& messages);

  // Holds `checks` and their messages' buffer; the thread comes from start.
  CheckWorker(NodeChecks&& checks, OutputBuffer& messages);
  CheckWorker(const CheckWorker&) = delete;
  CheckWorker& operator=(const CheckWorker&) = delete;
  // Waits for the checks handed over and ends the thread.
  ~CheckWorker();

  // A new node's text begins.
  void start_text();
  // One row of the node's text, as prefix, line and suffix.
  void add_row(std::string_view prefix, std::string_view line, std::string_view suffix);
  // The node is drawn: check it.
  void check(const DrawnNode& node);
  // Messages the conversion wrote since its last step.
  void pass_messages(std::string_view text);
  // The steps handed over so far hold everything up to the end of a
  // command during which the write of block `count` of `writes` began: if
  // that write fails, the checks stop here, and no later step, check or
  // message takes effect.
  void stop_if_write_fails(BackgroundWrites& writes, std::uint64_t count);
  // Waits until every step handed over is done.
  void finish();

  // Bytes of records handed over at a time.
  static constexpr std::size_t kBlockBytes = 1 << 16;

 private:
  // The thread's loop: runs each block handed over until told to stop.
  void run();
  // Runs the records of one block.
  void run_block(const char* data, std::size_t n);
  // Room for a record of `n` bytes in the block being filled.
  char* record(std::size_t n);
  // Hands the block being filled over, once the thread has taken the last.
  void hand_over();

  // The thread's: the checks and where their messages go, and whether a
  // failed write stopped them.
  NodeChecks checks_;
  OutputBuffer& messages_;
  bool stopped_ = false;
  // The conversion's: the block being filled, on a cache line of its own,
  // so the thread's work never takes it away from the conversion.
  alignas(64) std::unique_ptr<char[]> filling_;
  std::size_t filling_len_ = 0;
  // Shared under the mutex: the block handed over.
  alignas(64) std::unique_ptr<char[]> handed_;
  std::size_t handed_len_ = 0;
  // Set while the handed block waits for the thread or is being run.
  bool handed_full_ = false;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace diagrix
