// object_window_test.cpp - showing objects, object and workfile windows, captions, closing, saving.
//
// Objects are small test classes whose views print "text of NAME" through
// the headless layer, so what a case shows can be read off the output.
// Workfiles are real ones over 1990 to 1993; files go to a folder of the
// case's own.
#include "window_fixture.h"

#include "core/sample.h"
#include "command/menu_commands.h"
#include "core/text_object.h"
#include "table/dense_table.h"
#include "numeric/matrix.h"
#include "shell/matrix_window.h"

#include "core/engine_services.h"
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using windowtest::TestObject;
using windowtest::WindowTest;

class ObjectWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        dir_ = fs::temp_directory_path() /
               ("quarix-objwin-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        WindowTest::TearDown();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

// ---- showing ----

TEST_F(ObjectWindowTest, ShowOpensTheWindowOnceAndGivesItTheView) {
    openWorkfile("W");
    printed();
    TestObject* group = makeObject("G");
    const int windows = openWindowCount();
    TBaseWindow* window = show(*group);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(group->header()->window, window);
    EXPECT_EQ(window->documentObject(), group);
    EXPECT_EQ(printed(), "Group: G   Workfile: W\ntext of G\n");
    EXPECT_EQ(openWindowCount(), windows + 1);

    // Shown again: the same window takes a new view.
    EXPECT_EQ(show(*group), window);
    EXPECT_EQ(group->viewsMade, 2);
    EXPECT_EQ(printed(), "Group: G   Workfile: W\ntext of G\n");
    EXPECT_EQ(openWindowCount(), windows + 1);

    // Through the protocol's show.
    EXPECT_EQ(group->show(0, 1), 1);
    EXPECT_EQ(group->viewsMade, 3);
}

TEST_F(ObjectWindowTest, AViewThatWillNotLetGoStays) {
    openWorkfile("W");
    TestObject* group = makeObject("G");
    TBaseWindow* window = show(*group);
    ASSERT_NE(window, nullptr);
    printed();
    window->pane()->setHoldView(true);
    TSubWindow* pane = window->pane();
    EXPECT_EQ(show(*group), window);
    EXPECT_EQ(group->viewsMade, 1);
    EXPECT_EQ(window->pane(), pane);
    EXPECT_EQ(printed(), "");
    // Nor may the window close.
    EXPECT_FALSE(window->CanClose());
    window->pane()->setHoldView(false);
    EXPECT_TRUE(window->CanClose());
}

TEST_F(ObjectWindowTest, AViewThatCannotBeBuiltFallsBackToView0) {
    openWorkfile("W");
    TestObject* group = makeObject("G");
    group->setCurrentView(5);
    group->failViewsAbove0 = true;
    ASSERT_NE(show(*group), nullptr);
    EXPECT_EQ(group->viewsMade, 2);
    EXPECT_FALSE(errorPending());
}

// A text object shows its own text, line by line.
TEST_F(ObjectWindowTest, ATextObjectShowsItsText) {
    openWorkfile("W");
    auto* notes = new TextObject;
    notes->appendLine("alpha");
    notes->appendLine("  beta");
    ASSERT_EQ(notes->rename(vstring("NOTES"), 1, 1), 1) << pendingErrorCode();
    printed();
    ASSERT_NE(show(*notes), nullptr);
    EXPECT_EQ(printed(), "Text: NOTES   Workfile: W\nalpha\n  beta\n");
}

TEST_F(ObjectWindowTest, NothingToShowIsNotAvailable) {
    openWorkfile("W");
    const int windows = openWindowCount();
    // No view and no error: error 400 for the caller to report.
    TestObject* silent = makeObject("SILENT");
    silent->noView = true;
    EXPECT_EQ(show(*silent), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotYetImplemented);
    clearError();
    // A view this build cannot render: reported, no window.
    tableServices().viewOutputText = nullptr;
    printed();
    EXPECT_EQ(show(*makeObject("PLAIN")), nullptr);
    EXPECT_EQ(printed(), "Not yet implemented in this version\n");
    EXPECT_EQ(openWindowCount(), windows);
}

TEST_F(ObjectWindowTest, TheFortyFirstWindowOpensWithWarning401EachTime) {
    openWorkfile("W"); // the command window and this one make two
    const std::string warning = "Too many windows are open. Please close some before proceeding.";
    for (int i = 0; i < 38; ++i)
        ASSERT_NE(show(*makeObject(("G" + std::to_string(i)).c_str())), nullptr);
    EXPECT_EQ(TWindowList().countWindows(), 40);
    EXPECT_EQ(printed().find(warning), std::string::npos);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        TBaseWindow* window = show(*makeObject(("MORE" + std::to_string(i)).c_str()));
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(isOpenWindow(window));
        EXPECT_NE(printed().find(warning), std::string::npos);
        EXPECT_FALSE(errorPending()); // reported at once
    }
    EXPECT_EQ(TWindowList().countWindows(), 42);
}

