// wald_test_test.cpp - the Wald test as other objects call it (n = 0, no F row), its
// coefficient references, its derivative settings and notes, the observation of series
// restrictions, and the equation's WALD view.
//
// The caller's coefficients are C(1) = 1.5 and C(2) = 2 with covariance
// [[0.25, -0.1], [-0.1, 1]]; the expected statistics are worked by hand or
// by tests/estimation/wald_reference.py (scipy for the gamma and the
// probabilities).
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/settings.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "estimation/sample_obs_dialog.h"
#include "estimation/wald_test.h"
#include "expr/quarterly_workfile_fixture.h"
#include "expr/symbolic_services.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "table/table_cells.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The window layer of the observation dialog: it answers with a button and,
// on OK, leaves the given text in the dialog's record.
class ObservationAnswer : public ui::HeadlessUi {
  public:
    explicit ObservationAnswer(std::ostream* out) : ui::HeadlessUi(out) {}
    int runDialog(std::string_view dialog) override {
        dialogs.emplace_back(dialog);
        shownText = sampleObsTransfer.text.text();
        if (button == ui::IdOk && !typed.empty()) sampleObsTransfer.text = typed.c_str();
        return button;
    }
    int button = ui::IdOk;
    std::string typed;
    std::string shownText;
    std::vector<std::string> dialogs;
};

// A caller that is no equation (a likelihood object, a system): it has a
// covariance, coefficient names and a subtitle of its own, and no
// observation count, so its tables have no F row.
struct OtherCaller {
    TriangularMatrix covariance{2};
    vstring names{"C(1) C(2)"};
    OtherCaller() {
        *covariance.cellAddress(0, 0) = 0.25;
        *covariance.cellAddress(0, 1) = -0.1;
        *covariance.cellAddress(1, 1) = 1.0;
    }
    std::unique_ptr<DenseTable> wald(const char* text) {
        const vstring subtitle("LogL: LL1");
        return std::unique_ptr<DenseTable>(
            waldTest(vstring(text), covariance, names, 0, &subtitle));
    }
};

std::vector<std::string> linesOf(DenseTable& table) {
    std::vector<std::string> out;
    for (std::string line : table.textLines()) {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The line that starts with the text; "" when there is none.
std::string lineStarting(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& l : lines)
        if (l.compare(0, start.size(), start) == 0) return l;
    return {};
}

// Whether a note reads the text: the texts of column 0 with each wrapped
// line joined to the line before it.
bool hasNote(DenseTable& table, const std::string& text) {
    std::vector<std::string> notes;
    for (int row = 0; row < table.rowCount; ++row) {
        vstring cell;
        if (!table.getCellText(0, row, 1, cell)) continue;
        const std::string t = cell.text();
        if (t.compare(0, 8, "        ") == 0 && !notes.empty())
            notes.back() += " " + t.substr(8);
        else
            notes.push_back(t);
    }
    for (const std::string& n : notes)
        if (n == text) return true;
    return false;
}

// The number in the column of the row whose column-0 text starts with the
// label, as the table holds it; NA when there is no such row or no number.
double cellNumber(DenseTable& table, const std::string& label, int column) {
    for (int row = 0; row < table.rowCount; ++row) {
        vstring text;
        if (!table.getCellText(0, row, 1, text)) continue;
        if (std::string(text.text()).compare(0, label.size(), label) != 0) continue;
        const DenseCell* slot = table.slotAt(column, row);
        return slot != nullptr && slot->kind == 3 ? slotNumber(*slot) : NA;
    }
    return NA;
}

double statistic(DenseTable& table, const std::string& label) {
    return cellNumber(table, label, 1);
}

class WaldTest : public QuarterlyWorkfileTest {
  protected:
    void SetUp() override {
        QuarterlyWorkfileTest::SetUp();
        if (HasFatalFailure()) return;
        savedIni_ = quarixIni;
        settings_.estimationOptions = 0; // analytic derivatives, accurate
        quarixIni = &settings_;
        setProgramRunning(true);
        auto* c = static_cast<coefficient*>(wf_->findObject("C", 0, false));
        ASSERT_NE(c, nullptr);
        c->elements()[0] = 1.5;
        c->elements()[1] = 2.0;
        makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8});
    }
    void TearDown() override {
        ui::install(nullptr);
        setProgramRunning(false);
        quarixIni = savedIni_;
        QuarterlyWorkfileTest::TearDown();
    }
    TQuarixIni settings_;
    TQuarixIni* savedIni_ = nullptr;
    OtherCaller caller_;
};

