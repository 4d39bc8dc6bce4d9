// object_declaration_test.cpp - type words, NEW, SAMPLE and PROGRAM declarations.
//
// The declarations run through the command interpreter on the headless
// layer; a layer of the case answers the New Object dialog (filling its
// record as a user would) and the Range dialog of a new workfile.
#include "shell/window_fixture.h"

#include "command/object_declaration.h"
#include "command/program_runner.h"
#include "command/program_window.h"
#include "core/error_codes.h"
#include "core/sample.h"
#include "core/text_object.h"
#include "workfile/series.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string dataFolderForTest;

// Answers the New Object dialog with OK after choosing a type and a name,
// or with Cancel after choosing a type; counts every dialog asked.
struct NewObUi : ui::HeadlessUi {
    using HeadlessUi::HeadlessUi;
    int answer = ui::IdCancel;
    int chooseType = -1;
    std::string typeName;
    std::string resources;
    int runDialog(std::string_view resource) override {
        resources += std::string(resource) + " ";
        if (resource != "NewOb") return ui::IdCancel;
        if (NewObDialog* dialog = NewObDialog::active()) {
            if (chooseType >= 0) dialog->typeChanged(chooseType);
            if (!typeName.empty()) newObDialogRecord.name = typeName.c_str();
        }
        return answer;
    }
};

class ObjectDeclarationTest : public windowtest::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ui::install(&newObUi_);
        dir_ = fs::path("/tmp") / ("qx-decl-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        dataFolderForTest = dir_.string();
        commandServices().dataFolder = [] { return dataFolderForTest; };
        NewObDialog::setRememberedType(ObjectType::Equation);
    }
    void TearDown() override {
        closeAllWindows();
        commandServices().dataFolder = nullptr;
        WindowTest::TearDown();
        fs::remove_all(dir_);
    }
    // Runs the line; the code of the error it reported (0 for none).
    int run(const char* text, bool inProgram = true) {
        out_.str("");
        commandInterpreter.setProgramRunning(inProgram);
        executeCommandLine(text);
        commandInterpreter.setProgramRunning(false);
        return reportedCode(out_.str());
    }
    static int reportedCode(const std::string& printed) {
        if (printed.find("Not yet implemented") != std::string::npos) return err::NotYetImplemented;
        if (printed.find("No workfile exists") != std::string::npos) return err::NoWorkfile;
        if (printed.find("Incomplete command in batch mode") != std::string::npos)
            return err::IncompleteCommandInBatch;
        if (printed.find(" in \"") != std::string::npos) return -1;
        return 0;
    }
    static nobject* find(const char* name) {
        return currentWorkfile() != nullptr ? currentWorkfile()->findObject(name, 0, false)
                                            : nullptr;
    }
    static TProgramWindow* lastProgramWindow() {
        TWindowList list;
        list.collect(nullptr, WindowKindText);
        TProgramWindow* found = nullptr;
        for (int i = 0; i < list.count(); ++i)
            if (auto* w = dynamic_cast<TProgramWindow*>(list.at(i))) found = w;
        return found;
    }
    NewObUi newObUi_{&out_};
    fs::path dir_;
};

