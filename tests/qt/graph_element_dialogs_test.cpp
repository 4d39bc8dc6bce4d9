// graph_element_dialogs_test.cpp - the attribute pickers and the graph element dialogs on real widgets.
//
// The pickers paint their items through the graph's own drawing, so the
// pictures are read back pixel by pixel: a gray shade shows its gray, the
// colour picker's face its colour. The element dialogs are opened by the
// graph pane's commands on a graph of the workfile and filled as a user
// would. Pictures of every picker list and dialog go to the build folder
// (graph_picker_<kind>.png, graph_dialog_<name>.png).
#include "tests/qt/desktop_fixture.h"

#include "core/pending_error.h"
#include "graph/draw_object.h"
#include "graph/graph_attributes.h"
#include "graph/graph_object.h"
#include "graph/graph_pickers.h"
#include "graph/graph_text.h"
#include "shell/graph_window.h"
#include "shell/object_window.h"
#include "ui/qt/graph_attr_pickers.h"
#include "ui/qt/graph_element_dialogs.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace desktoptest {
namespace {

using ui::qt::AttrPicker;
using ui::qt::AttrPickerKind;

void saveShot(QWidget& widget, const char* name) {
    const std::string path = std::string(QUARIX_SCREENSHOT_DIR) + "/" + name;
    EXPECT_TRUE(widget.grab().save(QString::fromStdString(path))) << name;
}

// Runs fn on the next modal dialog of the object name, once it shows.
void onModal(const char* name, std::function<void(QDialog&)> fn) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, name, fn] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->objectName() != name) return;
        timer->stop();
        timer->deleteLater();
        fn(*dialog);
    });
    timer->start(5);
}

template <class W> W* ctl(QDialog& d, int id) {
    return d.findChild<W*>(QString("ctl%1").arg(id));
}

// The colour at the middle of the sample bar on a picker's closed face.
QRgb faceSample(AttrPicker& picker) {
    QStyleOptionComboBox option;
    option.initFrom(&picker);
    const QRect face = picker.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &picker);
    const QImage image = picker.grab().toImage();
    return image.pixel(face.left() + 30, face.top() + face.height() / 2 + 1);
}

class GraphDialogsTest : public DesktopTest {
  public:
    void typeLineForTest(const QString& line) { typeLine(line); }

  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
        typeLine("create a 1990 1999");
        typeLine("series x = @trend");
        typeLine("series y = x * x");
        typeLine("graph gr.line x y");
    }
    Graph* graphNamed(const char* name) {
        workfile* wf = currentWorkfile();
        return wf != nullptr ? dynamic_cast<Graph*>(wf->findObject(name, 0, false)) : nullptr;
    }
    TGraphSubWindow* paneOf(Graph& graph) {
        TBaseWindow* window = showObject(graph, nullptr, 1);
        return window != nullptr ? graphPaneOf(window) : nullptr;
    }
    template <class T> static std::vector<T*> elementsOf(Graph& g) {
        std::vector<T*> found;
        for (int i = 0; i < g.children().count(); ++i)
            if (auto* e = dynamic_cast<T*>(g.children().at(i))) found.push_back(e);
        return found;
    }
};

TEST_F(GraphDialogsTest, EachPickerListsItsPaintedItemsAndKeepsItsValue) {
    const struct {
        AttrPickerKind kind;
        const char* name;
        int count;
    } kinds[] = {{AttrPickerKind::LinePattern, "pattern", 10}, {AttrPickerKind::GrayShade, "shade", 15},
                 {AttrPickerKind::Hatch, "hatch", 7},          {AttrPickerKind::LineWidth, "width", 10},
                 {AttrPickerKind::Symbol, "symbol", 12}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        AttrPicker picker(k.kind);
        picker.setColour(ui::rgb(255, 0, 0));
        picker.resize(140, 26);
        picker.show();
        EXPECT_EQ(picker.count(), k.count);
        int changes = 0;
        long long last = -1;
        picker.setChangedHandler([&](long long v) {
            ++changes;
            last = v;
        });
        picker.setValue(3);
        EXPECT_EQ(picker.value(), 3);
        EXPECT_EQ(changes, 0);
        QTest::keyClick(&picker, Qt::Key_Down);
        EXPECT_EQ(picker.value(), 4);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(last, 4);
        picker.showPopup();
        QAbstractItemView* list = picker.view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker.itemsPainted() > 0; }, 3000));
        saveShot(*list, (std::string("graph_picker_") + k.name + ".png").c_str());
        picker.hidePopup();
    }
    // The shades run from white to RGB(31, 31, 31); the first hatch is
    // plain gray shade 2, RGB(223, 223, 223).
    const struct {
        AttrPickerKind kind;
        int value;
        QRgb colour;
    } faces[] = {{AttrPickerKind::GrayShade, 0, qRgb(255, 255, 255)},
                 {AttrPickerKind::GrayShade, 14, qRgb(31, 31, 31)},
                 {AttrPickerKind::Hatch, 0, qRgb(223, 223, 223)}};
    for (const auto& f : faces) {
        AttrPicker picker(f.kind);
        picker.resize(140, 28);
        picker.setValue(f.value);
        picker.show();
        EXPECT_EQ(faceSample(picker), f.colour) << f.value;
    }
}