TEST_F(WaldTest, CoefficientReferencesAreReplacedByTheCallersNames) {
    struct Case {
        const char* text;
        const char* result; // null: the error
        int error;
    } cases[] = {
        {"@COEF(2)=0", "B=0", 0},
        {"@COEF(1)+@COEF(3)=@COEF(2)", "A+G=B", 0},
        {"@COEF( 3 )=1", "G=1", 0},
        {"@coef(2)=0", "@coef(2)=0", 0}, // the reference is matched in capitals only
        {"@COEF(0)=0", nullptr, err::NotValidCoefficient},
        {"@COEF(4)=0", nullptr, err::NotValidCoefficient},
        {"@COEF(X)=0", nullptr, err::NotValidCoefficient},
        {"C(1)=@COEF(2", nullptr, err::UnmatchedParenthesis},
    };
    for (const Case& c : cases) {
        clearError();
        const std::string got = substituteCoefReferences(vstring(c.text), vstring("A B G")).text();
        if (c.result != nullptr) {
            EXPECT_EQ(got, c.result) << c.text;
            EXPECT_FALSE(errorPending()) << c.text;
        } else {
            EXPECT_EQ(got, "") << c.text;
            EXPECT_EQ(pendingErrorCode(), c.error) << c.text;
        }
    }
    clearError();
    substituteCoefReferences(vstring("@COEF(0)=0"), vstring("A B G"));
    EXPECT_EQ(std::string(errorMessageText().text()),
              "@COEF(0) is not a valid coefficient for this equation");
    clearError();
    EXPECT_EQ(countCommas(vstring("C(1)=0, @MAX(C(1),C(2))=1")), 2);
    EXPECT_EQ(countCommas(vstring("")), 0);
}

TEST_F(WaldTest, AnotherCallerGetsTheChiSquareRowOnly) {
    // W = 1.5^2 / 0.25 = 9, P(chi2(1) > 9) = 0.0027.
    auto table = caller_.wald("C(1)=0");
    ASSERT_NE(table, nullptr) << errorMessageText().text();
    const std::vector<std::string> lines = linesOf(*table);
    EXPECT_EQ(lines[1], "Wald Test:");
    EXPECT_EQ(lines[2], "LogL: LL1");
    EXPECT_EQ(lineStarting(lines, "F-statistic"), "");
    EXPECT_NEAR(statistic(*table, "Chi-square"), 9.0, 1e-9);
    EXPECT_EQ(wordsOf(lineStarting(lines, "Chi-square")),
              (std::vector<std::string>{"Chi-square", "9.000000", "1", "0.0027"}));
    EXPECT_TRUE(hasNote(*table, "Restrictions are linear in coefficients."));
    EXPECT_EQ(lineStarting(lines, "Restrictions evaluated"), "");
}

TEST_F(WaldTest, ControlBytesAroundARestrictionAreBlanks) {
    // A restriction pasted from a line of text may bring its line break or
    // another control byte along: the ends of a restriction and of each of
    // its sides lose every byte up to the space, as a typed blank does.
    // W = 1.5^2 / 0.25 = 9 each time.
    for (const char* text : {"C(1)=0", " C(1) = 0\t", "C(1)=0\r", "\r\nC(1)=0\n", "C(1)\v=\f0"}) {
        clearError();
        auto table = caller_.wald(text);
        ASSERT_NE(table, nullptr) << errorMessageText().text();
        EXPECT_NEAR(statistic(*table, "Chi-square"), 9.0, 1e-9);
    }
}

