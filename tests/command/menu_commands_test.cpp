// menu_commands_test.cpp - every command id reaches its handler.
#include "shell/window_fixture.h"

#include "command/line_runner.h"
#include "command/menu_commands.h"
#include "shell/workfile_window.h"
#include "workfile/workfile.h"

#include "core/engine_services.h"
#include <algorithm>
#include <string>
#include <vector>

namespace windowtest {
namespace {

std::vector<std::string> words;
TBaseWindow* wordWindow = nullptr;

class MenuCommandsTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        words.clear();
        wordWindow = nullptr;
        saved_ = commandServices();
        commandServices().runWord = [](const char* word) { words.push_back(word); };
        commandServices().runObjectWord = [](const char* word, TBaseWindow* window) {
            words.push_back(word);
            wordWindow = window;
        };
    }
    void TearDown() override {
        commandServices() = saved_;
        WindowTest::TearDown();
    }
    CommandServices saved_;
    TWFWindow* workfileWindow() {
        workfile* wf = openWorkfile("W");
        executeTypedLine(vstring("series x = 1"));
        executeTypedLine(vstring("series y = 2"));
        reportError();
        return dynamic_cast<TWFWindow*>(WorkfileList::windowOf(wf));
    }
    // A plain object P (a view neither graph, table, text nor list) of a
    // new workfile, shown in its window, which is current.
    TBaseWindow* showPlainObject();
};

// The command words of the menus, as the menus list them.
struct WordCase {
    int id;
    const char* word;
};
constexpr WordCase WordCases[] = {
    {24331, "EDIT"}, {24332, "OPEN"},   {24342, "DBOPEN"}, {24343, "OPEN(P)"}, {24344, "OPEN(T)"},
    {275, "NEW"},    {276, "PROGRAM"},  {277, "CREATE"},   {283, "DBCREATE"},  {202, "SMPL"},
    {203, "RANGE"},  {240, "LS"},       {205, "SYS"},      {272, "SHOW"},      {242, "GENR"},
    {210, "FIT"},    {215, "DATA"},     {287, "Line"},     {288, "BAR"},       {289, "SCAT"},
    {290, "XY"},     {291, "PIE"},      {226, "FETCH"},    {790, "READ"},      {792, "WRITE"},
    {791, "CFETCH"}, {279, "CBOC"},     {280, "TSDFETCH"}, {281, "TSDSTORE"},  {228, "RUN"},
    {207, "IDENT"},  {208, "UROOT"},    {223, "HPF"},      {222, "HIST"},      {258, "SMOOTH"},
    {219, "SEAS"},   {267, "STATS(I)"}, {260, "STATS(C)"}, {220, "COV"},       {261, "COR"},
    {262, "COINT"},  {224, "CAUSE"},    {259, "CROSS"},    {221, "VAR"},       {212, "FORECAST"},
    {218, "GENR"},   {273, "COPY"},
};

TEST_F(MenuCommandsTest, CommandWordIdsRunTheirWords) {
    for (const WordCase& c : WordCases) {
        words.clear();
        EXPECT_TRUE(handleMenuCommand(c.id)) << c.id;
        EXPECT_EQ(words, std::vector<std::string>({c.word})) << c.id;
    }
}

TEST_F(MenuCommandsTest, ObjectWordsGoWithTheCurrentWindow) {
    TWFWindow* window = workfileWindow();
    ASSERT_NE(window, nullptr);
    window->makeCurrent();
    handleMenuCommand(218);
    EXPECT_EQ(wordWindow, window);
    // COPY takes the window only when it holds an object.
    handleMenuCommand(273);
    EXPECT_EQ(wordWindow, window->linkedObject() != nullptr ? window : nullptr);
}

TEST_F(MenuCommandsTest, Id196GivesTheNotAvailableError) {
    printed();
    EXPECT_TRUE(handleMenuCommand(196));
    EXPECT_NE(printed().find("Not yet implemented in this version"), std::string::npos);
    EXPECT_FALSE(errorPending());
}

