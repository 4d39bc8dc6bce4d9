// graph_options_sheet_test.cpp - the "Graph Options" sheet on real widgets.
//
// A line graph of a quarterly workfile opens its options; the test clicks
// and types on the pages as a user would, saves one screenshot per page
// (graph_options_<resource>.png in the test build folder), and presses OK:
// the graph keeps the edits, and so does the workfile saved and opened
// again. Escape after edits leaves the saved workfile byte for byte as it
// was. The global sheet opens from the Options menu on "General" without
// an Apply button. The colour pickers and the font buttons open the real
// colour chooser and font dialog, answered as a user would.
#include "tests/qt/desktop_fixture.h"

#include "core/pending_error.h"
#include "graph/graph_attributes.h"
#include "graph/graph_object.h"
#include "graph/graph_options_sheet.h"
#include "shell/option_dialogs.h"
#include "ui/qt/graph_attr_pickers.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace desktoptest {
namespace {

using ui::qt::AttrPicker;

// Answers the next modal dialog of the object name with fn, closing it if
// fn left it open. It gives up after ten seconds, so a dialog that never
// shows leaves the test to fail instead of waiting.
class ModalAnswer {
  public:
    ModalAnswer(const char* name, std::function<void(QDialog&)> fn)
        : name_(name), fn_(std::move(fn)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }
    bool answered() const { return answered_; }

  private:
    void poll() {
        if (++ticks_ > 2000) {
            timer_.stop();
            return;
        }
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (d == nullptr || d->objectName() != name_ || !d->isVisible()) return;
        timer_.stop();
        answered_ = true;
        fn_(*d);
        if (d->isVisible()) d->reject();
    }
    QString name_;
    std::function<void(QDialog&)> fn_;
    QTimer timer_;
    int ticks_ = 0;
    bool answered_ = false;
};

// The colour at the middle of the sample bar on a picker's closed face.
QRgb faceSample(AttrPicker& picker) {
    QStyleOptionComboBox option;
    option.initFrom(&picker);
    const QRect face = picker.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &picker);
    const QImage image = picker.grab().toImage();
    return image.pixel(face.left() + 30, face.top() + face.height() / 2 + 1);
}

void saveShot(QWidget& widget, const char* name) {
    const QString file = QString(QUARIX_SCREENSHOT_DIR "/") + name;
    EXPECT_TRUE(widget.grab().toImage().save(file)) << name;
}

class GraphOptionsSheetQtTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
        folder_ = std::filesystem::path(qgetenv("QUARIX_HOME").toStdString()) / "gopt";
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        DesktopTest::TearDown();
        resetGlobalGraphDefaults();
    }
    void makeGraph() {
        typeLine("create q 1990:1 1999:4");
        typeLine("series x = @trend");
        typeLine("series y = x * x");
        typeLine("graph gr1.line x y");
    }
    static Graph* graphNamed(const char* name) {
        workfile* wf = currentWorkfile();
        return wf == nullptr ? nullptr : dynamic_cast<Graph*>(wf->findObject(name, 0, false));
    }
    std::string path(const char* name) const { return (folder_ / name).string(); }
    static std::string bytesOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A control of the page shown (pages reuse control ids).
    template <class W> static W* ctl(QDialog& d, int id) {
        auto* tabs = d.findChild<QTabWidget*>("pages");
        QWidget* page = tabs != nullptr ? tabs->currentWidget() : nullptr;
        return page != nullptr ? page->findChild<W*>(QString("ctl%1").arg(id)) : nullptr;
    }
    static void showTab(QDialog& d, int index) {
        auto* tabs = d.findChild<QTabWidget*>("pages");
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(index);
        QApplication::processEvents();
    }
    static void shootPages(QDialog& d) {
        auto* tabs = d.findChild<QTabWidget*>("pages");
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i) {
            showTab(d, i);
            const QString file = QString(QUARIX_SCREENSHOT_DIR "/graph_options_%1.png")
                                     .arg(tabs->widget(i)->objectName());
            EXPECT_TRUE(d.grab().toImage().save(file)) << file.toStdString();
        }
    }
    static void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
        QApplication::processEvents();
    }

    std::filesystem::path folder_;
};

