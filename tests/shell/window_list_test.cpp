// window_list_test.cpp - window snapshots by kind and the closing of a workfile's windows.
//
// Collections by kind and filter (with the cap of 128), the count that the
// window limit reads, and closeWorkfileWindows with its questions: Yes to
// All carrying over within a call, No and Cancel keeping windows open,
// unnamed dependents and running programs closing without a question.
#include "window_fixture.h"

#include <string>
#include <vector>

namespace {

using windowtest::TestObject;
using windowtest::WindowTest;

class WindowListTest : public WindowTest {
  protected:
    // n untitled equation windows (the class warns before one closes and
    // keeps one only: switched off so that several stay open).
    std::vector<TBaseWindow*> untitledWindows(int n) {
        ini_.oneUntitledEquation = 0;
        std::vector<TBaseWindow*> windows;
        for (int i = 0; i < n; ++i)
            windows.push_back(show(*makeObject(nullptr, TypeEquation)));
        return windows;
    }
    static bool open(const TBaseWindow* window) { return isOpenWindow(window); }
};

TEST_F(WindowListTest, KindsAndFilters) {
    workfile* a = openWorkfile("A");
    TBaseWindow* a1 = show(*makeObject("A1"));
    TBaseWindow* a2 = show(*makeObject("A2", TypeSeries));
    workfile* b = openWorkfile("B");
    TBaseWindow* b1 = show(*makeObject("B1"));
    // A database shown from workfile B: every filtered collection of kind
    // 0 takes it.
    TBaseWindow* database = show(*makeObject("DB", TypeDatabase));
    TBaseWindow* aWindow = WorkfileList::windowOf(a);
    TBaseWindow* bWindow = WorkfileList::windowOf(b);

    struct Case {
        const char* what;
        workfile* filter;
        int kind;
        std::vector<TBaseWindow*> expected;
    };
    const Case cases[] = {
        {"object windows of A", a, WindowKindObject, {a1, a2}},
        {"object windows of B", b, WindowKindObject, {b1, database}},
        {"every object window", nullptr, WindowKindObject, {a1, a2, b1, database}},
        {"workfile windows, filter ignored", a, WindowKindWorkfile, {aWindow, bWindow}},
        {"kind 0 of A and every database", a, 0, {aWindow, a1, a2, database}},
        {"kind 9 of B", b, WindowKindPass, {bWindow, b1, database}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TWindowList list;
        list.collect(c.filter, c.kind);
        std::vector<TBaseWindow*> got;
        for (int i = 0; i < list.count(); ++i)
            got.push_back(list.at(i));
        EXPECT_EQ(got, c.expected);
    }
    // Without a filter every window counts, the command window included.
    EXPECT_EQ(TWindowList().countWindows(), 7);
    EXPECT_EQ(TWindowList().findObjectWindow(b, b1->documentObject(), WindowKindObject), b1);
    EXPECT_EQ(TWindowList().findObjectWindow(a, b1->documentObject(), WindowKindObject), nullptr);
}

TEST_F(WindowListTest, CollectionStopsAt128) {
    openWorkfile("MANY");
    std::vector<TBaseWindow*> opened;
    for (int i = 0; i < 130; ++i) {
        const std::string name = "G" + std::to_string(i);
        opened.push_back(show(*makeObject(name.c_str())));
        clearError();
    }
    printed(); // the warnings of the window limit
    TWindowList list;
    list.collect(nullptr, WindowKindObject);
    ASSERT_EQ(list.count(), MaxCollectedWindows);
    EXPECT_EQ(list.at(0), opened[0]);
    EXPECT_EQ(list.at(127), opened[127]);
    EXPECT_EQ(list.at(128), nullptr);
}

TEST_F(WindowListTest, YesToAllClosesTheRestWithoutAsking) {
    workfile* wf = openWorkfile("W");
    std::vector<TBaseWindow*> windows = untitledWindows(3);
    printed();
    ui_.queueAnswer(ui::IdYesToAll);
    int answer = 0;
    EXPECT_EQ(TWindowList().closeWorkfileWindows(wf, answer), 1);
    EXPECT_EQ(answer, ui::IdYesToAll);
    EXPECT_EQ(objectWindows(), 0);
    // One question only: "Delete Untitled EQUATION?".
    EXPECT_EQ(printed(), "Delete Untitled EQUATION?\n");

    // A later call starts from the answer its caller gives.
    untitledWindows(2);
    printed();
    answer = 0;
    ui_.queueAnswer(ui::IdYes);
    ui_.queueAnswer(ui::IdYes);
    EXPECT_EQ(TWindowList().closeWorkfileWindows(wf, answer), 1);
    EXPECT_EQ(printed(), "Delete Untitled EQUATION?\nDelete Untitled EQUATION?\n");
    (void)windows;
}

TEST_F(WindowListTest, NoKeepsAWindowAndTheWalkGoesOn) {
    workfile* wf = openWorkfile("W");
    std::vector<TBaseWindow*> windows = untitledWindows(3);
    ui_.queueAnswer(ui::IdYes);
    ui_.queueAnswer(ui::IdNo);
    ui_.queueAnswer(ui::IdYes);
    int answer = 0;
    EXPECT_EQ(TWindowList().closeWorkfileWindows(wf, answer), 0);
    EXPECT_FALSE(errorPending());
    EXPECT_FALSE(open(windows[0]));
    EXPECT_TRUE(open(windows[1]));
    EXPECT_FALSE(open(windows[2]));
}

TEST_F(WindowListTest, CancelStopsWith999AndEarlierClosesStay) {
    workfile* wf = openWorkfile("W");
    std::vector<TBaseWindow*> windows = untitledWindows(3);
    ui_.queueAnswer(ui::IdYes);
    ui_.queueAnswer(ui::IdCancel);
    int answer = 0;
    EXPECT_EQ(TWindowList().closeWorkfileWindows(wf, answer), 0);
    EXPECT_EQ(pendingErrorCode(), err::SilentStop);
    EXPECT_EQ(answer, ui::IdCancel);
    EXPECT_FALSE(open(windows[0]));
    EXPECT_TRUE(open(windows[1]));
    EXPECT_TRUE(open(windows[2])); // never asked
}

TEST_F(WindowListTest, WithoutQuestions) {
    struct Case {
        const char* what;
        bool program;
        bool dependent;
        int warn;
    };
    const Case cases[] = {
        {"a program runs", true, false, 1},
        {"unnamed dependents", false, true, 1},
        {"the class does not warn", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        workfile* wf = openWorkfile("W");
        ini_.warnEquation = c.warn;
        ini_.oneUntitledEquation = 0;
        TestObject* first = makeObject(nullptr, TypeEquation);
        TestObject* second = makeObject(nullptr, TypeEquation);
        first->dependent = second->dependent = c.dependent;
        show(*first);
        show(*second);
        show(*makeObject("NAMED", TypeEquation));
        printed();
        commandInterpreter.setProgramRunning(c.program);
        int answer = 0;
        EXPECT_EQ(TWindowList().closeWorkfileWindows(wf, answer), 1);
        commandInterpreter.setProgramRunning(false);
        EXPECT_EQ(objectWindows(), 0);
        EXPECT_EQ(printed(), "");
        WorkfileList::closeAll();
        ini_.warnEquation = 1;
    }
}

TEST_F(WindowListTest, AWorkfileWindowClosesItsObjectWindowsFirst) {
    workfile* wf = openWorkfile("W");
    TBaseWindow* wfWindow = WorkfileList::windowOf(wf);
    std::vector<TBaseWindow*> windows = untitledWindows(1);
    wf->modifiedFlag = 0;
    // No to the untitled object: the workfile window stays too.
    ui_.queueAnswer(ui::IdNo);
    EXPECT_FALSE(wfWindow->CanClose());
    EXPECT_TRUE(open(windows[0]));
    // Yes: the object window goes, then the unmodified workfile may close.
    ui_.queueAnswer(ui::IdYes);
    EXPECT_TRUE(wfWindow->CanClose());
    EXPECT_FALSE(open(windows[0]));
}

} // namespace
