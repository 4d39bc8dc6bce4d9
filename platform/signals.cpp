// signals.cpp - the interrupt signal handler and its flag.
//
// The handler does only what is safe inside a signal handler: it reads and
// sets one lock-free atomic flag and, on a second untaken interrupt, restores
// the default action and raises the signal again. The file-size signal is
// simply ignored.
#include "platform/signals.h"

#include <atomic>
#include <csignal>
#include <signal.h>

namespace platform {

namespace {

std::atomic<bool> breakFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free);
bool installed = false;

extern "C" void onInterrupt(int signal) {
    if (breakFlag.exchange(true)) {
        // The first break has not been taken: the engine is not pumping.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

} // namespace

void installBreakSignalHandler() {
    if (installed) return;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGINT, &action, nullptr) == 0) installed = true;
}

void removeBreakSignalHandler() {
    if (!installed) return;
    std::signal(SIGINT, SIG_DFL);
    installed = false;
}

bool takeBreakSignal() {
    return breakFlag.exchange(false);
}

void noteBreakSignal() {
    breakFlag.store(true);
}

void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace platform
