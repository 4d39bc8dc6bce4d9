// state_space_record_test.cpp - the state space object's record 49 (layout, byte-identical
// round trips, saturated counts, damaged records), its data members and its copies.
#include "workfile_file_fixture.h"

#include "core/disk_buffer.h"
#include "core/eval_value.h"
#include "core/na.h"
#include "core/record_classes.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "statespace/state_space.h"
#include "ui/headless_ui.h"
#include "ui/ui.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

const char* const Spec = "@signal y = c(1) + sv1 + [var = exp(c(2))]\r\n"
                         "@state sv1 = sv1(-1) + [ename = e1, var = exp(c(3))]\r\n"
                         "@evar var(e1) = 1\r\n"
                         "param c(1) 0.5 c(2) -1\r\n";

// Offsets in the fixed part of record 49 with m messages.
constexpr std::size_t ValidObsAt = 64;
constexpr std::size_t PartialObsAt = 66;
constexpr std::size_t MessageCountAt = 86;
constexpr std::size_t OptionCountAt = 88;
std::size_t resultsAt(int m) {
    return 90 + 18 * std::size_t(m) + 20 * 18 + 8;
}
std::size_t coefficientCountAt(int m) {
    return resultsAt(m) + 7 * 18;
}

class StateSpaceRecordTest : public WorkfileFileTest {
  protected:
    StateSpaceRecordTest() : WorkfileFileTest("quarix-sspace-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installStateSpaceServices();
        annualWorkfile("1951", "2000");
    }
    StateSpace* named(const char* name) {
        auto* ss = new StateSpace;
        ss->setText(Spec, static_cast<std::uint32_t>(std::strlen(Spec)));
        EXPECT_EQ(ss->rename(vstring(name), 1, 1), 1);
        return ss;
    }
    // An estimated object as the estimation leaves it: one signal, one
    // state, one variance line, three coefficients of which the third has
    // a zero variance.
    StateSpace* estimatedFixture(const char* name) {
        StateSpace* ss = named(name);
        ss->signalDependents = "Y";
        ss->stateNames = "SV1";
        ss->coefficientNames = "C(1) C(2) C(3)";
        ss->sampleText = "1951 2000";
        ss->sampleObs = 50;
        ss->validObs = 50;
        ss->partialObs = 0;
        ss->signalCount = 1;
        ss->stateCount = 1;
        ss->varianceLineCount = 1;
        ss->diffuseCount = 1;
        ss->estimated = 1;
        ss->estimationTime = 946728000;
        ss->messageCount = 2;
        ss->messages[0] = "Method: Maximum likelihood (Marquardt)";
        ss->messages[1] = "Sample: 1951 2000";
        ss->estOptions[0] = "M=100";
        ss->estOptions[1] = "C=1E-6";
        ss->logLikelihood = -70.25;
        ss->coefficientCount = 3;
        ss->coefs = std::make_unique<Vector>(3);
        ss->coefCov = std::make_unique<TriangularMatrix>(3);
        const double c[3] = {0.5, -1.0, 2.0};
        const double v[3] = {0.04, 0.25, 0.0};
        for (int j = 0; j < 3; ++j) {
            ss->coefs->elements()[j] = c[j];
            for (int i = 0; i < 3; ++i)
                *ss->coefCov->cellAddress(j, i) = i == j ? v[j] : 0.0;
        }
        ss->equationStats = std::make_unique<Matrix>(1, 20);
        for (int r = 0; r < 20; ++r)
            *ss->equationStats->cellAddress(0, r) = NA;
        *ss->equationStats->cellAddress(0, 1) = 1.25;
        *ss->equationStats->cellAddress(0, 16) = 50;
        ss->residCov = std::make_unique<TriangularMatrix>(1);
        *ss->residCov->cellAddress(0, 0) = 0.8;
        for (auto* m : {&ss->initState, &ss->finalState}) {
            *m = std::make_unique<Vector>(1);
            (*m)->elements()[0] = 0.0;
        }
        for (auto* m : {&ss->initStateCov, &ss->finalStateCov}) {
            *m = std::make_unique<TriangularMatrix>(1);
            *(*m)->cellAddress(0, 0) = 1.0;
        }
        return ss;
    }
    double member(StateSpace& ss, const char* word) {
        EvalValue r = ss.evalMember(vstring(word));
        EXPECT_EQ(pendingErrorCode(), 0) << word;
        auto* s = dynamic_cast<Scalar*>(r.value);
        const double x = s != nullptr ? s->value : NA;
        if (r.owned) delete r.value;
        return x;
    }
    int memberError(StateSpace& ss, const char* word) {
        EvalValue r = ss.evalMember(vstring(word));
        if (r.owned) delete r.value;
        const int code = pendingErrorCode();
        clearError();
        return code;
    }
    Bytes saved(const char* file) {
        const std::string p = path(file);
        EXPECT_EQ(saveToFile(*currentWorkfile(), vstring(p.c_str())), 1) << pendingErrorCode();
        return readBytes(p);
    }
    std::size_t recordOf(const Bytes& b, const char* name) {
        const std::size_t e = entryOf(b, name);
        EXPECT_NE(e, 0u);
        EXPECT_EQ(le16(b, e), RecordClassStateSpaceNew);
        return std::size_t(le32(b, e + 10));
    }
    StateSpace* reopened(const std::string& p, const char* name) {
        workfile* back = nullptr;
        if (open(p, back) != 0 || back == nullptr) return nullptr;
        return dynamic_cast<StateSpace*>(back->findObject(name, 0, false));
    }
};

