// views_test.cpp - view words, common procedures, named results with the replace question, output.
//
// A stand-in workfile list is installed through the object-list hook;
// views are small viewObject classes whose frozen copy is another view.
// Questions go to the headless window layer, whose output is captured so
// the question text can be read and whose answers are queued by the tests.
#include "core/engine_services.h"
#include "core/error_codes.h"
#include "core/views.h"

#include "command/command_interpreter.h"
#include "core/keyword_table.h"
#include "core/dependency.h"
#include "core/labels.h"
#include "core/pending_error.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

class TestObject : public nobject {
  public:
    explicit TestObject(int type = TypeMatrix, const NobAttr* attr = nullptr)
        : type_(type), attr_(attr) {
        allocData(0);
    }
    int typeCode() const override { return type_; }
    const NobAttr& viewProcTable() const override { return attr_ ? *attr_ : baseNobAttr(); }
    nobject* makeView(int n, int) override {
        lastMadeView = n;
        return defaultView;
    }
    nobject* defaultView = nullptr;
    int lastMadeView = -1;

  private:
    int type_;
    const NobAttr* attr_;
};

class TestView : public viewObject {
  public:
    explicit TestView(int type = TypeTable) : type_(type) { allocData(0); }
    int typeCode() const override { return type_; }
    viewObject* freezeCopy() override { return new TestView(type_); }

  private:
    int type_;
};

class TestWorkfile : public ActiveWorkfile {
  public:
    TestWorkfile() { self.allocData(0); }
    nobject& workfileObject() override { return self; }
    void setModifiedFlag() override {}
    bool keepsForItself(const nobject&) const override { return false; }
    nobject self;
    objectList objects{0, true};
};

nobject* madeLabelTable = nullptr;
nobject* testLabelTable(nobject&) {
    madeLabelTable = new TestView;
    return madeLabelTable;
}

std::string assignedFrom;
void testAssign(nobject& target, nobject& source) {
    assignedFrom = std::string(source.nameText()) + "->" + target.nameText();
}

vstring typedLine;
const vstring* testTypedLine() {
    return &typedLine;
}

bool testOutputText(viewObject&, vstring& text) {
    text = "cell 1\tcell 2";
    return true;
}

class ViewsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf = std::make_unique<TestWorkfile>();
        activeWorkfile = wf.get();
        activeWorkfileList = &wf->objects;
        ui::headless().setOutput(&shown);
        copyManyFlag = false;
        replaceAnswer = ui::IdYes;
        quarixPrinter() = TQuarixPrinter{};
    }
    void TearDown() override {
        clearError();
        for (int i = wf->objects.count - 1; i >= 0; --i)
            delete wf->objects.at(i);
        tableServices() = {};
        numericServices().assignOverSample = nullptr;
        activeWorkfileList = nullptr;
        activeWorkfile = nullptr;
        ui::headless().setOutput(nullptr);
        commandInterpreter.setProgramRunning(false);
        copyManyFlag = false;
        replaceAnswer = ui::IdYes;
        quarixPrinter() = TQuarixPrinter{};
        wf.reset();
    }

    template <class T> T* named(T* made, const char* name) {
        EXPECT_EQ(made->rename(vstring(name), 1, 1), 1) << name;
        return made;
    }

    std::unique_ptr<TestWorkfile> wf;
    std::ostringstream shown;
};

// ---- words to codes ----

const KeywordEntry classTable[] = {
    {"SHEET", 1, 1}, {"STATS", 2, 2}, {"COPY", 150, 150}, {nullptr, -1, -1}};

