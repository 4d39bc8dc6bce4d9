// main.cpp - the quarix executable.
//
// `quarix -b FILE [args]` runs the program FILE without a display: the
// engine starts with the headless window layer, which prints every message
// box, status-line text and error message on standard output, one a line, in
// the order they occur. The program runs as RUN runs one (compiled with the
// block checks, then run; command/program_runner.h), and the words after
// FILE, upper-cased as RUN reads its line, become %0, %1 and so on. The
// exit status is 0 when EXIT ended the run, else 1 when any error
// was reported during it (one that stopped it, or one that RUN(V, N) let it
// go past), 0 when none was, and 2 when FILE cannot be read or there is no
// data folder (the message then goes to standard error). FILE may be a pipe
// (/dev/stdin, a shell's <(...)): it is read to its end. The interrupt
// signal (Ctrl-C) breaks the run as the user break does; EXIT ends it after
// its line with status 0, and the engine shuts down as after the last line.
// The run reads the desktop's settings ("Quarix32.ini" in the settings
// folder, $QUARIX_HOME/config when QUARIX_HOME is set). With the desktop
// built in, SVG and PDF pictures of graphs and printed pages are drawn as
// the desktop draws them, with Qt started on its offscreen platform the
// first time one is wanted (ui/qt/offscreen_pages.h): PRINT, PON and P then
// print on the printer of the settings' [Printers] section ("PDF" writes
// the file its Port names) and, with none chosen there, print as text. A
// run that draws no picture and prints no page starts no Qt at all.
// Without a printer chosen, a printed graph is drawn on a recorded page;
// when QUARIX_PRINT_FILE names a file, each such page is appended to it as
// text, one line a drawing call.
//
// Without -b, `quarix [FILE [args]]` is the desktop program (app/desktop.h,
// in the module libquarix_qt.so beside the executable, loaded at start):
// the frame opens, and FILE is opened (a workfile) or run (a program). A
// build without Qt says how to run headless and ends with status 2.
#include "command/program_runner.h"
#include "command/startup.h"
#include "core/engine_services.h"
#include "core/run_local_settings.h"
#include "core/settings.h"
#include "platform/signals.h"
#include "ui/headless_ui.h"
#include "ui/ui.h"
#ifdef QUARIX_HAVE_DESKTOP
#include "platform/folders.h"
#include "platform/shared_library.h"
#include "ui/page_devices.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Printed by --help (and -h) without starting the engine or the window
// system, so it works on a machine without a display.
constexpr const char* UsageText =
    "usage: quarix [FILE [args...]]\n"
    "       quarix -b PROGRAM.prg [args...]\n"
    "\n"
    "  quarix                  start the desktop program\n"
    "  quarix FILE.wf1         start it and open the workfile\n"
    "  quarix PROG.prg a b     start it and run the program with arguments a b\n"
    "  quarix -b PROG.prg a b  run the program without a display; every view\n"
    "                          and message is printed as text on standard output\n"
    "  quarix --help           print this text\n"
    "\n"
    "A relative FILE or PROGRAM.prg is taken from the current folder. In a -b\n"
    "run the arguments become %0, %1, ... as typed. Files that a program names\n"
    "are read and written relative to the data folder: $QUARIX_HOME/Documents\n"
    "when QUARIX_HOME is set, else the XDG documents folder. The first error ends\n"
    "the program unless it was started with RUN(V, N), which allows N errors.\n"
    "Exit status: 0 when EXIT ended the run (EXIT takes no code), else 1 when\n"
    "any error was reported (even one the run went on after), 0 when none was,\n"
    "2 when the program cannot be read or there is no data folder.\n";

#ifdef QUARIX_HAVE_DESKTOP
// The desktop module (app/desktop_module.cpp) beside the executable, loaded
// the first time the desktop or a picture is wanted and kept to the end of
// the process; null, with the reason in `problem`, when it cannot be loaded.
const platform::SharedLibrary* desktopModule(std::string* problem) {
    static platform::SharedLibrary* module = nullptr;
    static std::string failure;
    if (module == nullptr && failure.empty()) {
        auto* m = new platform::SharedLibrary;
        if (m->open(platform::executableFolder() + "/libquarix_qt.so")) {
            module = m;
        } else {
            failure = m->lastError();
            delete m;
        }
    }
    if (module == nullptr && problem != nullptr) *problem = failure;
    return module;
}

int runDesktopModule(int argc, char** argv) {
    std::string problem;
    const platform::SharedLibrary* module = desktopModule(&problem);
    auto run = module != nullptr ? reinterpret_cast<int (*)(int, char**)>(module->symbol("quarixRunDesktop"))
                                 : nullptr;
    if (run == nullptr) {
        std::fprintf(stderr, "quarix: the desktop cannot be started: %s\n",
                     problem.empty() ? "libquarix_qt.so has no desktop" : problem.c_str());
        return 2;
    }
    return run(argc, argv);
}

// The page devices of a -b run, drawn by the module; none (pictures then
// print as text) when the module cannot be loaded.
std::unique_ptr<ui::PageDevices> offscreenPageDevices() {
    const platform::SharedLibrary* module = desktopModule(nullptr);
    auto make = module != nullptr
                    ? reinterpret_cast<ui::PageDevices* (*)()>(module->symbol("quarixMakeOffscreenPageDevices"))
                    : nullptr;
    return std::unique_ptr<ui::PageDevices>(make != nullptr ? make() : nullptr);
}
#endif

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(UsageText, stdout);
        return 0;
    }
#ifdef QUARIX_HAVE_DESKTOP
    if (argc < 2 || std::strcmp(argv[1], "-b") != 0) return runDesktopModule(argc, argv);
#endif
    if (argc < 3 || std::strcmp(argv[1], "-b") != 0) {
        std::fputs(UsageText, stderr);
        return 2;
    }
    std::string problem;
    if (!startEngine(argv[0], &problem)) {
        std::fprintf(stderr, "quarix: %s\n", problem.c_str());
        shutdownEngine();
        return 2;
    }
    // The folder CD reaches and the default database stay with this run.
    setRunLocalSettings(true);
    std::unique_ptr<TQuarixIni> settings = loadRunSettings();
#ifdef QUARIX_HAVE_DESKTOP
    ui::headless().setPageDeviceFactory(offscreenPageDevices);
#endif
    if (const char* printFile = std::getenv("QUARIX_PRINT_FILE"); printFile && *printFile)
        ui::current().setGraphPrintFile(printFile);
    std::vector<std::string> arguments(argv + 3, argv + argc);
    // Ctrl-C becomes the user break once the program is read: until then
    // (a named pipe that waits for its writer) it ends the process as usual.
    int status = runProgramFile(argv[2], arguments, platform::installBreakSignalHandler);
    platform::removeBreakSignalHandler();
    shutdownEngine();
    // The devices (and a Qt application they started) go before the exit.
    ui::headless().setPageDeviceFactory(nullptr);
    if (quarixIni == settings.get()) quarixIni = nullptr;
    // Ended by SIGTERM: the run stopped as at a break and has cleaned up;
    // the process now ends as the signal asked.
    std::fflush(stdout);
    platform::endAsTerminated();
    return status;
}