TEST_F(GraphDialogsTest, TheColourPickerOpensTheChooserAndKeepsCustomColoursForTheRun) {
    AttrPicker first(AttrPickerKind::Colour);
    first.resize(140, 28);
    first.setColour(ui::rgb(200, 0, 0));
    first.show();
    EXPECT_EQ(faceSample(first), qRgb(200, 0, 0));
    int changes = 0;
    first.setChangedHandler([&](long long) { ++changes; });
    QColor startedWith, eighth;
    onModal("colourChooser", [&](QDialog& d) {
        auto& chooser = static_cast<QColorDialog&>(d);
        startedWith = chooser.currentColor();
        eighth = QColorDialog::customColor(7);
        QColorDialog::setCustomColor(2, QColor(1, 2, 3)); // the user defines a colour
        chooser.setCurrentColor(QColor(0, 0, 255));
        chooser.accept();
    });
    QTest::mouseClick(&first, Qt::LeftButton);
    EXPECT_EQ(startedWith, QColor(200, 0, 0));
    EXPECT_EQ(eighth, QColor(200, 0, 0));
    EXPECT_FALSE(first.view()->isVisible()); // the press never drops the list
    EXPECT_EQ(first.colour(), ui::rgb(0, 0, 255));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(faceSample(first), qRgb(0, 0, 255));

    // Another picker later in the run: the custom colour is offered again,
    // the eighth entry holds its own colour; Cancel changes nothing.
    AttrPicker second(AttrPickerKind::Colour);
    ui::Colour linked = ui::rgb(10, 20, 30);
    second.setColourLink([&] { return linked; }, [&](ui::Colour c) { linked = c; });
    second.resize(140, 28);
    second.show();
    int secondChanges = 0;
    second.setChangedHandler([&](long long) { ++secondChanges; });
    QColor custom;
    onModal("colourChooser", [&](QDialog& d) {
        custom = QColorDialog::customColor(2);
        eighth = QColorDialog::customColor(7);
        static_cast<QColorDialog&>(d).setCurrentColor(QColor(9, 9, 9));
        d.reject();
    });
    QTest::mouseClick(&second, Qt::LeftButton);
    EXPECT_EQ(custom, QColor(1, 2, 3));
    EXPECT_EQ(eighth, QColor(10, 20, 30));
    EXPECT_EQ(linked, ui::rgb(10, 20, 30));
    EXPECT_EQ(secondChanges, 0);
}

TEST_F(GraphDialogsTest, ADisplayListPaintsEachSeriesAndFollowsTheSelection) {
    Graph* graph = graphNamed("GR");
    ASSERT_NE(graph, nullptr);
    ui::qt::SeriesDisplayList list;
    int current = -1;
    list.setEntryPainter([&](int i, ui::GraphPainter& p, const ui::Rect& r, bool selected) {
        GraphDC dc(&p);
        drawDisplayItem(dc, DisplayListKind::Bars, *graph->attributes().seriesAttr(i, 1), i, r,
                        selected, false, false, &current);
        dc.releaseDC();
    });
    list.setEntries(2, displayItemHeight(DisplayListKind::Bars));
    list.resize(200, 100);
    list.show();
    list.setCurrentRow(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return current == 1; }, 3000));
    const QImage shot = list.viewport()->grab().toImage();
    // The selected second entry (30 high) is light gray beside its bars, and
    // its first bar, from 29 to 49, is the series' fill colour.
    EXPECT_EQ(shot.pixel(150, 45), qRgb(224, 224, 224));
    const ui::Colour fill = graph->attributes().seriesAttr(1, 1)->fillColour;
    EXPECT_EQ(shot.pixel(39, 45), qRgb(ui::redOf(fill), ui::greenOf(fill), ui::blueOf(fill)));
    EXPECT_EQ(shot.pixel(150, 15), qRgb(255, 255, 255));
    saveShot(list, "graph_picker_bar_list.png");
}

