// printer_test.cpp - table print jobs: cancelled ones, and pages on request in runs without a display.
//
// The window layer here is the headless one with a page printer of its own:
// each job draws on a recording painter and can be cancelled from the start.
// A run without a display prints pages only when the settings name a
// printer, through page devices that it starts on first need.
#include "table/printer.h"

#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "table/dense_table.h"
#include "ui/headless_ui.h"
#include "ui/recording_painter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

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

void fill(DenseTable& table, int rows) {
    for (int r = 0; r < rows; ++r)
        table.setCellTextAlignedC(0, r, ("row " + std::to_string(r)).c_str(), 0);
}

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

// Page devices that record the requests and open a job unless told not to.
struct DeviceLog {
    int started = 0;
    int jobs = 0;
    bool refuse = false;  // no job begins
    bool failEnd = false; // the job's pages cannot be finished
    ui::PrintJobRequest last;
};

class RecordedDevices : public ui::PageDevices {
  public:
    explicit RecordedDevices(DeviceLog& log) : log_(log) { ++log_.started; }
    ui::GraphPainter* beginGraphPicture(std::string_view, double, double, int) override { return nullptr; }
    bool endGraphPicture(ui::GraphPainter*, std::string& bytes) override {
        bytes.clear();
        return false;
    }
    ui::PrintJob* beginPrintJob(const ui::PrintJobRequest& request) override {
        log_.last = request;
        if (log_.refuse) return nullptr;
        ++log_.jobs;
        return new RecordedJob(false);
    }
    bool endPrintJob(ui::PrintJob* job) override {
        delete job;
        return !log_.failEnd;
    }

  private:
    DeviceLog& log_;
};

class PagesOnRequestTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        folder = std::filesystem::temp_directory_path() /
                 ("quarix_pages_on_request_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        settings.iniPath = folder.string().c_str();
        saved = quarixIni;
        quarixIni = &settings;
        ui_.setPageDeviceFactory([this] { return std::make_unique<RecordedDevices>(log); });
        ui::install(&ui_);
    }
    void TearDown() override {
        clearError();
        ui::install(nullptr);
        quarixIni = saved;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void writeSettings(const std::string& lines) {
        std::ofstream(folder / SettingsFileName, std::ios::binary) << "[Printers]\r\n" << lines;
    }
    std::filesystem::path folder;
    TQuarixIni settings;
    TQuarixIni* saved = nullptr;
    DeviceLog log;
    ui::HeadlessUi ui_;
};

// Without a printer in the settings a table prints as text and the page
// devices are never started; with one, pages go to it, or the reason they
// cannot (at the start or at the end), naming the file or the printer, and
// the devices start only when a job is asked of them.
TEST_F(PagesOnRequestTest, PagesOnlyWhenTheSettingsNameAPrinter) {
    const std::string absolute = (folder / "out.pdf").string();
    const std::string relative = std::string(currentDataFolder().text()) + "/rel.pdf";
    struct Case {
        const char* what;
        std::string settings;
        bool refuse, failEnd;
        bool onPages;
        int started;
        int error;
        std::string message; // of the error, or the port of the job
    };
    const Case cases[] = {
        {"no printer", "", false, false, false, 0, 0, ""},
        {"printer none", "Printer=none\r\nPort=x.pdf\r\n", false, false, false, 0, 0, ""},
        {"pdf to a file", "Printer=PDF\r\nPort=" + absolute + "\r\n", false, false, true, 1, 0, absolute},
        {"pdf, relative file", "Printer=PDF\r\nPort=rel.pdf\r\n", false, false, true, 1, 0, relative},
        {"pdf without a file", "Printer=PDF\r\n", false, false, true, 0, err::NoRedirectionFileName,
         "No filename provided for output redirection"},
        {"pdf file refused", "Printer=PDF\r\nPort=" + absolute + "\r\n", true, false, true, 1,
         err::UnableToOpenFile, "Unable to open file " + absolute},
        // The file was opened when the job began: what failed is its writing.
        {"pdf file not finished", "Printer=PDF\r\nPort=rel.pdf\r\n", false, true, true, 1,
         err::ErrorWritingFile, "Error writing file " + relative},
        {"system printer refused", "Printer=Office\r\n", true, false, true, 1,
         err::UnableToLoadPrinterDriver, "Unable to load printer driver Office"},
    };
    for (const Case& c : cases) {
        writeSettings(c.settings);
        log = DeviceLog{};
        log.refuse = c.refuse;
        log.failEnd = c.failEnd;
        ui_.setPageDeviceFactory([this] { return std::make_unique<RecordedDevices>(log); });
        DenseTable table(1, 3, 100, 0);
        fill(table, 3);
        EXPECT_EQ(printTableOnPages(table, vstring("T")), c.onPages) << c.what;
        EXPECT_EQ(log.started, c.started) << c.what;
        EXPECT_EQ(ui_.pageDevicesStarted(), c.started != 0) << c.what;
        EXPECT_EQ(pendingErrorCode(), c.error) << c.what;
        if (c.error != 0) {
            EXPECT_EQ(std::string(errorMessageText().text()), c.message) << c.what;
        } else if (c.onPages) {
            EXPECT_EQ(log.last.port, c.message) << c.what;
        }
        EXPECT_EQ(log.jobs, c.started != 0 && !c.refuse ? 1 : 0) << c.what;
        clearError();
    }
    // A layer without page devices prints text whatever the settings say.
    writeSettings("Printer=PDF\r\nPort=" + absolute + "\r\n");
    ui_.setPageDeviceFactory(nullptr);
    DenseTable table(1, 3, 100, 0);
    EXPECT_FALSE(printTableOnPages(table, vstring("T")));
    EXPECT_FALSE(errorPending());
}

} // namespace
