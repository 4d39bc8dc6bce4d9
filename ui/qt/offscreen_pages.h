// offscreen_pages.h - the page devices of a run without a display, drawn with Qt offscreen.
//
// `quarix -b` hands the factory below to the headless layer, which calls it
// the first time a picture or a printed page is wanted. The devices then
// start the Qt application, on the offscreen platform unless
// QT_QPA_PLATFORM names another, and keep it until they go; SVG and PDF
// pictures and print jobs are the desktop's own (qt_graph_picture.h,
// qt_print.h), so a file written without a display is the one the desktop
// writes. A run that never asks starts no Qt application at all.
#pragma once

#include "ui/page_devices.h"

#include <memory>

namespace ui::qt {

std::unique_ptr<PageDevices> makeOffscreenPageDevices();

} // namespace ui::qt
