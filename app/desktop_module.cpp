// desktop_module.cpp - the entry points of the desktop module, libquarix_qt.so.
//
// The desktop program and the Qt drawing of a headless run live in this
// module, which the quarix executable loads the first time it needs them
// (app/main.cpp): a -b run that draws no picture never loads Qt and the
// forty libraries that come with it. The module holds the desktop and the Qt
// window layer only; the engine it calls is the executable's own, exported
// to it, so there is one engine state in the process.
#include "app/desktop.h"
#include "ui/qt/offscreen_pages.h"

extern "C" __attribute__((visibility("default"))) int quarixRunDesktop(int argc, char** argv) {
    return runDesktop(argc, argv);
}

extern "C" __attribute__((visibility("default"))) ui::PageDevices* quarixMakeOffscreenPageDevices() {
    return ui::qt::makeOffscreenPageDevices().release();
}
