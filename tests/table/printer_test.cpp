// printer_test.cpp - a table print job that the user cancels ends with error 423 and its reason.
//
// The window layer here is the headless one with a page printer of its own:
// each job draws on a recording painter and can be cancelled from the start.
#include "table/printer.h"

#include "core/pending_error.h"
#include "table/dense_table.h"
#include "ui/headless_ui.h"
#include "ui/recording_painter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RecordedJob : public ui::PrintJob {
  public:
    explicit RecordedJob(bool cancelled) : cancelled_(cancelled) {}
    ui::GraphPainter& page() override { return painter_; }
    bool newPage() override {
        ++newPages;
        return true;
    }
    bool cancelled() override { return cancelled_; }
    int newPages = 0;

  private:
    ui::RecordingPainter painter_{ui::Rect{0, 0, 600, 800}, 72, 72};
    bool cancelled_;
};

class PagePrinterUi : public ui::HeadlessUi {
  public:
    bool printsPages() override { return true; }
    ui::PrintJob* beginPrintJob(const ui::PrintJobRequest&) override {
        ++jobs;
        return new RecordedJob(cancelNext);
    }
    bool endPrintJob(ui::PrintJob* job) override {
        ++ended;
        delete job;
        return !cancelNext;
    }
    bool cancelNext = false;
    int jobs = 0, ended = 0;
};

class PrinterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        ui::install(&ui_);
    }
    void TearDown() override {
        clearError();
        ui::install(nullptr);
    }
    static void fill(DenseTable& table, int rows) {
        for (int r = 0; r < rows; ++r)
            table.setCellTextAlignedC(0, r, ("row " + std::to_string(r)).c_str(), 0);
    }
    PagePrinterUi ui_;
};

TEST_F(PrinterTest, ACancelledJobEndsWithTheReasonWhateverItsLength) {
    for (int rows : {3, 400}) { // one page, and many
        DenseTable table(1, rows, 100, 0);
        fill(table, rows);
        ui_.cancelNext = true;
        ASSERT_TRUE(printTableOnPages(table, vstring("Title")));
        EXPECT_EQ(ui_.ended, ui_.jobs) << rows; // the job is ended all the same
        EXPECT_EQ(pendingErrorCode(), err::PrintingCancelled) << rows;
        EXPECT_EQ(std::string(errorMessageText().text()), "Printing cancelled by user.") << rows;
        clearError();
    }
}

TEST_F(PrinterTest, AJobThatGoesThroughRaisesNothing) {
    DenseTable table(1, 400, 100, 0);
    fill(table, 400);
    ASSERT_TRUE(printTableOnPages(table, vstring("Title")));
    EXPECT_EQ(ui_.jobs, 1);
    EXPECT_EQ(ui_.ended, 1);
    EXPECT_FALSE(errorPending());
}

} // namespace
