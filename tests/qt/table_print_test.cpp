// table_print_test.cpp - tables printed through Qt's printing onto the printer "PDF", read back.
//
// The printer settings name the printer "PDF" and a file in the build
// folder; each test prints a table and reads the file back with the
// poppler tools: pdfinfo for the page count, pdftotext for the words in
// their places, pdftoppm for a picture of the first page (kept beside the
// screenshots).
// The engine's headers come before Qt's, whose "slots" keyword is a macro.
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/settings.h"
#include "graph/graph_object.h"
#include "numeric/matrix.h"
#include "platform/folders.h"
#include "table/dense_table.h"
#include "table/output_filters.h"
#include "table/printer.h"

#include "tests/qt/desktop_fixture.h"

#include "core/engine_services.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace desktoptest {
namespace {

class TablePrintTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_NE(quarixIni, nullptr);
        quarixIni->writeString(SectionPrinters, KeyPrinter, vstring("PDF"));
        quarixIni->writeInt(SectionPrinters, KeyBorderBox, 0);
    }
    std::string pdfPath(const char* name) { return std::string(QUARIX_SCREENSHOT_DIR) + "/" + name; }
    void printTo(Table& table, const char* title, const std::string& path) {
        quarixIni->writeString(SectionPrinters, KeyPort, vstring(path.c_str()));
        table.print(vstring(title), 0, nullptr);
        ASSERT_FALSE(errorPending());
    }
    static QString run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(30000)) return QString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    static int pages(const std::string& path) {
        const QString info = run("pdfinfo", {QString::fromStdString(path)});
        for (const QString& line : info.split('\n'))
            if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
        return -1;
    }
    static QString text(const std::string& path) {
        return run("pdftotext", {"-layout", QString::fromStdString(path), "-"});
    }
    static QImage firstPage(const std::string& path) {
        const QString stem = QString::fromStdString(path + ".page");
        run("pdftoppm", {"-r", "40", "-png", "-f", "1", "-l", "1", "-singlefile",
                         QString::fromStdString(path), stem});
        return QImage(stem + ".png");
    }
    static void fill(DenseTable& table, int columns, int rows) {
        for (int c = 0; c < columns; ++c)
            for (int r = 0; r < rows; ++r) {
                const std::string s = "c" + std::to_string(c) + "r" + std::to_string(r);
                table.setCellTextAlignedC(c, r, s.c_str(), 0);
            }
    }
};

TEST_F(TablePrintTest, ANarrowTablePrintsOneCentredStripUnderItsTitle) {
    DenseTable table(3, 4, 100, 0);
    fill(table, 3, 4);
    // The last column right-justified, so that the ink reaches both strip edges.
    for (int r = 0; r < 4; ++r)
        table.setCellFlags(2, r, cellflag::cellRight);
    const std::string path = pdfPath("narrow_table.pdf");
    printTo(table, "Narrow table", path);
    EXPECT_EQ(pages(path), 1);
    const QString words = text(path);
    ASSERT_TRUE(words.contains("Narrow table")) << words.toStdString();
    // The title stands above the first row.
    EXPECT_LT(words.indexOf("Narrow table"), words.indexOf("c0r0"));
    // Centred: as much white left of the ink as right of it.
    const QImage page = firstPage(path);
    ASSERT_FALSE(page.isNull());
    int left = page.width(), right = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left);
    EXPECT_NEAR(left, page.width() - 1 - right, page.width() / 20);
}

TEST_F(TablePrintTest, AWideTablePrintsInStripsThatRepeatTheFirstColumn) {
    DenseTable table(30, 5, 100, 0);
    fill(table, 30, 5);
    table.headerColumns = 1;
    // A row for the window only and a row hidden on paper.
    table.setRowFlags(2, rowflag::rowNoPrint);
    const std::string path = pdfPath("wide_table.pdf");
    printTo(table, "Wide", path);
    const QString words = text(path);
    // Every strip begins with column 0.
    const int strips = static_cast<int>(words.count("c0r0"));
    EXPECT_GE(strips, 3) << words.toStdString();
    EXPECT_TRUE(words.contains("c29r4"));
    EXPECT_FALSE(words.contains("c1r2"));
    // The title is printed once per page, not per strip.
    EXPECT_EQ(static_cast<int>(words.count("Wide")), pages(path));
}

