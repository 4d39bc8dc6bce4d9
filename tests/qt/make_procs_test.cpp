// make_procs_test.cpp - the Make procedures of equation and VAR windows on the desktop.
//
// Each one chosen from the window's Procs popup makes its object, shows it
// in a window of its own and raises no message box; the window it was chosen
// from keeps its view.
#include "tests/qt/desktop_fixture.h"

#include "core/pending_error.h"
#include "shell/base_window.h"
#include "shell/window_list.h"
#include "ui/qt/button_strip.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTest>

#include <vector>

namespace desktoptest {
namespace {

class MakeProcsTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        for (const char* line :
             {"create a 1901 1960", "rndseed 11", "series x = nrnd", "series y1 = nrnd",
              "series y2 = nrnd", "smpl 1902 1960", "y1 = 0.5*y1(-1) + nrnd",
              "y2 = 0.2*y1(-1) + 0.3*y2(-1) + nrnd", "smpl @all", "series y = 1 + 2*x + nrnd",
              "equation eq_ls.ls y c x", "var v1.ls 1 1 y1 y2"})
            typeLine(line);
    }
};

TEST_F(MakeProcsTest, MakeProceduresShowTheirObjectWithoutAnErrorBox) {
    const struct {
        const char* object;     // the object whose window the entry is chosen in
        const char* window;     // that window's caption
        const char* entry;      // the Procs popup's entry
        bool residualDialog;    // the entry asks for the name in "MakeResid" first
        const char* series;     // a series the entry makes, when it makes one
        int shownType;          // the type of the object shown
        const char* madeWindow; // the caption of the window it is shown in
    } cases[] = {
        {"eq_ls", "Equation: EQ_LS", "&Make Model", false, "", TypeModel, "Model:"},
        {"eq_ls", "Equation: EQ_LS", "Make &Residual Series...", true, "RESID01", TypeSeries,
         "Series: RESID01"},
        {"eq_ls", "Equation: EQ_LS", "Make Regressor &Group", false, "", TypeGroup, "Group:"},
        {"eq_ls", "Equation: EQ_LS", "Make Gra&dient Group", false, "GRAD01", TypeGroup,
         "Group:"},
        {"v1", "Var: V1", "Make &Model", false, "", TypeModel, "Model:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        typeLine(QString("show ") + c.object);
        ui::qt::DocumentWindow* window = windowTitled(c.window);
        ASSERT_NE(window, nullptr) << documentTitles().join(", ").toStdString();
        const QString before = window->pane()->toPlainText();
        const QStringList titlesBefore = documentTitles();
        QSet<const nobject*> objectsBefore;
        for (int i = 0; i < openWindowCount(); ++i)
            if (TBaseWindow* w = openWindowAt(i); w != nullptr) objectsBefore.insert(w->documentObject());
        QuestionAnswerer answers;
        if (c.residualDialog) answers.answerForm({}, ui::IdOk);
        answers.pressButton(ui::IdOk); // kept unless a message box comes up
        withPopup([&] { clickButton(window, 1226); }, {c.entry});
        QApplication::processEvents();
        EXPECT_EQ(answers.pending(), 1) << answers.asked().join(" | ").toStdString();
        EXPECT_TRUE(answers.asked().isEmpty()) << answers.asked().join(" | ").toStdString();
        EXPECT_FALSE(errorPending());
        EXPECT_TRUE(statusMessage().isEmpty()) << statusMessage().toStdString();
        // The new object is in the workfile and shown in a new window.
        workfile* wf = currentWorkfile();
        ASSERT_NE(wf, nullptr);
        if (*c.series != '\0') {
            nobject* made = wf->findObject(c.series, 0, false);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->typeCode(), TypeSeries);
        }
        QStringList added;
        for (const QString& title : documentTitles())
            if (!titlesBefore.contains(title)) added << title;
        ASSERT_EQ(added.size(), 1) << documentTitles().join(", ").toStdString();
        EXPECT_TRUE(added[0].startsWith(c.madeWindow)) << added[0].toStdString();
        // The new window shows an object of the kind made.
        std::vector<int> shownTypes;
        for (int i = 0; i < openWindowCount(); ++i)
            if (TBaseWindow* w = openWindowAt(i); w != nullptr && w->documentObject() != nullptr &&
                                                  !objectsBefore.contains(w->documentObject()))
                shownTypes.push_back(w->documentObject()->typeCode());
        EXPECT_EQ(shownTypes, std::vector<int>{c.shownType});
        // The window the entry was chosen in keeps its view.
        ASSERT_NE(windowTitled(c.window), nullptr);
        EXPECT_EQ(window->pane()->toPlainText(), before);
        SetUp(); // a fresh workfile for the next entry
    }
}

} // namespace
} // namespace desktoptest