// The View, Procs, Objects and state space popups have nothing to list
// without an object window: nothing pops up and nothing is said.
TEST_F(MenuCommandsTest, PopupsWithoutAnObjectWindowDoNothing) {
    openCommandWindow()->makeCurrent();
    for (int id : {471, 1226, 274, 741}) {
        printed();
        EXPECT_TRUE(handleMenuCommand(id)) << id;
        EXPECT_EQ(printed(), "") << id;
        EXPECT_FALSE(errorPending()) << id;
        EXPECT_TRUE(ui_.lastPopup().empty()) << id;
    }
}

// A view that is neither a graph, a table, a text nor a list.
class PlainView : public TestView {
  public:
    PlainView() : TestView("plain") {}
    int typeCode() const override { return TypeScalar; }
};
class PlainObject : public TestObject {
  public:
    PlainObject() : TestObject(TypeScalar) {}
    nobject* makeView(int, int) override { return new PlainView; }
};

TBaseWindow* MenuCommandsTest::showPlainObject() {
    openWorkfile("W");
    auto* plain = new PlainObject;
    if (plain->rename(vstring("P"), 1, 1) != 1) return nullptr;
    TBaseWindow* window = show(*plain);
    if (window != nullptr) window->makeCurrent();
    return window;
}

// The Edit menu's items as enabled for the current window, in the order
// undo, cut, copy, paste, delete, find, replace, next, merge.
std::vector<bool> editItemsEnabled() {
    std::vector<bool> enabled;
    for (const EditMenuState& state : editMenuStates()) enabled.push_back(state.enabled);
    return enabled;
}

TEST_F(MenuCommandsTest, EditMenuFollowsThePaneOfTheCurrentWindow) {
    const bool T = true, F = false;
    int ids[9] = {};
    {
        const std::vector<EditMenuState> states = editMenuStates();
        ASSERT_EQ(states.size(), 9u);
        for (int i = 0; i < 9; ++i) ids[i] = states[static_cast<std::size_t>(i)].id;
    }
    EXPECT_EQ(std::vector<int>(ids, ids + 9),
              std::vector<int>({24321, 24322, 24323, 24324, 24325, 24351, 24352, 24353, 225}));

    // The command window's editing client edits; it pastes text only, and
    // has no search and no merge here.
    openCommandWindow()->makeCurrent();
    ui_.setClipboardText("");
    EXPECT_EQ(editItemsEnabled(), std::vector<bool>({T, T, T, F, T, F, F, F, F}));
    ui_.setClipboardText("ls y c x");
    EXPECT_EQ(editItemsEnabled(), std::vector<bool>({T, T, T, T, T, F, F, F, F}));

    // A pane of no copying kind: everything grayed.
    ASSERT_NE(showPlainObject(), nullptr);
    EXPECT_EQ(editItemsEnabled(), std::vector<bool>(9, F));

    // A text view shown read only copies; it pastes nothing.
    TestObject* logged = makeObject("L", TypeText);
    TBaseWindow* textWindow = show(*logged);
    ASSERT_NE(textWindow, nullptr);
    textWindow->makeCurrent();
    EXPECT_EQ(editItemsEnabled(), std::vector<bool>({F, F, T, F, F, F, F, F, F}));
}

TEST_F(MenuCommandsTest, PasteInAWorkfileWindowWaitsForAnotherWindowsCopy) {
    TWFWindow* first = workfileWindow();
    ASSERT_NE(first, nullptr);
    first->makeCurrent();
    // The list copies; nothing was copied, so nothing pastes.
    EXPECT_TRUE(editMenuStates()[2].enabled);
    EXPECT_FALSE(editMenuStates()[3].enabled);
    first->selection().add(first->shownWorkfile()->findObject("X", 0, false));
    first->listPane()->copy();
    // The window that copied does not paste its own copy; another one does.
    EXPECT_FALSE(editMenuStates()[3].enabled);
    workfile* other = openWorkfile("W2");
    TBaseWindow* second = WorkfileList::windowOf(other);
    ASSERT_NE(second, nullptr);
    second->makeCurrent();
    EXPECT_TRUE(editMenuStates()[3].enabled);
    EXPECT_FALSE(editMenuStates()[1].enabled);
}