TEST(ObjectTypeWordsTest, AbbreviationsPickTheFirstEntryThatBeginsWithThem) {
    const struct {
        const char* word;
        int type;
    } cases[] = {
        {"S", ObjectType::Sample},
        {"SE", ObjectType::Series},
        {"SS", ObjectType::Sspace},
        {"SY", ObjectType::System},
        {"G", ObjectType::Graph},
        {"GR", ObjectType::Graph},
        {"GRO", ObjectType::Group},
        {"M", ObjectType::MatrixVectorCoef},
        {"MATRIX", ObjectType::MatrixVectorCoef},
        {"MO", ObjectType::Model},
        {"P", ObjectType::Pool},
        {"PR", ObjectType::Program},
        {"T", ObjectType::Table},
        {"TE", ObjectType::Text},
        {"E", ObjectType::Equation},
        {"L", ObjectType::LogL},
        {"V", ObjectType::Var},
        {"W", ObjectType::Workfile},
        {"VECTOR", ObjectType::MatrixVectorCoef},
        {"COEF", ObjectType::MatrixVectorCoef},
        {"SYM", ObjectType::MatrixVectorCoef},
        {"ROWVECTOR", ObjectType::MatrixVectorCoef},
        {"STATESPACE", ObjectType::Sspace},
        {"SAMPLE", ObjectType::Sample},
        {"PROGRAM", ObjectType::Program},
        {"EQUATIONS", -1},
        {"SCALAR", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(objectTypeIndex(vstring(c.word)), c.type) << c.word;
}

TEST_F(ObjectDeclarationTest, NewWithATypeWordDeclaresThatType) {
    openWorkfile();
    EXPECT_EQ(run("NEW S S1 1991 1992"), 0);
    ASSERT_NE(find("S1"), nullptr);
    EXPECT_EQ(find("S1")->typeCode(), TypeSample);
    EXPECT_EQ(static_cast<sample*>(find("S1"))->includedCount, 2);
    EXPECT_EQ(run("NEW SE NX"), 0);
    ASSERT_NE(find("NX"), nullptr);
    EXPECT_EQ(find("NX")->typeCode(), TypeSeries);
    EXPECT_EQ(run("NEW GRO G1 NX"), 0);
    ASSERT_NE(find("G1"), nullptr);
    EXPECT_EQ(find("G1")->typeCode(), TypeGroup);
    EXPECT_EQ(newObUi_.resources, "");
}

// The New Object dialog's Pool entry makes an untitled pool, shown, or a named one.
TEST_F(ObjectDeclarationTest, NewObjectDialogMakesAPool) {
    openWorkfile();
    newObUi_.answer = ui::IdOk;
    newObUi_.chooseType = ObjectType::Pool;
    newObUi_.typeName = "PX";
    EXPECT_EQ(run("NEW", false), 0);
    ASSERT_NE(find("PX"), nullptr);
    EXPECT_EQ(find("PX")->typeCode(), TypePool);
}

TEST_F(ObjectDeclarationTest, TypesOfLaterSubsystemsAreMade) {
    EXPECT_EQ(run("POOL P1"), err::NoWorkfile);
    openWorkfile();
    // The pool, the VAR, the system, the likelihood and the state space
    // object are part of this build.
    EXPECT_EQ(run("POOL P1 US UK"), 0);
    ASSERT_NE(find("P1"), nullptr);
    EXPECT_EQ(find("P1")->typeCode(), TypePool);
    EXPECT_EQ(run("NEW LOGL L1"), 0);
    ASSERT_NE(find("L1"), nullptr);
    EXPECT_EQ(find("L1")->typeCode(), TypeLogl);
    EXPECT_EQ(run("VAR V1"), 0);
    ASSERT_NE(find("V1"), nullptr);
    EXPECT_EQ(find("V1")->typeCode(), TypeVar);
    const struct {
        const char* line;
        int type;
    } declared[] = {{"SSPACE SS1", TypeSspace}, {"STATESPACE S2", TypeSspace},
                    {"NEW SSPACE S3", TypeSspace}, {"SYSTEM SY1", TypeSystem},
                    {"NEW SY SY2", TypeSystem}};
    for (const auto& d : declared) {
        EXPECT_EQ(run(d.line), 0) << d.line;
        const std::string text(d.line);
        nobject* made = find(text.substr(text.rfind(' ') + 1).c_str());
        ASSERT_NE(made, nullptr) << d.line;
        EXPECT_EQ(made->typeCode(), d.type) << d.line;
    }
    // A name that holds another kind of object.
    EXPECT_EQ(run("SSPACE V1"), -1);
    EXPECT_NE(out_.str().find("V1  already exists and is of the wrong type"), std::string::npos)
        << out_.str();
}

TEST_F(ObjectDeclarationTest, NewAloneAsksInTheNewObjectDialog) {
    openWorkfile();
    // Cancelled (as a -b run answers it): nothing made, no message.
    EXPECT_EQ(run("NEW"), 0);
    EXPECT_EQ(newObUi_.resources, "NewOb ");
    EXPECT_EQ(out_.str(), "");
    // A word that is no type asks too; the choice of a cancelled dialog
    // is still remembered.
    newObUi_.chooseType = ObjectType::Series;
    EXPECT_EQ(run("NEW EQUATIONS X"), 0);
    EXPECT_EQ(NewObDialog::rememberedType(), ObjectType::Series);
    EXPECT_EQ(find("X"), nullptr);
    // OK with a name makes the remembered type under that name.
    newObUi_.chooseType = -1;
    newObUi_.answer = ui::IdOk;
    newObUi_.typeName = "nx";
    EXPECT_EQ(run("NEW", false), 0);
    ASSERT_NE(find("NX"), nullptr);
    EXPECT_EQ(find("NX")->typeCode(), TypeSeries);
    // A system chosen in the dialog.
    newObUi_.chooseType = ObjectType::System;
    newObUi_.typeName = "sy";
    EXPECT_EQ(run("NEW", false), 0);
    ASSERT_NE(find("SY"), nullptr);
    EXPECT_EQ(find("SY")->typeCode(), TypeSystem);
}

TEST_F(ObjectDeclarationTest, NewAloneWithoutAWorkfileMakesAWorkfile) {
    // The workfile's range is asked in its dialog; a program cannot ask.
    EXPECT_EQ(run("NEW"), err::IncompleteCommandInBatch);
    EXPECT_EQ(newObUi_.resources, "");
    EXPECT_EQ(run("NEW", false), 0);
    EXPECT_EQ(newObUi_.resources, "Range ");
    EXPECT_EQ(run("NEW W W1 A 1990 1995"), 0);
    ASSERT_NE(currentWorkfile(), nullptr);
    EXPECT_EQ(currentWorkfile()->observationCount(), 6);
    EXPECT_STREQ(currentWorkfile()->nameText(), "W1");
}

TEST_F(ObjectDeclarationTest, SampleWithoutANameTakesTheFirstFreeSmplName) {
    openWorkfile();
    EXPECT_EQ(run("SMPL 1991 1992"), 0);
    EXPECT_EQ(run("SAMPLE"), 0);
    EXPECT_EQ(run("SAMPLE"), 0);
    ASSERT_NE(find("SMPL1"), nullptr);
    ASSERT_NE(find("SMPL2"), nullptr);
    // In a program the new sample copies the current one and asks nothing.
    EXPECT_EQ(static_cast<sample*>(find("SMPL2"))->includedCount, 2);
    EXPECT_EQ(newObUi_.resources, "");
    // Outside a program, the sample dialog edits it.
    EXPECT_EQ(run("SAMPLE S9", false), 0);
    EXPECT_EQ(newObUi_.resources, "SampleOb ");
    ASSERT_NE(find("S9"), nullptr);
    // A name taken by another type is refused, and nothing is made.
    EXPECT_EQ(run("SERIES Z"), 0);
    EXPECT_EQ(run("SAMPLE Z"), -1);
    EXPECT_EQ(find("Z")->typeCode(), TypeSeries);
}

TEST_F(ObjectDeclarationTest, ShowingASampleEditsItInTheSampleDialog) {
    openWorkfile();
    EXPECT_EQ(run("SAMPLE S1 1991 1992"), 0);
    EXPECT_EQ(run("SHOW S1", false), 0) << out_.str();
    EXPECT_EQ(newObUi_.resources, "SampleOb ");
    // SET without a text asks as well; in a program it cannot.
    EXPECT_EQ(run("DO S1.SET", false), 0);
    EXPECT_EQ(newObUi_.resources, "SampleOb SampleOb ");
    EXPECT_EQ(run("DO S1.SET"), err::IncompleteCommandInBatch) << out_.str();
    EXPECT_EQ(static_cast<sample*>(find("S1"))->includedCount, 2);
}

TEST_F(ObjectDeclarationTest, ProgramOpensAProgramWindowForItsFile) {
    // No workfile is needed.
    EXPECT_EQ(run("PROGRAM P1"), 0);
    TProgramWindow* window = lastProgramWindow();
    ASSERT_NE(window, nullptr);
    const std::string path = (dir_ / "p1.prg").string();
    EXPECT_EQ(std::string(window->caption().text()), "Program: P1 - (" + path + ")");
    // An existing file is read into the window.
    {
        std::ofstream out(dir_ / "p2.prg", std::ios::binary);
        out << "smpl @all\r\n";
    }
    EXPECT_EQ(run("program P2"), 0);
    window = lastProgramWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(std::string(window->caption().text()).find("p2.prg"), std::string::npos);
    EXPECT_EQ(window->program()->text(), "smpl @all\r\n");
    // Without a name the window is untitled.
    EXPECT_EQ(run("PROGRAM"), 0);
    window = lastProgramWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->caption().text(), "Program: UNTITLED");
}

} // namespace

