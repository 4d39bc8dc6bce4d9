// sample_adjust_test.cpp - narrowing a sample for estimation: NA exclusion, lag trimming,
// contiguity, forecasts and the output header lines.
//
// The cases run in a quarterly workfile 1990:1 to 2000:4 (44 observations;
// 1995:1 is observation 20). The variables are plain columns of 44 values
// read at an offset, as a series member of a list is read at its lag.
#include "core/sample.h"

#include "core/engine_services.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "ui/headless_ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

class TestSeries : public nobject {
  public:
    explicit TestSeries(int n) { allocData(8LL * n); }
    int typeCode() const override { return TypeSeries; }
};

constexpr int N = 44;

SampleDataMember memberOf(const std::vector<double>& column, int offset) {
    SampleDataMember m;
    m.data = column.data();
    m.dataShift = offset;
    m.length = static_cast<int>(column.size());
    m.offset = offset;
    m.source = column.data();
    return m;
}

class SampleAdjustTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        seriesServices().makeSeries = [](int n, double) -> nobject* { return new TestSeries(n); };
        wf_ = makeNewWorkfile(FreqQuarterly, "1990:1", "2000:4", "");
        ASSERT_NE(wf_, nullptr);
        y_.assign(N, 1.0);
        x_.assign(N, 2.0);
    }
    void TearDown() override {
        delete wf_;
        seriesServices() = {};
        ui::install(nullptr);
        clearError();
    }
    std::unique_ptr<sample> over(const char* text) {
        auto s = std::make_unique<sample>(N, wf_->dateBase());
        EXPECT_EQ(s->setFromText(text, 0), 1) << text;
        return s;
    }
    static std::vector<std::string> header(sample& s) {
        vstring lines[3];
        s.makeOutputHeader(lines);
        std::vector<std::string> out;
        for (const vstring& line : lines)
            if (!line.empty()) out.emplace_back(line.text());
        return out;
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    workfile* wf_ = nullptr;
    std::vector<double> y_, x_;
};

// excludeNA over one or two members, then the header lines the narrowed
// sample writes.
TEST_F(SampleAdjustTest, ExcludeNAAndTheHeaderLines) {
    struct Case {
        const char* what;
        std::vector<int> yNA; // observations where Y is NA
        int yLag, xLag;       // xLag 99: no X member
        int extraLags;
        int removed, first, last, included;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a lag and a lead drop one observation at each end",
         {},
         -1,
         1,
         0,
         2,
         1,
         42,
         42,
         {"Sample(adjusted): 1990:2 2000:3",
          "Included observations: 42 after adjusting endpoints"}},
        {"NA inside the sample",
         {22},
         0,
         99,
         0,
         1,
         0,
         43,
         43,
         {"Sample: 1990:1 2000:4", "Included observations: 43", "Excluded observations: 1"}},
        {"NA at the start",
         {0, 1},
         0,
         99,
         0,
         2,
         2,
         43,
         42,
         {"Sample(adjusted): 1990:3 2000:4",
          "Included observations: 42 after adjusting endpoints"}},
        {"extra lags drop the first observations where the data exist",
         {},
         0,
         99,
         2,
         2,
         2,
         43,
         42,
         {"Sample(adjusted): 1990:3 2000:4",
          "Included observations: 42 after adjusting endpoints"}},
        {"an extra lag reaching an NA",
         {10},
         0,
         99,
         1,
         3,
         1,
         43,
         41,
         {"Sample(adjusted): 1990:2 2000:4", "Included observations: 41",
          "Excluded observations: 2 after adjusting endpoints"}},
    };
    for (const Case& c : cases) {
        y_.assign(N, 1.0);
        for (int t : c.yNA)
            y_[static_cast<std::size_t>(t)] = NA;
        SampleDataList list;
        list.members.push_back(memberOf(y_, c.yLag));
        if (c.xLag != 99) list.members.push_back(memberOf(x_, c.xLag));
        auto s = over("1990:1 2000:4");
        EXPECT_EQ(s->excludeNA(list, nullptr, c.extraLags, 0, 9999), c.removed) << c.what;
        EXPECT_EQ(s->first, c.first) << c.what;
        EXPECT_EQ(s->last, c.last) << c.what;
        EXPECT_EQ(s->includedCount, c.included) << c.what;
        EXPECT_EQ(s->excludedCount, c.removed) << c.what;
        EXPECT_EQ(header(*s), c.lines) << c.what;
    }
}