TEST_F(WaldTest, NonlinearRestrictionsUseTheDeltaMethod) {
    // r = C(1) C(2) - 1 = 2, R = (C(2), C(1)) = (2, 1.5), R V R' = 1 - 0.6 +
    // 2.25 = 2.65, W = 4 / 2.65. The settings choose the derivatives.
    struct Case {
        int settings;
        const char* note;
    } cases[] = {
        {0, "Delta method computed using analytic derivatives."},
        {2, "Delta method computed using Accurate numeric derivatives."},
        {3, "Delta method computed using Fast numeric derivatives."},
    };
    for (const Case& c : cases) {
        settings_.estimationOptions = c.settings;
        auto table = caller_.wald("C(1)*C(2)=1");
        ASSERT_NE(table, nullptr) << errorMessageText().text();
        const std::vector<std::string> lines = linesOf(*table);
        EXPECT_NEAR(statistic(*table, "Chi-square"), 4 / 2.65, 1e-8) << c.settings;
        EXPECT_TRUE(hasNote(*table, c.note)) << c.settings;
        EXPECT_EQ(lineStarting(lines, "Accurate numeric derivatives used"), "");
        // The summary row: the restriction's value and standard error.
        const std::vector<std::string> row = wordsOf(lineStarting(lines, "C(1)*C(2)-1"));
        ASSERT_EQ(row.size(), 3u) << c.settings;
        EXPECT_NEAR(cellNumber(*table, "C(1)*C(2)-1", 2), 2.0, 1e-12);
        EXPECT_NEAR(cellNumber(*table, "C(1)*C(2)-1", 3), std::sqrt(2.65), 1e-9);
    }
}

TEST_F(WaldTest, CellsWithoutAnAnalyticDerivativeAreNumeric) {
    // @GAMMA has no derivative in the symbolic layer: dr/dC(1) =
    // Gamma(1.5) psi(1.5) is numeric, dr/dC(2) = -1 analytic.
    auto table = caller_.wald("@GAMMA(C(1))=C(2)");
    ASSERT_NE(table, nullptr) << errorMessageText().text();
    EXPECT_NEAR(statistic(*table, "Chi-square"), 1.2321988446445786, 1e-7);
    EXPECT_TRUE(hasNote(*table, "Delta method computed using analytic derivatives."));
    EXPECT_TRUE(hasNote(*table, "Accurate numeric derivatives used where necessary."));
}

TEST_F(WaldTest, ARestrictionTheLayerCannotDifferentiateAtAllIsNumericWholly) {
    // The derivative of a product of 1000 factors is too large for the
    // symbolic layer, so the whole row is numeric: P = prod (1 + C(1)/k),
    // r = P - 1, dr/dC(1) = P sum 1/(k + C(1)).
    std::string product;
    for (int k = 1; k <= 1000; ++k)
        product += (k > 1 ? "*" : "") + std::string("(1+C(1)/") + std::to_string(k) + ")";
    {
        MathSymTable symbols(0);
        MathExpr e(symbols, product + "-1");
        MathExpr list(symbols, "{C(1), C(2)}");
        MathExpr d(platform::symbolic::mathexpr_deriv(e.get(), list.get()));
        ASSERT_TRUE(d.isError()); // what the test relies on
    }
    auto table = caller_.wald((product + "=1").c_str());
    ASSERT_NE(table, nullptr) << errorMessageText().text();
    const double w = statistic(*table, "Chi-square");
    ASSERT_FALSE(isNA(w));
    EXPECT_NEAR(w, 0.10382847989841146, 1e-7);
    EXPECT_TRUE(hasNote(*table, "Accurate numeric derivatives used where necessary."));
}

TEST_F(WaldTest, RepeatedRestrictionsLeaveTheVarianceSingular) {
    auto table = caller_.wald("C(1)=0, C(1)=0");
    ASSERT_NE(table, nullptr) << errorMessageText().text();
    EXPECT_FALSE(errorPending());
    const std::vector<std::string> lines = linesOf(*table);
    EXPECT_TRUE(isNA(statistic(*table, "Chi-square")));
    EXPECT_EQ(wordsOf(lineStarting(lines, "Chi-square")),
              (std::vector<std::string>{"Chi-square", "NA", "2", "NA"}));
    EXPECT_TRUE(hasNote(
        *table, "Restriction variance cannot be computed. Restrictions may not be unique."));
}

