// equation_text_object_test.cpp - RPNModel: the line walk with merge lines and their clauses, the
// errors of the walk, parameter declarations, the variable queries, the expanded model and the
// class-43 record saved and reopened byte for byte.
//
// A quarterly workfile 1990:1 to 1991:4 with series X, Y1 and Y2, and a stand-in for an
// estimated equation EQ1 whose representation is the line "Y1 = 0.5*X". The model, system and
// likelihood objects are small subclasses that only answer their type codes.
#include "expr/equation_text_object.h"

#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/work_io_file.h"
#include "expr/expression_compiler.h"
#include "numeric/matrix.h"
#include "workfile/series_group.h"

#include "quarterly_workfile_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An estimated equation as a model sees it: type code 3 and a one-line
// representation (or none). (A text object underneath, for the object
// block a name needs.)
class RepresentedEquation : public TextObject {
  public:
    explicit RepresentedEquation(const char* line) : line_(line) {}
    int typeCode() const override { return TypeEquation; }
    TextObject* representationText(int) override {
        if (line_ == nullptr) return nullptr;
        auto* text = new TextObject;
        text->appendLine(vstring(line_));
        text->appendLine(vstring());
        return text;
    }

  private:
    const char* line_;
};

template <int Type> class TypedModel : public RPNModel {
  public:
    int typeCode() const override { return Type; }
};
using Model = TypedModel<TypeModel>;
using SystemText = TypedModel<TypeSystem>;
using LikelihoodText = TypedModel<TypeLogl>;

class EquationTextObjects : public QuarterlyWorkfileTest {
  protected:
    void SetUp() override {
        QuarterlyWorkfileTest::SetUp();
        if (HasFatalFailure()) return;
        makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8});
        makeSeries("Y1", {2, 4, 5, 9, 11, 12, 15, 17});
        makeSeries("Y2", {3, 1, 4, 1, 5, 9, 2, 6});
        addEquationObject("EQ1", "Y1 = 0.5*X");
        addEquationObject("EQNONE", nullptr);
        installModelTextReader();
    }
    void addEquationObject(const char* name, const char* line) {
        auto* eq = new RepresentedEquation(line);
        ASSERT_EQ(eq->rename(vstring(name), 0, 1), 1) << errorMessageText().text();
    }
    static void setText(TextObject& t, const std::string& s) {
        t.setText(s.data(), static_cast<std::uint32_t>(s.size()));
    }
    static std::string textOf(const RPNModel& m, int i) {
        return m.equations.equationAt(i)->text.text();
    }
    std::string argument2() const { return pendingError.argument2.text(); }
};

TEST_F(EquationTextObjects, EquationLinesCompileInOrderAndTheTextStaysAsWritten) {
    Model m;
    const std::string text = "y1 = x*2\r\n\r\n' a comment line\r\n  y2 = y1 + 1 ' and a comment\r\n";
    setText(m, text);
    m.compileEquations(CompileFlag::HasTarget);
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    ASSERT_EQ(m.equations.count(), 2);
    EXPECT_EQ(textOf(m, 0), "Y1 = X*2");
    EXPECT_EQ(textOf(m, 1), "Y2 = Y1 + 1");
    EXPECT_EQ(std::string(m.text(), m.textLength()), text);

    // A second compile replaces the list; a compile error keeps the
    // compiler's error with the line as context and stops the walk.
    setText(m, "Y1 = X\r\nY2 = X +* 2\r\nY1 = 3\r\n");
    m.compileEquations(CompileFlag::HasTarget);
    EXPECT_TRUE(errorPending());
    EXPECT_NE(argument2().find(" in \"Y2 = X +* 2\""), std::string::npos) << argument2();
    EXPECT_EQ(m.equations.count(), 0);
    clearError();
}

