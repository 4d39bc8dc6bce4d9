// unit_root_test.cpp - the unit root tests: p-values and critical values of "urctab.bin", the
// option words, the lag search, the kernels and the statistics against statsmodels.
//
// The statsmodels values come from unit_root_reference.py (beside this
// file) on y(t) = y(t-1) + e(t), e(t) = sin(1.7 t) + cos(0.3 t^2), y(1) =
// e(1), t = 1 .. 100. The p-value check values are those of the
// coefficient tables' README; the others are worked by hand below from the
// same coefficients.
#include "app/urctab/published_blocks.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "stats/unit_root_table.h"
#include "stats/unitroot.h"
#include "table/table.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "undated_series_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A folder holding a "urctab.bin" of the given bytes, made the program
// folder while it lives.
class TableFolder {
  public:
    explicit TableFolder(const std::string& bytes, bool write = true) {
        dir_ = std::filesystem::temp_directory_path() /
               ("urctab_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        std::filesystem::create_directories(dir_);
        if (write) {
            std::ofstream out(dir_ / "urctab.bin", std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        saved_ = programFolder;
        programFolder = dir_.string();
    }
    ~TableFolder() {
        programFolder = saved_;
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

  private:
    static inline int counter_ = 0;
    std::filesystem::path dir_;
    std::string saved_;
};

std::string publishedFile() {
    return encodeUnitRootTable(publishedUnitRootBlocks());
}

double ask(double arg, int nobs, int niv, int exog, bool tType, bool pValue, int* warning = nullptr) {
    UnitRootPValueRequest r;
    r.argument = arg;
    r.nobs = nobs;
    r.niv = niv;
    r.exogenous = exog;
    r.tType = tType ? 1 : 0;
    r.pValue = pValue ? 1 : 0;
    r.warning = warning;
    return unitRootPValue(r);
}

} // namespace

TEST(UnitRootTableTest, FileIsSmallDocumentedAndChecked) {
    const std::string bytes = publishedFile();
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(UnitRootTableFileSize));
    EXPECT_EQ(UnitRootTableFileSize, 20768);
    EXPECT_EQ(bytes.substr(0, 8), "QXURCTAB");
    UnitRootBlock b;
    EXPECT_TRUE(decodeUnitRootBlock(bytes, unitRootBlockIndex(1, 1, 2), b));
    EXPECT_EQ(b.niv, 1);
    EXPECT_EQ(b.itv, 2);
    EXPECT_EQ(b.flags, UnitRootBlockHasPValues | UnitRootBlockHasCriticalValues);
    // A changed byte fails the checksum; a short or long file its size.
    std::string damaged = bytes;
    damaged[1000] ^= 1;
    EXPECT_FALSE(decodeUnitRootBlock(damaged, 0, b));
    EXPECT_FALSE(decodeUnitRootBlock(bytes.substr(0, bytes.size() - 1), 0, b));
    EXPECT_FALSE(decodeUnitRootBlock(bytes + "x", 0, b));
    EXPECT_FALSE(decodeUnitRootBlock("", 0, b));
}

TEST(UnitRootTableTest, CheckValuesOfThePublishedSurfaces) {
    TableFolder folder(publishedFile());
    clearError();
    // The README's check values.
    EXPECT_NEAR(ask(-2.5, 100, 1, 1, true, true), 0.1154743248, 1e-10);
    EXPECT_NEAR(ask(-3.5, 100, 2, 2, true, true), 0.0992979829, 1e-10);
    EXPECT_NEAR(ask(0.05, 100, 1, 1, true, false), -2.890906440, 1e-9);
    // By hand: tau = -1.0 with a constant lies above tau* = -1.61, the
    // large-p row 1.7339 + 0.93202 tau - 0.12745 tau^2 - 0.010368 tau^3.
    EXPECT_NEAR(ask(-1.0, 50, 1, 1, true, true),
                normalCdf(1.7339 - 0.93202 - 0.12745 + 0.010368), 1e-10);
    // No constant, 1% at T = 20: -2.56574 - 2.2358/20 - 3.627/400.
    EXPECT_NEAR(ask(0.01, 20, 1, 0, true, false), -2.56574 - 2.2358 / 20 - 3.627 / 400, 1e-10);
    // Trend, three series, 10% at T = 50: -3.83511 - 9.0723/50 - 8.504/2500 + 35.403/125000.
    EXPECT_NEAR(ask(0.10, 50, 3, 2, true, false),
                -3.83511 - 9.0723 / 50 - 8.504 / 2500 + 35.403 / 125000, 1e-10);
    // z with a constant below z* = -8.9: the log form.
    const double l = std::log(10.0);
    EXPECT_NEAR(ask(-10.0, 100, 1, 1, false, true),
                normalCdf(2.2142 - 1.7863 * l + 0.32828 * l * l - 0.07727 * l * l * l), 1e-10);
    // z above z*: the quartic in z (no constant, z = -2 > -2.9).
    EXPECT_NEAR(ask(-2.0, 100, 1, 0, false, true),
                normalCdf(0.4927 - 0.6906 * 2 + 0.132331 * 4 - 0.012099 * 8), 1e-10);
    // Outside the bounds: 0 and 1, never an extrapolation.
    EXPECT_EQ(ask(-20.0, 100, 1, 1, true, true), 0.0);
    EXPECT_EQ(ask(2.8, 100, 1, 1, true, true), 1.0);
    EXPECT_FALSE(errorPending());
}

TEST(UnitRootTableTest, RequestsTheSurfacesDoNotCoverGiveNA) {
    TableFolder folder(publishedFile());
    clearError();
    EXPECT_TRUE(isNA(ask(-3.0, 100, 7, 1, true, true)));   // p-values for 1 to 6 series
    EXPECT_TRUE(isNA(ask(0.05, 100, 2, 0, true, false)));  // no constant: one series only
    EXPECT_TRUE(isNA(ask(0.05, 100, 1, 1, false, false))); // no critical values of z
    EXPECT_TRUE(isNA(ask(-10.0, 100, 2, 1, false, true))); // the inconsistent z rows
    EXPECT_TRUE(isNA(ask(0.025, 100, 1, 1, true, false))); // a size not tabulated
    EXPECT_FALSE(errorPending());
    // Outside the block ranges: 500 "input error!".
    EXPECT_TRUE(isNA(ask(-3.0, 100, 13, 1, true, true)));
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    EXPECT_NE(std::string(errorMessageText().text()).find("input error!"), std::string::npos);
    clearError();
    EXPECT_TRUE(isNA(ask(-3.0, 100, 1, 4, true, true)));
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
}

TEST(UnitRootTableTest, MissingShortOrDamagedFileIsError46WithItsPath) {
    const std::string good = publishedFile();
    const struct {
        const char* what;
        std::string bytes;
        bool write;
    } cases[] = {{"missing", good, false},
                 {"empty", "", true},
                 {"truncated", good.substr(0, good.size() / 2), true},
                 {"one byte short", good.substr(0, good.size() - 1), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TableFolder folder(c.bytes, c.write);
        clearError();
        EXPECT_TRUE(isNA(ask(-2.5, 100, 1, 1, true, true)));
        EXPECT_EQ(pendingErrorCode(), err::UnableToOpenFile);
        EXPECT_EQ(std::string(pendingError.argument1.text()), "");
        EXPECT_EQ(std::string(pendingError.argument2.text()), unitRootTablePath());
        clearError();
    }
}

TEST(UnitRootTableTest, BlockSmallestSampleSetsTheWarning) {
    std::vector<UnitRootBlock> blocks = publishedUnitRootBlocks();
    blocks[unitRootBlockIndex(1, 1, 2)].smallestSample = 25;
    TableFolder folder(encodeUnitRootTable(blocks));
    clearError();
    int warning = 0;
    ask(-2.5, 30, 1, 1, true, true, &warning);
    EXPECT_EQ(warning, 0);
    ask(-2.5, 20, 1, 1, true, true, &warning);
    EXPECT_EQ(warning, 25);
}

TEST(UnitRootCriticalValuesTest, ProgramTables) {
    int warning = 0;
    double out[3];
    const double trend[4][3] = {{-3.77, -3.19, -2.89},
                                {-3.58, -3.03, -2.74},
                                {-3.46, -2.93, -2.64},
                                {-3.48, -2.89, -2.57}};
    interpolateCriticalValues(warning, 150, trend, out);
    EXPECT_NEAR(out[0], -3.52, 1e-12);
    EXPECT_NEAR(out[1], -2.98, 1e-12);
    EXPECT_NEAR(out[2], -2.69, 1e-12);
    EXPECT_EQ(warning, 0);
    ersCriticalValues(warning, 40, 1, out);
    EXPECT_DOUBLE_EQ(out[0], 1.87);
    EXPECT_DOUBLE_EQ(out[2], 3.91);
    EXPECT_EQ(warning, 50);
    warning = 0;
    ersCriticalValues(warning, 500, 1, out);
    EXPECT_DOUBLE_EQ(out[0], 1.99);
    EXPECT_DOUBLE_EQ(out[1], 3.26);
    EXPECT_EQ(warning, 0);
}

TEST(UnitRootKernelTest, WeightsAndNeweyWestParameter) {
    // Bartlett b = 4: lags 1..4 with 4/5 .. 1/5; b = 4.7: 1 - j/5.7.
    for (int j = 1; j <= 4; ++j) {
        EXPECT_NEAR(kernelWeight(2, j / 5.0), (5.0 - j) / 5.0, 1e-15);
        EXPECT_NEAR(kernelWeight(2, j / 5.7), 1 - j / 5.7, 1e-15);
    }
    EXPECT_EQ(NeweyWestLagSelectionParameter(100, 2), 4);
    EXPECT_EQ(NeweyWestLagSelectionParameter(100, 3), 4);
    EXPECT_EQ(NeweyWestLagSelectionParameter(100, 4), 4);
    EXPECT_EQ(NeweyWestLagSelectionParameter(1000, 2), 6);
    EXPECT_EQ(NeweyWestLagSelectionParameter(1000, 3), 5);
    EXPECT_EQ(NeweyWestLagSelectionParameter(1000, 4), 4);
    clearError();
    NeweyWestLagSelectionParameter(100, 0);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
}

// ---------------------------------------------------------------------------
// Tests on a workfile

class UnitRootOnSeriesTest : public UndatedSeriesTest {
  protected:
    void SetUp() override {
        folder_ = std::make_unique<TableFolder>(publishedFile());
        std::vector<double> y(100);
        double level = 0;
        for (int t = 1; t <= 100; ++t) {
            level += std::sin(1.7 * t) + std::cos(0.3 * t * t);
            y[t - 1] = level;
        }
        x_ = workfileWith(y);
        clearError();
    }
    void TearDown() override {
        UndatedSeriesTest::TearDown();
        folder_.reset();
    }
    // Parses the options (upper case, as the dispatcher passes them) into
    // the test; the parser's result.
    int parse(UnitRootTest& test, std::vector<const char*> words) {
        vstring options[CommandOptionCount];
        for (std::size_t i = 0; i < words.size(); ++i)
            options[i] = vstring(words[i]);
        return test.parseOptions(options);
    }
    std::unique_ptr<TableFolder> folder_;
    series* x_ = nullptr;
};

TEST_F(UnitRootOnSeriesTest, OptionsOneRowPerCase) {
    struct Case {
        std::vector<const char*> words;
        int code;      // the error, 0 for none
        int testType, lag;
        double bandwidth;
        int spectral;
    };
    const Case cases[] = {
        {{"KPSS", "NONE"}, err::OnlyConstantOrTrend, 0, 0, 0, 0},
        {{"4"}, 0, 1, 4, -1, 2},
        {{"PP", "4"}, 0, 2, -1, 4, 2},
        {{"LAG=2", "5"}, 0, 1, 2, -1, 2},
        {{"MINLAG=2"}, err::InvalidLagRange, 0, 0, 0, 0},
        {{"PP", "HAC=AR"}, 0, 2, -1, -1, 6},
        {{"PP", "HAC=ARDT"}, 0, 2, -1, -1, 5},
        {{"PP", "HAC=AR", "B=-2"}, err::HacArWithLagOption, 0, 0, 0, 0},
        {{"I1=13"}, err::InvalidI1SeriesCount, 0, 0, 0, 0},
        {{"FOO"}, err::UnrecognizedOption, 0, 0, 0, 0},
        {{"DIF=3"}, err::InvalidDifferenceOrder, 0, 0, 0, 0},
        // A lag is a whole number 0 or more: no silent automatic choice for
        // a negative one, no truncation of a fraction.
        {{"LAG=0"}, 0, 1, 0, -1, 2},
        {{"LAG=-1"}, err::IllegalLagSpecificationNamed, 0, 0, 0, 0},
        {{"LAG=1.5"}, err::IllegalLagSpecificationNamed, 0, 0, 0, 0},
        {{"1.5"}, err::IllegalLagSpecificationNamed, 0, 0, 0, 0},
        {{"MAXLAG=2.5"}, err::IllegalLagSpecificationNamed, 0, 0, 0, 0},
        {{"MINLAG=-2"}, err::IllegalLagSpecificationNamed, 0, 0, 0, 0},
        {{"PP", "1.5"}, 0, 2, -1, 1.5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        clearError();
        UnitRootTest test(*x_, *wf_->currentSample());
        const int result = parse(test, c.words);
        EXPECT_EQ(pendingErrorCode(), c.code);
        if (c.code != 0) {
            EXPECT_EQ(result, -1);
            continue;
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(test.testType, c.testType);
        EXPECT_EQ(test.lag, c.lag);
        EXPECT_EQ(test.bandwidth, c.bandwidth);
        EXPECT_EQ(test.spectralMethod, c.spectral);
    }
    clearError();
    UnitRootTest kpss(*x_, *wf_->currentSample());
    parse(kpss, {"KPSS", "NONE"});
    EXPECT_NE(std::string(errorMessageText().text()).find("supported for KPSS test."), std::string::npos);
    clearError();
    UnitRootTest foo(*x_, *wf_->currentSample());
    parse(foo, {"FOO"});
    EXPECT_EQ(std::string(errorMessageText().text()), "FOO is an unrecognized option for UROOT");
    clearError();
    UnitRootTest i1(*x_, *wf_->currentSample());
    EXPECT_EQ(parse(i1, {"PP", "I1=2"}), 0);
    EXPECT_EQ(i1.integratedCount, 1);
    UnitRootTest i2(*x_, *wf_->currentSample());
    EXPECT_EQ(parse(i2, {"I1=2"}), 0);
    EXPECT_EQ(i2.integratedCount, 2);
}

TEST_F(UnitRootOnSeriesTest, DefaultMaximumLagFollowsTheSampleSize) {
    // 12 (T/100)^(1/4): 12 at 100; 14 at 200 and 8 at 20 (by hand).
    EXPECT_EQ(static_cast<int>(12.0 * std::pow(200 / 100.0, 0.25)), 14);
    EXPECT_EQ(static_cast<int>(12.0 * std::pow(20 / 100.0, 0.25)), 8);
    UnitRootTest test(*x_, *wf_->currentSample());
    ASSERT_EQ(parse(test, {"ADF"}), 0);
    const int chosen = test.selectLag(1, false, unitroot::DickeyFullerKind);
    EXPECT_EQ(test.maxLag, 12);
    EXPECT_EQ(chosen, 5);
}

TEST_F(UnitRootOnSeriesTest, AdfAndKpssEqualStatsmodels) {
    struct Adf {
        std::vector<const char*> words;
        double tau, p;
        int lag;
    };
    const Adf adf[] = {
        {{"4", "C"}, -2.6824265872384423, 0.07712891603165048, 4},
        {{"MAXLAG=12", "C"}, -2.2399088576097497, 0.1920808775924105, 5},
        {{"MAXLAG=12", "C", "INFO=AIC"}, -2.295037388669327, 0.17357350825568713, 11},
        {{"4", "TREND"}, -2.637651161328193, 0.26286973374589784, 4},
        {{"MAXLAG=12", "TREND"}, -2.1821294846488515, 0.49991296436037824, 5},
        {{"4", "NONE"}, -0.5019838514818944, 0.4953084267890455, 4},
        {{"MAXLAG=12", "NONE"}, -0.0855965002704772, 0.6550846925699807, 5},
        {{"MAXLAG=12", "NONE", "INFO=AIC"}, -0.06260869540268854, 0.6630650319609606, 7},
    };
    for (const Adf& c : adf) {
        SCOPED_TRACE(std::string(c.words[0]) + " " + c.words[1]);
        clearError();
        UnitRootTest test(*x_, *wf_->currentSample());
        ASSERT_EQ(parse(test, c.words), 0) << pendingErrorCode();
        std::unique_ptr<Table> table(test.run());
        ASSERT_NE(table, nullptr) << pendingErrorCode();
        EXPECT_EQ(test.lag, c.lag);
        EXPECT_NEAR(test.statistic, c.tau, 1e-9);
        EXPECT_NEAR(test.pValue, c.p, 1e-9);
        EXPECT_EQ(test.observations, 100 - c.lag - 1);
    }
    struct Kpss {
        const char* exog;
        const char* bandwidth;
        double stat;
    };
    const Kpss kpss[] = {{"C", "B=0", 1.3428354396437183},  {"C", "B=4", 0.32021073392013444},
                         {"C", "B=7", 0.22188523286093437}, {"T", "B=0", 1.194170817509735},
                         {"T", "B=4", 0.2826559356363827},  {"T", "B=7", 0.19387089398291318}};
    for (const Kpss& c : kpss) {
        SCOPED_TRACE(std::string(c.exog) + " " + c.bandwidth);
        clearError();
        UnitRootTest test(*x_, *wf_->currentSample());
        ASSERT_EQ(parse(test, {"KPSS", c.exog, c.bandwidth}), 0) << pendingErrorCode();
        std::unique_ptr<Table> table(test.run());
        ASSERT_NE(table, nullptr) << pendingErrorCode();
        EXPECT_NEAR(test.statistic, c.stat, 1e-9);
    }
}

TEST_F(UnitRootOnSeriesTest, PhillipsPerronWithBandwidthZeroIsTheDickeyFullerRegression) {
    UnitRootTest pp(*x_, *wf_->currentSample());
    ASSERT_EQ(parse(pp, {"PP", "B=0"}), 0);
    std::unique_ptr<Table> t1(pp.run());
    ASSERT_NE(t1, nullptr) << pendingErrorCode();
    UnitRootTest adf(*x_, *wf_->currentSample());
    ASSERT_EQ(parse(adf, {"0"}), 0);
    std::unique_ptr<Table> t2(adf.run());
    ASSERT_NE(t2, nullptr);
    EXPECT_NEAR(pp.statistic, adf.statistic, 1e-10);
    EXPECT_NEAR(pp.statistic2, adf.statistic2, 1e-9);
    EXPECT_NEAR(pp.longRunVariance, pp.residualVariance, 1e-14);
}

TEST_F(UnitRootOnSeriesTest, WithoutTheTableFileOnlyTheSurfaceTestsFail) {
    folder_ = std::make_unique<TableFolder>("", false);
    const struct {
        std::vector<const char*> words;
        int code;
    } cases[] = {{{"ADF", "4"}, err::UnableToOpenFile},   {{"PP"}, err::UnableToOpenFile},
                 {{"DFGLS", "2"}, err::UnableToOpenFile}, {{"KPSS"}, 0},
                 {{"ERS"}, 0},                             {{"NP"}, 0},
                 {{"DFGLS", "2", "TREND"}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0]);
        clearError();
        UnitRootTest test(*x_, *wf_->currentSample());
        ASSERT_EQ(parse(test, c.words), 0);
        std::unique_ptr<Table> table(test.run());
        EXPECT_EQ(pendingErrorCode(), c.code);
        EXPECT_EQ(table == nullptr, c.code != 0);
    }
    clearError();
}

TEST_F(UnitRootOnSeriesTest, ConstantSeriesIsInsufficientVariationNotSilence) {
    for (int t = 0; t < 100; ++t)
        x_->values()[t] = 3.0;
    for (const char* word : {"ADF", "PP", "DFGLS"}) {
        SCOPED_TRACE(word);
        clearError();
        UnitRootTest test(*x_, *wf_->currentSample());
        ASSERT_EQ(parse(test, {word, "1"}), 0);
        std::unique_ptr<Table> table(test.run());
        EXPECT_EQ(table, nullptr);
        EXPECT_NE(pendingErrorCode(), 0);
    }
    clearError();
}

TEST_F(UnitRootOnSeriesTest, DfglsLeavesTheDetrendedSeriesInResid) {
    wf_->currentSample()->setRange(10, 99);
    wf_->currentSample()->setFlagsFromRange();
    wf_->currentSample()->recount();
    UnitRootTest test(*x_, *wf_->currentSample());
    ASSERT_EQ(parse(test, {"DFGLS", "2"}), 0);
    std::unique_ptr<Table> table(test.run());
    ASSERT_NE(table, nullptr) << pendingErrorCode();
    auto* resid = dynamic_cast<series*>(wf_->findObject("RESID", 0, false));
    ASSERT_NE(resid, nullptr);
    EXPECT_TRUE(isNA(resid->values()[9]));
    EXPECT_FALSE(isNA(resid->values()[10]));
    EXPECT_FALSE(isNA(resid->values()[99]));
    // The working series is gone again.
    EXPECT_EQ(wf_->findObject("GLSRESID", 0, false), nullptr);
}

TEST_F(UnitRootOnSeriesTest, SaveWritesASevenRowMatrix) {
    auto* m = new Matrix(vstring("M"), 3, 3, 1, 1);
    ASSERT_FALSE(errorPending());
    UnitRootTest test(*x_, *wf_->currentSample());
    ASSERT_EQ(parse(test, {"4", "SAVE=m"}), 0);
    std::unique_ptr<Table> table(test.run());
    ASSERT_NE(table, nullptr) << pendingErrorCode();
    EXPECT_EQ(m->rowCount(), 7);
    EXPECT_EQ(m->columnCount(), 1);
    EXPECT_EQ(*m->cellAddress(0, 0), 95);
    EXPECT_EQ(*m->cellAddress(0, 1), 4);
    EXPECT_NEAR(*m->cellAddress(0, 2), -2.6824265872384423, 1e-9);
    clearError();
    UnitRootTest bad(*x_, *wf_->currentSample());
    EXPECT_EQ(parse(bad, {"SAVE=X"}), -1);
    EXPECT_EQ(pendingErrorCode(), err::ExistsWithDifferentType);
    clearError();
}

TEST(UnitRootDialogRecordTest, DefaultsFollowTheSeriesAndSample) {
    UnitRootDialogRecord r;
    ASSERT_TRUE(unitRootDialogDefaults(r, "X", 80));
    EXPECT_STREQ(r.userLag, "2");
    EXPECT_STREQ(r.maxLags, "11");
    ASSERT_TRUE(unitRootDialogDefaults(r, "Y", 150));
    EXPECT_STREQ(r.userLag, "4");
    EXPECT_STREQ(r.maxLags, "13");
    EXPECT_STREQ(r.userBandwidth, "4");
    // The same series over another sample: only the maximum lags change.
    std::snprintf(r.userLag, sizeof r.userLag, "7");
    ASSERT_TRUE(unitRootDialogDefaults(r, "Y", 20));
    EXPECT_STREQ(r.userLag, "7");
    EXPECT_STREQ(r.maxLags, "8");
    clearError();
    EXPECT_FALSE(unitRootDialogDefaults(r, "Y", 0));
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);
    clearError();
}

// The building blocks over the workfile's limit of observations (run under
// the sanitizers in the Debug build): the lag search's cross products and
// residual passes, the kernel sums and the test equation.
TEST(UnitRootLargeTest, FourMillionObservations) {
    constexpr int N = 4000000;
    TableFolder folder(publishedFile());
    clearError();
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    ASSERT_EQ(wf->create(FreqUndated, vstring("1"), vstring(std::to_string(N).c_str())), 1);
    auto* x = new series(vstring("X"), 1, 1);
    // A random walk whose steps follow an AR(1) with coefficient 0.5
    // (steps from a fixed linear congruential generator).
    std::uint64_t state = 12345;
    double level = 0, step = 0;
    for (int t = 0; t < N; ++t) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
        step = 0.5 * step + u;
        level += step;
        x->values()[t] = level;
    }
    vstring options[CommandOptionCount];
    options[0] = vstring("MAXLAG=3");
    UnitRootTest adf(*x, *wf->currentSample());
    ASSERT_EQ(adf.parseOptions(options), 0);
    std::unique_ptr<Table> t1(adf.run());
    ASSERT_NE(t1, nullptr) << pendingErrorCode();
    EXPECT_EQ(adf.lag, 1);
    EXPECT_EQ(adf.observations, N - 2);
    EXPECT_GT(adf.statistic, -5);
    EXPECT_LT(adf.statistic, 2);
    options[0] = vstring("KPSS");
    options[1] = vstring("B=3");
    UnitRootTest kpss(*x, *wf->currentSample());
    ASSERT_EQ(kpss.parseOptions(options), 0);
    std::unique_ptr<Table> t2(kpss.run());
    ASSERT_NE(t2, nullptr) << pendingErrorCode();
    // The level of a random walk is far from stationary.
    EXPECT_GT(kpss.statistic, 0.739);
    WorkfileList::forget(wf);
    delete wf;
    setCurrentWorkfile(nullptr);
    clearError();
}

TEST_F(UnitRootOnSeriesTest, DialogAnswerIsCheckedBeforeTheTestRuns) {
    UnitRootDialogRecord r;
    r.lagAutomatic = 0;
    r.lagUser = 1;
    std::snprintf(r.userLag, sizeof r.userLag, "-2");
    UnitRootTest test(*x_, *wf_->currentSample());
    vstring bad;
    EXPECT_FALSE(unitRootOptionsFromDialog(test, r, &bad));
    EXPECT_EQ(std::string(bad.text()), "User specified lag");
    // A field filled to its last byte without a terminator is read within
    // its 8 bytes, never past them.
    std::memset(r.userLag, '9', sizeof r.userLag);
    EXPECT_TRUE(unitRootOptionsFromDialog(test, r, &bad));
    EXPECT_EQ(test.lag, 9999999);
    // The transfer: DF-GLS (selection 1) with a trend and a fixed lag 3.
    std::snprintf(r.userLag, sizeof r.userLag, "3");
    r.testType = 1;
    r.intercept = 0;
    r.trendAndIntercept = 1;
    ASSERT_TRUE(unitRootOptionsFromDialog(test, r, &bad));
    EXPECT_EQ(test.testType, unitroot::DFGLS);
    EXPECT_EQ(test.exogenous, 2);
    EXPECT_EQ(test.lag, 3);
    EXPECT_EQ(test.infoCriterion, 0);
    // PP with the default spectral method and Andrews: Bartlett, method 1.
    r.testType = 2;
    r.truncationBandwidthRule = 1;
    ASSERT_TRUE(unitRootOptionsFromDialog(test, r, &bad));
    EXPECT_EQ(test.spectralMethod, 2);
    EXPECT_EQ(test.bandwidthMethod, 1);
    // Ng-Perron's default is the GLS-detrended autoregression.
    r.testType = 5;
    ASSERT_TRUE(unitRootOptionsFromDialog(test, r, &bad));
    EXPECT_EQ(test.spectralMethod, 7);
    EXPECT_EQ(test.bandwidthMethod, 4);
}