TEST_F(WaldTest, FailuresRaiseTheirErrorsAndGiveNoTable) {
    struct Case {
        const char* text;
        int error;
        const char* message;
    } cases[] = {
        {"C(3)=0", err::NotPartOfEquation, "C(3)  is not part of the equation or system"},
        {"C(1)", err::SyntaxError, "Syntax error in restriction \"C(1)\""},
        {"@MAX(C(1),C(2))=1", err::SyntaxError, "Syntax error in restriction \"@MAX(C(1)\""},
        {"C(1)=(2", err::SyntaxError, nullptr},
        {"C(1)=RND", err::RandomGeneratorsNotAllowed, nullptr},
        {"@COEF(3)=0", err::NotValidCoefficient, nullptr},
    };
    for (const Case& c : cases) {
        clearError();
        EXPECT_EQ(caller_.wald(c.text), nullptr) << c.text;
        EXPECT_EQ(pendingErrorCode(), c.error) << c.text;
        if (c.message != nullptr) {
            EXPECT_EQ(std::string(errorMessageText().text()), c.message) << c.text;
        }
    }
    clearError();
    // An empty text outside a menu call is no test and no error.
    EXPECT_EQ(caller_.wald("  "), nullptr);
    EXPECT_FALSE(errorPending());
}

TEST_F(WaldTest, SeriesRestrictionsAreEvaluatedAtTheChosenObservation) {
    // r = C(1) X - 1 and dr/dC(1) = X at the observation: at 1990:4 (X = 4)
    // W = 25 / 4; in a program, at the first observation of the sample
    // (X = 1), W = 0.25 / 0.25.
    std::ostringstream out;
    ObservationAnswer answer(&out);
    ui::install(&answer);

    auto inProgram = caller_.wald("C(1)*X=1");
    ASSERT_NE(inProgram, nullptr) << errorMessageText().text();
    EXPECT_TRUE(answer.dialogs.empty());

    EXPECT_NEAR(statistic(*inProgram, "Chi-square"), 1.0, 1e-9);
    EXPECT_TRUE(hasNote(*inProgram, "Restrictions evaluated at observation (t = \"1990:1\")"));

    setProgramRunning(false);
    answer.typed = "1990:4";
    auto asked = caller_.wald("C(1)*X=1");
    ASSERT_NE(asked, nullptr) << errorMessageText().text();
    EXPECT_EQ(answer.dialogs, std::vector<std::string>{"SampleSingleObs"});
    EXPECT_EQ(answer.shownText, "1990:1");

    EXPECT_NEAR(statistic(*asked, "Chi-square"), 6.25, 1e-9);
    EXPECT_TRUE(hasNote(*asked, "Restrictions evaluated at observation (t = \"1990:4\")"));

    // Cancelled: nothing, no error; a text that is no date: the date error.
    answer.button = ui::IdCancel;
    EXPECT_EQ(caller_.wald("C(1)*X=1"), nullptr);
    EXPECT_FALSE(errorPending());
    answer.button = ui::IdOk;
    answer.typed = "soon";
    EXPECT_EQ(caller_.wald("C(1)*X=1"), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::IllegalDate);
    clearError();
    // A restriction in coefficients only asks for nothing.
    answer.dialogs.clear();
    EXPECT_NE(caller_.wald("C(1)=1"), nullptr);
    EXPECT_TRUE(answer.dialogs.empty());
}