// A named object destroyed while shown takes its window with it; so does a
// workfile list that is destroyed with its objects.
TEST_F(ObjectWindowTest, AWindowDoesNotOutliveItsObject) {
    workfile* wf = openWorkfile("W");
    TBaseWindow* window = show(*makeObject("G"));
    ASSERT_NE(window, nullptr);
    delete wf->findObject("G", 0, true);
    EXPECT_FALSE(errorPending());
    EXPECT_FALSE(isOpenWindow(window));
    EXPECT_EQ(objectWindows(), 0);
    // A refresh pass afterwards touches nothing that is gone.
    TBaseWindow::refreshViews(WorkfileList::windowOf(wf));

    auto* list = new objectList(0, true);
    auto* held = new TestObject(TypeGroup);
    std::snprintf(held->header()->name, ObjectNameBytes, "%s", "HELD");
    list->insert(held);
    window = show(*held);
    ASSERT_NE(window, nullptr);
    objectList::destroyWithObjects(list);
    EXPECT_FALSE(isOpenWindow(window));
}

// ---- captions ----

TEST_F(ObjectWindowTest, CaptionsNameTheWorkfileOnlyWhenItHasAName) {
    workfile* wf = openWorkfile("MINE");
    TestObject* named = makeObject("M", TypeMatrix);
    TestObject* untitled = makeObject(nullptr, TypeSeries);
    struct Case {
        const char* what;
        nobject* object;
        workfile* wf;
        const char* caption;
    };
    const Case cases[] = {
        {"named, in a named workfile", named, wf, "Matrix: M   Workfile: MINE"},
        {"untitled object", untitled, wf, "Series: UNTITLED   Workfile: MINE"},
        {"no workfile", named, nullptr, "Matrix: M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TNOBWindow window(c.object, c.wf);
        window.updateCaption();
        EXPECT_STREQ(window.caption().text(), c.caption);
    }
    wf->wfName.clear();
    TNOBWindow window(named, wf);
    window.updateCaption();
    EXPECT_STREQ(window.caption().text(), "Matrix: M");
    delete untitled;
}

TEST_F(ObjectWindowTest, WorkfileWindowCaptionFollowsTheFileName) {
    workfile* wf = openWorkfile();
    TBaseWindow* window = WorkfileList::windowOf(wf);
    EXPECT_STREQ(window->caption().text(), "Workfile: UNTITLED");
    EXPECT_STREQ(window->typeName(), "Workfile");
    const std::string path = (dir_ / "Macro.wf1").string();
    window->setTitleName(path.c_str());
    // The caption shows the path as the file system spells it, and so
    // does the title.
    EXPECT_EQ(std::string(window->caption().text()), "Workfile: MACRO - (" + path + ")");
    EXPECT_EQ(std::string(window->titleName().text()), path);
    // The new base name renames the workfile.
    EXPECT_STREQ(wf->nameText(), "MACRO");
}

// ---- untitled windows ----

TEST_F(ObjectWindowTest, ASecondUntitledWindowReplacesTheFirstWhenItAgrees) {
    openWorkfile("W");
    TBaseWindow* first = show(*makeObject(nullptr));
    ASSERT_NE(first, nullptr);
    printed();
    // The group class keeps one untitled window; the question is answered Yes.
    TBaseWindow* second = show(*makeObject(nullptr));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(isOpenWindow(first));
    EXPECT_EQ(printed(),
              "Delete Untitled GROUP?\nGroup: UNTITLED   Workfile: W\ntext of untitled\n");
    EXPECT_EQ(second->untitledWindow(), second);
}

TEST_F(ObjectWindowTest, AnUntitledWindowThatRefusesKeepsTheNewOneOut) {
    openWorkfile("W");
    TBaseWindow* first = show(*makeObject(nullptr));
    ASSERT_NE(first, nullptr);
    const int windows = openWindowCount();
    TestObject* refused = makeObject(nullptr);
    ui_.queueAnswer(ui::IdNo);
    EXPECT_EQ(show(*refused), nullptr);
    EXPECT_TRUE(isOpenWindow(first));
    EXPECT_EQ(openWindowCount(), windows);
    EXPECT_EQ(refused->header()->window, nullptr);
    // The object the window never showed is still the caller's.
    EXPECT_EQ(refused->viewsMade, 1);
    delete refused;
}

TEST_F(ObjectWindowTest, NamingFreesTheUntitledSlot) {
    workfile* wf = openWorkfile("W");
    TestObject* object = makeObject(nullptr);
    TBaseWindow* first = show(*object);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->untitledWindow(), first);
    ui_.queueEditAnswer(ui::IdOk, " named ");
    nameInDialog(*object);
    EXPECT_FALSE(errorPending());
    EXPECT_STREQ(object->nameText(), "NAMED");
    EXPECT_EQ(wf->findObject("NAMED", 0, false), object);
    EXPECT_STREQ(first->caption().text(), "Group: NAMED   Workfile: W");
    EXPECT_EQ(first->untitledWindow(), nullptr);
    printed();
    // The next untitled group asks nobody and closes nothing.
    EXPECT_NE(show(*makeObject(nullptr)), nullptr);
    EXPECT_TRUE(isOpenWindow(first));
    EXPECT_EQ(printed().find("Delete Untitled"), std::string::npos);
}

