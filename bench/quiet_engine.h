// quiet_engine.h - the engine started once for a benchmark, with headless
// output thrown away and programs run quietly, so what is timed is the work
// and not the printing of it.
#pragma once

#include "command/startup.h"
#include "core/session.h"
#include "ui/headless_ui.h"

#include <cstdlib>
#include <ostream>
#include <streambuf>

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
