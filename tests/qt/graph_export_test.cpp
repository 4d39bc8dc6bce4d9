// graph_export_test.cpp - METAFILE(SVG) and METAFILE(PDF) on the desktop: a
// line graph written as an SVG document and as a one-page PDF.
//
// The SVG must parse as XML and hold a path in each series' colour; the
// PDF must have one page that an independent renderer (pdftoppm) turns
// into pixels of both series' colours. The rendered page is kept as
// graph_export_pdf.png in the build folder.
#include "desktop_fixture.h"

#include "core/error_codes.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/views.h"
#include "core/settings.h"
#include "graph/graph_object.h"
#include "graph/metafile_dialog.h"
#include "numeric/matrix.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QMimeData>
#include <QRadioButton>
#include <QImage>
#include <QXmlStreamReader>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct LineGraph {
    LineGraph() : graph(GraphTypeLine) {
        graph.attributes().syncState = 2;
        const std::vector<std::vector<double>> columns = {{1, 3, 2, 5, 4, 6}, {6, 5, 4, 3, 2, 1}};
        graph.setSample(sample(FreqUndated, "1", 6));
        graph.setSeriesCount(2);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            auto v = std::make_unique<Vector>(6);
            for (int k = 0; k < 6; ++k) v->cells()[k] = columns[i][k];
            graph.series(static_cast<int>(i))->loadData(graph, *v, 0, nullptr);
            data.push_back(std::move(v));
        }
    }
    Graph graph;
    std::vector<std::unique_ptr<Vector>> data;
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void metafile(Graph& g, std::initializer_list<const char*> given, const std::string& name) {
    vstring options[MaxOptions];
    int i = 0;
    for (const char* o : given) options[i++] = vstring(o);
    int code = viewCode(g, vstring("METAFILE"));
    g.runProc(code, options, vstring(name.c_str()));
}

class GraphExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        desktoptest::session();
        clearError();
        folder = fs::temp_directory_path() / ("quarix_graph_export_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        clearError();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
};

TEST_F(GraphExportTest, SvgParsesAndHoldsTheSeriesPaths) {
    LineGraph g;
    metafile(g.graph, {"C", "SVG"}, (folder / "Picture.xyz").string());
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    const std::string svg = readFile(folder / "Picture.svg");
    ASSERT_FALSE(svg.empty());
    std::ofstream(std::string(QUARIX_SCREENSHOT_DIR) + "/graph_export.svg") << svg;
    QXmlStreamReader xml(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    bool root = false;
    int blue = 0, red = 0;
    // A series is drawn as lines inside a group that gives their stroke.
    std::vector<QString> strokes;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("g")) strokes.pop_back();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("svg")) root = true;
        QString stroke = xml.attributes().value("stroke").toString().toLower();
        if (stroke.isEmpty() && !strokes.empty()) stroke = strokes.back();
        if (xml.name() == QLatin1String("g")) strokes.push_back(stroke);
        const bool drawn = xml.name() == QLatin1String("path") ||
                           xml.name() == QLatin1String("polyline");
        if (drawn && stroke == "#0000ff") ++blue;
        if (drawn && stroke == "#ff0000") ++red;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(root);
    // Each series is drawn in its own colour.
    EXPECT_GE(blue, 1);
    EXPECT_GE(red, 1);
}

TEST_F(GraphExportTest, PdfHasOnePageThatRendersInTheSeriesColours) {
    LineGraph g;
    metafile(g.graph, {"C", "PDF"}, (folder / "Picture").string());
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    const std::string pdf = readFile(folder / "Picture.pdf");
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    EXPECT_EQ(pages, 1);

    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
    const std::string png = std::string(QUARIX_SCREENSHOT_DIR) + "/graph_export_pdf";
    const std::string command = "pdftoppm -png -r 96 -singlefile '" +
                                (folder / "Picture.pdf").string() + "' '" + png + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    QImage image(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(image.isNull());
    int blue = 0, red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 200 && c.red() < 80 && c.green() < 80) ++blue;
            if (c.red() > 200 && c.blue() < 80 && c.green() < 80) ++red;
        }
    EXPECT_GT(blue, 20);
    EXPECT_GT(red, 20);
}

TEST_F(GraphExportTest, UnwritableFolderIsErrorAndLeavesNoFile) {
    for (const char* kind : {"SVG", "PDF"}) {
        LineGraph g;
        metafile(g.graph, {kind}, (folder / "missing" / "out").string());
        EXPECT_EQ(pendingErrorCode(), err::UnableToOpenFile) << kind;
        clearError();
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

// The "CopyMeta" dialog: turning its last box off is saved at once, and
// the next copy does not ask; the copy puts the enhanced metafile on the
// clipboard.
TEST_F(GraphExportTest, CopyMetaDialogOffIsSavedAtOnce) {
    ASSERT_NE(quarixIni, nullptr);
    quarixIni->metafileDialog = 1;
    quarixIni->metafileType = 0; // the standard format by the settings
    LineGraph g;
    desktoptest::QuestionAnswerer answers;
    answers.answerForm(
        [&](QDialog& d) {
            auto* show = d.findChild<QCheckBox*>("control584");
            auto* enhanced = d.findChild<QRadioButton*>("control581");
            ASSERT_NE(show, nullptr);
            ASSERT_NE(enhanced, nullptr);
            EXPECT_TRUE(show->isChecked());
            show->setChecked(false);
            enhanced->setChecked(true);
            d.adjustSize();
            EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/copy_meta_dialog.png")));
        },
        ui::IdOk);
    EXPECT_EQ(copyGraphMetafile(g.graph, 0), 1);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(quarixIni->metafileDialog, 0);
    const std::string ini = readFile(quarixIni->settingsFileName());
    // The dialog flag is stored under the key with the empty name.
    EXPECT_NE(ini.find("\n=0"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Metafile Dlg"), std::string::npos) << ini;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    const QByteArray emf = data->data("image/x-emf");
    ASSERT_GT(emf.size(), 108);
    EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));
    // The next copy asks nothing and takes the settings: a standard metafile.
    EXPECT_EQ(copyGraphMetafile(g.graph, 0), 1);
    EXPECT_EQ(answers.formsSeen().size(), 1);
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->data("image/x-wmf").isEmpty());
    quarixIni->metafileType = 1;
}

} // namespace
