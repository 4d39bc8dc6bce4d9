// value_functions_test.cpp - data members, sample members and the string and statistic words
// that programs cannot reach.
//
// Member nodes are built by hand: the member word's symbol, the object as a
// name node whose symbol already holds the object, and the further
// arguments as number literals, which is the tree the parser makes of
// obj.@word(i, j). An object of the test records the member text it was
// asked for. Sample objects answer @OBS with their included count.
#include "command/value_functions.h"

#include "command/evaluator.h"
#include "command/parse_tree.h"
#include "command/program_variables.h"
#include "core/keyword_table.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/vstring.h"
#include "numeric/scalar.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "command/expression_line_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An object whose members echo the member text as a string.
class RecordingObject : public nobject {
  public:
    EvalValue evalMember(const vstring& word) override {
        asked = word.text();
        return {new vstring(word), true};
    }
    std::string asked;
};

// The same, answering as an equation, so that it may be the default one.
class RecordingEquation : public RecordingObject {
  public:
    int typeCode() const override { return TypeEquation; }
};

class MemberNodeTest : public ExpressionLineTest {
  protected:
    void SetUp() override {
        ExpressionLineTest::SetUp();
        makeWorkfile();
    }
    void TearDown() override {
        for (Node* node : nodes_)
            delete node;
        ExpressionLineTest::TearDown();
    }

    // obj.@word(arguments...) with obj a name node that resolves to target.
    Node* memberNode(int kind, const char* word, nobject* target, std::vector<double> arguments) {
        auto* node = new Node(kind);
        nodes_.push_back(node);
        symbols_.push_back(std::make_unique<Symbol>());
        symbols_.back()->name.assign(word);
        node->data = symbols_.back().get();
        if (target != nullptr) {
            auto* name = new Node(NodeKind::Name);
            symbols_.push_back(std::make_unique<Symbol>());
            Symbol& s = *symbols_.back();
            s.name.assign(target->nameText());
            s.cachedObject = target;
            s.cachedWorkfile = currentWorkfile();
            name->data = &s;
            name->subtype = NodeKind::Name;
            node->addArgument(name);
        }
        for (double a : arguments) {
            auto* literal = new Node(NodeKind::Number);
            literal->value = a;
            literal->subtype = NumberLiteralSubtype;
            node->addArgument(literal);
        }
        return node;
    }

    std::string evaluateText(Node* node) {
        EvalResult r = evaluateNode(node);
        std::string text;
        if (r.value != nullptr && r.value->typeCode() == TypeString)
            text = static_cast<vstring*>(r.value)->text();
        EXPECT_TRUE(r.value == nullptr || r.owned);
        releaseEvalResult(r);
        return text;
    }

    std::vector<Node*> nodes_;
    std::vector<std::unique_ptr<Symbol>> symbols_;
};

