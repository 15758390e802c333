#include "layout/pending_joins.h"

namespace diagrix {

namespace {

// Records whose memory is kept once none waits.
constexpr std::size_t kKeptPendingJoins = 1024;

}  // namespace

void add_pending_join(PendingJoins& joins, std::string_view name, const PendingJoin& join) {
  const auto index = static_cast<std::uint32_t>(joins.records.size());
  joins.records.push_back(join);
  joins.records.back().next = kNoPendingJoin;
  ++joins.waiting;
  auto found = joins.names.find(name);
  if (found == joins.names.end()) {
    joins.names.emplace(std::string(name), PendingChain{index, index});
    return;
  }
  joins.records[found->second.last].next = index;
  found->second.last = index;
}

std::uint32_t take_pending_chain(PendingJoins& joins, std::string_view name) {
  if (joins.names.empty()) return kNoPendingJoin;
  auto found = joins.names.find(name);
  if (found == joins.names.end()) return kNoPendingJoin;
  const std::uint32_t first = found->second.first;
  joins.names.erase(found);
  return first;
}

void finish_pending(PendingJoins& joins, std::size_t count) {
  joins.waiting -= count;
  if (joins.waiting != 0) return;
  // A few records keep their memory for the next ones; many give it back.
  if (joins.records.capacity() > kKeptPendingJoins) {
    std::vector<PendingJoin>().swap(joins.records);
  } else {
    joins.records.clear();
  }
}

}  // namespace diagrix