TEST_F(StateSpaceRecordTest, AnUnestimatedObjectRoundTripsByteForByte) {
    named("SS1");
    const Bytes a = saved("a.wf1");
    const std::size_t e = entryOf(a, "SS1");
    ASSERT_NE(e, 0u);
    const std::size_t at = recordOf(a, "SS1");
    const std::int32_t n = std::int32_t(std::strlen(Spec));
    // A fixed part of 622 bytes, then the text and its NUL.
    EXPECT_EQ(le32(a, e + 2) - le32(a, e + 6), StateSpaceRecordBaseSize);
    EXPECT_EQ(le32(a, e + 6), n + 1);
    EXPECT_EQ(le32(a, at + 2), n);
    EXPECT_EQ(std::memcmp(&a[at + 622], Spec, std::size_t(n)), 0);
    EXPECT_EQ(a[at + 622 + std::size_t(n)], 0);
    EXPECT_EQ(le16(a, at + MessageCountAt), 0);
    EXPECT_EQ(le16(a, at + OptionCountAt), 20);
    // Every result link is empty.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(le16(a, at + resultsAt(0) + 18 * std::size_t(k)), 0) << k;
    EXPECT_EQ(le16(a, at + coefficientCountAt(0) + 2), 0);
    EXPECT_EQ(le16(a, at + coefficientCountAt(0) + 20), 0);

    StateSpace* back = reopened(path("a.wf1"), "SS1");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->estimated, 0);
    EXPECT_EQ(std::string(back->text(), back->textLength()), Spec);
    EXPECT_EQ(saved("b.wf1"), a);
}

