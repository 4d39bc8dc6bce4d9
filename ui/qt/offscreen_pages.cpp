// offscreen_pages.cpp - SVG and PDF pictures and print jobs for a run without a display.
#include "ui/qt/offscreen_pages.h"

#include "ui/qt/qt_graph_picture.h"
#include "ui/qt/qt_print.h"

#include <QApplication>
#include <QCoreApplication>
#include <QtGlobal>

namespace ui::qt {

namespace {

class OffscreenPages : public PageDevices {
  public:
    OffscreenPages() {
        // A Qt application that already runs (a test's) serves as it is.
        if (QCoreApplication::instance() != nullptr) return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }

    GraphPainter* beginGraphPicture(std::string_view kind, double widthInches, double heightInches,
                                    int unitsPerInch) override {
        return picture_.begin(kind, widthInches, heightInches, unitsPerInch);
    }
    bool endGraphPicture(GraphPainter* painter, std::string& bytes) override {
        return picture_.end(painter, bytes);
    }
    PrintJob* beginPrintJob(const PrintJobRequest& request) override {
        auto* job = new QtPrintJob(request, nullptr);
        if (job->ok()) return job;
        delete job;
        return nullptr;
    }
    bool endPrintJob(PrintJob* job) override { return finishPrintJob(job); }

  private:
    // QApplication keeps references to its arguments for its lifetime.
    int argc_ = 1;
    char name_[7] = "quarix";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
    PictureSlot picture_;
};

} // namespace

std::unique_ptr<PageDevices> makeOffscreenPageDevices() {
    return std::make_unique<OffscreenPages>();
}

} // namespace ui::qt
