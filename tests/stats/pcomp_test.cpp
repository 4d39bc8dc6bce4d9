// pcomp_test.cpp - principal components of a group: the decomposition, the saved objects, the
// name checks and the dialog.
//
// Eigenvalues and eigenvectors are those of numpy's eigh on the same data
// (tests/stats/pcomp_reference.py), the vectors compared up to sign; the
// scores are checked by their moments (mean 0, variance the eigenvalue).
#include "stats/pcomp.h"

#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::vector<double> X = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8};
const std::vector<double> Y = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5};
const std::vector<double> Z = {1, 4, 1, 4, 2, 1, 3, 5, 6, 2, 3, 7};

struct Reference {
    double values[3];
    double vectors[3][3]; // vectors[m] belongs to values[m]
};
const Reference Correlation = {
    {1.2746770082549101, 0.9020988358630879, 0.8232241558820023},
    {{-0.5327161260135549, -0.5717282680837357, -0.6239714068441614},
     {-0.7854446874417044, 0.6085301557228087, 0.11299421465534232},
     {-0.3151034307250768, -0.5502888669144111, 0.7732347579456968}}};
const Reference Covariance = {
    {8.642803431573007, 5.761774439837591, 3.394033239700512},
    {{-0.28679915897329344, -0.9343678602510844, -0.21143070766097827},
     {-0.9334597813029658, 0.32218912268699534, -0.15762933074781493},
     {-0.21540445469402725, -0.15215410264595164, 0.9645983879034705}}};

// Answers "PCompDialog" through a function of the record.
struct PcompDialogUi : ui::HeadlessUi {
    using HeadlessUi::HeadlessUi;
    std::function<int(PcompRecord&)> answer;
    int calls = 0;
    std::string shownNames;
    int runDialog(std::string_view resource) override {
        if (resource != "PCompDialog") return HeadlessUi::runDialog(resource);
        ++calls;
        auto* dialog = dynamic_cast<PrincipalComponentsDialog*>(ResourceDialog::current());
        if (dialog == nullptr) return int(ui::IdCancel);
        shownNames = dialog->record().names.text();
        return answer ? answer(dialog->record()) : int(ui::IdCancel);
    }
};

class PcompTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        commandInterpreter.setProgramRunning(false);
        ASSERT_EQ(run("create u 12"), 0);
        fill("X", X);
        fill("Y", Y);
        fill("Z", Z);
        ASSERT_EQ(run("group g x y z"), 0);
    }
    void TearDown() override {
        commandInterpreter.setProgramRunning(false);
        clearError();
        WorkfileList::closeAll();
        setCurrentWorkfile(nullptr);
        ui::install(nullptr);
        clearError();
    }
    // The error the line left pending or reported (found by its message).
    int run(const std::string& text, bool inProgram = true) {
        out_.str("");
        clearError();
        commandInterpreter.setProgramRunning(inProgram);
        executeTypedLine(vstring(text.c_str()));
        commandInterpreter.setProgramRunning(false);
        int code = pendingErrorCode();
        clearError();
        const std::string said = out_.str();
        for (int reported : {int(err::TooManyComponents), int(err::ExistsWithDifferentType),
                             int(err::ComponentsNeedTwoSeries), int(err::IllegalOrReservedName),
                             int(err::InsufficientObservations)})
            if (code == 0 && said.find(std::string(errorTableText(reported))) != std::string::npos)
                code = reported;
        return code;
    }
    void fill(const char* name, const std::vector<double>& values) {
        ASSERT_EQ(run(std::string("series ") + name + " = 0"), 0);
        series* s = find<series>(name);
        ASSERT_NE(s, nullptr);
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
    }
    template <class T> static T* find(const char* name) {
        return dynamic_cast<T*>(currentWorkfile()->findObject(name, 0, false));
    }
    static std::string firstRemark(nobject& o) {
        nobLabel* label = labelRecord(o, false);
        if (label == nullptr || label->remarks.count() == 0) return "";
        return label->remarks.at(0).text();
    }
    // LAM and LOADS against the reference, vectors up to sign, values scaled.
    void expectEigen(const Reference& r, double scale) {
        auto* lam = find<Vector>("LAM");
        auto* loads = find<Matrix>("LOADS");
        ASSERT_NE(lam, nullptr);
        ASSERT_NE(loads, nullptr);
        ASSERT_EQ(lam->cellCount(), 3);
        ASSERT_EQ(loads->rowCount(), 3);
        ASSERT_EQ(loads->columnCount(), 3);
        for (int m = 0; m < 3; ++m) {
            EXPECT_NEAR(lam->elements()[m], r.values[m] * scale, 1e-12 * scale) << m;
            const double sign = *loads->cellAddress(m, 0) * r.vectors[m][0] < 0 ? -1 : 1;
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(sign * *loads->cellAddress(m, i), r.vectors[m][i], 1e-12) << m << i;
        }
    }

    std::ostringstream out_;
    PcompDialogUi ui_{&out_};
};