TEST_F(MemberNodeTest, TheMemberTextCarriesTheArgumentsAsWholeNumbers) {
    RecordingObject recorder;
    recorder.rename(vstring("REC"), 0, 0);
    struct Case {
        int kind;
        const char* word;
        std::vector<double> arguments;
        const char* asked;
    };
    const Case cases[] = {
        {NodeKind::ScalarMember, "@r2", {}, "@R2"},
        {NodeKind::ScalarMember, "@coefs", {2}, "@COEFS(2)"},
        {NodeKind::Member2, "@cov", {1.9, -2.5}, "@COV(1, -2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        clearError();
        EXPECT_EQ(evaluateText(memberNode(c.kind, c.word, &recorder, c.arguments)), c.asked);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        EXPECT_EQ(recorder.asked, c.asked);
    }
}

TEST_F(MemberNodeTest, NamedObjectsAnswerTheirNameAndRefuseOtherWords) {
    Scalar named(1.0);
    named.rename(vstring("SC"), 0, 0);
    EXPECT_EQ(evaluateText(memberNode(NodeKind::ScalarMember, "@name", &named, {})), "SC");
    clearError();
    evaluateText(memberNode(NodeKind::ScalarMember, "@first", &named, {}));
    EXPECT_EQ(pendingErrorCode(), err::NotMemberOrProcedure);
    EXPECT_EQ(argument1(), "@FIRST");
    EXPECT_EQ(argument2(), "SC");
}

TEST_F(MemberNodeTest, SampleObjectsAnswerTheirIncludedCount) {
    sample s(*currentWorkfile()->currentSample());
    s.rename(vstring("SMPL1"), 0, 0);
    s.setFromText(vstring("1991 1994"), 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EvalResult r = evaluateNode(memberNode(NodeKind::ScalarMember, "@obs", &s, {}));
    ASSERT_NE(r.value, nullptr) << pendingErrorCode();
    EXPECT_EQ(r.value->typeCode(), TypeScalar);
    EXPECT_EQ(static_cast<Scalar*>(r.value)->value, 4.0);
    releaseEvalResult(r);
    clearError();
    evaluateText(memberNode(NodeKind::ScalarMember, "@first", &s, {}));
    EXPECT_EQ(pendingErrorCode(), err::NotMemberOrProcedure);
    EXPECT_EQ(argument2(), "SMPL1");
}

TEST_F(MemberNodeTest, ABareMemberAsksTheDefaultEquation) {
    evaluateText(memberNode(NodeKind::ScalarMember, "@r2", nullptr, {}));
    EXPECT_EQ(pendingErrorCode(), err::NoEquationInMemory);

    RecordingEquation equation;
    equation.rename(vstring("EQ1"), 0, 0);
    currentWorkfile()->setDefaultEquation(&equation);
    clearError();
    EXPECT_EQ(evaluateText(memberNode(NodeKind::ScalarMember, "@r2", nullptr, {})), "@R2");
    EXPECT_FALSE(errorPending()) << pendingErrorCode();
    currentWorkfile()->setDefaultEquation(nullptr);
}

TEST_F(MemberNodeTest, MembersNeedAWorkfileAndAtMostThreeArguments) {
    RecordingObject recorder;
    recorder.rename(vstring("REC"), 0, 0);
    clearError();
    evaluateText(memberNode(NodeKind::Member2, "@cov", &recorder, {1, 2, 3}));
    EXPECT_EQ(pendingErrorCode(), err::TooManyArguments);
    Node* node = memberNode(NodeKind::ScalarMember, "@r2", &recorder, {});
    workfile* wf = currentWorkfile();
    setCurrentWorkfile(nullptr);
    clearError();
    evaluateText(node);
    EXPECT_EQ(pendingErrorCode(), err::NoWorkfile);
    EXPECT_EQ(recorder.asked, "");
    setCurrentWorkfile(wf);
}

// ---------------------------------------------------------------------------
// Words through parsed lines

TEST_F(ExpressionLineTest, StatisticsNameTheObjectsTheyRefuse) {
    makeWorkfile();
    ASSERT_EQ(run("scalar sc = 2"), 0);
    EXPECT_EQ(run("= @mean(sc)"), err::SentToFunctionOperatingOn);
    EXPECT_EQ(argument1(), "Scalar SC");
    EXPECT_EQ(argument2(), "matrix");
    // A string is refused without a name.
    EXPECT_EQ(run("= @sum(\"abc\")"), err::SentToFunctionOperatingOn);
    EXPECT_EQ(argument1(), "String");
}

TEST_F(ExpressionLineTest, MatrixPropertiesRefuseNA) {
    makeWorkfile();
    ASSERT_EQ(run("matrix(2, 2) m"), 0);
    ASSERT_EQ(run("m(1, 2) = na"), 0);
    EXPECT_EQ(run("= @det(m)"), err::NAFoundInMatrix);
    EXPECT_EQ(run("= @trace(m)"), err::NAFoundInMatrix);
    EXPECT_EQ(run("= @det(\"x\")"), err::SentToFunctionOperatingOn);
    EXPECT_EQ(run("= @rank(m, 1, 2)"), err::TooManyArguments);
}

TEST_F(ExpressionLineTest, StringArgumentsOfIsObject) {
    makeWorkfile();
    ASSERT_EQ(run("matrix(1, 1) x"), 0);
    EXPECT_EQ(run("= @isobject(\" x \")"), 0);
    EXPECT_EQ(number_, 1.0);
    ASSERT_EQ(run("matrix(1, 1) mat1"), 0);
    EXPECT_EQ(run("= @isobject(mat1)"), err::CannotConvertToString);
    EXPECT_EQ(argument1(), "MAT1");
    EXPECT_EQ(run("= @isobject(2)"), err::CannotConvertToString);
    EXPECT_EQ(argument1(), "An unnamed object");
}

TEST_F(ExpressionLineTest, DateToObservationOfATextThatIsNoDate) {
    makeWorkfile();
    EXPECT_NE(run("= @dtoo(\"abc\")"), 0);
    EXPECT_EQ(run("= @dtoo(\"1999\")"), 0);
    EXPECT_EQ(number_, 10.0);
}

TEST_F(ExpressionLineTest, RunTimeValuesWithoutAWorkfile) {
    EXPECT_EQ(run("= @obsrange"), 0);
    EXPECT_EQ(number_, 0.0);
    EXPECT_EQ(run("= @obssmpl"), 0);
    EXPECT_EQ(number_, 0.0);
    EXPECT_EQ(run("= @runpath"), 0);
    EXPECT_EQ(run("= @temppath"), 0);
    EXPECT_EQ(run("= @qxpath"), 0);
}

} // namespace