TEST_F(ViewsTest, WordsEveryObjectKnowsAndTheClassTable) {
    NobAttr attr(classTable, nullptr, 810, nullptr, nullptr, nullptr);
    TestObject withTable(TypeMatrix, &attr);
    TestObject plain;
    withTable.setCurrentView(2);
    struct Case {
        const nobject* object;
        const char* word;
        int code;
    };
    const Case cases[] = {
        {&withTable, "label", 1000},
        {&withTable, "LABEL", 1000},
        {&withTable, "Label", 1000},
        {&withTable, "dname", 182},
        {&withTable, "DisplayName", 182},
        {&withTable, "", 0},
        {&withTable, "default", 0},
        {&withTable, "LAST", 2},
        {&withTable, "sheet", 1},
        {&withTable, "copy", 150},
        {&plain, "copy", 181},
        {&plain, "LAST", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(viewCode(*c.object, vstring(c.word)), c.code) << c.word;
        EXPECT_FALSE(errorPending()) << c.word;
        clearError();
    }
}

TEST_F(ViewsTest, UnknownWordRaises187WithWordAndName) {
    TestObject* m = named(new TestObject, "M1");
    EXPECT_EQ(viewCode(*m, vstring("BOGUS")), -1);
    EXPECT_EQ(pendingErrorCode(), err::NotValidView);
    EXPECT_STREQ(pendingError.argument1.text(), "BOGUS");
    EXPECT_STREQ(pendingError.argument2.text(), "M1");
}

// ---- common procedures and views ----

TEST_F(ViewsTest, LabelWithoutTextShowsTheLabelView) {
    tableServices().makeLabelTable = testLabelTable;
    TestObject* m = named(new TestObject, "M1");
    int code = LabelProcCode;
    nobject* view = runCommonProc(*m, code, nullptr, vstring());
    EXPECT_EQ(code, LabelViewCode);
    ASSERT_EQ(view, madeLabelTable);
    EXPECT_EQ(static_cast<viewObject*>(view)->viewNumber, LabelViewCode);
    delete view;
}

TEST_F(ViewsTest, LabelAndDisplayNameKeepTheTypedLetterCase) {
    tableServices().makeLabelTable = testLabelTable;
    commandServices().typedCommandLine = testTypedLine;
    TestObject* m = named(new TestObject, "M1");

    typedLine = "m1.label Gross Product";
    int code = LabelProcCode;
    delete runCommonProc(*m, code, nullptr, vstring("GROSS PRODUCT"));
    EXPECT_EQ(code, LabelProcCode);
    EXPECT_STREQ(labelField(*m, LabelDescription).text(), "Gross Product");

    typedLine = "m1.dname Real GDP";
    code = DisplayNameProcCode;
    EXPECT_EQ(runCommonProc(*m, code, nullptr, vstring("REAL GDP")), nullptr);
    EXPECT_STREQ(labelField(*m, LabelDisplayName).text(), "Real GDP");
}

TEST_F(ViewsTest, FailedViewFallsBackToTheDefaultView) {
    TestObject m;
    TestView fallback;
    m.defaultView = &fallback;
    raiseError(err::ErrorReadingFile);
    EXPECT_EQ(finishView(m, 3, new TestView, nullptr, 0), &fallback);
    EXPECT_FALSE(errorPending()); // report off: the error is cleared
    EXPECT_EQ(m.lastMadeView, 0);

    m.setCurrentView(4);
    raiseError(err::ErrorReadingFile);
    EXPECT_EQ(finishView(m, 0, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(m.currentView(), 0);
}

TEST_F(ViewsTest, LabelViewWithoutTheTablesModuleIsNotAvailable) {
    TestObject m;
    TestView fallback;
    m.defaultView = &fallback;
    // The start-up of the test program installs the tables module; this
    // test is about a run without it.
    auto* const installed = tableServices().makeLabelTable;
    tableServices().makeLabelTable = nullptr;
    EXPECT_EQ(finishView(m, LabelViewCode, nullptr, nullptr, 0), &fallback);
    tableServices().makeLabelTable = installed;
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(finishView(m, 5, nullptr, nullptr, 0), nullptr); // no view asked for
    EXPECT_EQ(m.lastMadeView, 0);
}

TEST_F(ViewsTest, CopyOfAViewStoresItsFrozenCopyUnderTheName) {
    TestView* view = new TestView;
    setLabelField(*view, LabelDescription, vstring("source text"));
    int code = CopyProcCode;
    EXPECT_EQ(runCommonProc(*view, code, nullptr, vstring("  TAB1 extra")), nullptr);
    EXPECT_FALSE(errorPending());
    auto* copy = dynamic_cast<nobject*>(wf->objects.findByName("TAB1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, view);
    EXPECT_STREQ(labelField(*copy, LabelDescription).text(), "source text");
    delete view;
}

// ---- named results ----

TEST_F(ViewsTest, ResultWithoutANameStaysUnnamed) {
    TestObject source;
    auto* result = new TestObject;
    EXPECT_EQ(storeNamedResult(&source, result, vstring()), result);
    EXPECT_FALSE(result->isNamed());
    delete result;
}

TEST_F(ViewsTest, ReplaceQuestionAnswers) {
    struct Case {
        int answer;
        bool replaced;
        int error;
    };
    const Case cases[] = {
        {ui::IdYes, true, 0}, {ui::IdNo, false, 0}, {ui::IdCancel, false, err::SilentStop}};
    for (const Case& c : cases) {
        TestObject* existing = named(new TestObject, "EXISTING");
        TestObject source;
        auto* result = new TestObject;
        shown.str("");
        ui::headless().queueAnswer(c.answer);
        nobject* holder = storeNamedResult(&source, result, vstring("EXISTING"));
        EXPECT_EQ(pendingErrorCode(), c.error) << c.answer;
        clearError();
        EXPECT_EQ(shown.str(), "EXISTING already exists. Replace it with the copy?\n");
        EXPECT_EQ(replaceAnswer, c.answer);
        object* now = wf->objects.findByName("EXISTING");
        if (c.replaced) {
            EXPECT_EQ(holder, result);
            EXPECT_EQ(now, result);
        } else {
            EXPECT_EQ(holder, nullptr);
            EXPECT_EQ(now, existing);
        }
        delete now;
    }
}

TEST_F(ViewsTest, InsideAProgramTheNameInUseStaysAnError) {
    named(new TestObject, "EXISTING");
    commandInterpreter.setProgramRunning(true);
    TestObject source;
    EXPECT_EQ(storeNamedResult(&source, new TestObject, vstring("EXISTING")), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::AlreadyExists);
    EXPECT_EQ(shown.str(), "");
}

TEST_F(ViewsTest, YesToAllIsAskedOnceWhileCopyingMany) {
    copyManyFlag = true;
    named(new TestObject, "A1");
    named(new TestObject, "A2");
    TestObject source;
    ui::headless().queueAnswer(ui::IdYesToAll);
    auto* first = new TestObject;
    EXPECT_EQ(storeNamedResult(&source, first, vstring("A1")), first);
    auto* second = new TestObject;
    EXPECT_EQ(storeNamedResult(&source, second, vstring("A2")), second);
    EXPECT_EQ(shown.str(), "A1 already exists. Replace it with the copy?\n");
    EXPECT_EQ(wf->objects.findByName("A2"), second);

    // Yes to All given before lets a program replace too.
    commandInterpreter.setProgramRunning(true);
    auto* third = new TestObject;
    EXPECT_EQ(storeNamedResult(&source, third, vstring("A2")), third);
}

TEST_F(ViewsTest, SeriesCopiedOntoAPlainSeriesKeepsTheExistingObject) {
    numericServices().assignOverSample = testAssign;
    TestObject* existing = named(new TestObject(TypeSeries), "Y");
    TestObject* watcher = named(new TestObject, "WATCH");
    dependOn(*watcher, *existing);
    TestObject* source = named(new TestObject(TypeSeries), "X");
    setLabelField(*source, LabelUnits, vstring("percent"));
    auto* result = new TestObject(TypeSeries);

    EXPECT_EQ(storeNamedResult(source, result, vstring("Y")), existing);
    EXPECT_EQ(assignedFrom, "X->Y");
    EXPECT_EQ(wf->objects.findByName("Y"), existing);
    EXPECT_STREQ(labelField(*existing, LabelUnits).text(), "percent");
    EXPECT_EQ(dependentsCount(*existing), 1);

    // A series that depends on others is replaced instead.
    TestObject* formula = named(new TestObject(TypeSeries), "F");
    dependOn(*formula, *source);
    assignedFrom.clear();
    auto* second = new TestObject(TypeSeries);
    EXPECT_EQ(storeNamedResult(source, second, vstring("F")), second);
    EXPECT_EQ(assignedFrom, "");
    EXPECT_EQ(wf->objects.findByName("F"), second);
}

// ---- output redirection ----

TEST_F(ViewsTest, FrozenOutputGetsNumberedNames) {
    quarixPrinter().freezeOutput = true;
    TestView view;
    EXPECT_EQ(applyOutputRedirection(view), 1);
    EXPECT_EQ(ui::headless().statusLine(), "Output frozen as OUTPUT01");
    EXPECT_EQ(applyOutputRedirection(view), 1);
    EXPECT_EQ(ui::headless().statusLine(), "Output frozen as OUTPUT02");
    EXPECT_NE(wf->objects.findByName("OUTPUT01"), nullptr);
    EXPECT_NE(wf->objects.findByName("OUTPUT02"), nullptr);

    quarixPrinter().freezeBaseName = "res";
    EXPECT_EQ(applyOutputRedirection(view), 1);
    EXPECT_NE(wf->objects.findByName("RES01"), nullptr);
}

class OutputFileTest : public ViewsTest {
  protected:
    void SetUp() override {
        ViewsTest::SetUp();
        // QUARIX_HOME is a folder of this test process alone: test cases that
        // run at once in other processes never share the file.
        path = std::filesystem::path(std::getenv("QUARIX_HOME")) /
               (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                ".txt");
        std::ofstream(path, std::ios::binary) << "before";
        quarixPrinter().fileOutput = true;
        quarixPrinter().outputPath = path.c_str();
        tableServices().viewOutputText = testOutputText;
    }
    void TearDown() override {
        std::filesystem::remove(path);
        ViewsTest::TearDown();
    }
    std::string fileText() const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path path;
};

TEST_F(OutputFileTest, TableTextIsAppendedWithThreeLineBreaks) {
    TestView table(TypeTable);
    EXPECT_EQ(applyOutputRedirection(table), 1);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(fileText(), "beforecell 1\tcell 2\r\n\r\n\r\n");
    EXPECT_EQ(ui::headless().statusLine(), "Output directed to " + path.string());
    EXPECT_TRUE(quarixPrinter().fileOutput);
}

TEST_F(OutputFileTest, GraphsPrintNormally) {
    TestView graph(TypeGraph);
    EXPECT_EQ(applyOutputRedirection(graph), 0);
    EXPECT_EQ(fileText(), "before");
}

TEST_F(OutputFileTest, FailuresSwitchFileOutputOff) {
    struct Case {
        bool removeFile;
        bool textHook;
        int error;
    };
    const Case cases[] = {{true, true, err::UnableToOpenFile},
                          {false, false, err::NotYetImplemented}};
    for (const Case& c : cases) {
        quarixPrinter().fileOutput = true;
        quarixPrinter().outputWriteFailed = false;
        if (c.removeFile) std::filesystem::remove(path);
        tableServices().viewOutputText = c.textHook ? testOutputText : nullptr;
        TestView table(TypeTable);
        EXPECT_EQ(applyOutputRedirection(table), 1);
        EXPECT_EQ(pendingErrorCode(), c.error);
        EXPECT_FALSE(quarixPrinter().fileOutput);
        EXPECT_TRUE(quarixPrinter().outputWriteFailed);
        EXPECT_FALSE(std::filesystem::exists(path) && c.removeFile);
        clearError();
    }
}

TEST_F(ViewsTest, NeitherFlagSetPrints) {
    TestView table;
    EXPECT_EQ(applyOutputRedirection(table), 0);
    EXPECT_EQ(wf->objects.count, 0);
}

// ---- what needs modules that are not there ----

TEST_F(ViewsTest, ShowWithoutItsWindowIsNotAvailable) {
    TestObject m;
    EXPECT_EQ(m.show(0, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::NotYetImplemented);
}

// A view's source shows as a plain view: a menu call for the user that was
// under way (a dialog would open) does not carry over into the source's show,
// and is back afterwards.
class SourceObject : public TestObject {
  public:
    int show(int, int) override {
        menuCallDuringShow = isInteractiveMenuCall();
        return 1;
    }
    bool menuCallDuringShow = true;
};

TEST_F(ViewsTest, ShowingTheSourceIsNotAMenuCall) {
    SourceObject source;
    TestView view;
    interactiveCallFlag = 1;
    ASSERT_TRUE(isInteractiveMenuCall());
    EXPECT_EQ(showSource(view, &source), 1);
    EXPECT_FALSE(source.menuCallDuringShow);
    EXPECT_TRUE(isInteractiveMenuCall());
    interactiveCallFlag = 0;
}

} // namespace