TEST_F(SampleAdjustTest, ExcludeNAChecksOnlyTheChosenMembersAndCountsIncludedOnes) {
    y_[30] = NA;
    x_[5] = NA;
    SampleDataList list;
    list.members.push_back(memberOf(y_, 0));
    list.members.push_back(memberOf(x_, 0));
    // Member 1 alone: only X's NA counts.
    auto s = over("1990:1 2000:4");
    EXPECT_EQ(s->excludeNA(list, nullptr, 0, 1, 9999), 1);
    EXPECT_FALSE(s->isIncluded(5));
    EXPECT_TRUE(s->isIncluded(30));
    // An observation already outside the sample is not counted.
    auto part = over("1990:1 1990:4 1998:1 2000:4");
    EXPECT_EQ(part->excludeNA(list, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(part->includedCount, 4 + 12);
    EXPECT_EQ(part->excludedCount, 0);
}

TEST_F(SampleAdjustTest, ArLagsAreTheExtraLags) {
    ArLagSet ar;
    ar.lags = {1, 4};
    ar.largest = 4;
    y_[20] = NA;
    SampleSpecData spec;
    spec.list.members.push_back(memberOf(y_, 0));
    spec.arLags = &ar;
    auto s = over("1990:1 2000:4");
    // The first four for the largest lag; 1995:1 itself, 1995:2 (lag 1)
    // and 1996:1 (lag 4) for the NA.
    EXPECT_EQ(s->excludeNAOfSpec(spec), 4 + 3);
    EXPECT_EQ(s->first, 4);
    for (int t : {20, 21, 24})
        EXPECT_FALSE(s->isIncluded(t)) << t;
    EXPECT_TRUE(s->isIncluded(22));
}

TEST_F(SampleAdjustTest, TrimForLagsCountsEveryObservationDropped) {
    auto s = over("1990:1 2000:4");
    EXPECT_EQ(s->trimForLags(-2, 1), 3);
    EXPECT_EQ(s->first, 2);
    EXPECT_EQ(s->last, 42);
    EXPECT_EQ(s->includedCount, 41);
    // A sample well inside the range keeps its start; the lead drops its end.
    auto inner = over("1995:1 2000:4");
    EXPECT_EQ(inner->trimForLagsOfObject(memberOf(y_, 1)), 1);
    EXPECT_EQ(inner->first, 20);
    EXPECT_EQ(inner->last, 42);
    EXPECT_EQ(inner->trimForLagsOfObject(memberOf(y_, -3)), 0);
    // The list form excludes by the list's smallest and largest offsets.
    SampleDataList list;
    list.members.push_back(memberOf(y_, -3));
    list.members.push_back(memberOf(x_, 2));
    auto whole = over("1990:1 2000:4");
    EXPECT_EQ(whole->trimForListLags(list), 5);
    EXPECT_EQ(whole->first, 3);
    EXPECT_EQ(whole->last, 41);
}

TEST_F(SampleAdjustTest, MakeContiguousKeepsTheLastRun) {
    auto s = over("1990:1 1993:4 1996:1 2000:4");
    EXPECT_EQ(s->gaps, 1);
    EXPECT_EQ(s->makeContiguous(1), 1);
    EXPECT_EQ(ui_.statusLine(), "Procedure requires continuous Sample - Adjusting");
    EXPECT_EQ(s->first, 24);
    EXPECT_EQ(s->last, 43);
    EXPECT_EQ(s->includedCount, 20);
    EXPECT_EQ(s->gaps, 0);
    EXPECT_STREQ(s->text.text(), "1996:1 2000:4");
    // A gap made by an NA: the text keeps its one pair.
    y_[30] = NA;
    auto na = over("1990:1 2000:4");
    na->excludeNAOfSeries(memberOf(y_, 0));
    EXPECT_EQ(na->makeContiguous(0), 1);
    EXPECT_EQ(na->first, 31);
    EXPECT_STREQ(na->text.text(), "1997:4 2000:4");
    // Nothing to do for a sample without gaps.
    auto whole = over("1995:1 1996:4");
    EXPECT_EQ(whole->makeContiguous(1), 0);
    EXPECT_EQ(whole->includedCount, 8);
}

TEST_F(SampleAdjustTest, ExtendForLagsAndNonBinaryValues) {
    auto s = over("1995:1 1995:4");
    s->extendForLags(2, nullptr, 0);
    EXPECT_EQ(s->first, 18);
    EXPECT_EQ(s->includedCount, 6);
    EXPECT_EQ(s->excludedCount, 0);
    // With a list the missing values are excluded again.
    y_[18] = NA;
    SampleDataList list;
    list.members.push_back(memberOf(y_, 0));
    auto again = over("1995:1 1995:4");
    again->extendForLags(2, &list, 0);
    EXPECT_EQ(again->first, 19);
    EXPECT_EQ(again->includedCount, 5);

    std::vector<double> d(N, 0.0);
    d[3] = 1.0;
    d[4] = NA;
    d[5] = 0.5;
    d[6] = 2.0;
    auto b = over("1990:1 2000:4");
    EXPECT_EQ(b->excludeNonBinary(memberOf(d, 0)), 2);
    EXPECT_TRUE(b->isIncluded(4)); // NA is left to excludeNA
    EXPECT_FALSE(b->isIncluded(5));
    EXPECT_FALSE(b->isIncluded(6));
}

TEST_F(SampleAdjustTest, DynamicForecastChecksTheDependentLagsAtItsStartOnly) {
    SampleSpecData spec;
    spec.list.members.push_back(memberOf(y_, 0));  // the dependent variable
    spec.list.members.push_back(memberOf(y_, -1)); // its lag
    spec.list.members.back().source = y_.data();
    spec.list.members.push_back(memberOf(x_, 0));
    // An NA of Y inside the forecast range excludes nothing.
    y_[30] = NA;
    auto inside = over("1995:1 2000:4");
    EXPECT_EQ(inside->excludeNAForForecast(spec, 1, 0), 0);
    EXPECT_EQ(inside->includedCount, 24);
    // An NA of Y(-1) at the first forecast observation moves the start.
    y_[19] = NA;
    auto start = over("1995:1 2000:4");
    EXPECT_EQ(start->excludeNAForForecast(spec, 1, 0), 1);
    EXPECT_EQ(start->first, 21);
    // X is checked everywhere.
    x_[40] = NA;
    auto x = over("1995:1 2000:4");
    x->excludeNAForForecast(spec, 0, 0);
    EXPECT_FALSE(x->isIncluded(40));
    EXPECT_TRUE(x->isIncluded(30)); // not dynamic and no AR: Y itself unchecked
    // Nothing left: error 52.
    x_.assign(N, NA);
    auto none = over("1995:1 2000:4");
    none->excludeNAForForecast(spec, 1, 0);
    EXPECT_EQ(pendingErrorCode(), err::MissingDataPreventsComputing);
    EXPECT_EQ(none->includedCount, 0);
    clearError();
}

TEST_F(SampleAdjustTest, ForecastSplitAndEquationLagSamples) {
    auto s = over("1995:1 2000:4");
    sample ma(N, wf_->dateBase());
    s->splitForForecast(ma, nullptr, nullptr, 0);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();

    // AR(2) without MA: the lag sample reaches two observations back.
    ArLagSet ar;
    ar.lags = {1, 2};
    ar.largest = 2;
    SampleSpecData spec;
    spec.list.members.push_back(memberOf(y_, 0));
    spec.arLags = &ar;
    std::unique_ptr<sample> maSample, lagSample;
    s->adjustForEquationLags(spec, maSample, lagSample, 0);
    ASSERT_NE(lagSample, nullptr);
    EXPECT_EQ(maSample, nullptr);
    EXPECT_EQ(lagSample->first, 18);
    EXPECT_EQ(lagSample->last, 43);

    // A static forecast: the forecast output is empty at the sample's end.
    sample fit(N, wf_->dateBase());
    fit.setRange(10, 30);
    sample out(N, wf_->dateBase());
    auto f = over("1995:1 2000:4");
    f->splitForForecast(fit, nullptr, &out, 0);
    EXPECT_EQ(fit.first, 10);
    EXPECT_EQ(fit.last, 43);
    EXPECT_EQ(out.includedCount, 0);
    EXPECT_EQ(out.first, 43);
}

} // namespace