TEST_F(GraphOptionsSheetQtTest, EditsOnThePagesReachTheGraphAndItsSavedRecord) {
    makeGraph();
    Graph* graph = graphNamed("GR1");
    ASSERT_NE(graph, nullptr);
    QuestionAnswerer answers;
    QStringList tabs;
    bool undoWasOff = false, undoCameOn = false, applyBoxHidden = false;
    answers.answerForm(
        [&](QDialog& d) {
            auto* pages = d.findChild<QTabWidget*>("pages");
            ASSERT_NE(pages, nullptr);
            for (int i = 0; i < pages->count(); ++i)
                tabs << pages->tabText(i);
            // The line graph opens on its lines.
            EXPECT_EQ(pages->currentIndex(), 4);
            shootPages(d);

            showTab(d, 1); // General
            auto* undo = ctl<QPushButton>(d, 1020);
            ASSERT_NE(undo, nullptr);
            undoWasOff = !undo->isEnabled();
            applyBoxHidden = ctl<QCheckBox>(d, 1000)->isHidden();
            click(ctl<QCheckBox>(d, 373)); // "Put graph in box" off
            undoCameOn = undo->isEnabled();
            click(ctl<QRadioButton>(d, 451)); // Custom
            auto* height = ctl<QLineEdit>(d, 453);
            ASSERT_TRUE(height->isEnabled());
            height->selectAll();
            QTest::keyClicks(height, "2.5");

            showTab(d, 4); // Lines & Symbols: series 1 gets width entry 5
            auto* width = ctl<QComboBox>(d, 2005);
            ASSERT_NE(width, nullptr);
            width->setFocus();
            const int from = width->currentIndex();
            for (int k = from; k < 5; ++k)
                QTest::keyClick(width, Qt::Key_Down);
            QApplication::processEvents();

            showTab(d, 3); // Legend: the columns field refuses "0"
            auto* columns = ctl<QLineEdit>(d, 397);
            columns->selectAll();
            QTest::keyClicks(columns, "0");
            EXPECT_EQ(columns->text(), "A");
            columns->selectAll();
            QTest::keyClicks(columns, "3");
        },
        1);
    EXPECT_EQ(graph->showOptionsDialog(nullptr, OptionsEntryEdit), 1);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(tabs, (QStringList{"Type", "General", "Axes && Scaling", "Legend",
                                 "Lines && Symbols", "Bars && Pies"}));
    EXPECT_TRUE(undoWasOff);
    EXPECT_TRUE(undoCameOn);
    EXPECT_TRUE(applyBoxHidden);
    EXPECT_EQ(graph->attributes().boxFrame, 0);
    EXPECT_EQ(graph->attributes().framePreset, 5);
    EXPECT_EQ(fieldText(graph->attributes().customHeightText), "2.5");
    EXPECT_EQ(graph->attributes().seriesAttr(0, 0)->widthIndex, 5);
    EXPECT_EQ(graph->attributes().legendColumns[0], '3');

    // The saved workfile brings the edits back.
    const std::string file = path("gopt_saved.wf1");
    typeLine(QString("save ") + QString::fromStdString(file));
    closeEverything();
    typeLine(QString("open ") + QString::fromStdString(file));
    Graph* reopened = graphNamed("GR1");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->attributes().boxFrame, 0);
    EXPECT_EQ(reopened->attributes().framePreset, 5);
    EXPECT_EQ(fieldText(reopened->attributes().customHeightText), "2.5");
    EXPECT_EQ(reopened->attributes().seriesAttr(0, 0)->widthIndex, 5);
    EXPECT_EQ(reopened->attributes().legendColumns[0], '3');
    EXPECT_FALSE(errorPending());
}

