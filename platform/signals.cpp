// signals.cpp - the interrupt signal handler and its flag.
//
// The handlers do only what is safe inside a signal handler: they read and
// set lock-free atomic flags and, on a second untaken interrupt or request
// to end, restore the default action and raise the signal again. The
// file-size signal is simply ignored.
#include "platform/signals.h"

#include <atomic>
#include <csignal>
#include <signal.h>

namespace platform {

namespace {

std::atomic<bool> breakFlag{false};
std::atomic<bool> terminateFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free);
bool installed = false;

extern "C" void onInterrupt(int signal) {
    if (breakFlag.exchange(true)) {
        // The first break has not been taken: the engine is not pumping.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

extern "C" void onTerminate(int signal) {
    if (terminateFlag.exchange(true)) {
        // A second request while the first is still being served.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    breakFlag.store(true);
}

bool installOne(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(signal, &action, nullptr) == 0;
}

} // namespace

void installBreakSignalHandler() {
    if (installed) return;
    installed = installOne(SIGINT, onInterrupt) && installOne(SIGTERM, onTerminate);
}

void removeBreakSignalHandler() {
    if (!installed) return;
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    installed = false;
}

bool takeBreakSignal() {
    // A request to end stays a break at every poll, so nothing after the
    // first break (an error that RUN(V, N) lets pass) goes on with the run.
    const bool taken = breakFlag.exchange(false);
    return taken || terminateFlag.load();
}

bool terminationRequested() {
    return terminateFlag.load();
}

void endAsTerminated() {
    if (!terminateFlag.load()) return;
    std::signal(SIGTERM, SIG_DFL);
    std::raise(SIGTERM);
}

void noteBreakSignal() {
    breakFlag.store(true);
}

void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace platform
