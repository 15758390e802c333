#include "layout/check_worker.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <utility>

#include "base/helper_threads.h"

namespace diagrix {
namespace {

// What a record in a block holds.
enum class Step : std::uint8_t { StartText, Row, Node, Messages, WriteBegun };

// What a WriteBegun record holds after its step.
struct WriteBegun {
  BackgroundWrites* writes;
  std::uint64_t count;
};

// Bytes of a record's step and length.
constexpr std::size_t kHeadBytes = 1 + sizeof(std::uint32_t);

// Writes a record's step and the length of the bytes that follow it.
char* put_head(char* at, Step step, std::size_t n) {
  *at = static_cast<char>(step);
  const auto length = static_cast<std::uint32_t>(n);
  std::memcpy(at + 1, &length, sizeof length);
  return at + kHeadBytes;
}

// Copies `bytes` to `at` and returns the end of the copy.
char* put_bytes(char* at, std::string_view bytes) {
  if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
  return at + bytes.size();
}

}  // namespace

std::unique_ptr<CheckWorker> CheckWorker::start(NodeChecks& checks, OutputBuffer& messages) {
  auto worker = std::make_unique<CheckWorker>(std::move(checks), messages);
  try {
    worker->thread_ = std::thread(&CheckWorker::run, worker.get());
  } catch (const std::system_error&) {
    checks = std::move(worker->checks_);
    return nullptr;
  }
  return worker;
}

CheckWorker::CheckWorker(NodeChecks&& checks, OutputBuffer& messages)
    : checks_(std::move(checks)),
      messages_(messages),
      filling_(std::make_unique<char[]>(kBlockBytes)),
      handed_(std::make_unique<char[]>(kBlockBytes)) {}

CheckWorker::~CheckWorker() {
  if (!thread_.joinable()) return;
  hand_over();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void CheckWorker::run() {
  leave_signals_to_main_thread();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return handed_full_ || stopping_; });
    if (!handed_full_) return;
    // The block is the thread's until it is marked done: run unlocked.
    lock.unlock();
    run_block(handed_.get(), handed_len_);
    lock.lock();
    handed_full_ = false;
    changed_.notify_all();
  }
}

void CheckWorker::run_block(const char* data, std::size_t n) {
  const char* const end = data + n;
  for (const char* p = data; p != end && !stopped_;) {
    const auto step = static_cast<Step>(*p);
    if (step == Step::WriteBegun) {
      WriteBegun begun;
      std::memcpy(&begun, p + 1, sizeof begun);
      stopped_ = begun.writes->wait_for(begun.count) != 0;
      p += 1 + sizeof begun;
      continue;
    }
    if (step == Step::StartText) {
      start_node_text(checks_);
      ++p;
      continue;
    }
    if (step == Step::Node) {
      DrawnNode node;
      std::memcpy(&node, p + 1, sizeof node);
      check_drawn_node(checks_, node, messages_);
      p += 1 + sizeof node;
      continue;
    }
    std::uint32_t length;
    std::memcpy(&length, p + 1, sizeof length);
    const std::string_view bytes(p + kHeadBytes, length);
    if (step == Step::Row) {
      add_node_row(checks_, {}, bytes, {});
    } else {
      messages_.write(bytes);
    }
    p += kHeadBytes + length;
  }
}

char* CheckWorker::record(std::size_t n) {
  if (kBlockBytes - filling_len_ < n) hand_over();
  char* at = filling_.get() + filling_len_;
  filling_len_ += n;
  return at;
}

void CheckWorker::hand_over() {
  if (filling_len_ == 0) return;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !handed_full_; });
    std::swap(filling_, handed_);
    handed_len_ = filling_len_;
    handed_full_ = true;
  }
  changed_.notify_all();
  filling_len_ = 0;
}

void CheckWorker::finish() {
  hand_over();
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !handed_full_; });
}

void CheckWorker::start_text() {
  *record(1) = static_cast<char>(Step::StartText);
}

void CheckWorker::add_row(std::string_view prefix, std::string_view line, std::string_view suffix) {
  const std::size_t n = prefix.size() + line.size() + suffix.size();
  if (kHeadBytes + n > kBlockBytes) {
    // A row longer than a block is added here, once the thread is idle
    // (it is waiting for the next block and touches nothing).
    finish();
    if (!stopped_) add_node_row(checks_, prefix, line, suffix);
    return;
  }
  char* at = put_head(record(kHeadBytes + n), Step::Row, n);
  put_bytes(put_bytes(put_bytes(at, prefix), line), suffix);
}

void CheckWorker::check(const DrawnNode& node) {
  char* at = record(1 + sizeof node);
  *at = static_cast<char>(Step::Node);
  std::memcpy(at + 1, &node, sizeof node);
}

void CheckWorker::stop_if_write_fails(BackgroundWrites& writes, std::uint64_t count) {
  const WriteBegun begun{&writes, count};
  char* at = record(1 + sizeof begun);
  *at = static_cast<char>(Step::WriteBegun);
  std::memcpy(at + 1, &begun, sizeof begun);
}

void CheckWorker::pass_messages(std::string_view text) {
  // Long messages go over a block's worth at a time.
  while (!text.empty()) {
    const std::size_t n = std::min(text.size(), kBlockBytes - kHeadBytes);
    put_bytes(put_head(record(kHeadBytes + n), Step::Messages, n), text.substr(0, n));
    text.remove_prefix(n);
  }
}

}  // namespace diagrix