TEST_F(PcompTest, CorrelationSavesScoresAndRemarkedEigenObjects) {
    ASSERT_EQ(run("g.pcomp(eigval=LAM,eigvec=LOADS) PC1 PC2 PC3"), 0);
    expectEigen(Correlation, 1);
    const char* remark = "Created by G.pcomp(cor,eigval=LAM,eigvec=LOADS) PC1 PC2 PC3";
    EXPECT_EQ(firstRemark(*find<Vector>("LAM")), remark);
    EXPECT_EQ(firstRemark(*find<Matrix>("LOADS")), remark);
    // Scores: mean 0, variance (divisor n) the eigenvalue; no remark.
    const char* names[] = {"PC1", "PC2", "PC3"};
    for (int m = 0; m < 3; ++m) {
        series* pc = find<series>(names[m]);
        ASSERT_NE(pc, nullptr) << names[m];
        EXPECT_EQ(firstRemark(*pc), "");
        double sum = 0, squares = 0;
        for (int t = 0; t < 12; ++t)
            sum += pc->values()[t];
        for (int t = 0; t < 12; ++t)
            squares += (pc->values()[t] - sum / 12) * (pc->values()[t] - sum / 12);
        EXPECT_NEAR(sum / 12, 0, 1e-13) << m;
        EXPECT_NEAR(squares / 12, Correlation.values[m], 1e-12) << m;
    }
}

TEST_F(PcompTest, CovarianceAndItsDegreesOfFreedomScaling) {
    ASSERT_EQ(run("g.pcomp(cov,eigval=LAM,eigvec=LOADS)"), 0);
    expectEigen(Covariance, 1);
    EXPECT_EQ(firstRemark(*find<Vector>("LAM")), "Created by G.pcomp(cov,eigval=LAM,eigvec=LOADS) ");
    ASSERT_EQ(run("g.pcomp(cov,dof,eigval=LAM,eigvec=LOADS) S1"), 0);
    expectEigen(Covariance, 12.0 / 11.0);
    // The scores of a covariance run are centred only.
    series* s1 = find<series>("S1");
    ASSERT_NE(s1, nullptr);
    double expected = 0;
    const double mean[3] = {52.0 / 12, 56.0 / 12, 39.0 / 12};
    for (int i = 0; i < 3; ++i)
        expected += ((i == 0 ? X : i == 1 ? Y : Z)[0] - mean[i]) * *find<Matrix>("LOADS")->cellAddress(0, i);
    EXPECT_NEAR(s1->values()[0], expected, 1e-12);
}

