// page_devices.h - pictures and printed pages for a window layer without a display.
//
// The headless layer prints views as text, but a run without a display may
// still be asked for a graph's SVG or PDF file, or to print on the printer
// the settings name. Those need a real drawing device; a `PageDevices`
// gives the layer one. The headless layer is handed a factory and calls it
// on first need only, so a run that draws no picture and prints no page
// never starts what stands behind it (the desktop's drawing library).
#pragma once

#include "ui/ui.h"

#include <string>
#include <string_view>

namespace ui {

class PageDevices {
  public:
    virtual ~PageDevices() = default;
    // As UserInterface::beginGraphPicture and endGraphPicture.
    virtual GraphPainter* beginGraphPicture(std::string_view kind, double widthInches,
                                            double heightInches, int unitsPerInch) = 0;
    virtual bool endGraphPicture(GraphPainter* painter, std::string& bytes) = 0;
    // As UserInterface::beginPrintJob and endPrintJob: null when the printer
    // or the output file cannot be opened; the caller reports it.
    virtual PrintJob* beginPrintJob(const PrintJobRequest& request) = 0;
    virtual bool endPrintJob(PrintJob* job) = 0;
};

} // namespace ui
