// The TESTEXOG and TESTLAGS views of a VAR: Granger statistics against
// statsmodels, lag exclusion over a lag list with a gap against numpy, the
// saved matrices, the NA of a set without coefficients and the refusals.
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "var/var.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cmath>
#include <memory>

namespace {

// var_wald_reference_values.py: rows v = 0 .. 2 and All, columns j.
const double RefGranger[4][3] = {
    {2.3034555170279778, 2.4444021030320866, 0.38246448771762315},
    {1.1804332524751442, 0.095537565251345546, 0.69340826788042065},
    {1.7719169567349236, 0.38748173193123764, 0.79801815519910879},
    {2.9852964086933671, 2.7083076060445128, 1.1356010689726526}};
// Lags 1, 2, 4; columns the equations, then Joint.
const double RefLags[3][4] = {
    {3.8629052629266996, 1.9592115055940684, 0.59825340469749411, 7.0970104892395209},
    {2.1321572046590767, 0.84418769449251552, 0.84250772714556499, 4.063344748617773},
    {1.4167936314813443, 0.62879721198208283, 0.86882754079486646, 2.8318487211314975}};

class VarWaldTest : public WorkfileFileTest {
  protected:
    VarWaldTest() : WorkfileFileTest("quarix-varwald-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installVarServices();
        annualWorkfile("1951", "2010");
        const char* names[3] = {"W1", "W2", "W3"};
        series* s[3];
        for (int i = 0; i < 3; ++i)
            s[i] = new series(vstring(names[i]), 1, 1);
        for (int t = 0; t < 60; ++t) {
            s[0]->values()[t] = std::sin(7.13 * t * t + 3.1 * t);
            s[1]->values()[t] = std::cos(5.71 * t * t + 1.7 * t);
            s[2]->values()[t] = std::sin(3.37 * t * t + 0.9 * t) + 0.3 * std::cos(1.3 * t);
        }
    }
    std::unique_ptr<VAR> estimated(const char* spec) {
        auto v = std::make_unique<VAR>();
        v->specifyAndEstimate(0, vstring(spec), nullptr);
        EXPECT_EQ(pendingErrorCode(), 0) << spec;
        return v;
    }
    // The saved statistics of the view.
    Matrix* saved(VAR& v, bool granger, const char* name) {
        vstring options[20];
        options[0] = vstring((std::string("NAME=") + name).c_str());
        std::unique_ptr<DenseTable> table(v.waldLagTestView(granger, options));
        EXPECT_NE(table, nullptr);
        EXPECT_EQ(pendingErrorCode(), 0);
        return dynamic_cast<Matrix*>(currentWorkfile()->findObject(name, 0, false));
    }
};

TEST_F(VarWaldTest, GrangerStatisticsEqualTheReference) {
    auto v = estimated("1 2 W1 W2 W3 @ C");
    Matrix* w = saved(*v, true, "G");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->rowCount(), 4);
    ASSERT_EQ(w->columnCount(), 3);
    // The diagonal (own lags) is saved as well.
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(*w->cellAddress(j, r), RefGranger[r][j], 1e-10 * RefGranger[r][j])
                << r << "," << j;
}

TEST_F(VarWaldTest, LagExclusionOverAListWithAGap) {
    auto v = estimated("1 2 4 4 W1 W2 W3 @ C");
    Matrix* w = saved(*v, false, "L");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->rowCount(), 3);
    ASSERT_EQ(w->columnCount(), 4);
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(*w->cellAddress(j, r), RefLags[r][j], 1e-10 * RefLags[r][j])
                << r << "," << j;
}

TEST_F(VarWaldTest, SetsWithoutCoefficientsAreNA) {
    // One series: its "All" has nothing to exclude.
    auto one = estimated("1 2 W1 @ C");
    Matrix* w = saved(*one, true, "ONE");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(isNA(*w->cellAddress(0, 0)));
    EXPECT_TRUE(isNA(*w->cellAddress(0, 1)));
    // No lags: every test is empty.
    auto none = estimated("0 0 W1 W2 @ C W3");
    Matrix* g = saved(*none, true, "NOLAGS");
    ASSERT_NE(g, nullptr);
    for (int r = 0; r < 3; ++r)
        for (int j = 0; j < 2; ++j)
            EXPECT_TRUE(isNA(*g->cellAddress(j, r))) << r << "," << j;
}

TEST_F(VarWaldTest, RefusalsComeBeforeAnyComputation) {
    VAR fresh;
    std::unique_ptr<DenseTable> table(fresh.waldLagTestView(false, nullptr));
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::EstimatesNotValid);
    clearError();
    auto v = estimated("1 2 W1 W2 @ C");
    new Matrix(vstring("TAKEN"), 1, 1, 1, 1);
    vstring options[20];
    options[0] = vstring("SAVE=TAKEN");
    table.reset(v->waldLagTestView(true, options));
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::AlreadyExists);
    clearError();
}

} // namespace
