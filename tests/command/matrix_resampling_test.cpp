// matrix_resampling_test.cpp - @RESAMPLE, @PERMUTE and @SHUFFLE: shapes, blocks, weights, errors.
//
// The draws are random; the tests check what holds for every draw (the
// shape, that each output row is a source row, that blocks are runs of
// consecutive rows starting where they may, that a permutation uses each
// row once) and that RNDSEED repeats them.
#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/matrix_functions.h"
#include "command/startup.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "ui/headless_ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

class MatrixResamplingTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        ASSERT_EQ(run("create u 10"), 0);
        ASSERT_EQ(run("rndseed 12345"), 0);
        ASSERT_EQ(run("vector(10) v"), 0);
        ASSERT_EQ(run("matrix(10,3) m"), 0);
        auto* v = vectorNamed("V");
        auto* m = dynamic_cast<Matrix*>(currentWorkfile()->findObject("M", 0, false));
        ASSERT_NE(v, nullptr);
        ASSERT_NE(m, nullptr);
        for (int i = 0; i < 10; ++i) {
            v->elements()[i] = i + 1;
            for (int c = 0; c < 3; ++c)
                m->cells()[c * 10 + i] = 10 * (i + 1) + c + 1;
        }
    }
    void TearDown() override {
        commandInterpreter.setProgramRunning(false);
        clearError();
        WorkfileList::closeAll();
        setCurrentWorkfile(nullptr);
        ui::install(nullptr);
        clearError();
    }
    // 0 when the line ran; otherwise the error it left pending, or -1 when
    // the line runner reported and cleared it (its text is in the output).
    int run(const std::string& text) {
        out_.str("");
        clearError();
        commandInterpreter.setProgramRunning(true);
        executeTypedLine(vstring(text.c_str()));
        commandInterpreter.setProgramRunning(false);
        int code = pendingErrorCode();
        clearError();
        if (code == 0 && out_.str().find(" in \"") != std::string::npos) code = -1;
        return code;
    }
    // The line fails with the message.
    bool fails(const std::string& text, const std::string& message) {
        return run(text) != 0 && out_.str().find(message) != std::string::npos;
    }
    static Vector* vectorNamed(const char* name) {
        return dynamic_cast<Vector*>(currentWorkfile()->findObject(name, 0, false));
    }
    static std::vector<double> values(const char* name) {
        Vector* v = vectorNamed(name);
        if (v == nullptr) return {};
        return std::vector<double>(v->elements(), v->elements() + v->length());
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

TEST_F(MatrixResamplingTest, ExtraRowsSetTheLength) {
    struct Case {
        const char* call;
        int length;
    };
    for (const Case& c : {Case{"@resample(v)", 10}, Case{"@resample(v,5)", 15},
                          Case{"@resample(v,-9)", 1}, Case{"@resample(v,2.9)", 12}}) {
        ASSERT_EQ(run(std::string("vector r = ") + c.call), 0) << c.call;
        const std::vector<double> r = values("R");
        ASSERT_EQ(int(r.size()), c.length) << c.call;
        for (double x : r)
            EXPECT_TRUE(x >= 1 && x <= 10 && x == std::floor(x)) << c.call << " " << x;
    }
    EXPECT_TRUE(fails("vector r = @resample(v,-10)", "No rows to draw")) << out_.str();
}

TEST_F(MatrixResamplingTest, BlocksAreConsecutiveRunsFromAllowedStarts) {
    std::vector<bool> startSeen(10, false);
    for (int repeat = 0; repeat < 40; ++repeat) {
        ASSERT_EQ(run("vector r = @resample(v,0,4)"), 0);
        const std::vector<double> r = values("R");
        ASSERT_EQ(r.size(), 10u);
        for (std::size_t b = 0; b < r.size(); b += 4) {
            EXPECT_LE(r[b], 7) << "a block starts at row 7 at the latest";
            startSeen[std::size_t(r[b] - 1)] = true;
            for (std::size_t i = b + 1; i < std::min(b + 4, r.size()); ++i)
                EXPECT_EQ(r[i], r[i - 1] + 1);
        }
    }
    EXPECT_TRUE(startSeen[0] && startSeen[6]);
    EXPECT_TRUE(fails("vector r = @resample(v,0,11)", "Block size exceeds rows to draw"));
}

TEST_F(MatrixResamplingTest, WeightsChooseTheStartsAndAreChecked) {
    ASSERT_EQ(run("vector(10) w = 0"), 0);
    ASSERT_EQ(run("w(3) = 1"), 0);
    ASSERT_EQ(run("vector r = @resample(v,0,1,w)"), 0);
    for (double x : values("R"))
        EXPECT_EQ(x, 3);
    struct Case {
        const char* setup;
        const char* message;
    };
    const Case cases[] = {
        {"w(3) = 0", "Weights cannot be all zero."},
        {"w(2) = -1", "Weights must be non-missing and non-negative."},
        {"w(2) = na", "Weights must be non-missing and non-negative."},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run("vector(10) w = 0"), 0);
        ASSERT_EQ(run(c.setup), 0);
        EXPECT_TRUE(fails("vector r = @resample(v,0,1,w)", c.message)) << c.setup << out_.str();
    }
    ASSERT_EQ(run("vector(9) w9 = 1"), 0);
    EXPECT_TRUE(fails("vector r = @resample(v,0,1,w9)",
                      "Weighting vector must have the same number of rows as the input matrix"));
    EXPECT_TRUE(fails("vector r = @resample(v,0,1,m)", "Fourth argument for weights must be a vector"));
    ASSERT_EQ(run("scalar sc = 1"), 0);
    // A scalar has no rows: with no extra rows there is nothing to draw.
    EXPECT_TRUE(fails("vector r = @resample(sc)", "No rows to draw"));
    EXPECT_TRUE(fails("vector r = @resample(sc,5)", "First argument must be a matrix, vector, or coef"));
    EXPECT_TRUE(fails("vector r = @permute(sc)", "Input argument must be a matrix, vector, or coef"));
}