TEST_F(EquationTextObjects, MergeLinesTakeTheEquationsOfTheNamedObjectWithTheirClause) {
    struct Case {
        const char* line;
        const char* tail;
    } cases[] = {
        {":EQ1", ""},
        {":eq1+Y1", "VARIABLE=Y1"},
        {": EQ1 - y1", "VARMINUS=Y1"},
        {":EQ1 @ add(v)", "ADD(V)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Model m;
        setText(m, std::string("Y2 = Y1\r\n") + c.line + "\r\n");
        m.compileEquations(CompileFlag::HasTarget);
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        ASSERT_EQ(m.equations.count(), 2);
        EXPECT_EQ(textOf(m, 0), "Y2 = Y1");
        const RPNequation& merged = *m.equations.equationAt(1);
        EXPECT_STREQ(merged.text.text(), "Y1 = 0.5*X");
        EXPECT_STREQ(merged.atTail.text(), c.tail);
    }
}

TEST_F(EquationTextObjects, ErrorsOfTheLineWalk) {
    struct Case {
        const char* what;
        std::unique_ptr<RPNModel> object;
        const char* text;
        int error;
        const char* argument1;
    };
    std::vector<Case> cases;
    cases.push_back({"merge line in a system", std::make_unique<SystemText>(), "Y1 = X\r\n:EQ1\r\n",
                     err::SyntaxError, ""});
    cases.push_back({"merge line in a plain text", std::make_unique<RPNModel>(), ":EQ1\r\n",
                     err::SyntaxError, ""});
    cases.push_back({"no text at all", std::make_unique<Model>(), "", err::NoEquationsInSystem, ""});
    cases.push_back({"blank lines only", std::make_unique<Model>(), "  \r\n\r\n\t\r\n",
                     err::NoEquationsInSystem, ""});
    cases.push_back({"declarations only", std::make_unique<LikelihoodText>(), "@PARAM C(1) 0.5\r\n",
                     err::NoEquationsInSystem, ""});
    cases.push_back({"equation without estimates", std::make_unique<Model>(), ":EQNONE\r\n",
                     err::NoEquationsFound, "EQNONE"});
    cases.push_back({"series has no equations", std::make_unique<Model>(), ":x+y1\r\n",
                     err::NoEquationsFound, "X"});
    cases.push_back({"no such object", std::make_unique<Model>(), ":NOTHERE\r\n",
                     err::NoEquationsFound, "NOTHERE"});
    cases.push_back({"line without =", std::make_unique<Model>(), "Y1 + X\r\n", err::SyntaxError,
                     ""});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        setText(*c.object, c.text);
        c.object->compileEquations(CompileFlag::HasTarget);
        EXPECT_EQ(pendingErrorCode(), c.error);
        EXPECT_STREQ(pendingError.argument1.text(), c.argument1);
        EXPECT_EQ(c.object->equations.count(), 0);
    }
    clearError();
}

TEST_F(EquationTextObjects, AModelMergingItselfIsRefusedInsteadOfRecursing) {
    // A model whose representation is its own merge line.
    class SelfModel : public Model {
      public:
        TextObject* representationText(int) override {
            auto* t = new TextObject;
            t->appendLine(vstring(":SELF"));
            return t;
        }
    };
    auto* self = new SelfModel;
    ASSERT_EQ(self->rename(vstring("SELF"), 0, 1), 1);
    setText(*self, ":SELF\r\n");
    self->compileEquations(CompileFlag::HasTarget);
    EXPECT_EQ(pendingErrorCode(), err::SyntaxError);
    clearError();
}

TEST_F(EquationTextObjects, ParamLinesDeclareParametersAndAreNoEquations) {
    LikelihoodText logl;
    setText(logl, "@LOGL LL\r\nLL = -0.5*(Y1 - C(1)*X)^2\r\n@PARAM C(1) 0.5\r\n");
    EXPECT_TRUE(logl.declaresParameters());
    logl.compileEquations(CompileFlag::HasTarget | CompileFlag::TargetMayCreate);
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_EQ(logl.equations.count(), 1);

    for (const char* text : {"param c(1) 0.5 c(2) 1\r\n", "  @param C(1) 1\r\n"}) {
        setText(logl, text);
        EXPECT_TRUE(logl.declaresParameters()) << text;
    }
    for (const char* text : {"Y1 = X\r\n", "PARAMS C(1) 1\r\n", "' @PARAM C(1) 1\r\n", ""}) {
        setText(logl, text);
        EXPECT_FALSE(logl.declaresParameters()) << text;
    }
}

// The PARAM and @PARAM lines set the coefficients they name, in order, and
// leave every other line alone; a bad pair stops the walk at its error.
TEST_F(EquationTextObjects, ParamLinesSetTheCoefficientsTheyName) {
    LikelihoodText logl;
    auto* c = static_cast<BaseMatrix*>(wf_->findObject("C", TypeCoef, true));
    ASSERT_NE(c, nullptr);
    ASSERT_GE(c->cellCount(), 4);
    for (int i = 0; i < 4; ++i)
        c->cells()[i] = -1;
    setText(logl, "@LOGL LL\r\nLL = -0.5*(Y1 - C(1)*X)^2\r\n@PARAM C(1) 0.5 C(2) 1.5\r\n"
                  "' PARAM C(3) 9\r\nparam 4 2.25\r\n");
    logl.applyParamLines();
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_EQ(c->cells()[0], 0.5);
    EXPECT_EQ(c->cells()[1], 1.5);
    EXPECT_EQ(c->cells()[2], -1); // a comment line
    EXPECT_EQ(c->cells()[3], 2.25);

    struct Case {
        const char* text;
        int error;
    } cases[] = {{"@PARAM C(1) 7 C(2)\r\nPARAM C(3) 8\r\n", err::ParamStatementError},
                 {"@PARAM C(1) 7 C(0) 1\r\nPARAM C(3) 8\r\n", err::MatrixIndexOutOfRange}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        c->cells()[0] = c->cells()[2] = -1;
        setText(logl, test.text);
        logl.applyParamLines();
        EXPECT_EQ(pendingErrorCode(), test.error);
        clearError();
        EXPECT_EQ(c->cells()[0], 7); // the pairs before the bad one
        EXPECT_EQ(c->cells()[2], -1); // nothing after it
    }
}

