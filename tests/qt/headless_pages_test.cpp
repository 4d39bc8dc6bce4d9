// headless_pages_test.cpp - SVG and PDF files and printed pages of `quarix -b` runs.
//
// Each case runs the real executable without a display (QT_QPA_PLATFORM
// taken out of its environment, so the run picks Qt's offscreen platform
// itself) on a small program, with a home folder of its own whose settings
// file the case writes, and reads what the run wrote: the SVG with Qt's XML
// reader, the PDFs with the poppler tools (pdfinfo for the pages, pdftotext
// for the words).
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

int pdfPages(const fs::path& pdf) {
    const QString info = runTool("pdfinfo", {QString::fromStdString(pdf.string())});
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfText(const fs::path& pdf) {
    return runTool("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
}

struct RunResult {
    int status = -1;
    std::string out;
};

class HeadlessPagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("quarix_headless_pages_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "home" / "Documents");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The desktop's settings file: its lines, CR LF ended.
    void writeSettings(const std::vector<std::string>& lines) {
        const fs::path folder = root / "home" / "config" / "Brenmoor" / "Quarix";
        fs::create_directories(folder);
        std::ofstream ini(folder / "Quarix32.ini", std::ios::binary);
        for (const std::string& line : lines) ini << line << "\r\n";
    }
    // fileSizeLimit, when not 0, is the run's limit on the size of a file
    // it writes (RLIMIT_FSIZE, as a full disk would stop it).
    RunResult run(const std::string& program, rlim_t fileSizeLimit = 0) {
        {
            std::ofstream file(root / "p.prg", std::ios::binary);
            file << program;
        }
        QProcess process;
        if (fileSizeLimit != 0)
            process.setChildProcessModifier([fileSizeLimit] {
                const struct rlimit limit = {fileSizeLimit, fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
                signal(SIGXFSZ, SIG_IGN);
            });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.insert("QUARIX_HOME", QString::fromStdString((root / "home").string()));
        env.insert("QUARIX_FIXED_TIME", "2000-01-01T12:00:00");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QString::fromStdString(root.string()));
        process.start(QUARIX_EXECUTABLE, {"-b", "p.prg"});
        RunResult result;
        if (!process.waitForFinished(60000)) return result;
        result.status = process.exitCode();
        result.out = process.readAllStandardOutput().toStdString();
        return result;
    }
    fs::path documents() const { return root / "home" / "Documents"; }
    fs::path root;
};

// Two series that cross: GDP rises from 0 to 11, INFLATION falls from 12 to
// 1, and at the seventh observation both are 6.
constexpr const char* CrossingGraph = "workfile u 1 12\n"
                                      "series gdp = @trend\n"
                                      "series inflation = 12 - @trend\n"
                                      "group g gdp inflation\n"
                                      "freeze(gr1) g.line\n";

struct Segment {
    int x1, y1, x2, y2;
};

// The two-point lines of an SVG by stroke colour (inherited from the
// groups), and all its text run together.
struct SvgContent {
    bool parsed = false;
    std::vector<Segment> blue, red;
    QString text;
    std::vector<QString> texts; // each text element's own text
};

SvgContent readSvg(const std::string& svg) {
    SvgContent content;
    QXmlStreamReader xml(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    std::vector<QString> strokes{QString()};
    bool inText = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            strokes.pop_back();
            inText = false;
            continue;
        }
        if (xml.isCharacters() && inText) {
            content.text += xml.text();
            content.texts.back() += xml.text();
        }
        if (!xml.isStartElement()) continue;
        QString stroke = xml.attributes().value("stroke").toString().toLower();
        if (stroke.isEmpty()) stroke = strokes.back();
        strokes.push_back(stroke);
        inText = xml.name() == QLatin1String("text");
        if (inText) content.texts.emplace_back();
        if (xml.name() != QLatin1String("polyline")) continue;
        const QStringList points =
            xml.attributes().value("points").toString().split(QRegularExpression("[ ,]"), Qt::SkipEmptyParts);
        if (points.size() != 4) continue;
        const Segment s{points[0].toInt(), points[1].toInt(), points[2].toInt(), points[3].toInt()};
        if (stroke == "#0000ff") content.blue.push_back(s);
        if (stroke == "#ff0000") content.red.push_back(s);
    }
    content.parsed = !xml.hasError();
    return content;
}

// The first segments that join end to start, as a series' line is drawn:
// the points of that chain.
std::vector<std::pair<int, int>> chainOf(const std::vector<Segment>& segments) {
    std::vector<std::pair<int, int>> points;
    for (const Segment& s : segments) {
        if (points.empty()) points.emplace_back(s.x1, s.y1);
        if (points.back() != std::make_pair(s.x1, s.y1)) break;
        points.emplace_back(s.x2, s.y2);
    }
    return points;
}

TEST_F(HeadlessPagesTest, MetafileWritesTheDesktopsSvgAndPdf) {
    const RunResult r = run(std::string(CrossingGraph) + "gr1.metafile(c, svg) pic\n"
                                                   "gr1.metafile(c, pdf) pic\n");
    ASSERT_EQ(r.status, 0) << r.out;

    const SvgContent svg = readSvg(readFile(documents() / "pic.svg"));
    ASSERT_TRUE(svg.parsed);
    // Each series is a chain of 11 segments over its 12 observations, left
    // to right; on the page GDP climbs (y falls) and INFLATION drops.
    const auto gdp = chainOf(svg.blue), inflation = chainOf(svg.red);
    ASSERT_EQ(gdp.size(), 12u);
    ASSERT_EQ(inflation.size(), 12u);
    for (std::size_t i = 1; i < 12; ++i) {
        EXPECT_GT(gdp[i].first, gdp[i - 1].first) << i;
        EXPECT_LT(gdp[i].second, gdp[i - 1].second) << i;
        EXPECT_GT(inflation[i].second, inflation[i - 1].second) << i;
    }
    EXPECT_EQ(gdp[6], inflation[6]); // both 6 at the seventh observation
    EXPECT_TRUE(svg.text.contains("GDP")) << svg.text.toStdString();
    EXPECT_TRUE(svg.text.contains("INFLATION")) << svg.text.toStdString();

    const fs::path pdf = documents() / "pic.pdf";
    EXPECT_EQ(pdfPages(pdf), 1);
    const QString words = pdfText(pdf);
    EXPECT_TRUE(words.contains("GDP")) << words.toStdString();
    EXPECT_TRUE(words.contains("INFLATION")) << words.toStdString();
}

// The texts a user adds to a graph (a title above it, one turned along its
// left side, one below, with blanks) each come out as one text element of
// the SVG, not as letters placed one by one, and the PDF has them too.
TEST_F(HeadlessPagesTest, MetafileSvgHoldsEveryAddedTextWhole) {
    const std::vector<std::string> added = {"Kestrel47", "Merlin 12 over the moor", "Hobby-9"};
    const RunResult r = run(std::string(CrossingGraph) + "gr1.addtext(t) \"" + added[0] + "\"\n" +
                            "gr1.addtext(l) \"" + added[1] + "\"\n" + "gr1.addtext(b) \"" +
                            added[2] + "\"\n" + "gr1.metafile(svg) pic\ngr1.metafile(pdf) pic\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const SvgContent svg = readSvg(readFile(documents() / "pic.svg"));
    ASSERT_TRUE(svg.parsed);
    const QString words = pdfText(documents() / "pic.pdf");
    for (const std::string& text : added) {
        const QString wanted = QString::fromStdString(text);
        EXPECT_NE(std::find(svg.texts.begin(), svg.texts.end(), wanted), svg.texts.end())
            << text << " in " << svg.text.toStdString();
        EXPECT_TRUE(words.simplified().contains(wanted)) << text << " in " << words.toStdString();
    }
}

// PRINT on the printer "PDF" of the settings writes its Port: a series of
// 300 rows over several pages (a 10-point line is at least 10 points high,
// so at most 66 fit the 9.25 printable inches of a page: 5 pages or more),
// with its first and last values and none of it printed as text; a graph
// on one page with its legend. A relative Port is taken from the data
// folder.
TEST_F(HeadlessPagesTest, PrintGoesToThePdfPrinterOfTheSettings) {
    writeSettings({"[Printers]", "Printer=PDF", "Port=sheet.pdf"});
    RunResult r = run("workfile u 1 300\n"
                "series x = 1000 + @trend\n"
                "print x\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("1299.000"), std::string::npos) << r.out;
    const fs::path sheet = documents() / "sheet.pdf";
    EXPECT_GE(pdfPages(sheet), 5);
    const QString words = pdfText(sheet);
    EXPECT_TRUE(words.contains("1000.000")) << words.toStdString();
    EXPECT_TRUE(words.contains("1299.000")) << words.toStdString();

    writeSettings({"[Printers]", "Printer=PDF", "Port=" + (root / "graph.pdf").string()});
    r = run(std::string(CrossingGraph) + "pon\ngr1.line\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(pdfPages(root / "graph.pdf"), 1);
    const QString legend = pdfText(root / "graph.pdf");
    EXPECT_TRUE(legend.contains("GDP")) << legend.toStdString();
    EXPECT_TRUE(legend.contains("INFLATION")) << legend.toStdString();
}

// PRINT on the printer "PDF" into a file that cannot be written whole (a
// file-size limit of 40,960 bytes, far below the several pages of 3,000
// rows): an error that names the file, exit status 1, and no file left,
// neither a cut PDF nor a temporary.
TEST_F(HeadlessPagesTest, PrintThatCannotWriteItsFileWholeLeavesNone) {
    writeSettings({"[Printers]", "Printer=PDF", "Port=sheet.pdf"});
    const RunResult r = run("workfile u 1 3000\n"
                            "series x = 1000 + @trend\n"
                            "print x\n",
                            40960);
    EXPECT_EQ(r.status, 1) << r.out;
    const std::string message =
        "Error writing file " + (documents() / "sheet.pdf").string() + " in \"print x\"";
    // A long message is wrapped over lines: its text is the lines joined.
    std::string joined = r.out;
    std::erase(joined, '\n');
    EXPECT_NE(joined.find(message), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_empty(documents()));
}

// Without a printer in the settings a printed view is text, as always.
TEST_F(HeadlessPagesTest, WithoutAPrinterPrintIsText) {
    const RunResult r = run("workfile u 1 300\n"
                      "series x = 1000 + @trend\n"
                      "print x\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("1299.000"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_empty(documents()));
}

} // namespace