TEST_F(ObjectWindowTest, ClosingAnUntitledObjectsWindow) {
    workfile* wf = openWorkfile("W");
    TestObject* object = makeObject(nullptr);
    TBaseWindow* window = show(*object);
    ASSERT_NE(window, nullptr);
    // No keeps it open; so does Cancel (without a silent stop here).
    ui_.queueAnswer(ui::IdNo);
    EXPECT_FALSE(window->CanClose());
    ui_.queueAnswer(ui::IdCancel);
    EXPECT_FALSE(window->CanClose());
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(object->header()->window, window);
    // Name, then a name: the window may close and the object stays under it.
    ui_.queueAnswer(UntitledNameButton);
    ui_.queueEditAnswer(ui::IdOk, "kept");
    EXPECT_TRUE(window->CanClose());
    EXPECT_EQ(object->header()->window, nullptr);
    window->closeWindow();
    EXPECT_EQ(wf->findObject("KEPT", 0, false), object);
}

// ---- saving and the save question ----

TEST_F(ObjectWindowTest, TheSaveQuestionOfAModifiedWorkfile) {
    workfile* wf = openWorkfile();
    TBaseWindow* window = WorkfileList::windowOf(wf);
    wf->modifiedFlag = 1;
    struct Case {
        int answer;
        bool closes;
        int error;
    };
    // No closes unsaved; Cancel stops silently; Yes saves, and the file
    // dialog that an untitled workfile needs is cancelled here.
    const Case cases[] = {
        {ui::IdNo, true, 0}, {ui::IdCancel, false, err::SilentStop}, {ui::IdYes, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ui_.queueAnswer(c.answer);
        printed();
        EXPECT_EQ(window->CanClose(), c.closes);
        EXPECT_EQ(printed().substr(0, 40), "Workfile \"Untitled\" has changed!\n\nSave?\n");
        EXPECT_EQ(pendingErrorCode(), c.error);
        clearError();
    }
    // Named after a file, the question names the file.
    const std::string path = (dir_ / "named.wf1").string();
    window->setTitleName(path.c_str());
    ui_.queueAnswer(ui::IdNo);
    EXPECT_TRUE(window->CanClose());
    EXPECT_EQ(ui_.lastMessage(), "Workfile \"" + path + "\" has changed!\r\n\r\nSave?");
    // An unmodified workfile is not asked about; nor is anything while a
    // program runs.
    ui_.clearAnswers();
    wf->modifiedFlag = 0;
    ui_.queueAnswer(ui::IdCancel);
    EXPECT_TRUE(window->CanClose());
    wf->modifiedFlag = 1;
    commandInterpreter.setProgramRunning(true);
    EXPECT_TRUE(window->CanClose());
    commandInterpreter.setProgramRunning(false);
    EXPECT_FALSE(errorPending());
}

TEST_F(ObjectWindowTest, AFailedSaveKeepsTheWindow) {
    workfile* wf = openWorkfile("KEEP");
    TBaseWindow* window = WorkfileList::windowOf(wf);
    const std::string path = (dir_ / "no such folder" / "keep.wf1").string();
    EXPECT_FALSE(window->saveAs(path.c_str()));
    EXPECT_TRUE(errorPending());
    clearError();
    EXPECT_TRUE(isOpenWindow(window));
    EXPECT_TRUE(WorkfileList::contains(wf));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ObjectWindowTest, ANameChosenWithTheOldMacintoshTypeLosesIt) {
    workfile* wf = openWorkfile();
    TBaseWindow* window = WorkfileList::windowOf(wf);
    const std::string path = (dir_ / "data.wf1").string();
    // The third file type, old Macintosh workfiles.
    ui_.queueFileAnswer({path + "macw"}, 2);
    EXPECT_TRUE(window->save()) << pendingErrorCode();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(std::string(window->titleName().text()), path);
    EXPECT_STREQ(wf->nameText(), "DATA");
    EXPECT_EQ(wf->modifiedFlag, 0);
    // Titled now: a save asks for nothing.
    EXPECT_TRUE(window->save());
}

// ---- refresh and header ----

TEST_F(ObjectWindowTest, RefreshPassesSkipWhileADialogIsUp) {
    openWorkfile("W");
    TestObject* group = makeObject("G");
    TBaseWindow* window = show(*group);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isStale());
    group->markModified();
    EXPECT_TRUE(window->isStale());
    modalDialogUp = 1;
    TBaseWindow::refreshViews(window);
    EXPECT_TRUE(window->isStale());
    modalDialogUp = 0;
    printed();
    TBaseWindow::refreshViews(window);
    EXPECT_FALSE(window->isStale());
    EXPECT_EQ(printed(), ""); // refreshes print nothing
}

