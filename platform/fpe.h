// fpe.h - the floating-point trap signal and a guard to recover from it.
//
// The engine installs one handler for the floating-point signal; this layer
// receives the signal, turns the system's trap subcode into an FpeSubcode
// and calls the handler. The engine never enables floating-point traps, so
// in practice the signal comes from an integer division by zero or from an
// explicit raise. A trap raised by an instruction cannot be resumed:
// returning would run the instruction again. Work that may trap runs inside
// runFpeGuarded, which returns false when a trap ended it; a trap outside a
// guard ends the process with the signal's default action instead of
// looping.
#pragma once

namespace platform {

enum FpeSubcode : int {
    FpeIntDivideByZero = 1,
    FpeIntOverflow,
    FpeFloatDivideByZero,
    FpeFloatOverflow,
    FpeFloatUnderflow,
    FpeFloatInexact,
    FpeFloatInvalid,
    FpeFloatSubscript,
    FpeStackFault, // not reported separately by this system (it reads as invalid)
    FpeDenormal,   // likewise
    FpeExplicit,   // the signal was sent by raise or kill, not by a trap
    FpeOther,
};

// The handler receives the signal number and the subcode.
using FpeHandler = void (*)(int signalNumber, int subcode);

// The number of the floating-point signal.
int floatingPointSignal();

// Installs the handler for the floating-point signal (again); true on success.
bool installFpeHandler(FpeHandler handler);

// Runs body(context); false when a floating-point trap ended it. Objects
// made inside the body by then are not destroyed, so a guard wraps whole
// commands, not inner loops.
bool runFpeGuarded(void (*body)(void* context), void* context);

} // namespace platform