TEST_F(PcompTest, BadNamesAndShortGroupsStopBeforeTheComputation) {
    ASSERT_EQ(run("matrix(2,2) lam"), 0);
    struct Case {
        const char* command;
        int error;
        const char* notMade;
    };
    const Case cases[] = {
        {"g.pcomp(eigval=E1) A1 A2 A3 A4", err::TooManyComponents, "A1"},
        {"g.pcomp(eigval=LAM) B1", err::ExistsWithDifferentType, "B1"},
        {"g.pcomp(eigvec=G) C1", err::ExistsWithDifferentType, "C1"},
        {"g.pcomp(eigval=E2) D1 1BAD", err::IllegalOrReservedName, "D1"},
        {"g.pcomp(eigval=E3) G", err::ExistsWithDifferentType, "E3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.command), c.error) << c.command;
        EXPECT_EQ(currentWorkfile()->findObject(c.notMade, 0, false), nullptr) << c.command;
    }
    EXPECT_EQ(find<Vector>("E1"), nullptr);
    // Texts over the dialog's field limits: a 300-character name is no name.
    EXPECT_EQ(run("g.pcomp " + std::string(300, 'P')), err::IllegalOrReservedName);
    EXPECT_EQ(run("g.pcomp(eigval=" + std::string(30, 'L') + ")"), err::IllegalOrReservedName);
    ASSERT_EQ(run("group one x"), 0);
    EXPECT_EQ(run("one.pcomp"), err::ComponentsNeedTwoSeries);
    ASSERT_EQ(run("smpl 1 1"), 0);
    EXPECT_EQ(run("g.pcomp"), err::InsufficientObservations);
}

TEST_F(PcompTest, DialogShowsTheTypedNamesAndTakesItsChoices) {
    ui_.answer = [](PcompRecord& r) {
        r.correlation = 0;
        r.covariance = 1;
        r.eigenvalueName = vstring("lam");
        return int(ui::IdOk);
    };
    ASSERT_EQ(run("g.pcomp pc1 pc2", false), 0);
    EXPECT_EQ(ui_.calls, 1);
    // In the dialog's letter case.
    std::string shown = ui_.shownNames;
    for (char& c : shown)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(shown, "PC1 PC2");
    ASSERT_NE(find<series>("PC2"), nullptr);
    EXPECT_EQ(firstRemark(*find<Vector>("LAM")), "Created by G.pcomp(cov,eigval=LAM) PC1 PC2");
    // Cancel: nothing made, nothing said.
    ui_.answer = nullptr;
    run("g.pcomp q1", false);
    EXPECT_EQ(ui_.calls, 2);
    EXPECT_EQ(find<series>("Q1"), nullptr);
    EXPECT_EQ(out_.str().find("rror"), std::string::npos) << out_.str();
    // With options, or in a program, no dialog.
    ASSERT_EQ(run("g.pcomp(cor) r1", false), 0);
    ASSERT_EQ(run("g.pcomp r2"), 0);
    EXPECT_EQ(ui_.calls, 2);
    EXPECT_NE(find<series>("R2"), nullptr);
}

// The decomposition itself: eigenvalues largest first, tiny negative ones
// become 0, a clearly negative one is an internal error.
TEST(SymmetricEigen, OrdersValuesAndGuardsAgainstNegativeOnes) {
    clearError();
    Matrix a(2, 2);
    *a.cellAddress(0, 0) = 1;
    *a.cellAddress(0, 1) = 0.5;
    *a.cellAddress(1, 1) = 1;
    Matrix v(2, 2);
    Vector l(2);
    ASSERT_EQ(symmetricEigen(a, v, l), 0);
    EXPECT_NEAR(l.elements()[0], 1.5, 1e-15);
    EXPECT_NEAR(l.elements()[1], 0.5, 1e-15);
    EXPECT_NEAR(std::fabs(*v.cellAddress(0, 0)), std::sqrt(0.5), 1e-15);
    // A singular matrix: the zero eigenvalue stays non-negative.
    *a.cellAddress(0, 1) = 1;
    ASSERT_EQ(symmetricEigen(a, v, l), 0);
    EXPECT_GE(l.elements()[1], 0.0);
    EXPECT_NEAR(l.elements()[0], 2, 1e-15);
    *a.cellAddress(0, 1) = 3; // eigenvalues 4 and -2
    EXPECT_EQ(symmetricEigen(a, v, l), -1);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
}

} // namespace
