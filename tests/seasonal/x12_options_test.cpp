// x12_options_test.cpp - the X12 option words, their checks and the option text they give back.
#include "seasonal/x12_options.h"

#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "core/vstring.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

struct Options {
    vstring strings[CommandOptionCount];
    Options(std::initializer_list<const char*> words) {
        int i = 0;
        for (const char* w : words) strings[i++] = vstring(w);
    }
};

class X12OptionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        o.initialize();
        o.baseName = "X";
    }
    void TearDown() override { clearError(); }
    void parse(std::initializer_list<const char*> words) {
        const Options given(words);
        o.parseOptions(given.strings);
        o.baseName = "X";
    }
    X12Options o;
};

TEST_F(X12OptionsTest, NumberWordsKeepOnlyValuesInRange) {
    struct Case {
        const char* word;
        int X12Options::*field;
        int expected;
    } cases[] = {
        {"HMA=13", &X12Options::hendersonLength, 13},  {"HMA=14", &X12Options::hendersonLength, 0},
        {"HMA=103", &X12Options::hendersonLength, 0},  {"HMA=1", &X12Options::hendersonLength, 0},
        {"TRENDMA=101", &X12Options::hendersonLength, 101},
        {"FLEAD=61", &X12Options::maxLead, -1},        {"FLEAD=0", &X12Options::maxLead, 0},
        {"MAXLEAD=60", &X12Options::maxLead, 60},      {"FBACK=0", &X12Options::maxBack, 0},
        {"FBACK=-1", &X12Options::maxBack, -1},        {"MODE=ADD", &X12Options::adjustmentMode, 1},
        {"MODE=P", &X12Options::adjustmentMode, 2},    {"MODE=LOGADD", &X12Options::adjustmentMode, 3},
        {"MODE=Q", &X12Options::adjustmentMode, 0},    {"FILTER=S3X15", &X12Options::seasonalFilter, 5},
        {"SEASONALMA=X11DEFAULT", &X12Options::seasonalFilter, 7},
        {"FILTER=S3X2", &X12Options::seasonalFilter, 0}, {"TYPE=TREND", &X12Options::outputType, 1},
        {"FINAL=LS", &X12Options::finalOutliers, 1},   {"FORCE=BOTH", &X12Options::forceTotals, 2},
        {"TF=LOG", &X12Options::transformKind, 2},     {"TF=AUTO", &X12Options::transformKind, 1},
        {"TRANSFORM=LOGIT", &X12Options::transformKind, 0},
    };
    for (const Case& c : cases) {
        parse({c.word});
        EXPECT_EQ(o.*c.field, c.expected) << c.word;
        EXPECT_EQ(o.optionsGiven, 1) << c.word;
        EXPECT_FALSE(errorPending()) << c.word;
    }
    parse({"TF=0"});
    EXPECT_EQ(o.transformKind, 3);
    EXPECT_EQ(o.boxCoxPower, 0.0);
    // An unknown word is ignored and sets nothing.
    parse({"NOSUCH", "ZZ=3"});
    EXPECT_EQ(o.optionsGiven, 0);
}

TEST_F(X12OptionsTest, AnOptionListStartsFromTheDefaults) {
    parse({"MODE=A", "HMA=13", "SAVE=\"D11\""});
    parse({});
    EXPECT_EQ(o.adjustmentMode, 0);
    EXPECT_EQ(o.hendersonLength, 0);
    EXPECT_TRUE(o.saveList.empty());
    // A null list (the menu) keeps what the last run left.
    parse({"MODE=A"});
    o.parseOptions(nullptr);
    EXPECT_EQ(o.adjustmentMode, 1);
}