TEST_F(TablePrintTest, ALongTableGoesOnOverPagesAndAWideColumnPrintsAlone) {
    DenseTable table(2, 150, 100, 0);
    fill(table, 2, 150);
    table.setColumnWidth(1, 3000); // wider than any page
    table.setCellTextAlignedC(1, 0, "starts here and runs off the page", 0);
    quarixIni->writeInt(SectionPrinters, KeyBorderBox, 1);
    const std::string path = pdfPath("long_table.pdf");
    printTo(table, "Long", path);
    EXPECT_GE(pages(path), 3);
    const QString words = text(path);
    EXPECT_TRUE(words.contains("c0r149"));
    EXPECT_TRUE(words.contains("starts here"));
}

TEST_F(TablePrintTest, PrinterSettingsAreReadAndMended) {
    quarixIni->writeString(SectionPrinters, KeyPrinter, vstring("none"));
    quarixIni->writeInt(SectionPrinters, KeyScalePercent, 3);
    PrinterSettings s = readPrinterSettings();
    EXPECT_FALSE(s.printer.empty());
    EXPECT_NE(s.printer, "none");
    vstring written;
    quarixIni->readString(SectionPrinters, KeyPrinter, written);
    EXPECT_EQ(std::string(written.text()), s.printer);
    EXPECT_EQ(s.scalePercent, 80);
    quarixIni->writeInt(SectionPrinters, KeyScalePercent, 120);
    EXPECT_EQ(readPrinterSettings().scalePercent, 80);
    quarixIni->writeInt(SectionPrinters, KeyScalePercent, 60);
    EXPECT_EQ(readPrinterSettings().scalePercent, 60);
    const std::string title(60, 'T');
    EXPECT_EQ(printDocumentName(vstring(title.c_str())).size(), 40u);
}

TEST_F(TablePrintTest, PrintSetupFromTheMenuKeepsThePrinterAndItsOptions) {
    QuestionAnswerer answerer;
    const QString file = QString::fromStdString(pdfPath("setup.pdf"));
    answerer.answerForm(
        [&](QDialog& d) {
            control<QLineEdit>(d, 1801)->setText("PDF");
            control<QLineEdit>(d, 1802)->setText(file);
            control<QCheckBox>(d, 1803)->setChecked(true);
            control<QRadioButton>(d, 1806)->setChecked(true);
        },
        ui::IdOk);
    frame().handlers().command(236);
    EXPECT_EQ(answerer.formsSeen(), QStringList{"TXTPRINTOPT: Print Setup"});
    const PrinterSettings s = readPrinterSettings();
    EXPECT_EQ(s.printer, "PDF");
    EXPECT_EQ(QString::fromStdString(s.port), file);
    EXPECT_TRUE(s.borderBox);
    EXPECT_TRUE(s.landscapeText);
    // Cancel changes nothing.
    answerer.answerForm([&](QDialog& d) { control<QLineEdit>(d, 1801)->setText("other"); }, ui::IdCancel);
    frame().handlers().command(236);
    EXPECT_EQ(readPrinterSettings().printer, "PDF");
}

TEST_F(TablePrintTest, CancelInThePrintingDialogStopsThePrintAndEnablesTheFrame) {
    // Long enough for many pages, so that the cancel comes mid-print.
    DenseTable table(2, 600, 100, 0);
    fill(table, 2, 600);
    const std::string path = pdfPath("cancelled_table.pdf");
    quarixIni->writeString(SectionPrinters, KeyPort, vstring(path.c_str()));
    // The job looks at its dialog between pages; the press comes then.
    bool pressed = false, frameWasDisabled = false;
    QTimer press;
    press.setInterval(0);
    QObject::connect(&press, &QTimer::timeout, [&] {
        auto* dialog = frame().findChild<QDialog*>("printingDialog");
        if (dialog == nullptr || !dialog->isVisible()) return;
        EXPECT_EQ(dialog->windowTitle(), "Printing");
        EXPECT_FALSE(dialog->isModal());
        frameWasDisabled = !frame().isEnabled();
        auto* cancel = dialog->findChild<QPushButton*>("printingCancel");
        ASSERT_NE(cancel, nullptr);
        cancel->click();
        pressed = true;
        press.stop();
    });
    press.start();
    table.print(vstring("Cancelled"), 0, nullptr);
    press.stop();
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(frameWasDisabled);
    ASSERT_TRUE(errorPending());
    EXPECT_EQ(pendingErrorCode(), err::PrintingCancelled);
    EXPECT_EQ(std::string(errorMessageText().text()), "Printing cancelled by user.");
    clearError();
    EXPECT_TRUE(frame().isEnabled());
    EXPECT_EQ(frame().findChild<QDialog*>("printingDialog"), nullptr);
    // The rows after the cancel never reach the paper.
    EXPECT_FALSE(text(path).contains("c0r599"));
}