// The text of a model in the workfile, "" when there is none.
static std::string modelText(const char* name) {
    nobject* found = currentWorkfile() != nullptr ? currentWorkfile()->findObject(name, 0, false)
                                                  : nullptr;
    if (found == nullptr || found->typeCode() != TypeModel) return "";
    const auto& text = static_cast<const TextObject&>(*static_cast<viewObject*>(found));
    return std::string(text.text(), text.textLength());
}

TEST_F(ObjectDeclarationTest, ModelDeclarationsLinkTheirWords) {
    EXPECT_EQ(run("MODEL M1"), err::NoWorkfile);
    openWorkfile();
    struct Case {
        const char* line;
        const char* model;
        bool fails;
        const char* text; // the model's text afterwards; "" when there is none
    };
    const Case cases[] = {
        {"MODEL M1 EQ1 V1", "M1", false, ":EQ1\r\n:V1\r\n"},
        // An existing model takes the new links after its own lines.
        {"MODEL M1 S9", "M1", false, ":EQ1\r\n:V1\r\n:S9\r\n"},
        {"NEW MO M3", "M3", false, ""},
        // A word that is no legal name: nothing is made, nothing changes.
        {"MODEL M2 X-Y", "M2", true, ""},
        {"MODEL M1 OK 9BAD", "M1", true, ":EQ1\r\n:V1\r\n:S9\r\n"},
        {"MODEL 1M EQ1", "1M", true, ""},
        {"MODEL M4.APPEND Y = 2*X", "M4", false, "Y = 2*X\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line) != 0, c.fails) << c.line << ": " << out_.str();
        EXPECT_EQ(modelText(c.model), c.text) << c.line;
    }
    ASSERT_NE(find("M3"), nullptr);
    EXPECT_EQ(find("M3")->typeCode(), TypeModel);
    EXPECT_EQ(find("M2"), nullptr);
    // A name held by a series: the rename refuses (8) and no model is made.
    EXPECT_EQ(run("SERIES SX"), 0);
    EXPECT_EQ(run("MODEL SX EQ1"), -1);
    EXPECT_NE(out_.str().find("already exists"), std::string::npos) << out_.str();
    EXPECT_EQ(find("SX")->typeCode(), TypeSeries);
}

TEST_F(ObjectDeclarationTest, NewObjectDialogMakesAModel) {
    openWorkfile();
    newObUi_.chooseType = ObjectType::Model;
    newObUi_.answer = ui::IdOk;
    newObUi_.typeName = "mnew";
    EXPECT_EQ(run("NEW", false), 0) << out_.str();
    ASSERT_NE(find("MNEW"), nullptr);
    EXPECT_EQ(find("MNEW")->typeCode(), TypeModel);
}
