// qt_print.h - print jobs of text pages on the system's printers or a PDF file.
//
// A `QtPrintJob` draws its pages with a QtGraphPainter on a QPrinter: a
// printer the system knows (CUPS, through QPrinterInfo) or the printer
// "PDF", whose port is the output file, written whole when the job ends
// (through a temporary, as a save is) or not at all. While the job runs the frame is
// disabled and a modeless "Printing" dialog with a Cancel button stays up;
// a job without a frame (a run without a display) shows no dialog.
#pragma once

#include "platform/files.h"
#include "ui/ui.h"

#include <QBuffer>

#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPdfWriter;
class QPrinter;
class QDialog;
class QWidget;

namespace ui::qt {

class QtGraphPainter;

class QtPrintJob : public PrintJob {
  public:
    QtPrintJob(const PrintJobRequest& request, QWidget* frame);
    ~QtPrintJob() override;
    bool ok() const { return ok_; }
    GraphPainter& page() override;
    bool newPage() override;
    bool cancelled() override;
    bool finish();
    QDialog* dialog() const { return dialog_; }

  private:
    std::unique_ptr<QPrinter> printer_;
    // The printer "PDF": the pages in memory, then the file in one piece.
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> pdf_;
    std::unique_ptr<platform::AtomicFile> file_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<QtGraphPainter> page_;
    QDialog* dialog_ = nullptr;
    QWidget* frame_;
    bool ok_ = false;
    bool cancelled_ = false;
};

// Finishes a job of beginPrintJob and deletes it; false when it failed or
// was cancelled.
bool finishPrintJob(PrintJob* job);

// The printers of the system, then "PDF".
std::vector<std::string> systemPrinterNames();

} // namespace ui::qt