// The colour picker's face shows the series' colour; a press opens the
// colour chooser on it (never the list), with the colour in the eighth
// custom entry. A custom colour defined there is offered again by the bar
// page's picker; Cancel there changes nothing.
TEST_F(GraphOptionsSheetQtTest, TheColourPickersShowTheSeriesColourAndOpenTheChooser) {
    makeGraph();
    Graph* graph = graphNamed("GR1");
    ASSERT_NE(graph, nullptr);
    GrAttributes& a = graph->attributes();
    a.seriesAttr(0, 1)->lineColour = ui::rgb(200, 0, 0);
    a.seriesAttr(0, 1)->fillColour = ui::rgb(0, 160, 0);
    QuestionAnswerer answers;
    QRgb lineFace = 0, lineFaceAfter = 0, fillFace = 0;
    QColor startedWith, eighth, offeredAgain, eighthLater;
    bool chooserOpened = false, listShown = true, undoLines = false, undoBars = true;
    answers.answerForm(
        [&](QDialog& d) {
            showTab(d, 4); // Lines & Symbols, series 1
            auto* line = ctl<AttrPicker>(d, 2004);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->count(), 1);
            lineFace = faceSample(*line);
            {
                ModalAnswer chooser("colourChooser", [&](QDialog& c) {
                    auto& colours = static_cast<QColorDialog&>(c);
                    startedWith = colours.currentColor();
                    eighth = QColorDialog::customColor(7);
                    QColorDialog::setCustomColor(4, QColor(11, 22, 33)); // defined by the user
                    colours.setCurrentColor(QColor(0, 0, 255));
                    saveShot(c, "graph_dialog_colour_chooser.png");
                    colours.accept();
                });
                QTest::mouseClick(line, Qt::LeftButton);
                chooserOpened = chooser.answered();
            }
            listShown = line->view()->isVisible();
            lineFaceAfter = faceSample(*line);
            undoLines = ctl<QPushButton>(d, 1021)->isEnabled();

            showTab(d, 5); // Bars & Pies
            auto* fill = ctl<AttrPicker>(d, 2004);
            ASSERT_NE(fill, nullptr);
            fillFace = faceSample(*fill);
            ModalAnswer chooser("colourChooser", [&](QDialog& c) {
                offeredAgain = QColorDialog::customColor(4);
                eighthLater = QColorDialog::customColor(7);
                static_cast<QColorDialog&>(c).setCurrentColor(QColor(9, 9, 9));
                c.reject();
            });
            QTest::mouseClick(fill, Qt::LeftButton);
            EXPECT_TRUE(chooser.answered());
            undoBars = ctl<QPushButton>(d, 1022)->isEnabled();
        },
        1);
    EXPECT_EQ(graph->showOptionsDialog(nullptr, OptionsEntryEdit), 1);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(chooserOpened);
    EXPECT_EQ(lineFace, qRgb(200, 0, 0));
    EXPECT_EQ(startedWith, QColor(200, 0, 0));
    EXPECT_EQ(eighth, QColor(200, 0, 0));
    EXPECT_FALSE(listShown);
    EXPECT_EQ(lineFaceAfter, qRgb(0, 0, 255));
    EXPECT_TRUE(undoLines);
    EXPECT_EQ(fillFace, qRgb(0, 160, 0));
    EXPECT_EQ(offeredAgain, QColor(11, 22, 33));
    EXPECT_EQ(eighthLater, QColor(0, 160, 0));
    EXPECT_FALSE(undoBars);
    EXPECT_EQ(a.seriesAttr(0, 0)->lineColour, ui::rgb(0, 0, 255));
    EXPECT_EQ(a.seriesAttr(0, 0)->fillColour, ui::rgb(0, 160, 0));
}

