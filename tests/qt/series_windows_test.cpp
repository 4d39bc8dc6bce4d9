// series_windows_test.cpp - series and group windows on real widgets: refreshed views, the definition screen, the correlogram dialog.
//
// A line graph whose colour the user chose is rebuilt from the stored
// attributes when its series changes; a group's definition screen takes a
// typed member and asks before a modified screen closes; a correlogram
// typed without its count asks with the "IdentSpec" form, whose lag field
// takes no more than its four characters. Pictures go to the build folder
// (series_line_refreshed.png, group_definition.png, identspec_form.png).
#include "tests/qt/desktop_fixture.h"

#include "core/nobject_services.h"
#include "graph/graph_attributes.h"
#include "graph/graph_object.h"
#include "shell/graph_window.h"
#include "shell/series_windows.h"
#include "ui/qt/button_strip.h"
#include "ui/qt/graph_view_widget.h"
#include "workfile/graph_types.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>

#include <string>

namespace desktoptest {
namespace {

constexpr std::uint32_t Red = ui::rgb(255, 0, 0);

class SeriesWindowsTest : public DesktopTest {
  protected:
    ui::qt::DocumentWindow* windowTitled(const QString& start) {
        for (QMdiSubWindow* window : frame().mdiArea()->subWindowList())
            if (window->windowTitle().startsWith(start))
                return dynamic_cast<ui::qt::DocumentWindow*>(window);
        return nullptr;
    }
    static nobject* named(const char* name) {
        return currentWorkfile() != nullptr ? currentWorkfile()->findObject(name, 0, false)
                                            : nullptr;
    }
    static TBaseWindow* engineWindowOf(nobject& object) {
        return object.header() != nullptr ? object.header()->window : nullptr;
    }
    static std::string membersOf(const series_list& g) {
        std::string out;
        for (int i = 0; i < g.count(); ++i)
            out += std::string(i ? " " : "") + g.memberName(i).text();
        return out;
    }
    static void save(const QImage& image, const char* file) {
        EXPECT_TRUE(image.save(QString(QUARIX_SCREENSHOT_DIR) + "/" + file));
    }
};

TEST_F(SeriesWindowsTest, LineGraphKeepsItsColoursAfterARefresh) {
    typeLine("create u 20");
    typeLine("series x = @trend");
    auto* x = dynamic_cast<series*>(named("X"));
    ASSERT_NE(x, nullptr);
    typeLine("x.line");
    ui::qt::DocumentWindow* window = windowTitled("Series: X");
    ASSERT_NE(window, nullptr);
    TBaseWindow* engine = engineWindowOf(*x);
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(dynamic_cast<TSeriesWindow*>(engine), nullptr);
    TGraphSubWindow* pane = graphPaneOf(engine);
    ASSERT_NE(pane, nullptr);
    auto* before = dynamic_cast<Graph*>(pane->view());
    ASSERT_NE(before, nullptr);
    // The user's colour, stored with the series as the graph options store it.
    before->attributes().seriesAttr(0, 1)->lineColour = Red;
    before->pushToTemplate();
    GrAttributes* stored = x->graphAttributes(0, 1);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(grAttributesState(*stored), GrAttributesSynchronised);

    // New values: the window is refreshed and rebuilds its graph.
    typeLine("x = 20 - @trend");
    QApplication::processEvents();
    pane = graphPaneOf(engine);
    ASSERT_NE(pane, nullptr);
    auto* after = dynamic_cast<Graph*>(pane->view());
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before) << "the graph was built again";
    EXPECT_EQ(after->attributes().seriesAttr(0, 0)->lineColour, Red);
    EXPECT_EQ(after->attributes().typeCode, GraphTypeLine) << "still a line graph";
    EXPECT_EQ(x->currentView(), 1) << "still the line view";

    auto* widget = session().ui().graphView(engine->windowId());
    ASSERT_NE(widget, nullptr);
    bool red = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage shot = widget->picture();
            for (int y = 0; y < shot.height() && !red; y += 1)
                for (int xx = 0; xx < shot.width() && !red; ++xx) {
                    const QColor c = shot.pixelColor(xx, y);
                    red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
                }
            return red;
        },
        5000))
        << "a red line is drawn";
    save(widget->picture(), "series_line_refreshed.png");
}

