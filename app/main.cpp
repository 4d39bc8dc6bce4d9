// main.cpp - the quarix executable.
//
// `quarix -b FILE [args]` runs the program FILE without a display: the
// engine starts with the headless window layer, which prints every message
// box, status-line text and error message on standard output, one a line, in
// the order they occur. The program runs as RUN runs one (compiled with the
// block checks, then run; command/program_runner.h), and the words after
// FILE, upper-cased as RUN reads its line, become %0, %1 and so on. The
// exit status is 0 when no error stopped the run, 1 when one did, and 2 when
// FILE cannot be read or there is no data folder (the message then goes to
// standard error). FILE may be a pipe (/dev/stdin, a shell's <(...)): it is
// read to its end. The interrupt signal (Ctrl-C) breaks the run as the
// user break does; EXIT ends it at once with status 0. A printed graph is
// drawn on a recorded page; when QUARIX_PRINT_FILE names a file (the print
// settings of a run without printers), each page is appended to it as text,
// one line a drawing call.
//
// Without -b, `quarix [FILE [args]]` is the desktop program (app/desktop.h):
// the frame opens, and FILE is opened (a workfile) or run (a program). A
// build without Qt says how to run headless and ends with status 2.
#include "command/command_dispatch.h"
#include "command/line_runner.h"
#include "command/program_runner.h"
#include "command/startup.h"
#include "core/engine_services.h"
#include "platform/signals.h"
#include "ui/ui.h"
#ifdef QUARIX_HAVE_DESKTOP
#include "app/desktop.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// EXIT in a run without a frame: what was printed stays printed.
[[noreturn]] void exitProcess(int code) {
    releaseRunningHandlers();
    shutdownEngine();
    std::cout.flush();
    std::fflush(stdout);
    std::exit(code);
}

} // namespace

int main(int argc, char** argv) {
#ifdef QUARIX_HAVE_DESKTOP
    if (argc < 2 || std::strcmp(argv[1], "-b") != 0) return runDesktop(argc, argv);
#endif
    if (argc < 3 || std::strcmp(argv[1], "-b") != 0) {
        std::fprintf(stderr, "usage: quarix -b program.prg [args...]\n");
        return 2;
    }
    std::string problem;
    if (!startEngine(argv[0], &problem)) {
        std::fprintf(stderr, "quarix: %s\n", problem.c_str());
        shutdownEngine();
        return 2;
    }
    programServices().exitProcess = exitProcess;
    if (const char* printFile = std::getenv("QUARIX_PRINT_FILE"); printFile && *printFile)
        ui::current().setGraphPrintFile(printFile);
    std::vector<std::string> arguments(argv + 3, argv + argc);
    // Ctrl-C becomes the user break once the program is read: until then
    // (a named pipe that waits for its writer) it ends the process as usual.
    int status = runProgramFile(argv[2], arguments, platform::installBreakSignalHandler);
    platform::removeBreakSignalHandler();
    shutdownEngine();
    return status;
}