// Cut, Copy, Paste and the table switches (481 Edit+/-, 482 Title) reaching
// a pane that has none of them do nothing and say nothing.
TEST_F(MenuCommandsTest, EditCommandsAPaneDoesNotHaveDoNothing) {
    TBaseWindow* window = showPlainObject();
    ASSERT_NE(window, nullptr);
    ui_.setClipboardText("kept");
    for (int id : {24321, 24322, 24323, 24324, 24325, 481, 482}) {
        printed();
        EXPECT_TRUE(handleMenuCommand(id)) << id;
        EXPECT_EQ(printed(), "") << id;
        EXPECT_FALSE(errorPending()) << id;
    }
    EXPECT_EQ(ui_.clipboardText(), "kept");
    EXPECT_TRUE(isOpenWindow(window));
}

// The texts and ids of the last popup's "&View Options" submenu.
struct ShownOptions {
    std::vector<std::string> texts;
    std::vector<int> ids; // positions in the popup, as the popup answers them
    bool enabled = true;
};
ShownOptions viewOptionsOf(const std::vector<ui::PopupItem>& popup) {
    ShownOptions shown;
    for (const ui::PopupItem& item : popup) {
        if (item.submenu != "&View Options") continue;
        shown.texts.push_back(item.text);
        shown.ids.push_back(item.id);
        shown.enabled = shown.enabled && item.enabled;
    }
    return shown;
}

// A view whose pane has the options popup at the position given.
class OptionedView : public TestView {
  public:
    explicit OptionedView(int position) : TestView("optioned"), position_(position) {}
    int optionsMenuIndex() const override { return position_; }

  private:
    int position_;
};

class OptionedObject : public TestObject {
  public:
    explicit OptionedObject(int position) : TestObject(TypeTable), position_(position) {}
    nobject* makeView(int, int) override { return new OptionedView(position_); }

  private:
    int position_;
};

// The Objects popup ends, after a separator, with the options of the
// window's pane (a graph pane's element commands here); a pane without
// options gives one grayed entry, and choosing it does nothing.
TEST_F(MenuCommandsTest, ObjectsPopupEndsWithThePanesViewOptions) {
    openWorkfile("W");
    auto* graphLike = new OptionedObject(18);
    ASSERT_EQ(graphLike->rename(vstring("A"), 1, 1), 1);
    TBaseWindow* window = show(*graphLike);
    ASSERT_NE(window, nullptr);
    window->makeCurrent();
    EXPECT_TRUE(handleMenuCommand(274));
    const std::vector<ui::PopupItem> popup = ui_.lastPopup();
    ASSERT_FALSE(popup.empty());
    EXPECT_EQ(popup.front().text, "&Store to DB...");
    const ShownOptions options = viewOptionsOf(popup);
    EXPECT_EQ(options.texts,
              std::vector<std::string>({"&Options...", "Add &text...", "Add &shading...", "T&emplate...",
                                        "&Remove selected", "Save graph as &metafile..."}));
    EXPECT_TRUE(options.enabled);
    const auto first = std::find_if(popup.begin(), popup.end(),
                                    [](const ui::PopupItem& item) { return !item.submenu.empty(); });
    ASSERT_NE(first, popup.begin());
    EXPECT_EQ((first - 1)->id, 0);

    TestObject* plain = makeObject("B", TypeTable);
    TBaseWindow* other = show(*plain);
    ASSERT_NE(other, nullptr);
    other->makeCurrent();
    handleMenuCommand(274);
    const ShownOptions none = viewOptionsOf(ui_.lastPopup());
    EXPECT_EQ(none.texts, std::vector<std::string>({"None available for this window"}));
    EXPECT_FALSE(none.enabled);
    ui_.queuePopupChoice(none.ids[0]);
    printed();
    handleMenuCommand(274);
    EXPECT_EQ(printed(), "");
    EXPECT_FALSE(errorPending());
}

