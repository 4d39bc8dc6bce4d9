// fpe.cpp - the floating-point trap signal and a guard to recover from it.
//
// The signal is caught with sigaction (SA_SIGINFO, so the subcode arrives);
// the handler stays installed after each signal. A guard is a sigsetjmp
// point per thread that the signal handler jumps back to after a trap.
#include "platform/fpe.h"

#include <csetjmp>
#include <csignal>

namespace platform {

namespace {

FpeHandler engineHandler = nullptr;
thread_local sigjmp_buf* activeGuard = nullptr;

int subcodeOf(const siginfo_t* info) {
    if (!info || info->si_code <= 0) return FpeExplicit;
    switch (info->si_code) {
    case FPE_INTDIV:
        return FpeIntDivideByZero;
    case FPE_INTOVF:
        return FpeIntOverflow;
    case FPE_FLTDIV:
        return FpeFloatDivideByZero;
    case FPE_FLTOVF:
        return FpeFloatOverflow;
    case FPE_FLTUND:
        return FpeFloatUnderflow;
    case FPE_FLTRES:
        return FpeFloatInexact;
    case FPE_FLTINV:
        return FpeFloatInvalid;
    case FPE_FLTSUB:
        return FpeFloatSubscript;
    default:
        return FpeOther;
    }
}

void onSignal(int signalNumber, siginfo_t* info, void*) {
    if (engineHandler) engineHandler(signalNumber, subcodeOf(info));
    bool fromTrap = info && info->si_code > 0;
    if (!fromTrap) return;
    if (activeGuard) siglongjmp(*activeGuard, 1);
    // Returning would execute the faulting instruction again and trap for
    // ever: let the default action end the process instead.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

} // namespace

int floatingPointSignal() {
    return SIGFPE;
}

bool installFpeHandler(FpeHandler handler) {
    engineHandler = handler;
    struct sigaction action {};
    action.sa_sigaction = &onSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGFPE, &action, nullptr) == 0;
}

bool runFpeGuarded(void (*body)(void* context), void* context) {
    sigjmp_buf guard;
    sigjmp_buf* outer = activeGuard;
    if (sigsetjmp(guard, 1) != 0) {
        activeGuard = outer;
        return false;
    }
    activeGuard = &guard;
    body(context);
    activeGuard = outer;
    return true;
}

} // namespace platform