TEST_F(StateSpaceRecordTest, AnEstimatedObjectKeepsItsResultsAndMembers) {
    estimatedFixture("SS1");
    const Bytes a = saved("a.wf1");
    const std::size_t e = entryOf(a, "SS1");
    EXPECT_EQ(le32(a, e + 2) - le32(a, e + 6), StateSpaceRecordBaseSize + 18 * 2);
    StateSpace* ss = reopened(path("a.wf1"), "SS1");
    ASSERT_NE(ss, nullptr);
    EXPECT_EQ(ss->estimated, 1);
    EXPECT_EQ(ss->messageCount, 2);
    EXPECT_STREQ(ss->messages[1].text(), "Sample: 1951 2000");
    EXPECT_STREQ(ss->estOptions[0].text(), "M=100");
    EXPECT_STREQ(ss->estOptions[1].text(), "C=1E-6");
    EXPECT_STREQ(ss->coefficientNames.text(), "C(1) C(2) C(3)");
    EXPECT_STREQ(ss->sampleText.text(), "1951 2000");
    EXPECT_EQ(ss->estimationTime, 946728000);

    EXPECT_EQ(member(*ss, "@LOGL"), -70.25);
    // @EVAR lines count as equations with the states and signals.
    EXPECT_EQ(member(*ss, "@NEQN"), 3);
    EXPECT_EQ(member(*ss, "@NCOEF"), 3);
    EXPECT_EQ(member(*ss, "@REGOBS"), 50);
    // (2k - 2L)/T = (6 + 140.5)/50; Schwarz (140.5 + 3 ln 50)/50.
    EXPECT_DOUBLE_EQ(member(*ss, "@AIC"), 146.5 / 50);
    EXPECT_DOUBLE_EQ(member(*ss, "@SC"), (140.5 + 3 * std::log(50.0)) / 50);
    EXPECT_DOUBLE_EQ(member(*ss, "@HQ"), (140.5 + 6 * std::log(std::log(50.0))) / 50);
    EXPECT_EQ(member(*ss, "@MEANDEP(1)"), 1.25);
    EXPECT_EQ(member(*ss, "@TOTALOBS"), 50);
    EXPECT_EQ(member(*ss, "c(2)"), -1.0);
    EXPECT_EQ(memberError(*ss, "C(4)"), err::NotMemberOrProcedure);
    EXPECT_EQ(memberError(*ss, "@MEANDEP(0)"), err::InvalidEquationNumber);
    EXPECT_EQ(memberError(*ss, "@MEANDEP(3)"), err::InvalidEquationNumber);
    EXPECT_EQ(memberError(*ss, "@MEANDEP"), err::InvalidEquationNumber);
    EXPECT_EQ(memberError(*ss, "@LOGL(1)"), err::NoEquationIndexOrOption);

    // A zero variance: the t statistic is NA and 66 stays pending.
    EvalValue t = ss->evalMember(vstring("@TSTATS"));
    EXPECT_EQ(pendingErrorCode(), err::DivisionByZero);
    clearError();
    auto* tv = dynamic_cast<Vector*>(t.value);
    ASSERT_NE(tv, nullptr);
    EXPECT_DOUBLE_EQ(tv->elements()[0], 0.5 / 0.2);
    EXPECT_DOUBLE_EQ(tv->elements()[1], -1.0 / 0.5);
    EXPECT_TRUE(isNA(tv->elements()[2]));
    delete t.value;

    // With no valid observation the criteria are NA.
    ss->validObs = 0;
    EXPECT_TRUE(isNA(member(*ss, "@AIC")));
    ss->validObs = 50;

    EXPECT_EQ(saved("b.wf1"), a);
}

TEST_F(StateSpaceRecordTest, AnUnestimatedObjectAnswersOnlyItsName) {
    StateSpace* ss = named("SS1");
    EvalValue n = ss->evalMember(vstring("@NAME"));
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_NE(dynamic_cast<vstring*>(n.value), nullptr);
    EXPECT_STREQ(static_cast<vstring*>(n.value)->text(), "SS1");
    delete n.value;
    for (const char* word : {"@LOGL", "@MEANDEP(3)", "@COEFS", "@AIC", "C(1)", "@PRED_STATE"})
        EXPECT_EQ(memberError(*ss, word), err::EstimatesNotValid) << word;
}

TEST_F(StateSpaceRecordTest, ACopyOfAnEstimatedObjectOpensAtItsOutput) {
    StateSpace* ss = estimatedFixture("SS1");
    nobject* made = ss->copy(vstring("SS2"));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* copy = dynamic_cast<StateSpace*>(made);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->estimated, 1);
    EXPECT_EQ(copy->currentView(), 1);
    EXPECT_EQ(member(*copy, "@LOGL"), -70.25);
    EXPECT_EQ(std::string(copy->text(), copy->textLength()), Spec);
    EXPECT_NE(copy->coefs.get(), ss->coefs.get());
}

