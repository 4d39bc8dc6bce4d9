// qt_print.cpp - print jobs on QPrinter, the "Printing" dialog and the list of printers.
#include "ui/qt/qt_print.h"

#include "ui/qt/qt_graph_painter.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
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
    const bool toFile = request.printer == "PDF" || request.printer.empty();
    if (toFile) {
        if (request.port.empty()) return;
        printer_->setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer_->setPrinterName(fromEngine(request.printer));
    }
    printer_->setFullPage(true);
    painter_ = std::make_unique<QPainter>();
    if (toFile) {
        // The pages go to memory in the printer's layout, and the file is
        // written whole at the end or not at all: a file that cannot be
        // written to its end (a full disk, a size limit) is no cut PDF.
        // The file is opened now, so a name that cannot be written fails
        // before any page is drawn.
        file_ = std::make_unique<platform::AtomicFile>();
        if (!file_->begin(request.port) || !buffer_.open(QIODevice::WriteOnly)) {
            painter_.reset();
            return;
        }
        pdf_ = std::make_unique<QPdfWriter>(&buffer_);
        pdf_->setResolution(printer_->resolution());
        pdf_->setPageLayout(printer_->pageLayout());
        pdf_->setTitle(fromEngine(request.documentName));
    }
    QPagedPaintDevice* device = pdf_ ? static_cast<QPagedPaintDevice*>(pdf_.get()) : printer_.get();
    if (!painter_->begin(device)) {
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
    return pdf_ ? pdf_->newPage() : printer_->newPage();
}

bool QtPrintJob::cancelled() {
    QApplication::processEvents();
    return cancelled_;
}

bool QtPrintJob::finish() {
    page_.reset();
    bool done = painter_ != nullptr && painter_->end();
    painter_.reset();
    if (file_ == nullptr) return done && !cancelled_;
    buffer_.close();
    const QByteArray& bytes = buffer_.data();
    done = done && !cancelled_ && !bytes.isEmpty() &&
           file_->file().write(bytes.constData(), static_cast<std::size_t>(bytes.size())) &&
           file_->commit();
    file_->abort();
    return done;
}

bool finishPrintJob(PrintJob* job) {
    auto* qtJob = dynamic_cast<QtPrintJob*>(job);
    const bool done = qtJob != nullptr && qtJob->finish();
    delete job;
    return done;
}

} // namespace ui::qt