// The temporary folder's picture files of the rich-text filter.
int leftPictures() {
    int count = 0;
    const std::string folder = platform::specialFolder(platform::SpecialFolder::Temporary);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("QX", 0) == 0 &&
            (entry.path().extension() == ".PNG" || entry.path().extension() == ".WMF"))
            ++count;
    }
    return count;
}

// With the graph layer's metafile writer the picture is a standard
// metafile: its records without the placeable header, ending with the end
// record; as a PNG (the fallback of a build without that writer) it is the
// picture painted at 576 x 563.
TEST_F(TablePrintTest, RichTextEmbedsAGraphAsAStandardMetafileOrAPng) {
    setDefaultGraphFont();
    Graph graph(GraphTypeLine);
    graph.attributes().syncState = 2;
    graph.setSample(sample(FreqQuarterly, "1990:1", 4));
    graph.setSeriesCount(1);
    auto values = std::make_unique<Vector>(4);
    for (int k = 0; k < 4; ++k)
        values->cells()[k] = k % 2 ? 1.0 : 3.0;
    graph.series(0)->loadData(graph, *values, 0, nullptr);
    const int before = leftPictures();
    const std::string header =
        "\\picw5760\\pich5632\\picwgoal3266\\pichgoal3193\\picscalex140\\picscaley140\r\n";
    {
        ASSERT_NE(graphPictureServices().writeStandardMetafile, nullptr);
        RTFFilter filter;
        RamSpool spool(0);
        ASSERT_TRUE(filter.writeGraph(spool, graph));
        const std::string bytes(spool.bytes());
        const std::string head = "{\\pict\\wmetafile8" + header;
        ASSERT_EQ(bytes.substr(0, head.size()), head);
        EXPECT_EQ(bytes.substr(bytes.size() - 3), "}\r\n");
        const std::string hex = bytes.substr(head.size(), bytes.size() - head.size() - 3);
        // A memory metafile of version 3 whose last record is the end record.
        EXPECT_EQ(hex.substr(0, 12), "010009000003");
        EXPECT_EQ(hex.substr(hex.size() - 12), "030000000000");
        EXPECT_GT(hex.size(), 200u);
    }
    const auto metafileWriter = graphPictureServices().writeStandardMetafile;
    graphPictureServices().writeStandardMetafile = nullptr;
    RTFFilter filter;
    RamSpool spool(0);
    const bool written = filter.writeGraph(spool, graph);
    graphPictureServices().writeStandardMetafile = metafileWriter;
    ASSERT_TRUE(written);
    const std::string bytes(spool.bytes());
    const std::string head = "{\\pict\\pngblip" + header;
    ASSERT_EQ(bytes.substr(0, head.size()), head);
    ASSERT_GE(bytes.size(), head.size() + 3);
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "}\r\n");
    // The hexadecimal digits are a PNG file of the picture's size, with ink.
    const std::string hex = bytes.substr(head.size(), bytes.size() - head.size() - 3);
    EXPECT_EQ(hex.substr(0, 16), "89504E470D0A1A0A");
    const QByteArray png = QByteArray::fromHex(QByteArray::fromStdString(hex));
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(png, "PNG"));
    EXPECT_EQ(picture.width(), 576);
    EXPECT_EQ(picture.height(), 563);
    picture.save(QString::fromStdString(pdfPath("rtf_graph_picture.png")), "PNG");
    bool ink = false;
    for (int y = 0; y < picture.height() && !ink; y += 2)
        for (int x = 0; x < picture.width() && !ink; x += 2)
            ink = qGray(picture.pixel(x, y)) < 128;
    EXPECT_TRUE(ink);
    EXPECT_EQ(leftPictures(), before);
}

} // namespace
} // namespace desktoptest
