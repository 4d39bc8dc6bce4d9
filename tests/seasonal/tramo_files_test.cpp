// tramo_files_test.cpp - the lines of the TRAMO and SEATS input files and the namelist look-up.
#include "seasonal/tramo_options.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tramo;

class TramoFilesTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

TEST_F(TramoFilesTest, SeriesBlockWritesTheHeaderAndNAAsMinus99999) {
    const double values[] = {1.5, NA, -2, 123456789.125};
    SeriesBlockFacts facts;
    facts.count = 4;
    facts.firstYear = 1990;
    facts.firstPeriod = 3;
    facts.periodsPerYear = 4;
    facts.values = values;
    EXPECT_EQ(seriesBlockText(facts),
              "qxtramo\r\n4 1990 3 4\r\n 1.5\r\n -99999\r\n -2\r\n 123456789.125\r\n");
}

TEST_F(TramoFilesTest, InputLineFollowsTheSheetFields) {
    struct Case {
        const char* what;
        InputLineFacts facts;
        const char* line;
    };
    InputLineFacts defaults;
    InputLineFacts fixed = defaults;
    fixed.arimaSearch = 0;
    fixed.p = 2, fixed.d = 1, fixed.q = 0, fixed.bp = 0, fixed.bd = 1, fixed.bq = 1;
    InputLineFacts differences = defaults;
    differences.arimaSearch = 1;
    differences.d = 2, differences.bd = 0;
    InputLineFacts seatsAlone = defaults;
    seatsAlone.runType = 1;
    InputLineFacts tramoAlone = defaults;
    tramoAlone.runType = 0;
    tramoAlone.periodsPerYear = 4;
    tramoAlone.transformation = 1;
    tramoAlone.outlierChoice = 3;
    tramoAlone.easterChoice = 2;
    tramoAlone.tradingDayChoice = 3;
    tramoAlone.holidayAdjust = 1;
    tramoAlone.forecastHorizon = 0;
    tramoAlone.regressionSeries = 5;
    InputLineFacts annual = defaults;
    annual.periodsPerYear = 1;
    annual.transformation = 0;
    annual.arimaSearch = 3;
    annual.tradingDayChoice = 0;
    annual.holidayAdjust = 1;
    const Case cases[] = {
        {"defaults", defaults,
         "$INPUT mq=12,lam=-1,npred=8,inic=3,idif=3,iatip=0,ieast=0,itrad=0,seats=2,$\r\n"},
        {"fixed orders", fixed,
         "$INPUT mq=12,lam=-1,npred=8,inic=0,idif=0,iatip=0,ieast=0,itrad=0,seats=2,"
         "d=1,bd=1,p=2,q=0,bp=0,bq=1,$\r\n"},
        {"fixed differences", differences,
         "$INPUT mq=12,lam=-1,npred=8,inic=3,idif=2,iatip=0,ieast=0,itrad=0,seats=2,d=2,bd=0,$\r\n"},
        {"SEATS alone", seatsAlone, "$INPUT mq=12,lam=-1,fh=8,$\r\n"},
        {"TRAMO alone", tramoAlone,
         "$INPUT mq=4,lam=0,npred=0,inic=3,idif=3,iatip=1,aio=2,ieast=-1,itrad=-6,ireg=5,$\r\n"},
        {"annual, no trading days despite the holiday flag", annual,
         "$INPUT mq=1,lam=1,npred=8,inic=3,idif=4,iatip=0,ieast=0,itrad=0,seats=2,$\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(inputLineText(c.facts), c.line) << c.what;
    EXPECT_FALSE(errorPending());
}

TEST_F(TramoFilesTest, InputLineRefusesAnotherFrequency) {
    InputLineFacts weekly;
    weekly.periodsPerYear = 5;
    EXPECT_EQ(inputLineText(weekly), "");
    EXPECT_EQ(pendingErrorCode(), err::TramoInvalidFrequency);
}

TEST_F(TramoFilesTest, RegressionBlocksAndTheirTwoAllocationTables) {
    // The same word "sf" is 2 for a regressor but 3 for an outlier.
    EXPECT_EQ(regressorAllocationCode("sf"), 2);
    EXPECT_EQ(outlierAllocationCode("sf"), 3);
    EXPECT_EQ(regressorAllocationCode("cyc"), 5);
    EXPECT_EQ(outlierAllocationCode("cyc"), 2);
    EXPECT_EQ(regressorAllocationCode("SF"), -1);
    EXPECT_EQ(outlierBlockText(61, "ls", 3), "$REG iuser=2, nser=1, regeff=3$\r\n61 ls\r\n");
    EXPECT_EQ(outlierBlockText(5, "ao", 0), "$REG iuser=2, nser=1$\r\n5 ao\r\n");
    EXPECT_EQ(userRegressorBlockText(3, 48, 2, false, "/t/TRAMO/QXREG2.DAT"),
              "$REG iuser=-1, nser=3, ilong=48, regeff=2$\r\n/t/TRAMO/QXREG2.DAT\r\n");
    EXPECT_EQ(userRegressorBlockText(6, 48, 4, true, "/t/TRAMO/QXREG1.DAT"),
              "$REG iuser=-2, nser=6, ilong=48$\r\n/t/TRAMO/QXREG1.DAT\r\n");
}

TEST_F(TramoFilesTest, CommandNamelists) {
    const std::vector<std::string> none;
    const std::vector<std::string> pairs = {"iuser=-1,nser=1,ilong=48", "/t/TRAMO/QXREG1.DAT"};
    EXPECT_EQ(commandNamelistText("", none, nullptr), "");
    EXPECT_EQ(commandNamelistText("", none, &pairs), "$REG iuser=-1,nser=1,ilong=48$\r\n/t/TRAMO/QXREG1.DAT\r\n");
    EXPECT_EQ(commandNamelistText("lam=0,npred=12", none, &pairs),
              "$INPUT lam=0,npred=12, $\r\n$REG iuser=-1,nser=1,ilong=48$\r\n/t/TRAMO/QXREG1.DAT\r\n");
    EXPECT_EQ(commandNamelistText("", {"a=1", "b=2"}, nullptr), "$INPUT a=1, b=2, $\r\n");
}

TEST_F(TramoFilesTest, RegressorRowsStopAtTheFirstNA) {
    const double a[] = {1, 2, 3, 4};
    const double b[] = {10, 20, NA, 40};
    std::string out;
    EXPECT_TRUE(regressorRowsText({a}, 1, 3, out));
    EXPECT_EQ(out, " 2\r\n 3\r\n 4\r\n");
    out.clear();
    EXPECT_FALSE(regressorRowsText({a, b}, 0, 3, out));
    EXPECT_EQ(out, " 1 10\r\n 2 20\r\n");
    EXPECT_EQ(pendingErrorCode(), err::MissingDataNotAllowed);
}

TEST_F(TramoFilesTest, NamelistIntValue) {
    struct Case {
        const char* text;
        const char* key;
        long value;
    } cases[] = {
        {"iuser=-1, nser=2, ilong=48", "NSER", 2},
        {"iuser=-1, nser=2, ilong=48", "ilong", 48},
        {"iuser=-1, nser=2, ilong=48", "IUSER", -1},
        {"iuser=-1,nser=2", "NSER", NoValue}, // one word: its key is "iuser"
        {"nser=", "NSER", 0},
        {"nser=3 nser=4", "NSER", 3},
        {"", "NSER", NoValue},
        {"nser=3", "", NoValue},
        {"mser=3", "NSER", NoValue},
    };
    for (const auto& c : cases) EXPECT_EQ(namelistIntValue(c.text, c.key), c.value) << c.text << " " << c.key;
}

} // namespace
