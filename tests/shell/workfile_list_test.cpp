// workfile_list_test.cpp - the open workfiles with their windows and the current one.
//
// The list's limit and its errors, name look-up without regard to case,
// which workfile is current after one is removed, and the three ways a
// workfile ends (removed, deleted, its window closed) meeting in one state
// without a double delete (the sanitizers watch).
#include "window_fixture.h"

#include <string>

namespace {

using windowtest::TestObject;
using windowtest::WindowTest;

class WorkfileListTest : public WindowTest {};

TEST_F(WorkfileListTest, ThirtySecondWorkfileRaises21) {
    for (int i = 0; i < MaxOpenWorkfiles; ++i) {
        ASSERT_TRUE(WorkfileList::hasRoom()) << i;
        ASSERT_NE(makeWorkfile(), nullptr) << i;
    }
    EXPECT_EQ(WorkfileList::count(), 31);
    EXPECT_FALSE(WorkfileList::hasRoom());
    EXPECT_EQ(pendingErrorCode(), err::TooManyWorkfiles);
    EXPECT_EQ(std::string(errorMessageText().text()),
              "Maximum number of Workfiles are already open");
    // A pending error answers false at once and stays as it was.
    raiseError(err::IllegalVariableList);
    EXPECT_FALSE(WorkfileList::hasRoom());
    EXPECT_EQ(pendingErrorCode(), err::IllegalVariableList);
}

TEST_F(WorkfileListTest, NamesMatchWithoutRegardToCase) {
    workfile* macro = makeWorkfile("MACRO");
    workfile* other = makeWorkfile("OTHER");
    EXPECT_EQ(WorkfileList::findByName("macro"), macro);
    EXPECT_EQ(WorkfileList::findByName("Other"), other);
    EXPECT_EQ(WorkfileList::findByName("MACR"), nullptr);
    EXPECT_EQ(currentWorkfile(), other);
    WorkfileList::activateByName("mAcRo");
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(currentWorkfile(), macro);
}

TEST_F(WorkfileListTest, ActivatingAnUnknownNameRaises22WithTheName) {
    workfile* macro = makeWorkfile("MACRO");
    WorkfileList::activateByName("missing");
    EXPECT_EQ(pendingErrorCode(), err::WorkfileNotLoaded);
    EXPECT_STREQ(pendingError.argument2.text(), "missing");
    EXPECT_EQ(currentWorkfile(), macro);
}

TEST_F(WorkfileListTest, ActivateMakesTheWorkfileAndItsWindowCurrent) {
    workfile* first = openWorkfile("FIRST");
    TBaseWindow* firstWindow = WorkfileList::windowOf(first);
    workfile* second = openWorkfile("SECOND");
    ASSERT_NE(firstWindow, nullptr);
    EXPECT_EQ(currentWorkfile(), second);
    WorkfileList::activate(0);
    EXPECT_EQ(currentWorkfile(), first);
    EXPECT_EQ(currentWorkfileWindow(), firstWindow);
    EXPECT_EQ(WorkfileList::windowByName("first"), firstWindow);
    WorkfileList::activate(5); // no such entry: nothing changes
    EXPECT_EQ(currentWorkfile(), first);
}

TEST_F(WorkfileListTest, RemovingTheOnlyWorkfileLeavesNoneCurrent) {
    workfile* only = openWorkfile("ONLY");
    ASSERT_NE(currentWorkfileWindow(), nullptr);
    const int windows = openWindowCount();
    WorkfileList::remove(only);
    EXPECT_EQ(WorkfileList::count(), 0);
    EXPECT_EQ(currentWorkfile(), nullptr);
    EXPECT_EQ(currentWorkfileWindow(), nullptr);
    // Its window went with it.
    EXPECT_EQ(openWindowCount(), windows - 1);
}

TEST_F(WorkfileListTest, RemovingAnotherWorkfileKeepsTheCurrentWindowsWorkfile) {
    workfile* kept = openWorkfile("KEPT");
    TBaseWindow* keptWindow = WorkfileList::windowOf(kept);
    workfile* gone = openWorkfile("GONE");
    // The current object window belongs to KEPT.
    WorkfileList::activate(0);
    TestObject* group = makeObject("G");
    TBaseWindow* groupWindow = show(*group);
    ASSERT_NE(groupWindow, nullptr);
    EXPECT_EQ(getCurrentWindow(), groupWindow);
    WorkfileList::activate(1);
    EXPECT_EQ(currentWorkfile(), gone);
    WorkfileList::remove(gone);
    EXPECT_EQ(currentWorkfile(), kept);
    EXPECT_EQ(currentWorkfileWindow(), keptWindow);
    EXPECT_EQ(WorkfileList::count(), 1);
}

TEST_F(WorkfileListTest, RemovingTheCurrentOneFallsBackToTheFirst) {
    workfile* first = openWorkfile("FIRST");
    openWorkfile("SECOND");
    workfile* third = openWorkfile("THIRD");
    // The current window is THIRD's own window; it goes with THIRD.
    WorkfileList::remove(third);
    EXPECT_EQ(currentWorkfile(), first);
    EXPECT_EQ(currentWorkfileWindow(), WorkfileList::windowOf(first));
}

TEST_F(WorkfileListTest, EveryWayAWorkfileEndsLeavesOneCleanState) {
    struct Case {
        const char* how;
        void (*end)(workfile* wf);
    };
    const Case cases[] = {
        {"remove", [](workfile* wf) { WorkfileList::remove(wf); }},
        {"delete", [](workfile* wf) { delete wf; }},
        {"close window", [](workfile* wf) { WorkfileList::windowOf(wf)->closeWindow(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const int windows = openWindowCount();
        workfile* wf = openWorkfile("ENDS");
        // An object window and an unnamed object's window of the workfile.
        TestObject* named = makeObject("SHOWN");
        ASSERT_NE(show(*named), nullptr);
        ASSERT_NE(show(*makeObject(nullptr)), nullptr);
        EXPECT_EQ(openWindowCount(), windows + 3);
        c.end(wf);
        EXPECT_FALSE(WorkfileList::contains(wf));
        EXPECT_EQ(WorkfileList::count(), 0);
        EXPECT_EQ(openWindowCount(), windows);
        EXPECT_EQ(currentWorkfile(), nullptr);
        EXPECT_EQ(currentWorkfileWindow(), nullptr);
        clearError();
    }
}

// One untitled workfile window at a time: a second one closes the first,
// whose workfile goes, when the first agrees to close.
TEST_F(WorkfileListTest, ASecondUntitledWorkfileReplacesTheFirst) {
    struct Case {
        const char* what;
        bool program;
        int answer; // to the save question; 0: none queued
        bool replaced;
    };
    const Case cases[] = {
        {"a program runs: no question", true, 0, true},
        {"not saved", false, ui::IdNo, true},
        {"cancelled", false, ui::IdCancel, false},
        // Yes wants a file name, and the file dialog is cancelled.
        {"saving fails", false, ui::IdYes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        workfile* first = openWorkfile();
        TBaseWindow* firstWindow = WorkfileList::windowOf(first);
        ASSERT_NE(firstWindow, nullptr);
        first->modifiedFlag = 1;
        if (c.answer != 0) ui_.queueAnswer(c.answer);
        commandInterpreter.setProgramRunning(c.program);
        workfile* second = makeWorkfile();
        TBaseWindow* window = showObject(*second, nullptr, 1);
        commandInterpreter.setProgramRunning(false);
        clearError();
        EXPECT_EQ(window != nullptr, c.replaced);
        EXPECT_EQ(WorkfileList::contains(first), !c.replaced);
        EXPECT_EQ(currentWorkfileWindow(), c.replaced ? window : firstWindow);
        if (window == nullptr) delete second;
        WorkfileList::closeAll();
    }
    // With "OneUnWorkfile" off both stay.
    ini_.oneUntitledWorkfile = 0;
    workfile* first = openWorkfile();
    workfile* second = openWorkfile();
    EXPECT_TRUE(WorkfileList::contains(first));
    EXPECT_TRUE(WorkfileList::contains(second));
}

TEST_F(WorkfileListTest, CloseAllDeletesEveryWorkfileAndWindow) {
    openWorkfile("ONE");
    makeWorkfile("TWO"); // one without a window
    show(*makeObject("G"));
    WorkfileList::closeAll();
    EXPECT_EQ(WorkfileList::count(), 0);
    EXPECT_EQ(currentWorkfile(), nullptr);
    EXPECT_EQ(currentWorkfileWindow(), nullptr);
    // Only the command window stays.
    ASSERT_EQ(openWindowCount(), 1);
    EXPECT_TRUE(openWindowAt(0)->isCommandWindow());
}

} // namespace
