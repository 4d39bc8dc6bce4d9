// estimation_options_test.cpp - the estimation options record: reading option texts, the
// equation letters by method family, starting values, and writing the record back.
#include "core/pending_error.h"
#include "core/settings.h"
#include "estimation/equation.h"
#include "estimation/estimation_options.h"
#include "estimation/method_codes.h"
#include "numeric/maximizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EstimationOptions : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        saved_ = quarixIni;
        settings_.maxIterations = 100;
        settings_.convergence = 0.0001;
        settings_.estimationOptions = 0; // accuracy, analytic, settings not shown
        quarixIni = &settings_;
    }
    void TearDown() override {
        quarixIni = saved_;
        iterationLimit = 500;
        convergenceCriterion = 0.0001;
        clearError();
    }
    static void fill(vstring* options, const std::vector<const char*>& words) {
        for (std::size_t i = 0; i < words.size(); ++i)
            options[i] = words[i];
    }
    static std::vector<std::string> written(const vstring* options, int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i)
            out.emplace_back(options[i].text());
        return out;
    }

    TQuarixIni settings_;
    TQuarixIni* saved_ = nullptr;
};

TEST_F(EstimationOptions, CommonOptionsReadAndWrittenBack) {
    vstring options[EquationOptionCount];
    fill(options, {"M=50", "C=1E-5", "DERIV=FN"});
    EqOpTransfer record;
    record.parseOptions(options);
    ASSERT_FALSE(errorPending());
    EXPECT_STREQ(record.maxIterationsText, "50");
    EXPECT_EQ(iterationLimit, 50);
    EXPECT_DOUBLE_EQ(convergenceCriterion, 1e-5);
    EXPECT_EQ(record.favourSpeed, 1);
    EXPECT_EQ(record.favourAccuracy, 0);
    EXPECT_EQ(record.numericDerivatives, 1);
    vstring out[EquationOptionCount];
    const int next = record.writeOptions(out, 0);
    ASSERT_EQ(next, 3);
    EXPECT_EQ(
        written(out, 3),
        (std::vector<std::string>{"M=50", "C=" + std::string(record.convergenceText), "DERIV=FN"}));
    EXPECT_DOUBLE_EQ(std::stod(record.convergenceText), 1e-5);

    // Without options the defaults, and nothing to write back.
    EqOpTransfer plain;
    plain.parseOptions(nullptr);
    EXPECT_EQ(iterationLimit, 100);
    vstring none[EquationOptionCount];
    EXPECT_EQ(plain.writeOptions(none, 0), 0);
}

TEST_F(EstimationOptions, ConvergenceWrittenOnlyOutsideItsTolerance) {
    struct Case {
        const char* text;
        bool written;
    } cases[] = {{"0.00010001", false}, {"0.000101", true}, {"0.0001", false}};
    for (const Case& c : cases) {
        EqOpTransfer record;
        record.parseOptions(nullptr);
        std::snprintf(record.convergenceText, sizeof record.convergenceText, "%s", c.text);
        vstring out[EquationOptionCount];
        EXPECT_EQ(record.writeOptions(out, 0), c.written ? 1 : 0) << c.text;
    }
}

TEST_F(EstimationOptions, StartingValuesInSinglePrecision) {
    struct Case {
        const char* value;
        int choice;
    } cases[] = {{"0.9", 1}, {"0.7", 2}, {"0.4", 2}, {"0.1", 3}, {"1", 0},
                 {"2", 0},   {"-1", 0},  {"NA", 0},  {"0", 4},   {"0.95", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(startValueChoice(vstring(c.value)), c.choice) << c.value;
}

TEST_F(EstimationOptions, EquationLettersByFamily) {
    struct Case {
        int method;
        std::vector<const char*> options;
        std::vector<std::string> written;
    } cases[] = {
        {MethodCode::LeastSquares, {"S=0.9"}, {"S=0.8"}},
        {MethodCode::LeastSquares, {"S"}, {"S"}},
        {MethodCode::LeastSquares, {"SHOWOPTS"}, {}},
        {MethodCode::LeastSquares, {"H", "W=ww"}, {"H", "W=WW"}},
        {MethodCode::LeastSquares, {"N"}, {"N"}},
        // N changes nothing for GMM; G acts only for count models; R only
        // for families 12 to 15.
        {MethodCode::Gmm, {"N"}, {}},
        {MethodCode::LeastSquares, {"G", "R"}, {}},
        {MethodCode::CountPoisson, {"G"}, {"G"}},
        {MethodCode::Probit, {"R"}, {"R"}},
        {MethodCode::LeastSquares, {"B"}, {"B"}},
        // Z is written back for LS, TSLS and ARCH only.
        {MethodCode::LeastSquares, {"Z"}, {"Z"}},
        {MethodCode::Probit, {"Z"}, {}},
        // Any option without a value that begins with H acts as H.
        {MethodCode::LeastSquares, {"HAC"}, {"H"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[0]);
        Equation eq;
        eq.methodCode = c.method;
        eq.familyCode = methodFamily(c.method);
        fill(eq.options, c.options);
        EqOpTransfer record(&eq);
        ASSERT_FALSE(errorPending());
        vstring out[EquationOptionCount];
        const int next = record.writeEquationOptions(out, 0);
        EXPECT_EQ(written(out, next), c.written);
        eq.clearAll();
    }
    // SHOWOPTS shows the settings and chooses no starting values.
    Equation eq;
    eq.options[0] = "SHOWOPTS";
    EqOpTransfer shown(&eq);
    EXPECT_EQ(shown.showSettings, 1);
    EXPECT_EQ(shown.startValues, 0);
    vstring out[EquationOptionCount];
    EXPECT_EQ(written(out, shown.writeOptions(out, 0)), std::vector<std::string>{"+SHOWOPTS"});
}

} // namespace