TEST_F(GraphDialogsTest, AddingATextWithTwoLinesAndCancellingANewOne) {
    Graph* graph = graphNamed("GR");
    ASSERT_NE(graph, nullptr);
    TGraphSubWindow* pane = paneOf(*graph);
    ASSERT_NE(pane, nullptr);
    QuestionAnswerer answers;
    bool stillOpenAfterEnter = false;
    answers.answerForm(
        [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Text Labels");
            auto* edit = ctl<ui::qt::TGREdit>(d, 500);
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, "Title");
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, "second");
            stillOpenAfterEnter = d.isVisible();
            ctl<QRadioButton>(d, 503)->click(); // centred
            saveShot(d, "graph_dialog_text.png");
        },
        ui::IdOk);
    pane->viewCommand(5);
    EXPECT_TRUE(stillOpenAfterEnter);
    auto texts = elementsOf<GrTextObject>(*graph);
    ASSERT_FALSE(texts.empty());
    GrTextObject* added = texts.back();
    EXPECT_EQ(added->lines(), (std::vector<std::string>{"Title", "second"}));
    EXPECT_EQ(added->centred, 1);
    EXPECT_EQ(added->leftAligned, 0);
    EXPECT_EQ(pane->selected(), nullptr);

    const std::size_t count = elementsOf<GrTextObject>(*graph).size();
    answers.answerForm([](QDialog&) {}, ui::IdCancel);
    pane->viewCommand(5);
    EXPECT_EQ(elementsOf<GrTextObject>(*graph).size(), count);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_FALSE(errorPending());
}

TEST_F(GraphDialogsTest, AVerticalShadeOnADatedGraphAndABadDateThatReopensTheDialog) {
    Graph* graph = graphNamed("GR");
    ASSERT_NE(graph, nullptr);
    TGraphSubWindow* pane = paneOf(*graph);
    ASSERT_NE(pane, nullptr);
    QuestionAnswerer answers;
    QString lineLabel, shadeStart, shadeEnd, startText, reopenedWith;
    bool endOnLine = true, endOnShade = false;
    answers.answerForm(
        [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Lines & Shading");
            lineLabel = ctl<QLabel>(d, 483)->text();
            endOnLine = ctl<QLineEdit>(d, 421)->isEnabled();
            startText = ctl<QLineEdit>(d, 420)->text();
            ctl<QRadioButton>(d, 486)->click();
            shadeStart = ctl<QLabel>(d, 483)->text();
            shadeEnd = ctl<QLabel>(d, 485)->text();
            endOnShade = ctl<QLineEdit>(d, 421)->isEnabled();
            ctl<QLineEdit>(d, 420)->setText("someday");
            ctl<QLineEdit>(d, 421)->setText("1994");
            ctl<AttrPicker>(d, 2002)->setCurrentIndex(2);
            saveShot(d, "graph_dialog_shade.png");
        },
        ui::IdOk);
    answers.pressButton(ui::IdOk); // the error
    answers.answerForm(
        [&](QDialog& d) {
            reopenedWith = ctl<QLineEdit>(d, 420)->text();
            ctl<QLineEdit>(d, 420)->setText("1992");
        },
        ui::IdOk);
    pane->viewCommand(6);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(lineLabel, "Observation:");
    EXPECT_FALSE(endOnLine);
    EXPECT_EQ(startText, "1990");
    EXPECT_EQ(shadeStart, "Left obs:");
    EXPECT_EQ(shadeEnd, "Right obs:");
    EXPECT_TRUE(endOnShade);
    EXPECT_EQ(reopenedWith, "someday");
    auto shades = elementsOf<DrawObj>(*graph);
    ASSERT_EQ(shades.size(), 1u);
    EXPECT_EQ(shades[0]->isLine, 0);
    EXPECT_EQ(shades[0]->from, 2);
    EXPECT_EQ(shades[0]->to, 4);
    EXPECT_EQ(shades[0]->dashed, 2);
    EXPECT_FALSE(errorPending());
}

