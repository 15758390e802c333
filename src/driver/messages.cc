#include "driver/messages.h"

#include <unistd.h>

#include <cstring>

namespace diagrix {

Messages::Messages(bool keep) : keep_(keep), to_stderr_(STDERR_FILENO, 1 << 12) {}

void Messages::flush() {
  if (keep_) {
    std::string_view text = kept_.text();
    to_stderr_.write(text.substr(sent_));
    sent_ = text.size();
  }
  to_stderr_.flush();
}

int report_failure(Messages& messages, std::initializer_list<std::string_view> words, int err) {
  OutputBuffer& out = messages.buffer();
  for (std::string_view word : words) out.write(word);
  if (err != 0) {
    out.write(": ");
    out.write(std::strerror(err));
  }
  out.put('\n');
  messages.flush();
  return 1;
}

int report_refusal(Messages& messages, std::string_view name) {
  return report_failure(
      messages,
      {"diagrix error : ", name, " was not written by diagrix; not replaced (use --force)"}, 0);
}

}  // namespace diagrix
