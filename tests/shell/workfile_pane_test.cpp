// workfile_pane_test.cpp - the workfile window's header, filter, selection requests, copy and
// paste.
#include "shell/window_fixture.h"

#include "command/line_runner.h"
#include "core/engine_services.h"
#include "shell/holder_window.h"
#include "shell/model_window.h"
#include "shell/window_list.h"
#include "models/model.h"
#include "shell/workfile_window.h"

#include <string>
#include <vector>

namespace windowtest {
namespace {

std::vector<std::string> executedLines;
void recordLine(const char* line) {
    executedLines.push_back(line);
}

class WorkfilePaneTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedLine_ = commandServices().executeLine;
        executedLines.clear();
    }
    void TearDown() override {
        commandServices().executeLine = savedLine_;
        programServices().filterDialog = nullptr;
        WindowTest::TearDown();
    }
    // A workfile in its window with the objects the lines make.
    TWFWindow* workfileWith(const char* name, std::initializer_list<const char*> lines) {
        workfile* wf = openWorkfile(name);
        for (const char* line : lines) {
            executeTypedLine(vstring(line));
            EXPECT_EQ(pendingErrorCode(), 0) << line;
            reportError();
        }
        return dynamic_cast<TWFWindow*>(WorkfileList::windowOf(wf));
    }
    static std::vector<std::string> namesOf(const objectList& list) {
        std::vector<std::string> names;
        for (int i = 0; i < list.count; ++i)
            names.push_back(list.at(i)->nameText());
        return names;
    }
    static std::vector<std::string> listed(workfile& wf) {
        std::vector<std::string> names;
        for (int i = 0; i < wf.countFiltered(); ++i)
            names.push_back(wf.filteredAt(i)->nameText());
        return names;
    }
    void select(TWFWindow& window, std::initializer_list<const char*> names) {
        window.selection().clear();
        for (const char* name : names)
            window.selection().add(window.shownWorkfile()->findObject(name, 0, false));
    }
    void (*savedLine_)(const char*) = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(WorkfilePaneTest, HeaderShowsRangeFilterDefaultEquationAndSample) {
    TWFWindow* window = workfileWith("W", {"series x = 1"});
    ASSERT_NE(window, nullptr);
    workfile& wf = *window->shownWorkfile();
    WorkfileHeaderTexts texts = workfileHeaderTexts(wf);
    EXPECT_EQ(texts.range, "1990 1993");
    EXPECT_EQ(texts.filter, "Filter: *");
    EXPECT_EQ(texts.defaultEq, "Default Eq: None");
    EXPECT_EQ(texts.sampleText, "1990 1993");

    // A named default equation is padded to 8 characters.
    TestObject* equation = makeObject("EQ1", TypeEquation);
    wf.setDefaultEquation(equation);
    EXPECT_EQ(workfileHeaderTexts(wf).defaultEq, "Default Eq: eq1     ");

    // A hidden type group puts "- " before the patterns.
    ObFilterTransfer record = wf.displayFilter.toTransfer();
    record.groups[0] = 0; // series
    wf.displayFilter.fromTransfer(record);
    EXPECT_EQ(workfileHeaderTexts(wf).filter, "Filter: - *");
    EXPECT_EQ(listed(wf), Names({"C", "EQ1"}));
}

TEST_F(WorkfilePaneTest, NameFilterOfTwoPatternsListsNamesStartingWithEither) {
    TWFWindow* window = workfileWith(
        "W", {"series apple = 1", "series banana = 2", "series cherry = 3", "scalar avocado = 4"});
    ASSERT_NE(window, nullptr);
    workfile& wf = *window->shownWorkfile();
    programServices().filterDialog = [](const char* resource, ObFilterTransfer& record) {
        EXPECT_STREQ(resource, "ObjectFilter");
        EXPECT_EQ(record.names, "*"); // the current filter comes in, lower case
        record.names = "a* b*";
        return static_cast<int>(ui::IdOk);
    };
    window->handleRequest(11);
    EXPECT_EQ(listed(wf), Names({"APPLE", "AVOCADO", "BANANA"}));
    EXPECT_EQ(wf.displayFilter.describe(true), "name matches \"a* b*\"");
    EXPECT_EQ(workfileHeaderTexts(wf).filter, "Filter: a* b*");

    // Cancel leaves the filter as it was.
    programServices().filterDialog = [](const char*, ObFilterTransfer& record) {
        record.names = "c*";
        return static_cast<int>(ui::IdCancel);
    };
    window->handleRequest(11);
    EXPECT_EQ(listed(wf), Names({"APPLE", "AVOCADO", "BANANA"}));
}

TEST_F(WorkfilePaneTest, FilterRecordRulesForGroupsAndPatterns) {
    ObFilter filter;
    EXPECT_EQ(filter.matches(TypeObject, "ANY"), 1);
    ObFilterTransfer record = filter.toTransfer();
    EXPECT_EQ(record.groups, (std::array<int, 6>{1, 1, 1, 1, 1, 1}));
    // All six groups and "*": every type passes, those outside the groups too.
    record.names = "  *  ";
    filter.fromTransfer(record);
    EXPECT_EQ(filter.matchesAll, 1);
    EXPECT_EQ(filter.matches(TypeStringArray, "S"), 1);
    // One group off: the types outside the groups go with it.
    record.groups[4] = 0; // linear algebra objects
    filter.fromTransfer(record);
    EXPECT_EQ(filter.matches(TypeMatrix, "M"), 0);
    EXPECT_EQ(filter.matches(TypeStringArray, "S"), 0);
    EXPECT_EQ(filter.matches(TypeSeries, "X"), 1);
    EXPECT_EQ(filter.describe(false), "");
    EXPECT_EQ(filter.describe(true).substr(0, 13), "(type=sample ");
    // The first pattern is cut to 24 characters; later ones are not.
    record.groups = {1, 1, 1, 1, 1, 1};
    record.names = "abcdefghijklmnopqrstuvwxyz* zyxwvutsrqponmlkjihgfedcba";
    filter.fromTransfer(record);
    EXPECT_STREQ(filter.firstPattern, "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_EQ(filter.extraPatternCount, 1);
    // The cut took the star: the first pattern is now one name.
    EXPECT_EQ(filter.matches(TypeSeries, "ABCDEFGHIJKLMNOPQRSTUVWX"), 1);
    EXPECT_EQ(filter.matches(TypeSeries, "ABCDEFGHIJKLMNOPQRSTUVWXQ"), 0);
    EXPECT_EQ(filter.matches(TypeSeries, "ZYXWVUTSRQPONMLKJIHGFEDCBA"), 1);
    EXPECT_EQ(filter.matches(TypeSeries, "ZYXWVUTSRQPONMLKJIHGFEDCB"), 0);
}

TEST_F(WorkfilePaneTest, SelectAllLeavesOutTheReservedObjectsAndWhatTheFilterHides) {
    TWFWindow* window = workfileWith("W", {"series x = 1", "series y = 2", "scalar s = 3"});
    ASSERT_NE(window, nullptr);
    window->handleRequest(1);
    EXPECT_EQ(namesOf(window->selection()), Names({"S", "X", "Y"}));
    // Select By Filter sees objects the display filter hides.
    ObFilterTransfer record = window->shownWorkfile()->displayFilter.toTransfer();
    record.groups[0] = 0;
    window->shownWorkfile()->displayFilter.fromTransfer(record);
    window->handleRequest(1);
    EXPECT_EQ(namesOf(window->selection()), Names({"S"}));
    programServices().filterDialog = [](const char*, ObFilterTransfer& r) {
        r.names = "x";
        return static_cast<int>(ui::IdOk);
    };
    window->handleRequest(2);
    EXPECT_EQ(namesOf(window->selection()), Names({"X"}));
    window->handleRequest(10);
    EXPECT_TRUE(window->selection().isEmpty());
}

TEST_F(WorkfilePaneTest, CommandsOnAnEmptySelectionReportError70) {
    TWFWindow* window = workfileWith("W", {"series x = 1"});
    ASSERT_NE(window, nullptr);
    printed();
    struct Case {
        const char* what;
        void (*run)(TWFWindow&);
    };
    const Case cases[] = {
        {"delete", [](TWFWindow& w) { w.deleteObject(); }},
        {"update", [](TWFWindow& w) { w.fetchUpdate(); }},
        {"rename", [](TWFWindow& w) { w.nameObject(); }},
        {"print", [](TWFWindow& w) { w.printSelected(); }},
        {"open", [](TWFWindow& w) { w.handleRequest(0); }},
        {"open as equation", [](TWFWindow& w) { w.handleRequest(17); }},
    };
    for (const Case& c : cases) {
        c.run(*window);
        EXPECT_NE(printed().find("No object is selected"), std::string::npos) << c.what;
        EXPECT_FALSE(errorPending()) << c.what;
    }
    EXPECT_NE(window->shownWorkfile()->findObject("X", 0, false), nullptr);
}

// Print Selected asks the print setup first; on OK each selected object
// prints its current view under its name (headless: as text), on Cancel
// nothing prints. A program prints without asking.
TEST_F(WorkfilePaneTest, PrintSelectedPrintsEachViewAfterThePrintSetup) {
    TWFWindow* window = workfileWith("W", {});
    ASSERT_NE(window, nullptr);
    makeObject("A", TypeTable);
    makeObject("B", TypeTable);
    select(*window, {"A", "B"});
    printed();
    ui_.queueAnswer(ui::IdCancel);
    window->printSelected();
    EXPECT_EQ(printed().find("text of"), std::string::npos);

    ui_.queueAnswer(ui::IdOk);
    window->printSelected();
    const std::string out = printed();
    const std::size_t a = out.find("text of A"), b = out.find("text of B");
    EXPECT_NE(a, std::string::npos) << out;
    EXPECT_NE(b, std::string::npos) << out;
    EXPECT_LT(a, b) << out;
    EXPECT_FALSE(errorPending());

    commandInterpreter.setProgramRunning(true);
    window->printSelected(); // no answer queued: nothing is asked
    EXPECT_NE(printed().find("text of B"), std::string::npos);
}

TEST_F(WorkfilePaneTest, DeleteRunsOnTheSelectionWithoutTheReservedNames) {
    TWFWindow* window = workfileWith("W", {"series x = 1", "series y = 2"});
    ASSERT_NE(window, nullptr);
    commandServices().executeLine = recordLine;
    select(*window, {"C", "X", "RESID", "Y"});
    window->deleteObject();
    EXPECT_EQ(executedLines, Names({"DELETE X Y"}));
}

TEST_F(WorkfilePaneTest, OpenAsEquationAndAsVarComposeTheirCommands) {
    TWFWindow* window = workfileWith("W", {"series x = 1", "series y = 2"});
    ASSERT_NE(window, nullptr);
    commandServices().executeLine = recordLine;
    select(*window, {"X", "Y"});
    window->handleRequest(17);
    window->handleRequest(18);
    EXPECT_EQ(executedLines, Names({"LS(?) X Y C", "VAREST(?) 1 2 X Y"}));
}

TEST_F(WorkfilePaneTest, RightClickChoosesThePopupBySelection) {
    TWFWindow* window = workfileWith("W", {"series x = 1", "series y = 2"});
    ASSERT_NE(window, nullptr);
    TWFWindowSub* pane = window->wfPane();
    ASSERT_NE(pane, nullptr);
    TestObject* e1 = makeObject("E1", TypeEquation);
    TestObject* e2 = makeObject("E2", TypeEquation);
    struct Case {
        std::vector<nobject*> selection;
        int popup;
    };
    nobject* x = window->shownWorkfile()->findObject("X", 0, false);
    nobject* y = window->shownWorkfile()->findObject("Y", 0, false);
    const Case cases[] = {{{x}, 65}, {{x, y}, 66}, {{x, e1}, 65}, {{e1, e2}, 89}};
    for (const Case& c : cases) {
        window->selection().clear();
        for (nobject* item : c.selection)
            window->selection().add(item);
        // The click lands on the first selected entry, which keeps the
        // selection (the geometry of a pane without a display).
        pane->rows = 20;
        pane->topMargin = pane->charHeight / 4 + 2 * pane->rowHeight + 3;
        const int n = pane->indexOfItem(c.selection[0]);
        ASSERT_GE(n, 0);
        const int y0 = pane->topMargin + n * pane->rowHeight + 2;
        pane->clickAt(0, 5, y0);
        EXPECT_EQ(pane->lastPopup, c.popup);
    }
}

TEST_F(WorkfilePaneTest, DefaultEquationAreaWithoutOneReportsError6) {
    TWFWindow* window = workfileWith("W", {});
    ASSERT_NE(window, nullptr);
    TWFWindowSub* pane = window->wfPane();
    ASSERT_NE(pane, nullptr);
    pane->filterAreaLeft = 100;
    pane->defaultEqAreaLeft = 200;
    EXPECT_EQ(pane->itemAt(50, 2), HitRange);
    EXPECT_EQ(pane->itemAt(150, 2), HitFilter);
    EXPECT_EQ(pane->itemAt(250, 2), HitDefaultEquation);
    EXPECT_EQ(pane->itemAt(250, pane->rowHeight + 2), HitSample);
    printed();
    pane->doubleClick(0, 250, 2);
    const std::string shown = printed();
    EXPECT_NE(shown.find("DefaultEq"), std::string::npos) << shown;
    EXPECT_NE(shown.find("is not defined"), std::string::npos) << shown;
}

TEST_F(WorkfilePaneTest, CopyPutsTheNamesOnTheClipboardAndPasteBringsThemOver) {
    TWFWindow* source = workfileWith("W1", {"series x = 1", "series y = @trend", "group g x y"});
    ASSERT_NE(source, nullptr);
    select(*source, {"X", "Y"});
    source->listPane()->copy();
    EXPECT_EQ(ui_.clipboardText(), "X Y ");
    EXPECT_EQ(copySource(), source);

    TWFWindow* destination = workfileWith("W2", {});
    ASSERT_NE(destination, nullptr);
    // Paste in the window that made the copy does nothing.
    source->listPane()->paste();
    destination->listPane()->paste();
    EXPECT_FALSE(errorPending());
    workfile& into = *destination->shownWorkfile();
    EXPECT_EQ(listed(into), Names({"C", "RESID", "X", "Y"}));

    // A group brings its members along and is built again.
    TWFWindow* third = workfileWith("W3", {});
    select(*source, {"G"});
    source->listPane()->copy();
    third->listPane()->paste();
    EXPECT_EQ(listed(*third->shownWorkfile()), Names({"C", "G", "RESID", "X", "Y"}));
}

TEST_F(WorkfilePaneTest, CopyWithNothingSelectedCancelsThePendingCopy) {
    TWFWindow* source = workfileWith("W1", {"series x = 1"});
    select(*source, {"X"});
    source->listPane()->copy();
    source->selection().clear();
    source->listPane()->copy();
    EXPECT_EQ(copySource(), nullptr);
    TWFWindow* destination = workfileWith("W2", {});
    ui_.setClipboardText("");
    destination->listPane()->paste();
    EXPECT_EQ(listed(*destination->shownWorkfile()), Names({"C", "RESID"}));
}

TEST_F(WorkfilePaneTest, PasteSkipsObjectsDeletedSinceTheCopy) {
    TWFWindow* source = workfileWith("W1", {"series x = 1", "series y = 2"});
    select(*source, {"X", "Y"});
    source->listPane()->copy();
    executeCommandLine("delete x y");
    ASSERT_FALSE(errorPending());
    EXPECT_TRUE(source->selection().isEmpty()); // the selection let them go
    TWFWindow* destination = workfileWith("W2", {});
    printed();
    destination->listPane()->paste();
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(listed(*destination->shownWorkfile()), Names({"C", "RESID"}));
}

// The untitled model that a window of the current workfile shows.
Model* shownModel() {
    TWindowList list;
    list.collect(nullptr, WindowKindObject);
    for (int i = 0; i < list.count(); ++i)
        if (auto* mw = dynamic_cast<TModelWindow*>(list.at(i)))
            if (auto* m = dynamic_cast<Model*>(mw->documentObject())) return m;
    return nullptr;
}

std::string textOf(const Model& m) {
    return std::string(m.text(), m.textLength());
}

TEST_F(WorkfilePaneTest, OpenAsModelLinksEverySelectedObject) {
    TWFWindow* window = workfileWith("W", {});
    ASSERT_NE(window, nullptr);
    makeObject("E1", TypeEquation);
    makeObject("E2", TypeEquation);
    select(*window, {"E1", "E2"});
    window->handleRequest(19);
    EXPECT_FALSE(errorPending()) << pendingErrorCode();
    Model* model = shownModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(textOf(*model), ":E1\r\n:E2\r\n");
    EXPECT_FALSE(model->isNamed());
}

TEST_F(WorkfilePaneTest, ObjectsPastedIntoAModelWindowBecomeLinkLines) {
    TWFWindow* window = workfileWith("W", {});
    ASSERT_NE(window, nullptr);
    makeObject("E1", TypeEquation);
    makeObject("V1", TypeVar);
    select(*window, {"E1"});
    window->handleRequest(19);
    Model* model = shownModel();
    ASSERT_NE(model, nullptr);
    TBaseWindow* modelWindow = model->header()->window;
    ASSERT_NE(modelWindow, nullptr);
    select(*window, {"V1", "E1"});
    window->listPane()->copy();
    modelWindow->handleCommand(ui::EditorPaste);
    // (The editor pane hands the text back ending in one empty line.)
    EXPECT_EQ(textOf(*model), ":E1\r\n:V1\r\n:E1\r\n\r\n");
    // A details copy writes a line per object, the name before a TAB.
    EXPECT_EQ(copiedObjectNames("V1\tvar\t12/30/26\r\nE1\tequation\t\r\n"),
              Names({"V1", "E1"}));
}

TEST_F(WorkfilePaneTest, AClipboardWithoutTheObjectListGivesError418) {
    TWFWindow* source = workfileWith("W1", {"series x = 1"});
    select(*source, {"X"});
    source->listPane()->copy();
    TWFWindow* destination = workfileWith("W2", {});
    ui_.setClipboardText("some text from elsewhere");
    printed();
    destination->listPane()->paste();
    const std::string shown = printed();
    EXPECT_NE(shown.find("Unable to paste - Incompatible clipboard contents"), std::string::npos)
        << shown;
    EXPECT_EQ(listed(*destination->shownWorkfile()), Names({"C", "RESID"}));
    // The clipboard reader says the same.
    EXPECT_EQ(getClipboardText(), "some text from elsewhere");
    ui_.setClipboardText("");
    EXPECT_EQ(getClipboardText(), "");
    EXPECT_NE(printed().find("Unable to paste"), std::string::npos);
}

} // namespace
} // namespace windowtest