// The legend page's "&Font" button opens the font dialog on the legend
// font at its point size (14 pt is -1400 layout units at the graph's base
// of 72); Cancel keeps the font and the page unedited, OK takes the size,
// weight, slant and underline and keeps the direction.
TEST_F(GraphOptionsSheetQtTest, TheLegendFontButtonOpensTheGraphFontDialog) {
    makeGraph();
    Graph* graph = graphNamed("GR1");
    ASSERT_NE(graph, nullptr);
    LogFont& font = graph->attributes().legendFont;
    font.height = -1400;
    font.weight = 400;
    font.italic = 0;
    font.underline = 0;
    font.escapement = 900;
    QuestionAnswerer answers;
    double startSize = 0;
    int heightAfterCancel = 0;
    QFont picked;
    bool cancelled = false, chose = false, undoAfterCancel = true, undoAfterOk = false;
    answers.answerForm(
        [&](QDialog& d) {
            showTab(d, 3); // Legend
            auto* button = ctl<QPushButton>(d, 158);
            ASSERT_NE(button, nullptr);
            {
                ModalAnswer cancel("fontDialog", [&](QDialog& f) {
                    startSize = static_cast<QFontDialog&>(f).currentFont().pointSizeF();
                    f.reject();
                });
                click(button);
                cancelled = cancel.answered();
            }
            heightAfterCancel = font.height;
            undoAfterCancel = ctl<QPushButton>(d, 1024)->isEnabled();
            ModalAnswer ok("fontDialog", [&](QDialog& f) {
                auto& fonts = static_cast<QFontDialog&>(f);
                QFont wanted = fonts.currentFont();
                wanted.setPointSize(18);
                wanted.setWeight(QFont::Bold);
                wanted.setItalic(true);
                wanted.setUnderline(true);
                fonts.setCurrentFont(wanted);
                picked = fonts.currentFont();
                saveShot(f, "graph_dialog_font.png");
                fonts.accept();
            });
            click(button);
            chose = ok.answered();
            undoAfterOk = ctl<QPushButton>(d, 1024)->isEnabled();
        },
        1);
    EXPECT_EQ(graph->showOptionsDialog(nullptr, OptionsEntryEdit), 1);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(chose);
    EXPECT_DOUBLE_EQ(startSize, 14.0);
    EXPECT_EQ(heightAfterCancel, -1400);
    EXPECT_FALSE(undoAfterCancel);
    EXPECT_TRUE(undoAfterOk);
    EXPECT_DOUBLE_EQ(picked.pointSizeF(), 18.0);
    EXPECT_EQ(font.height, -1800);
    EXPECT_EQ(font.weight, picked.weight());
    EXPECT_EQ(font.italic, picked.italic() ? 1 : 0);
    EXPECT_EQ(font.underline, 1);
    EXPECT_EQ(font.escapement, 900);
    EXPECT_EQ(fieldText(font.faceName), picked.family().left(31).toStdString());
}

// The colour of a pixel of a drawn list entry, at (dx, dy) from the
// entry's top left corner, on the list's picture.
QRgb entryPixel(QListWidget& list, int row, int dx, int dy) {
    const QImage image = list.viewport()->grab().toImage();
    const QRect r = list.visualItemRect(list.item(row));
    return image.pixel(r.left() + dx, r.top() + dy);
}

// The series lists of a line graph paint each entry once when their page
// is first shown, and again after an edit. A line entry (24 pixels high)
// draws its colour sample solid in the series' line colour from x + 22 to
// x + 78 at y + 11, the black-and-white one in black from x + 87 to
// x + 143, over light gray RGB(224, 224, 224) when selected and white
// otherwise; its text is the series' number and name.
TEST_F(GraphOptionsSheetQtTest, TheSeriesListsPaintTheirSamplesOncePerOpen) {
    makeGraph();
    Graph* graph = graphNamed("GR1");
    ASSERT_NE(graph, nullptr);
    GrAttributes& a = graph->attributes();
    const QRgb colours[2] = {qRgb(200, 0, 0), qRgb(0, 0, 210)};
    for (int i = 0; i < 2; ++i) {
        GrSeriesAttr* r = a.seriesAttr(i, 1);
        r->lineColour = ui::rgb(qRed(colours[i]), qGreen(colours[i]), qBlue(colours[i]));
        r->lineByte = 0;      // solid, line on
        r->symbolByte = 0x80; // no symbols
        r->widthIndex = 5;    // 2 points
        r->legendText = vstring(i == 0 ? "" : "Imports");
    }
    a.patternAlways = 0;
    a.solidAlways = 0;
    struct Case {
        int tab, id;
        const char* page;
    };
    const Case cases[] = {{4, 2001, "lines"}, {3, 464, "legend"}, {2, 2005, "axes"}};
    QuestionAnswerer answers;
    std::vector<std::string> failures;
    QStringList texts;
    QRgb colour[2] = {0, 0}, black = 1, selectedBack = 0, otherBack = 0;
    int paintedBefore = 0, paintedAfterEdit = 0;
    answers.answerForm(
        [&](QDialog& d) {
            for (const Case& c : cases) {
                showTab(d, c.tab);
                auto* list = ctl<ui::qt::SeriesDisplayList>(d, c.id);
                if (list == nullptr) {
                    failures.push_back(std::string(c.page) + ": no drawn list");
                    continue;
                }
                if (list->count() != 2 || list->itemsPainted() != 2)
                    failures.push_back(std::string(c.page) + ": " +
                                       std::to_string(list->count()) + " entries, " +
                                       std::to_string(list->itemsPainted()) + " painted");
            }
            showTab(d, 4);
            auto* list = ctl<ui::qt::SeriesDisplayList>(d, 2001);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->count(), 2);
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
            paintedBefore = list->itemsPainted();
            for (int i = 0; i < 2; ++i)
                colour[i] = entryPixel(*list, i, 50, 11);
            black = entryPixel(*list, 0, 115, 11);
            selectedBack = entryPixel(*list, 0, 50, 21);
            otherBack = entryPixel(*list, 1, 50, 21);
            // A new width for series 1: the samples are drawn again.
            paintedBefore = list->itemsPainted();
            auto* width = ctl<QComboBox>(d, 2005);
            ASSERT_NE(width, nullptr);
            width->setFocus();
            QTest::keyClick(width, Qt::Key_Down);
            QApplication::processEvents();
            paintedAfterEdit = list->itemsPainted();
            saveShot(*list, "graph_options_line_samples.png");
        },
        2);
    graph->showOptionsDialog(nullptr, OptionsEntryEdit);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    EXPECT_EQ(texts, (QStringList{"#1  Series 1", "#2  Imports"}));
    EXPECT_EQ(colour[0], colours[0]);
    EXPECT_EQ(colour[1], colours[1]);
    EXPECT_EQ(black, qRgb(0, 0, 0));
    EXPECT_EQ(selectedBack, qRgb(224, 224, 224));
    EXPECT_EQ(otherBack, qRgb(255, 255, 255));
    EXPECT_GT(paintedAfterEdit, paintedBefore);
}