TEST_F(ObjectWindowTest, WorkfileHeaderAndList) {
    workfile* wf = openWorkfile("W");
    EXPECT_EQ(std::string(workfileHeaderText(*wf).text()),
              " Range:  1990 1993  Filter: *  Default Eq: None\n Sample: 1990 1993\n");
    TestObject* equation = makeObject("EQ1", TypeEquation);
    wf->setDefaultEquation(equation);
    EXPECT_EQ(std::string(workfileViewText(*wf).text()),
              " Range:  1990 1993  Filter: *  Default Eq: eq1\n Sample: 1990 1993\n"
              "c  eq1  resid\n");
    ini_.workfileLowerCase = 0;
    EXPECT_EQ(std::string(workfileViewText(*wf).text()),
              " Range:  1990 1993  Filter: *  Default Eq: EQ1\n Sample: 1990 1993\n"
              "C  EQ1  RESID\n");
}

// The positions of a window's popups in the shared menus are its object's;
// an object of a class without them has none (0) and the common Objects
// popup (26).
TEST_F(ObjectWindowTest, PopupPositionsComeFromTheObject) {
    workfile* wf = openWorkfile("W");
    TBaseWindow* wfWindow = WorkfileList::windowOf(wf);
    ASSERT_NE(wfWindow, nullptr);
    EXPECT_EQ(wfWindow->viewMenuIndex(), 13);
    EXPECT_EQ(wfWindow->procMenuIndex(), 14);
    EXPECT_EQ(wfWindow->objectMenuIndex(), 59);
    TBaseWindow* plain = show(*makeObject("PLAIN"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->viewMenuIndex(), 0);
    EXPECT_EQ(plain->procMenuIndex(), 0);
    EXPECT_EQ(plain->objectMenuIndex(), 26);
    // A pane whose view will not let go keeps the window's view.
    plain->pane()->setHoldView(true);
    EXPECT_FALSE(plain->CanClose());
    plain->pane()->setHoldView(false);
    EXPECT_TRUE(plain->pane()->canCloseView());
}

// ---- following the sample ----

// An object whose views are tables: one that the window must rebuild when
// the sample changes, or a fixed one.
class TableObject : public nobject {
  public:
    explicit TableObject(bool followsSample) : followsSample_(followsSample) { allocData(0); }
    int typeCode() const override { return TypeGroup; }
    nobject* makeView(int, int) override {
        if (followsSample_) return new ActiveDenseTable(2, 2, 80, 0);
        return new DenseTable(2, 2, 80, 0);
    }

  private:
    bool followsSample_;
};

TEST_F(ObjectWindowTest, OnlyViewsThatFollowTheSampleGoStaleWhenItChanges) {
    // Tables render as plain text here.
    tableServices().viewOutputText = [](viewObject& view, vstring& text) {
        if (dynamic_cast<Table*>(&view) == nullptr) return windowtest::renderTestView(view, text);
        text = vstring("table");
        return true;
    };
    workfile* wf = openWorkfile("W");
    ASSERT_NE(wf, nullptr);
    ASSERT_NE(wf->currentSample(), nullptr);
    auto* following = new TableObject(true);
    ASSERT_EQ(following->rename(vstring("FOLLOWS"), 1, 1), 1);
    auto* fixed = new TableObject(false);
    ASSERT_EQ(fixed->rename(vstring("FIXED"), 1, 1), 1);
    TBaseWindow* followingWindow = show(*following);
    TBaseWindow* fixedWindow = show(*fixed);
    ASSERT_NE(followingWindow, nullptr) << pendingErrorCode();
    ASSERT_NE(fixedWindow, nullptr);
    ASSERT_NE(followingWindow->pane(), nullptr);
    EXPECT_TRUE(followingWindow->pane()->dependsOnSample());
    EXPECT_FALSE(fixedWindow->pane()->dependsOnSample());
    EXPECT_FALSE(followingWindow->isStale());

    wf->currentSample()->setFromText(vstring("1991 1992"), 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_TRUE(followingWindow->isStale());
    EXPECT_FALSE(fixedWindow->isStale());

    TBaseWindow::refreshViews(followingWindow);
    EXPECT_FALSE(followingWindow->isStale());
    // A change of another object leaves the sample's windows alone.
    fixed->markModified();
    EXPECT_FALSE(followingWindow->isStale());
    EXPECT_TRUE(fixedWindow->isStale());
    tableServices().viewOutputText = windowtest::renderTestView;
}

TEST_F(ObjectWindowTest, FilePrintAsksForThePrintOptionsFirst) {
    tableServices().viewOutputText = [](viewObject& view, vstring& text) {
        if (dynamic_cast<Table*>(&view) == nullptr) return windowtest::renderTestView(view, text);
        text = vstring("the table");
        return true;
    };
    static int asked = 0;
    static int answer = 2;
    auto* savedSetup = tableServices().runPrintSetup;
    tableServices().runPrintSetup = [](const char* resource) {
        EXPECT_STREQ(resource, "TXTPRINTOPT");
        ++asked;
        return answer;
    };
    openWorkfile("W");
    auto* table = new TableObject(false);
    ASSERT_EQ(table->rename(vstring("TAB"), 1, 1), 1);
    TBaseWindow* window = show(*table);
    ASSERT_NE(window, nullptr);
    window->makeCurrent();
    printed();
    asked = 0;
    answer = 2; // Cancel: nothing is printed
    handleMenuCommand(229);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(printed().find("the table"), std::string::npos);
    answer = 1;
    handleMenuCommand(229);
    EXPECT_EQ(asked, 2);
    EXPECT_NE(printed().find("the table"), std::string::npos);
    EXPECT_FALSE(errorPending());
    tableServices().runPrintSetup = savedSetup;
    tableServices().viewOutputText = windowtest::renderTestView;
}

} // namespace

namespace {

// A matrix makes a window of its own class, 66 digit widths wide (series
// and group windows take 70).
TEST_F(ObjectWindowTest, AMatrixMakesItsMatrixWindow) {
    openWorkfile("W");
    Matrix m(2, 3);
    m.addRef();
    TBaseWindow* window = m.makeWindow(nullptr);
    ASSERT_NE(window, nullptr) << pendingErrorCode();
    EXPECT_NE(dynamic_cast<TMatrixWindow*>(window), nullptr);
    EXPECT_EQ(window->wantedWidth(), 66);
    EXPECT_EQ(window->documentObject(), &m);
    delete window;
    m.dropRef();
}

} // namespace