// An object that notes the view number it was last asked for.
class ViewNotingObject : public TestObject {
  public:
    explicit ViewNotingObject(int type) : TestObject(type) {}
    nobject* makeView(int n, int report) override {
        lastView = n;
        return TestObject::makeView(n, report);
    }
    int lastView = -1;
};

// The state space popup holds "Define State Space...": grayed in a window of
// another object; in a state space window it shows the window's view 34,
// the specification sheet.
TEST_F(MenuCommandsTest, StateSpacePopupDefinesAStateSpaceOnly) {
    openWorkfile("W");
    TestObject* table = makeObject("T", TypeTable);
    auto* space = new ViewNotingObject(TypeSspace);
    ASSERT_EQ(space->rename(vstring("SS1"), 1, 1), 1);
    TBaseWindow* tableWindow = show(*table);
    ASSERT_NE(tableWindow, nullptr);
    tableWindow->makeCurrent();
    const int tableViews = table->viewsMade;
    ui_.queuePopupChoice(1034);
    EXPECT_TRUE(handleMenuCommand(741));
    ASSERT_EQ(ui_.lastPopup().size(), 1u);
    EXPECT_EQ(ui_.lastPopup()[0].text, "&Define State Space...");
    EXPECT_FALSE(ui_.lastPopup()[0].enabled);
    EXPECT_EQ(table->viewsMade, tableViews);

    TBaseWindow* spaceWindow = show(*space);
    ASSERT_NE(spaceWindow, nullptr);
    spaceWindow->makeCurrent();
    const int spaceViews = space->viewsMade;
    printed();
    ui_.queuePopupChoice(1034);
    handleMenuCommand(741);
    EXPECT_TRUE(ui_.lastPopup()[0].enabled);
    EXPECT_EQ(space->viewsMade, spaceViews + 1);
    EXPECT_EQ(space->lastView, 34);
    EXPECT_FALSE(errorPending());
}

// Specify/Estimate and Merge belong to the windows that estimate and to
// text windows; in a table window they do nothing.
TEST_F(MenuCommandsTest, EstimateAndMergeDoNothingInOtherWindows) {
    openWorkfile("W");
    TestObject* a = makeObject("A", TypeTable);
    TBaseWindow* window = show(*a);
    ASSERT_NE(window, nullptr);
    window->makeCurrent();
    printed();
    for (int id : {204, 225}) {
        EXPECT_TRUE(handleMenuCommand(id)) << id;
        EXPECT_EQ(printed(), "") << id;
        EXPECT_FALSE(errorPending()) << id;
    }
    EXPECT_TRUE(isOpenWindow(window));
}

// Without a window that has a pane, the pane's commands, fonts, units and
// searches do nothing.
TEST_F(MenuCommandsTest, PaneCommandsWithoutAPaneDoNothing) {
    for (int id : {1250, 1265, 232, 292, 24351, 24352, 24353, 418}) {
        printed();
        EXPECT_TRUE(handleMenuCommand(id)) << id;
        EXPECT_EQ(printed(), "") << id;
        EXPECT_FALSE(errorPending()) << id;
    }
}

// A view that notes the pane commands it gets.
class CommandedView : public TestView {
  public:
    CommandedView() : TestView("commanded") {}
    void viewCommand(int command) override { received.push_back(command); }
    static std::vector<int> received;
};
std::vector<int> CommandedView::received;

class CommandedObject : public TestObject {
  public:
    CommandedObject() : TestObject(TypeTable) {}
    nobject* makeView(int, int) override { return new CommandedView; }
};

TEST_F(MenuCommandsTest, PaneCommandsReachTheViewOfTheCurrentPane) {
    openWorkfile("W");
    auto* object = new CommandedObject;
    ASSERT_EQ(object->rename(vstring("T"), 1, 1), 1);
    TBaseWindow* window = show(*object);
    ASSERT_NE(window, nullptr) << pendingErrorCode();
    CommandedView::received.clear();
    window->makeCurrent();
    for (int id : {1250, 1257, 1265}) EXPECT_TRUE(handleMenuCommand(id)) << id;
    EXPECT_EQ(CommandedView::received, std::vector<int>({0, 7, 15}));
    // With the command window current nothing is sent.
    openCommandWindow()->makeCurrent();
    handleMenuCommand(1251);
    EXPECT_EQ(CommandedView::received.size(), 3u);
    EXPECT_FALSE(errorPending());
}