TEST_F(X12OptionsTest, ValidateResetsSigmaLimitsAndRefusesClashes) {
    parse({"SIGL=2"});
    o.validate();
    EXPECT_EQ(o.sigmaLower, 2.0);
    EXPECT_EQ(o.sigmaUpper, 2.5);
    parse({"SIGL=3"});
    o.validate();
    EXPECT_EQ(o.sigmaLower, 1.5);
    EXPECT_EQ(o.sigmaUpper, 2.5);

    struct Case {
        std::initializer_list<const char*> words;
        int error;
    } cases[] = {
        {{"AMDL=F", "ARIMA=\"(0 1 1)(0 1 1)\""}, err::X12ArimaWithAutomodel},
        {{"SS", "H"}, err::X12SlidingSpanWithHistory},
        {{"SSPAN", "HISTORY"}, err::X12SlidingSpanWithHistory},
        {{"SAVE=\"D11/../../x\""}, err::SyntaxError},
        {{"SAVE=\"D11 B1.X\""}, err::SyntaxError},
    };
    for (const Case& c : cases) {
        parse(c.words);
        o.validate();
        EXPECT_EQ(pendingErrorCode(), c.error) << *c.words.begin();
        clearError();
    }
    parse({"SAVE=\"D11/../../x\""});
    o.validate();
    EXPECT_EQ(std::string(errorMessageText().text()), "D11/../../x Syntax error");
    clearError();

    for (const char* base : {"", "ABCDEFGHIJKLMNOPQRSTU"}) {
        parse({});
        o.baseName = base;
        o.validate();
        EXPECT_EQ(pendingErrorCode(), err::BadAdjustedBaseName) << base;
        clearError();
    }
}

TEST_F(X12OptionsTest, ValidateAddsTheSpectraAndTheModelFile) {
    parse({"PLOTSPECTRA", "SAVE=\"D11\""});
    o.validate();
    EXPECT_EQ(std::string(o.saveList.text()), "D11 SP1 SP2");
    parse({"PLOTSPECTRA", "SAVE=\"SP2\""});
    o.validate();
    EXPECT_EQ(std::string(o.saveList.text()), "SP2");
    const std::string folder = programFolder;
    programFolder = "/opt/quarix/";
    parse({"AMDL=B"});
    o.validate();
    programFolder = folder;
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(std::string(o.modelFile.text()), "/opt/quarix/X12A.MDL");
}

TEST_F(X12OptionsTest, OptionTextReplaysTheOptions) {
    struct Case {
        std::initializer_list<const char*> words;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{"MODE=A", "SAVE=\"D11\""}, "mode=a,save=\"d11\""},
        {{"SAVE=\"D11 D10  \"", "MODE=L", "FILTER=STABLE"}, "mode=l,filter=stable,save=\"d11 d10\""},
        {{"SIGL=1.25", "SIGH=3", "HMA=13", "FLEAD=0", "FBACK=12"},
         "hma=13,flead=0,fback=12,sigl=1.25,sigh=3"},
        {{"TF=0.5", "TYPE=SUMMARY", "EA", "F", "FINAL=AO", "FORCE=ROUND"},
         "type=summary,ea,f,final=ao,force=round,tf=0.5"},
        {{"AMDL=F", "B", "OUTSMPL", "C", "ES", "O", "SS", "AICX11", "AICREG", "PLOTSPECTRA"},
         "amdl=f,b,outsmpl,c,es,o,ss,aicx11,aicreg"},
        {{"ARIMA=\"(0 1 1)(0 1 1)\"", "REG=\"td easter[8]\"", "X11REG=\"td\"", "H"},
         "x11reg=\"td\",reg=\"td easter[8]\",arima=\"(0 1 1)(0 1 1)\",h"},
    };
    for (const Case& c : cases) {
        parse(c.words);
        EXPECT_EQ(std::string(o.optionText().text()), c.text);
    }
}

TEST_F(X12OptionsTest, SavesAndAicWords) {
    parse({"SAVE=\"d11 SP1 b1\""});
    EXPECT_TRUE(o.savesTable("D11"));
    EXPECT_TRUE(o.savesTable("b1"));
    EXPECT_FALSE(o.savesTable("D1"));
    EXPECT_EQ(X12Options::outputSuffix("D11"), "_SA");
    EXPECT_EQ(X12Options::outputSuffix("D10"), "_SF");
    EXPECT_EQ(X12Options::outputSuffix("D12"), "_TC");
    EXPECT_EQ(X12Options::outputSuffix("D13"), "_IR");
    EXPECT_EQ(X12Options::outputSuffix("B1"), "_B1");
    EXPECT_EQ(std::string(X12Options::aicTestVariables(vstring("TD easter[8] tdnolpyear user const"), true).text()),
              "td user ");
    EXPECT_EQ(
        std::string(X12Options::aicTestVariables(vstring("TD easter[8] tdnolpyear user const"), false).text()),
        "td tdnolpyear user ");
}

} // namespace