TEST_F(EquationTextObjects, VariableQueriesNameTheDependentSeriesInOrder) {
    Model m;
    setText(m, "y2 = y1 + x\r\ny1 = 2*x\r\n");
    std::unique_ptr<series_list> group(m.variablesAsGroup());
    ASSERT_NE(group, nullptr) << errorMessageText().text();
    ASSERT_EQ(group->count(), 2);
    EXPECT_EQ(group->memberAt(0), wf_->findObject("Y2", 0, false));
    EXPECT_EQ(group->memberAt(1), wf_->findObject("Y1", 0, false));
    // The object's own compiled equations are left alone.
    EXPECT_EQ(m.equations.count(), 0);

    std::unique_ptr<series_list> list(m.makeVariableGroup(0));
    ASSERT_NE(list, nullptr) << errorMessageText().text();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->memberAt(0), wf_->findObject("Y2", 0, false));

    // A new target series is made by the targets query.
    setText(m, "NEWY = X\r\n");
    group.reset(m.variablesAsGroup());
    ASSERT_NE(group, nullptr) << errorMessageText().text();
    EXPECT_NE(wf_->findObject("NEWY", 0, false), nullptr);

    // Blank text: the compile's error, and no group.
    setText(m, "\r\n");
    EXPECT_EQ(m.variablesAsGroup(), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NoEquationsInSystem);
    clearError();
}

TEST_F(EquationTextObjects, TheExpandedModelHoldsTheCompiledLinesAndAnswersTheQueries) {
    Model m;
    setText(m, "Y2 = Y1\r\n:EQ1+Y1\r\n");
    m.compileEquations(CompileFlag::HasTarget);
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    m.makeExpandedModel();
    ASSERT_NE(m.expandedModel(), nullptr);
    const std::string lines(m.expandedModel()->text(), m.expandedModel()->textLength());
    EXPECT_EQ(lines, "Y2 = Y1\r\nY1 = 0.5*X @ VARIABLE=Y1\r\n");

    // The variable queries read the expanded lines, not the merge line.
    setText(m, "\r\n");
    std::unique_ptr<series_list> group(m.variablesAsGroup());
    ASSERT_NE(group, nullptr) << errorMessageText().text();
    ASSERT_EQ(group->count(), 2);
    EXPECT_EQ(group->memberAt(1), wf_->findObject("Y1", 0, false));
    m.dropExpandedModel();
    EXPECT_EQ(m.variablesAsGroup(), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NoEquationsInSystem);
    clearError();
}

// ---------------------------------------------------------------------------
// The class-43 record

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(EquationTextObjects, RecordOfClass43SavesAndReopensByteForByte) {
    const std::string folder =
        (fs::path(std::getenv("QUARIX_HOME")) / "model_text_record").string();
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string first = folder + "/first.wf1", second = folder + "/second.wf1";
    auto write = [](const std::string& path, RPNModel& m, DiskLink& link) {
        workIOFile out(path.c_str(), 2, 1);
        ASSERT_FALSE(errorPending());
        EXPECT_GT(out.saveObject(m, link), 0);
        out.finish();
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
    };

    Model m;
    const std::string text = "Y2 = Y1 + X\r\n:EQ1+Y1\r\n";
    setText(m, text);
    m.fixedFont = 1;
    DiskLink link{};
    write(first, m, link);
    EXPECT_EQ(link.recordClass, RecordClassModelText);
    // Reserved word, length, the two flag words, the text and its NUL.
    EXPECT_EQ(link.total, 10 + static_cast<int>(text.size()) + 1);

    workIOFile in(first.c_str(), 0, 100);
    ASSERT_FALSE(errorPending());
    std::unique_ptr<object> back(in.readObject(link));
    auto* read = dynamic_cast<RPNModel*>(back.get());
    ASSERT_NE(read, nullptr) << pendingErrorCode();
    EXPECT_EQ(std::string(read->text(), read->textLength()), text);
    EXPECT_EQ(read->fixedFont, 1);
    EXPECT_EQ(read->wideLines, 0);
    DiskLink again{};
    write(second, *read, again);
    EXPECT_EQ(readFile(second), readFile(first));

    // A length that runs past the record is a damaged record.
    std::vector<unsigned char> bytes = readFile(first);
    bytes[link.position + 2] = 0xFF;
    {
        std::ofstream out(second, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    workIOFile damaged(second.c_str(), 0, 100);
    ASSERT_FALSE(errorPending());
    std::unique_ptr<object> none(damaged.readObject(link));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotWorkfileFormat);
    clearError();
}

} // namespace
