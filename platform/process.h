// process.h - starts an outside program as a child process and waits for it.
//
// The engine runs a few outside programs (the seasonal adjustment programs)
// and waits for each while the user-interface thread keeps pumping its
// messages, so the window stays live and the break key can stop the run.
// `runProcess` carries one such run from start to reaped end:
//
// - the child is started from an argument vector, never through a shell, so
//   no character of a name or an argument is interpreted;
// - it runs in a working folder, with its standard input read from a file
//   and its standard output and error written to a file (each /dev/null
//   when not given), in a process group of its own;
// - the caller's thread waits in slices of 250 ms; after each slice in
//   which the child did not end the pump callback runs, and when it answers
//   false (the user broke the run) the child's whole process group is
//   killed and reaped; a time limit, when given, ends the run the same way;
// - every outcome is reported, a failed start included; nothing is raised,
//   and no child is ever left behind unreaped.
//
// Names (program, folder, files) are engine text: bytes in the Windows-1252
// code page, converted at the system call as platform/files does. The
// program name is used as given: it is a path, not looked up on PATH.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ProcessSpec {
    std::string program;                 // path of the program file
    std::vector<std::string> arguments;  // the arguments after the program name
    std::string workingFolder;           // empty: the caller's current folder
    std::string stdinFile;               // empty: /dev/null
    std::string stdoutFile;              // empty: /dev/null; created or replaced; stderr too
    std::string argument0;               // the program's own name (argv[0]); empty: program
};

enum class ProcessOutcome {
    Exited,       // the program ended by itself; `exitCode` holds its status
    Signalled,    // the program was ended by a signal it did not ask for
    StartFailed,  // the program could not be started; `systemError` says why
    Stopped,      // the pump answered false; the program was killed
    TimedOut,     // the time limit passed; the program was killed
};

struct ProcessResult {
    ProcessOutcome outcome = ProcessOutcome::StartFailed;
    int exitCode = 0;     // exit status when Exited, signal number when Signalled
    int systemError = 0;  // errno of a failed start (ENOENT, EACCES ...)
};

// Slice of the wait between two calls of the pump.
constexpr std::int64_t ProcessWaitSliceMs = 250;

// Runs the program and waits for it to end. `pump` is called after every
// slice of the wait in which the child did not end; returning false stops
// the run. An empty pump never stops it. `timeLimitMs` of 0 or less: no
// limit.
ProcessResult runProcess(const ProcessSpec& spec, const std::function<bool()>& pump,
                         std::int64_t timeLimitMs = 0);

// A short English text for an outcome, for logs and internal messages.
const char* processOutcomeText(ProcessOutcome outcome);

} // namespace platform
