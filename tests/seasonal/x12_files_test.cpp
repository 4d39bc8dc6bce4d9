// x12_files_test.cpp - the bytes of the X12 specification and data files, and the readers of the
// program's error, table and spectrum files on good and damaged input.
#include "seasonal/x12_files.h"
#include "seasonal/x12_options.h"

#include "core/pending_error.h"
#include "core/views.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

X12Options& optionsOf(X12Options& o, std::initializer_list<const char*> words) {
    vstring strings[CommandOptionCount];
    int i = 0;
    for (const char* w : words) strings[i++] = vstring(w);
    o.initialize();
    o.parseOptions(strings);
    o.baseName = "X";
    return o;
}

const char* const DefaultX11Block =
    "x11{\r\n"
    "\tsigmalim = (1.5,2.5)\r\n"
    "\tprint = ( +ftestd8 +residualseasf +x11diag +qstat +specsa +specirr)\r\n"
    "\tsavelog = (q,q2,fb1,fd8,msf)\r\n"
    "}\r\n\r\n";

TEST(X12SpecText, SeriesBlockOfMonthlyAndQuarterlyData) {
    X12SeriesFacts monthly;
    monthly.displayName = "Retail sales";
    monthly.name = "SALES";
    monthly.dataPath = "/tmp/q/QXX12TMP.DAT";
    monthly.startYear = 1995;
    monthly.startPeriod = 10;
    EXPECT_EQ(x12SeriesBlock(monthly), "series{\r\n"
                                       "\ttitle = \"Retail sales\"\r\n"
                                       "\tstart = 1995.10\r\n"
                                       "\tname = \"SALES\"\r\n"
                                       "\tfile = \"/tmp/q/QXX12TMP.DAT\"\r\n"
                                       "}\r\n\r\n");
    X12SeriesFacts quarterly = monthly;
    quarterly.startYear = 1980;
    quarterly.startPeriod = 1;
    quarterly.quarterly = true;
    quarterly.hasModelSpan = true;
    quarterly.spanFirstYear = 1981;
    quarterly.spanFirstPeriod = 2;
    quarterly.spanLastYear = 1990;
    quarterly.spanLastPeriod = 4;
    EXPECT_EQ(x12SeriesBlock(quarterly), "series{\r\n"
                                         "\ttitle = \"Retail sales\"\r\n"
                                         "\tstart = 1980.1\r\n"
                                         "\tperiod = 4\r\n"
                                         "\tmodelspan = (1981.2,1990.4)\r\n"
                                         "\tname = \"SALES\"\r\n"
                                         "\tfile = \"/tmp/q/QXX12TMP.DAT\"\r\n"
                                         "}\r\n\r\n");
}

TEST(X12SpecText, TitleCannotInjectBlocks) {
    // A label with a quote and a line end would otherwise close the title
    // and start a block of its own.
    X12SeriesFacts facts;
    facts.displayName = "GDP \"real\"\r\n}\nx11{save=(d11)\t";
    facts.name = "GDP";
    facts.dataPath = "/t/QXX12TMP.DAT";
    facts.startYear = 2000;
    facts.startPeriod = 1;
    const std::string text = x12SeriesBlock(facts);
    EXPECT_NE(text.find("\ttitle = \"GDP 'real'  } x11{save=(d11) \"\r\n"), std::string::npos) << text;
    EXPECT_EQ(x12TitleText("a\x01\x7f" "b"), "a  b");
}