TEST_F(MenuCommandsTest, EveryRouteOfTheTableIsHandled) {
    int count = 0;
    const MenuRoute* routes = menuRoutes(count);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(findMenuRoute(routes[i].id), &routes[i]) << routes[i].id;
        handleMenuCommand(routes[i].id);
        EXPECT_FALSE(errorPending()) << routes[i].id; // reported, never left behind
        clearError();
    }
    EXPECT_EQ(findMenuRoute(1050), findMenuRoute(1000));
    EXPECT_EQ(findMenuRoute(1080), findMenuRoute(1000));
    EXPECT_EQ(findMenuRoute(1051), nullptr);
    EXPECT_EQ(findMenuRoute(1266), nullptr);
    EXPECT_FALSE(handleMenuCommand(12345));
}

TEST_F(MenuCommandsTest, WorkfileWindowOperationsActOnTheSelection) {
    TWFWindow* window = workfileWindow();
    ASSERT_NE(window, nullptr);
    window->makeCurrent();
    printed();
    handleMenuCommand(1227); // Delete with nothing selected
    EXPECT_NE(printed().find("No object is selected"), std::string::npos);
    window->selection().add(window->shownWorkfile()->findObject("X", 0, false));
    commandServices() = saved_; // the real interpreter from here on
    handleMenuCommand(1227);
    EXPECT_EQ(window->shownWorkfile()->findObject("X", 0, false), nullptr);
    EXPECT_NE(window->shownWorkfile()->findObject("Y", 0, false), nullptr);
    // Label+/- switches the list between columns and one object per line.
    ASSERT_NE(window->listPane(), nullptr);
    ASSERT_EQ(window->listPane()->detailsMode, 0);
    handleMenuCommand(231);
    EXPECT_EQ(window->listPane()->detailsMode, 1);
    // View 1 of the workfile's menus is Select All.
    handleMenuCommand(1001);
    ASSERT_EQ(window->selection().count, 1);
    EXPECT_STREQ(window->selection().at(0)->nameText(), "Y");
    // Copy goes through the pane: one line per object in details mode,
    // the names in column mode.
    handleMenuCommand(24323);
    const std::string details = ui_.clipboardText();
    EXPECT_EQ(details.substr(0, 9), "Y\tseries\t") << details;
    EXPECT_EQ(details.substr(details.size() - 2), "\r\n");
    handleMenuCommand(231);
    handleMenuCommand(24323);
    EXPECT_EQ(ui_.clipboardText(), "Y ");
}

TEST_F(MenuCommandsTest, ActivateNextWrapsFromTheLastWindowToTheFirst) {
    workfileWindow();
    TestObject* a = makeObject("A", TypeTable);
    TestObject* b = makeObject("B", TypeTable);
    TBaseWindow* first = WorkfileList::windowOf(currentWorkfile());
    TBaseWindow* second = show(*a);
    TBaseWindow* third = show(*b);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    third->makeCurrent();
    handleMenuCommand(198);
    EXPECT_EQ(getCurrentWindow(), first);
    handleMenuCommand(198);
    EXPECT_EQ(getCurrentWindow(), second);
}

TEST_F(MenuCommandsTest, CloseLeavesTheCommandWindowAlone) {
    TestObject* a = makeObject(nullptr, TypeTable);
    openWorkfile("W");
    a->rename(vstring("A"), 1, 1);
    TBaseWindow* window = show(*a);
    ASSERT_NE(window, nullptr);
    window->makeCurrent();
    handleMenuCommand(470);
    EXPECT_FALSE(isOpenWindow(window));
    const int before = openWindowCount();
    openCommandWindow()->makeCurrent();
    handleMenuCommand(470);
    EXPECT_EQ(openWindowCount(), before);
}

} // namespace
} // namespace windowtest
