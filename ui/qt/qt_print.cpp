// qt_print.cpp - print jobs on QPrinter, the "Printing" dialog and the list of printers.
#include "ui/qt/qt_print.h"

#include "ui/qt/qt_graph_painter.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui::qt {

std::vector<std::string> systemPrinterNames() {
    std::vector<std::string> names;
    const QString preferred = QPrinterInfo::defaultPrinterName();
    if (!preferred.isEmpty()) names.push_back(toEngine(preferred));
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        if (name != preferred) names.push_back(toEngine(name));
    names.push_back("PDF");
    return names;
}

QtPrintJob::QtPrintJob(const PrintJobRequest& request, QWidget* frame)
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)), frame_(frame) {
    printer_->setDocName(fromEngine(request.documentName));
    printer_->setPageOrientation(request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (request.printer == "PDF" || request.printer.empty()) {
        if (request.port.empty()) return;
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(fromEngine(request.port));
    } else {
        printer_->setPrinterName(fromEngine(request.printer));
    }
    printer_->setFullPage(true);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        return;
    }
    page_ = std::make_unique<QtGraphPainter>(*painter_);
    ok_ = true;
    if (frame_ == nullptr) return;
    // The modeless "Printing" dialog; the frame waits for the job.
    dialog_ = new QDialog(frame_);
    dialog_->setObjectName("printingDialog");
    dialog_->setWindowTitle("Printing");
    auto* layout = new QVBoxLayout(dialog_);
    layout->addWidget(new QLabel(fromEngine(request.documentName), dialog_));
    auto* cancel = new QPushButton("Cancel", dialog_);
    cancel->setObjectName("printingCancel");
    layout->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, [this] { cancelled_ = true; });
    dialog_->setModal(false);
    dialog_->show();
    frame_->setEnabled(false);
    dialog_->setEnabled(true);
}

QtPrintJob::~QtPrintJob() {
    if (painter_ != nullptr && painter_->isActive()) painter_->end();
    page_.reset();
    painter_.reset();
    if (frame_ != nullptr) frame_->setEnabled(true);
    delete dialog_;
}

GraphPainter& QtPrintJob::page() {
    return *page_;
}

bool QtPrintJob::newPage() {
    return printer_->newPage();
}

bool QtPrintJob::cancelled() {
    QApplication::processEvents();
    return cancelled_;
}

bool QtPrintJob::finish() {
    page_.reset();
    const bool done = painter_ != nullptr && painter_->end();
    painter_.reset();
    return done && !cancelled_;
}

bool finishPrintJob(PrintJob* job) {
    auto* qtJob = dynamic_cast<QtPrintJob*>(job);
    const bool done = qtJob != nullptr && qtJob->finish();
    delete job;
    return done;
}

} // namespace ui::qt
