// desktop.h - the desktop program: the engine under the Qt window layer.
//
// A DesktopSession starts the engine with the Qt layer installed, builds the
// frame and wires its widgets to the engine: the command band's Enter runs
// the typed line, the close boxes ask the windows' closing rules, the view
// buttons switch views, the status strip reads the frame's status fields and
// the frame closes only when every workfile window agrees. runDesktop is the
// `quarix` entry point with a display: the frame shows, errors raised while
// it was set up are reported, and the file named on the command line is
// opened or run (an error of that first command goes to the status line, so
// the frame stays usable).
#pragma once

#include "core/settings.h"

#include <memory>
#include <string>
#include <vector>

namespace ui::qt {
class QtFrame;
class QtUi;
} // namespace ui::qt

class DesktopSession {
  public:
    explicit DesktopSession(const char* executablePath);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // False when the engine found no data folder (the reason in problem()).
    bool started() const { return started_; }
    const std::string& problem() const { return problem_; }
    ui::qt::QtFrame& frame() { return *frame_; }
    ui::qt::QtUi& ui() { return *ui_; }
    // Shows the frame (maximised when the settings ask for it).
    void show();
    // The file named on the command line, by the start-up rules; its
    // error, if any, shows in the status line.
    void runStartupArguments(const std::vector<std::string>& arguments);

    // The frame's placement as the settings hold it.
    const FramePlacement& placement() const { return placement_; }

    // The frame's CanClose: every window agrees to close, and then the
    // frame's placement is saved for the next run (keepPlacement). The
    // frame's close box asks it; Exit and EXIT, once the windows agreed,
    // keep the placement as they end the frame.
    bool frameAgreesToClose();
    void keepPlacement();

  private:
    std::unique_ptr<ui::qt::QtFrame> frame_;
    std::unique_ptr<TQuarixIni> settings_;
    FramePlacement placement_;
    std::unique_ptr<ui::qt::QtUi> ui_;
    bool started_ = false;
    std::string problem_;
};

// The start-up line for the words after the program's name: each joined by
// a blank, a word that holds a blank in double quotes.
std::string startupLineOf(const std::vector<std::string>& arguments);

// `quarix [FILE [args]]` on a display; the exit status. With the
// environment variable QUARIX_STARTUP_REPORT set (not empty) the desktop
// measures its own start-up: once the frame is up and the event loop first
// has nothing to do, it prints one line on standard error ("startup: splash
// shown .. ms, frame set up .. ms, splash hold waited .. ms, frame idle ..
// ms, beyond the hold .. ms", times from the start of the desktop) and ends
// with status 0. bench/desktop_startup.sh reads that line.
int runDesktop(int argc, char** argv);