TEST_F(WaldTest, AnEmptyTextFromAMenuIsAskedForInTheWaldDialog) {
    std::ostringstream out;
    ui::HeadlessUi headless(&out);
    ui::install(&headless);
    setProgramRunning(false);
    interactiveCallFlag = 1;
    headless.queueEditAnswer(ui::IdOk, "@COEF(1)=0");
    auto table = caller_.wald("");
    ASSERT_NE(table, nullptr) << errorMessageText().text();
    EXPECT_NEAR(statistic(*table, "Chi-square"), 9.0, 1e-12);
    // Cancelled, or answered with nothing: no table and no error.
    headless.queueAnswer(ui::IdCancel);
    EXPECT_EQ(caller_.wald(""), nullptr);
    headless.queueEditAnswer(ui::IdOk, "");
    EXPECT_EQ(caller_.wald(""), nullptr);
    EXPECT_FALSE(errorPending());
    interactiveCallFlag = 0;
}

TEST_F(WaldTest, WorkfileDatesBecomeObservationNumbers) {
    struct Case {
        const char* text;
        int obs;
        int error;
    } cases[] = {
        {"1990:1", 0, 0},
        {"1991Q4", 7, 0},
        {"1990:3", 2, 0},
        {"1992:1", 0, err::IllegalDate},
        {"abc", 0, err::IllegalDate},
    };
    for (const Case& c : cases) {
        clearError();
        EXPECT_EQ(parseWorkfileDate(vstring(c.text)), c.obs) << c.text;
        EXPECT_EQ(pendingErrorCode(), c.error) << c.text;
    }
    clearError();
}

// The equation's view: n = 4 > k = 2 gives the F row with (1, 2) degrees of
// freedom, the estimates stand in for the coefficients during the test, and
// the coefficients hold their own values again afterwards.
TEST_F(WaldTest, TheEquationViewTestsAtTheEstimates) {
    auto* c = static_cast<coefficient*>(wf_->findObject("C", 0, false));
    c->elements()[0] = 7;
    c->elements()[1] = 8;
    c->elements()[5] = 9;
    Equation eq;
    ASSERT_TRUE(eq.rename(vstring("EQ1"), 1, 1));
    eq.specText = "Y C X";
    eq.methodCode = eq.familyCode = MethodCode::LeastSquares;
    eq.coefficientNames = std::make_unique<vstring>("C(1) C(2)");
    // A variance equation's names repeat the coefficients they belong to
    // (ARCH): the covariance's rows are still C(1) and C(2).
    eq.varianceCoefficientNames = std::make_unique<vstring>("* C(2)");
    auto* e = new EqEstimates(&eq, 2, 2);
    e->elements()[0] = 1.5;
    e->elements()[1] = 2.0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j <= i; ++j)
            *e->covariance->cellAddress(j, i) = *caller_.covariance.cellAddress(j, i);
    e->statistics->setValue(Stat::Observations, 4);
    eq.estimates = e;
    eq.hasEstimates = 1;

    std::unique_ptr<nobject> view(eq.waldView(vstring("C(1)=0")));
    ASSERT_NE(view, nullptr) << errorMessageText().text();
    const std::vector<std::string> lines = linesOf(*static_cast<DenseTable*>(view.get()));
    EXPECT_EQ(lines[2], "Equation: EQ1");
    // F = W = 9, P(F(1, 2) > 9) = 0.0955.
    EXPECT_EQ(wordsOf(lineStarting(lines, "F-statistic")),
              (std::vector<std::string>{"F-statistic", "9.000000", "(1,", "2)", "0.0955"}));
    EXPECT_NEAR(statistic(*static_cast<DenseTable*>(view.get()), "Chi-square"), 9.0, 1e-9);
    EXPECT_EQ(c->elements()[0], 7);
    EXPECT_EQ(c->elements()[1], 8);
    EXPECT_EQ(c->elements()[5], 9);

    // A failed test restores them as well; no estimates is error 53.
    EXPECT_EQ(eq.waldView(vstring("C(7)=0")), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotPartOfEquation);
    clearError();
    EXPECT_EQ(c->elements()[0], 7);
    EXPECT_EQ(c->elements()[1], 8);
    eq.hasEstimates = 0;
    EXPECT_EQ(eq.waldView(vstring("C(1)=0")), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::EquationEstimatesNotValid);
    clearError();
}

} // namespace
