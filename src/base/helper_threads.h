// What every helper thread of a conversion starts with.
#pragma once

#include <pthread.h>
#include <signal.h>

namespace diagrix {

// Blocks every signal on the calling thread, so that they reach the main
// thread, whose handlers remove the output's temporary file.
inline void leave_signals_to_main_thread() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

}  // namespace diagrix