TEST_F(StateSpaceRecordTest, AppendClearsTheEstimates) {
    StateSpace* ss = estimatedFixture("SS1");
    int code = 107;
    EXPECT_EQ(ss->runProc(code, nullptr, vstring("@STATE SV2 = SV2(-1)")), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ss->estimated, 0);
    EXPECT_EQ(ss->coefs, nullptr);
    EXPECT_TRUE(isNA(ss->logLikelihood));
    const std::string text(ss->text(), ss->textLength());
    EXPECT_EQ(text, std::string(Spec) + "@STATE SV2 = SV2(-1)\r\n");
    EXPECT_EQ(memberError(*ss, "@LOGL"), err::EstimatesNotValid);
}

// Counts above 32,767 are stored saturated, never wrapped, and the status
// line says so; the sizes of the results win over a saturated count.
TEST_F(StateSpaceRecordTest, LargeCountsAreSavedSaturated) {
    StateSpace* ss = estimatedFixture("SS1");
    ss->validObs = 40000;
    ss->partialObs = 70000;
    const Bytes a = saved("a.wf1");
    EXPECT_TRUE(ss->lastSaveSaturated);
    const std::size_t at = recordOf(a, "SS1");
    EXPECT_EQ(le16(a, at + ValidObsAt), 32767);
    EXPECT_EQ(le16(a, at + PartialObsAt), 32767);
    StateSpace* back = reopened(path("a.wf1"), "SS1");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->validObs, 32767);
    EXPECT_EQ(back->partialObs, 32767);
    EXPECT_GT(member(*back, "@REGOBS"), 0);

    // The reopened workfile is current: counts that fit save as they are.
    back->validObs = 50;
    back->partialObs = 0;
    back->markModified();
    const Bytes b = saved("b.wf1");
    EXPECT_EQ(le16(b, recordOf(b, "SS1") + ValidObsAt), 50);
    EXPECT_FALSE(back->lastSaveSaturated);
}

// Damaged records are refused with 51 or read within the object's limits.
TEST_F(StateSpaceRecordTest, DamagedRecordsAreRefusedOrReadWithinLimits) {
    estimatedFixture("SS1");
    const Bytes good = saved("good.wf1");
    const std::size_t at = recordOf(good, "SS1");
    const std::size_t e = entryOf(good, "SS1");
    const struct {
        const char* name;
        std::size_t offset; // from the record's start; 0 for the text length at 2
        int width;
        std::int32_t value;
        bool refused;
    } cases[] = {
        {"eleven_messages", at + MessageCountAt, 2, 11, true},
        {"negative_messages", at + MessageCountAt, 2, -1, true},
        {"twenty_five_options", at + OptionCountAt, 2, 25, false},
        {"coefficients_past_vector", at + coefficientCountAt(2), 2, 7, true},
        {"negative_states", at + 70, 2, -3, true},
        {"signals_past_statistics", at + 68, 2, 4, true},
        {"text_past_block", at + 2, 4, 0x7FFFFFF0, true},
        {"fixed_part_short", e + 2, 4, le32(good, e + 2) - 300, true},
    };
    for (const auto& c : cases) {
        Bytes b = good;
        if (c.width == 2)
            put16(b, c.offset, static_cast<std::int16_t>(c.value));
        else
            put32(b, c.offset, c.value);
        const std::string p = path((std::string("sspace_") + c.name + ".wf1").c_str());
        writeBytes(p, b);
        // QUARIX_SEED_OUT=folder keeps the damaged files as fuzz seeds.
        if (const char* seeds = std::getenv("QUARIX_SEED_OUT")) {
            writeBytes(std::string(seeds) + "/sspace_" + c.name + ".wf1", b);
            writeBytes(std::string(seeds) + "/sspace_estimated.wf1", good);
        }
        workfile* back = nullptr;
        const int code = open(p, back);
        if (c.refused) {
            EXPECT_EQ(code, err::NotWorkfileFormat) << c.name;
        } else {
            EXPECT_EQ(code, 0) << c.name;
            auto* ss = back != nullptr ? dynamic_cast<StateSpace*>(back->findObject("SS1", 0, false))
                                       : nullptr;
            ASSERT_NE(ss, nullptr) << c.name;
            EXPECT_STREQ(ss->estOptions[1].text(), "C=1E-6");
        }
        clearError();
    }
}

} // namespace