TEST_F(GraphDialogsTest, AlignmentOfFiveMembersAndTheTemplateDialog) {
    typeLine("series z = 10 - x");
    typeLine("series u = x / 2");
    typeLine("series v = 3");
    typeLine("graph mg.line(m) x y z u v");
    Graph* page = graphNamed("MG");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->memberCount(), 5);
    TGraphSubWindow* pane = paneOf(*page);
    ASSERT_NE(pane, nullptr);
    page->alignment[0] = 0;
    QuestionAnswerer answers;
    QString columns, across, down;
    answers.answerForm(
        [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Multiple Graph Alignment");
            columns = ctl<QLineEdit>(d, 425)->text();
            across = ctl<QLineEdit>(d, 427)->text();
            down = ctl<QLineEdit>(d, 426)->text();
            ctl<QLineEdit>(d, 425)->setText("1");
            saveShot(d, "graph_dialog_align.png");
        },
        ui::IdOk);
    pane->viewCommand(2);
    EXPECT_EQ(columns, "2");
    EXPECT_EQ(across, "1.25");
    EXPECT_EQ(down, "1.25");
    EXPECT_EQ(page->alignment[0], 1);

    typeLine("graph gb.bar x");
    Graph* graph = graphNamed("GR");
    ASSERT_NE(graph, nullptr);
    TGraphSubWindow* linePane = paneOf(*graph);
    ASSERT_NE(linePane, nullptr);
    bool optionsFirst = false;
    answers.answerForm(
        [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Graph Template");
            optionsFirst = ctl<QRadioButton>(d, 441)->isChecked();
            QTest::keyClicks(ctl<QLineEdit>(d, 440), "gb");
            saveShot(d, "graph_dialog_template.png");
        },
        ui::IdOk);
    linePane->viewCommand(4);
    EXPECT_TRUE(optionsFirst);
    EXPECT_EQ(graph->attributes().typeCode, graphNamed("GB")->attributes().typeCode);
    EXPECT_FALSE(errorPending());
}

// The alignment dialog's "&Font" button opens the graph font dialog on the
// graph's font (12 pt), and the size chosen becomes the graph's font
// (-1600 layout units for 16 pt at the base of 72) even when the alignment
// itself is cancelled.
TEST_F(GraphDialogsTest, TheAlignmentDialogsFontButtonChoosesTheGraphFont) {
    typeLine("graph mg.line(m) x y");
    Graph* page = graphNamed("MG");
    ASSERT_NE(page, nullptr);
    TGraphSubWindow* pane = paneOf(*page);
    ASSERT_NE(pane, nullptr);
    QuestionAnswerer answers;
    double startSize = 0;
    bool opened = false;
    answers.answerForm(
        [&](QDialog& d) {
            auto* button = ctl<QPushButton>(d, 158);
            ASSERT_NE(button, nullptr);
            onModal("fontDialog", [&](QDialog& f) {
                auto& fonts = static_cast<QFontDialog&>(f);
                opened = true;
                startSize = fonts.currentFont().pointSizeF();
                QFont wanted = fonts.currentFont();
                wanted.setPointSize(16);
                fonts.setCurrentFont(wanted);
                fonts.accept();
            });
            QTest::mouseClick(button, Qt::LeftButton);
        },
        ui::IdCancel);
    pane->viewCommand(2);
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_TRUE(opened);
    EXPECT_DOUBLE_EQ(startSize, 12.0);
    ASSERT_NE(page->font(), nullptr);
    EXPECT_EQ(page->font()->height, -1600);
    EXPECT_FALSE(errorPending());
}

// The bytes of the workfile saved under the stem in the test's home.
std::string savedBytes(GraphDialogsTest& test, const std::string& stem);

TEST_F(GraphDialogsTest, EscapeInEveryDialogLeavesTheWorkfileAsItWas) {
    typeLine("graph mg.line(m) x y");
    Graph* graph = graphNamed("GR");
    Graph* page = graphNamed("MG");
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(page, nullptr);
    // Both windows open and painted first: painting places the legends.
    ASSERT_NE(paneOf(*graph), nullptr);
    ASSERT_NE(paneOf(*page), nullptr);
    QTest::qWait(300);
    const std::string before = savedBytes(*this, "escaped");
    ASSERT_FALSE(before.empty());
    const struct {
        Graph* graph;
        int command;
        const char* resource;
    } cases[] = {{graph, 5, "GrText"},    {graph, 6, "ShadeDlg"}, {graph, 4, "GrTemplate"},
                 {page, 2, "MultAlign"},  {page, 3, "ShadeDlg"}};
    QuestionAnswerer answers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resource);
        TGraphSubWindow* pane = paneOf(*c.graph);
        ASSERT_NE(pane, nullptr);
        answers.answerForm([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, ui::IdCancel);
        pane->viewCommand(c.command);
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_TRUE(answers.formsSeen().last().startsWith(c.resource)) << answers.formsSeen().last().toStdString();
    }
    EXPECT_FALSE(errorPending());
    QTest::qWait(300);
    EXPECT_TRUE(savedBytes(*this, "escaped") == before);
}

std::string savedBytes(GraphDialogsTest& test, const std::string& stem) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(qgetenv("QUARIX_HOME").toStdString()) / "esc";
    fs::create_directories(folder);
    // A new file each time: saving over one would ask first.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().stem() == stem) fs::remove(entry.path());
    test.typeLineForTest(QString::fromStdString("save " + (folder / stem).string()));
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().stem() == stem) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            return bytes.str();
        }
    return std::string();
}

} // namespace
} // namespace desktoptest