TEST(X12SpecText, ModelAndX11BlocksFollowTheOptions) {
    X12Options o;
    EXPECT_EQ(x12ModelBlocks(optionsOf(o, {})), "");
    EXPECT_EQ(x12X11Block(o), DefaultX11Block);

    struct Case {
        std::initializer_list<const char*> words;
        const char* model;
    } cases[] = {
        {{"TF=0"}, "transform{\r\n\tpower=0.000000\r\n}\r\n\r\n"},
        {{"TF=LOG"}, ""},
        {{"TF=LOGIT"}, "transform{\r\n\tfunction=logistic\r\n}\r\n\r\n"},
        {{"FLEAD=0"}, "forecast{\r\n\tmaxlead=0\r\n}\r\n\r\n"},
        {{"FBACK=0"}, ""},
        {{"FBACK=6", "FLEAD=61"}, "forecast{\r\n\tmaxback=6\r\n}\r\n\r\n"},
        {{"X11REG=\"td easter[8]\"", "AICX11"},
         "x11regression{\r\n\tvariables=(td easter[8])\r\n\taictest=(td )\r\n}\r\n\r\n"},
        {{"REG=\"const td\""}, "regression{\r\n\tvariables=(const td)\r\n}\r\n\r\n"},
        {{"ARIMA=\"(0 1 1)(0 1 1)\"", "ES", "O", "C", "SS"},
         "arima{\r\n\tmodel=(0 1 1)(0 1 1)\r\n}\r\n\r\nestimate{ }\r\n\r\noutlier{ }\r\n\r\n"
         "check{ }\r\n\r\nslidingspans{ }\r\n\r\n"},
        {{"AMDL=B", "MFILE=\"/m/X.MDL\"", "B", "OUTSMPL"},
         "automdl{\r\n\tmode=both\r\n\tfile=\"/m/X.MDL\"\r\n\tmethod=best\r\n\tidentify=all\r\n"
         "\toutofsample=yes\r\n}\r\n\r\n"},
        {{"H"}, "history{ }\r\n\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(x12ModelBlocks(optionsOf(o, c.words)), c.model) << *c.words.begin();

    optionsOf(o, {"MODE=P", "FILTER=S3X9", "HMA=23", "SIGL=1.8", "SIGH=2.8", "TYPE=TREND", "EA", "F",
                  "FINAL=AO", "FORCE=TOTALS", "SAVE=\"D11 SP1\""});
    EXPECT_EQ(x12X11Block(o), "x11{\r\n"
                              "\tmode = pseudoadd\r\n"
                              "\tseasonalma = s3x9\r\n"
                              "\ttrendma = 23\r\n"
                              "\tsigmalim = (1.8,2.8)\r\n"
                              "\ttype = trend\r\n"
                              "\tx11easter = yes\r\n"
                              "\tappendfcst = yes\r\n"
                              "\tfinal = ao\r\n"
                              "\tforce = totals\r\n"
                              "\tprint = ( +ftestd8 +residualseasf +x11diag +qstat +specsa +specirr)\r\n"
                              "\tsave = (D11 SP1)\r\n"
                              "\tsavelog = (q,q2,fb1,fd8,msf)\r\n"
                              "}\r\n\r\n");
}

TEST(X12SpecText, DataAndUserSpecification) {
    const double values[] = {1, 0.1, 123456789012345.0, -2.5e-7};
    EXPECT_EQ(x12DataText(values, 4), " 1\r\n 0.1\r\n 1.23456789012e+14\r\n -2.5e-07\r\n");
    std::string out;
    EXPECT_FALSE(x12UserSpecText("", out));
    EXPECT_TRUE(x12UserSpecText("x11{\n\tmode = add\r\n}", out));
    EXPECT_EQ(out, "x11{\r\n\tmode = add\r\n}\r\n");
}

TEST(X12ResultFiles, ErrorFileFindsErrorLinesAfterTheHeading) {
    struct Case {
        const char* bytes;
        bool hasLines, reportsError;
        std::vector<std::string> lines;
    } cases[] = {
        {"", false, false, {}},
        {"\r\n  \r\n", false, false, {}},
        {"head\r\n\r\n  ERROR: only a heading\r\n", true, false, {}},
        {"ERROR: one\r\nERROR: two\r\n", true, false, {}},
        {"h1\r\n\r\n h2\r\n   ERROR: the third line\r\nafter\n", true, true, {"ERROR: the third line", "after"}},
        {"h1\nh2\n WARNING: ERROR: inside\n", true, false, {"WARNING: ERROR: inside"}},
    };
    for (const Case& c : cases) {
        const X12ErrorReport r = readX12ErrorFile(c.bytes);
        EXPECT_EQ(r.hasLines, c.hasLines) << c.bytes;
        EXPECT_EQ(r.reportsError, c.reportsError) << c.bytes;
        EXPECT_EQ(r.lines, c.lines) << c.bytes;
    }
}

TEST(X12ResultFiles, RecordsStopAtTheFirstBadOrMissingToken) {
    struct Case {
        const char* bytes;
        int columns, maxRecords, records;
        std::vector<double> values;
    } cases[] = {
        {"date\td11\r\n---\r\n199001\t1.5\r\n199002\t-2e3\r\n", 1, 10, 2, {1.5, -2000}},
        {"date\td11\r\n---\r\n199001 1.5 199002 2.5 199003 3.5", 1, 2, 2, {1.5, 2.5}},
        {"one heading only\r\n199001 1.5\r\n", 1, 10, 0, {}},
        {"h\nh\n199001\t1.5\r\n199002\tnot-a-number\r\n199003\t3\r\n", 1, 10, 1, {1.5}},
        {"h\nh\n-5 1.5\r\n", 1, 10, 0, {}},
        {"h\nh\n199001", 1, 10, 0, {}},
        {"h\nh\n0 0.0 -10.5\n1 0.0083 -9.25\n2 0.0167", 2, 61, 2, {0, -10.5, 0.0083, -9.25}},
        {"h\nh\n0 1e999 1\n", 2, 61, 1, {HUGE_VAL, 1}},
    };
    for (const Case& c : cases) {
        std::vector<double> out;
        EXPECT_EQ(readX12Records(c.bytes, c.columns, c.maxRecords, out), c.records) << c.bytes;
        EXPECT_EQ(out, c.values) << c.bytes;
    }
    // A count beyond the bytes allocates nothing for it.
    std::vector<double> out;
    EXPECT_EQ(readX12Records("h\nh\n1 2\n", 1, 1, out), 1);
    EXPECT_EQ(readX12Records("h\nh\n1 2\n", 0, 5, out), 0);
}

} // namespace