// A bar entry (30 pixels high) draws a bar in the series' fill colour from
// x + 29 to x + 49 and, without colour, one of its gray shade (shade 3 is
// 255 - 16 * 3 = 207 on each of red, green and blue) from x + 89 to
// x + 109, both from y + 4 to y + 28.
TEST_F(GraphOptionsSheetQtTest, TheBarListDrawsTheFillsOfEachSeries) {
    typeLine("create q 1990:1 1999:4");
    typeLine("series x = @trend");
    typeLine("series y = x * x");
    typeLine("graph gr2.bar x y");
    Graph* graph = graphNamed("GR2");
    ASSERT_NE(graph, nullptr);
    GrAttributes& a = graph->attributes();
    for (int i = 0; i < 2; ++i) {
        GrSeriesAttr* r = a.seriesAttr(i, 1);
        r->fillColour = i == 0 ? ui::rgb(0, 160, 0) : ui::rgb(250, 120, 0);
        r->grayShade = static_cast<std::int8_t>(i == 0 ? 3 : 10);
        r->hatch = 0;
    }
    QuestionAnswerer answers;
    int rows = 0, painted = 0;
    QRgb fill[2] = {0, 0}, shade[2] = {0, 0};
    answers.answerForm(
        [&](QDialog& d) {
            showTab(d, 5);
            auto* list = ctl<ui::qt::SeriesDisplayList>(d, 2001);
            ASSERT_NE(list, nullptr);
            rows = list->count();
            painted = list->itemsPainted();
            ASSERT_EQ(rows, 2);
            for (int i = 0; i < 2; ++i) {
                fill[i] = entryPixel(*list, i, 39, 16);
                shade[i] = entryPixel(*list, i, 99, 16);
            }
            saveShot(*list, "graph_options_bar_samples.png");
        },
        2);
    graph->showOptionsDialog(nullptr, OptionsEntryEdit);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(painted, 2);
    EXPECT_EQ(fill[0], qRgb(0, 160, 0));
    EXPECT_EQ(fill[1], qRgb(250, 120, 0));
    EXPECT_EQ(shade[0], qRgb(207, 207, 207));
    EXPECT_EQ(shade[1], qRgb(95, 95, 95)); // 255 - 160
}