TEST_F(SeriesWindowsTest, DefinitionScreenTakesATypedMemberAndAsksBeforeClosing) {
    typeLine("create u 10");
    for (const char* line : {"series x = @trend", "series y = 2 * @trend", "series z = 1 + @trend",
                             "series w = 3", "group g x y(-1) log(z)", "show g"})
        typeLine(line);
    auto* g = dynamic_cast<series_list*>(named("G"));
    ASSERT_NE(g, nullptr);
    ui::qt::DocumentWindow* window = windowTitled("Group: G");
    ASSERT_NE(window, nullptr);
    frame().handlers().windowCommand(window->id(), 1002);
    QApplication::processEvents();
    QPlainTextEdit* editor = window->pane();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->toPlainText(),
              QString(GroupDefHeader) + "\nX\nY(-1)\nLOG(Z)\n");

    // The screen's own strip, with UpdateGroup (284).
    bool updateButton = false;
    for (const ui::StripButton& b : window->buttonStrip()->buttons())
        updateButton |= b.caption == "UpdateGroup" && b.id == UpdateGroupCommand;
    EXPECT_TRUE(updateButton);

    // "w" typed on a new line, then UpdateGroup.
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, "w");
    frame().handlers().windowCommand(window->id(), UpdateGroupCommand);
    QApplication::processEvents();
    EXPECT_EQ(membersOf(*g), "X Y(-1) LOG(Z) W");
    EXPECT_EQ(statusMessage(), QString());
    save(window->grab().toImage(), "group_definition.png");

    // Edited again and closed: the question; Cancel keeps the screen.
    window = windowTitled("Group: G");
    ASSERT_NE(window, nullptr);
    editor = window->pane();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "z");
    {
        QuestionAnswerer answers;
        answers.pressButton(ui::IdCancel);
        window->close();
        QApplication::processEvents();
        ASSERT_EQ(answers.asked().size(), 1);
        EXPECT_TRUE(answers.asked().front().contains(GroupDefQuestion));
    }
    window = windowTitled("Group: G");
    ASSERT_NE(window, nullptr) << "Cancel keeps the window";
    EXPECT_TRUE(window->pane()->toPlainText().endsWith("\nz")) << "and its edits";
    // No closes it and drops the edits.
    {
        QuestionAnswerer answers;
        answers.pressButton(ui::IdNo);
        window->close();
        QApplication::processEvents();
        EXPECT_EQ(answers.asked().size(), 1);
    }
    EXPECT_EQ(windowTitled("Group: G"), nullptr);
    EXPECT_EQ(membersOf(*g), "X Y(-1) LOG(Z) W");
}

TEST_F(SeriesWindowsTest, IdentSpecFormStoresLagsAndOrderAndRefusesLongTexts) {
    typeLine("create u 40");
    typeLine("series x = @trend + (@trend - 20) ^ 2 / 10");
    auto* x = dynamic_cast<series*>(named("X"));
    ASSERT_NE(x, nullptr);
    QuestionAnswerer answers;
    QString shownLags;
    bool levelOn = false;
    answers.answerForm(
        [&](QDialog& d) {
            auto* lags = control<QLineEdit>(d, 701);
            ASSERT_NE(lags, nullptr);
            shownLags = lags->text();
            auto* level = control<QRadioButton>(d, 685);
            ASSERT_NE(level, nullptr);
            levelOn = level->isChecked();
            control<QRadioButton>(d, 686)->setChecked(true);
            lags->clear();
            QTest::keyClicks(lags, "123456");
            EXPECT_EQ(lags->text(), "1234") << "the field takes four characters";
            save(d.grab().toImage(), "identspec_form.png");
        },
        ui::IdOk);
    typeLine("x.correl");
    EXPECT_EQ(answers.formsSeen(), QStringList({"IdentSpec: Correlogram Specification"}));
    EXPECT_EQ(shownLags, "20") << "the default of 40 observations";
    EXPECT_TRUE(levelOn);
    EXPECT_EQ(x->displayOption(1), 200) << "1234 lags are stored as 200";
    EXPECT_EQ(x->displayOption(2) / 7, 1);
    ui::qt::DocumentWindow* window = windowTitled("Series: X");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->pane()->toPlainText().contains("Correlogram of D(X)"))
        << window->pane()->toPlainText().toStdString();

    // A count typed with the word asks nothing (the Cancel waits unused).
    answers.answerForm([](QDialog&) {}, ui::IdCancel);
    typeLine("x.correl 24");
    EXPECT_EQ(answers.pending(), 1);
    EXPECT_EQ(x->displayOption(1), 24);
    EXPECT_TRUE(window->pane()->toPlainText().contains("Correlogram of X"));
    EXPECT_TRUE(window->pane()->toPlainText().contains(" 24 "));
    // The bare word asks; Cancel ends it without a correlogram or a
    // message, and the dialog stores the count it showed.
    typeLine("x.correl");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.formsSeen().size(), 2);
    EXPECT_FALSE(window->pane()->toPlainText().contains("Correlogram"));
    EXPECT_EQ(statusMessage(), QString());
    EXPECT_EQ(x->displayOption(1), 24);
}

} // namespace
} // namespace desktoptest