TEST_F(MatrixResamplingTest, PermutationsUseEveryRowOnceAndKeepRowsWhole) {
    for (const char* word : {"@permute", "@shuffle"}) {
        ASSERT_EQ(run(std::string("matrix p = ") + word + "(m)"), 0) << word;
        auto* p = dynamic_cast<Matrix*>(currentWorkfile()->findObject("P", 0, false));
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->rowCount(), 10);
        ASSERT_EQ(p->columnCount(), 3);
        std::vector<int> used(10, 0);
        for (int i = 0; i < 10; ++i) {
            const double first = p->cells()[i];
            const int row = static_cast<int>(first / 10) - 1;
            ASSERT_TRUE(row >= 0 && row < 10);
            ++used[std::size_t(row)];
            EXPECT_EQ(p->cells()[10 + i], first + 1);
            EXPECT_EQ(p->cells()[20 + i], first + 2);
        }
        EXPECT_EQ(std::count(used.begin(), used.end(), 1), 10) << word;
    }
    EXPECT_TRUE(fails("matrix p = @permute(m,1)", std::string(errorTableText(err::TooManyArguments))));
    // A coefficient vector comes back as a vector.
    ASSERT_EQ(run("coef(4) cc = 1"), 0);
    ASSERT_EQ(run("vector pc = @permute(cc)"), 0);
    EXPECT_EQ(currentWorkfile()->findObject("PC", 0, false)->typeCode(), TypeVector);
}

TEST_F(MatrixResamplingTest, TheSeedRepeatsTheDraws) {
    ASSERT_EQ(run("rndseed 7"), 0);
    ASSERT_EQ(run("vector a = @resample(v,20,2)"), 0);
    ASSERT_EQ(run("vector pa = @permute(v)"), 0);
    ASSERT_EQ(run("rndseed 7"), 0);
    ASSERT_EQ(run("vector b = @resample(v,20,2)"), 0);
    ASSERT_EQ(run("vector pb = @permute(v)"), 0);
    EXPECT_EQ(values("A"), values("B"));
    EXPECT_EQ(values("PA"), values("PB"));
}

// The row kernels over 4,000,000 rows (AddressSanitizer in the Debug
// build): blocks cut at the end, weights over every start, and a
// permutation that keeps the multiset.
TEST(ResamplingKernels, WorkfileLimit) {
    const int n = 4000000;
    Vector source(n), weights(n), result(n + 5);
    for (int i = 0; i < n; ++i) {
        source.elements()[i] = i;
        weights.elements()[i] = i % 2;
    }
    resampleRows(source, result, 5, 7, &weights);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    for (int r = 0; r + 7 <= n + 5; r += 7)
        ASSERT_EQ(int(result.elements()[r]) % 2, 1) << "a start of weight 0 was drawn at " << r;
    Vector shuffled(n);
    permuteRows(source, shuffled);
    std::vector<char> seen(std::size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        const double x = shuffled.elements()[i];
        ASSERT_TRUE(x >= 0 && x < n);
        ASSERT_EQ(seen[std::size_t(x)]++, 0) << "row " << x << " twice";
    }
}

} // namespace