TEST_F(GraphOptionsSheetQtTest, EscapeAfterEditsLeavesTheWorkfileByteIdentical) {
    makeGraph();
    Graph* graph = graphNamed("GR1");
    ASSERT_NE(graph, nullptr);
    const std::string file = path("gopt_escape.wf1");
    typeLine(QString("save ") + QString::fromStdString(file));
    const std::string before = bytesOf(file);
    QuestionAnswerer answers;
    bool applyWasOn = false;
    answers.answerForm(
        [&](QDialog& d) {
            showTab(d, 0); // Type: a bar graph
            auto* details = ctl<QListWidget>(d, 479);
            ASSERT_NE(details, nullptr);
            details->setCurrentRow(1);
            QApplication::processEvents();
            showTab(d, 2); // Axes: user limits typed
            auto* range = ctl<QComboBox>(d, 471);
            range->setFocus();
            QTest::keyClick(range, Qt::Key_Down);
            QTest::keyClick(range, Qt::Key_Down);
            QTest::keyClicks(ctl<QLineEdit>(d, 359), "100");
            auto* apply = d.findChild<QPushButton*>("buttonApply");
            ASSERT_NE(ctl<QLineEdit>(d, 359), nullptr);
            ASSERT_NE(apply, nullptr);
            applyWasOn = apply->isEnabled();
            click(apply);
            QTest::keyClick(&d, Qt::Key_Escape);
        },
        2);
    EXPECT_NE(graph->showOptionsDialog(nullptr, OptionsEntryWindow), 1);
    EXPECT_TRUE(applyWasOn);
    EXPECT_EQ(graph->attributes().typeCode, GraphTypeLine);
    answers.pressButton(ui::IdYes); // the file is written over
    typeLine(QString("save ") + QString::fromStdString(file));
    EXPECT_FALSE(before.empty());
    EXPECT_TRUE(bytesOf(file) == before) << "the workfile changed";
}

TEST_F(GraphOptionsSheetQtTest, TheGlobalSheetOpensOnGeneralAndWritesGraphIni) {
    QuestionAnswerer answers;
    QStringList tabs;
    bool apply = true;
    answers.answerForm(
        [&](QDialog& d) {
            auto* pages = d.findChild<QTabWidget*>("pages");
            ASSERT_NE(pages, nullptr);
            for (int i = 0; i < pages->count(); ++i)
                tabs << pages->tabText(i);
            EXPECT_EQ(pages->currentIndex(), 0);
            apply = d.findChild<QPushButton*>("buttonApply") != nullptr;
            shootPages(d);
            showTab(d, 0);
            click(ctl<QCheckBox>(d, 419)); // indent within the frame
            showTab(d, 5);
            click(ctl<QRadioButton>(d, 580)); // standard metafiles
        },
        1);
    EXPECT_EQ(editGraphDefaults(), 1);
    // The metafile type is stored one key along, under "Metafile Kern".
    ASSERT_NE(quarixIni, nullptr);
    EXPECT_EQ(quarixIni->metafileType, 0);
    const std::string settings = bytesOf(quarixIni->settingsFileName());
    EXPECT_NE(settings.find("Metafile Kern=0"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Metafile Color=1"), std::string::npos) << settings;
    quarixIni->metafileType = 1;
    EXPECT_EQ(tabs, (QStringList{"General", "Axes && Scaling", "Legend", "Lines && Symbols",
                                 "Bars && Pies", "Metafiles"}));
    EXPECT_FALSE(apply);
    EXPECT_EQ(globalGraphDefaults().indent, 1);
    ASSERT_NE(quarixIni, nullptr);
    const std::string ini = std::string(quarixIni->iniPath.c_str()) + "/Graph.ini";
    EXPECT_TRUE(std::filesystem::exists(ini));
    EXPECT_FALSE(bytesOf(ini).empty());
    // The next start-up reads the stored defaults back.
    globalGraphDefaults().indent = 0;
    loadGraphDefaults();
    EXPECT_EQ(globalGraphDefaults().indent, 1);
    EXPECT_FALSE(errorPending());
    std::filesystem::remove(ini);
    // Without the file the defaults stay as they are, and no error is left.
    loadGraphDefaults();
    EXPECT_EQ(globalGraphDefaults().indent, 1);
    EXPECT_FALSE(errorPending());
    globalGraphDefaults().indent = 0;
}

} // namespace
} // namespace desktoptest