namespace {

TEST_F(StateSpaceRecordTest, MakeFilterPutsTheEstimatesInPlaceOfTheCoefficients) {
    StateSpace* ss = estimatedFixture("SS1");
    auto* c = dynamic_cast<coefficient*>(currentWorkfile()->findObject("C", 0, false));
    ASSERT_NE(c, nullptr);
    c->elements()[0] = 7;
    StateSpace* made = ss->makeFilter(vstring("F1"));
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->nameText(), "F1");
    EXPECT_STREQ(made->sampleText.text(), "1951 2000");
    EXPECT_EQ(made->estimated, 0);
    // QUARIX_FIXED_TIME is 2000-01-01T12:00:00.
    EXPECT_EQ(std::string(made->text(), made->textLength()),
              "' Created from Sspace SS1 on 01/01/00 at 12:00\r\n"
              "\r\n@SIGNAL Y = 0.5 + SV1 + [VAR = EXP(-1)]\r\n"
              "\r\n@STATE SV1 = SV1(-1) + [ENAME = E1, VAR = EXP(2)]\r\n"
              "\r\n@EVAR VAR(E1) = 1\r\n");
    // The coefficient vector has its own value back.
    EXPECT_EQ(c->elements()[0], 7);
    EXPECT_EQ(ss->savedCoefs, nullptr);

    StateSpace plain;
    EXPECT_EQ(plain.makeFilter(vstring("F2")), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::EstimatesNotValid);
    clearError();
}

} // namespace

namespace {

// An editor pane that holds edited text and hands it back when asked.
class EditedPane : public TextPaneLink {
  public:
    explicit EditedPane(TextObject& text) : text_(text) {}
    void commitText(bool) override { text_.storeEditedText("X = 1\r\n", 7); }
    void appendLine(const vstring&) override {}
    void insertText(const char*, std::uint32_t) override {}
    void switchToEncrypted() override {}

  private:
    TextObject& text_;
};

// Edits of an estimated object are kept out until the question is answered
// Yes; a save without that answer still writes the stored text.
TEST_F(StateSpaceRecordTest, UnconfirmedEditsOfAnEstimatedObjectAreNotSaved) {
    StateSpace* ss = estimatedFixture("SS1");
    EditedPane pane(*ss);
    ss->editorPane = &pane;
    ui::headless().queueAnswer(ui::IdNo);
    const Bytes a = saved("a.wf1");
    ss->editorPane = nullptr;
    EXPECT_EQ(ss->estimated, 1);
    EXPECT_EQ(std::string(ss->text(), ss->textLength()), Spec);
    const std::size_t at = recordOf(a, "SS1");
    EXPECT_EQ(std::memcmp(&a[at + 622 + 36], Spec, std::strlen(Spec)), 0);
    // APPEND refuses silently while the question is not answered Yes.
    ss->editorPane = &pane;
    ui::headless().queueAnswer(ui::IdCancel);
    int code = 107;
    EXPECT_EQ(ss->runProc(code, nullptr, vstring("@STATE SV2 = SV2(-1)")), 0);
    EXPECT_EQ(pendingErrorCode(), err::SilentStop);
    clearError();
    ss->editorPane = nullptr;
    EXPECT_EQ(ss->estimated, 1);
    // Yes takes the edits and drops the estimates.
    ss->editorPane = &pane;
    ui::headless().queueAnswer(ui::IdYes);
    EXPECT_EQ(ss->commitSpecEdits(), 1);
    ss->editorPane = nullptr;
    EXPECT_EQ(ss->estimated, 0);
    EXPECT_EQ(std::string(ss->text(), ss->textLength()), "X = 1\r\n");
}

} // namespace
