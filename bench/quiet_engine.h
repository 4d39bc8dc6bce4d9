// quiet_engine.h - the engine started once for a benchmark, with headless
// output thrown away and programs run quietly, so what is timed is the work
// and not the printing of it; program lines run through the language, and
// the workfiles a benchmark made closed again.
#pragma once

#include "command/program_runner.h"
#include "command/startup.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "ui/headless_ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>

inline void startQuietEngine() {
    struct NullBuffer : std::streambuf {
        int overflow(int c) override { return c; }
    };
    static const bool started = [] {
        setenv("QUARIX_HOME", "/tmp/quarix-bench-home", 0);
        startEngine(nullptr);
        return true;
    }();
    (void)started;
    static NullBuffer nothing;
    static std::ostream quiet(&nothing);
    ui::headless().setOutput(&quiet);
    verboseProgramsFlag = 0;
}

// Closes every open workfile.
inline void closeWorkfiles() {
    while (WorkfileList::count() > 0)
        delete WorkfileList::at(0);
    setCurrentWorkfile(nullptr);
}

// Runs program lines; false when they stop with an error.
inline bool runLines(const std::string& text) {
    Program program;
    program.setText(text.c_str(), static_cast<int>(text.size()));
    return !program.run(vstring("")) && !errorPending();
}
