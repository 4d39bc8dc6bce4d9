// x11_files_test.cpp - the X11 control, input and data texts, and the table reader.
//
// The monthly GDP run's whole control file is compared in the program
// tests (tests/data/x11); here the variants of each block and the reader's
// handling of damaged table files.
#include "seasonal/x11_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

X11RunFacts monthlyGdp() {
    X11RunFacts f;
    f.code = x11SeriesCode("gdp");
    f.firstYear = 1990;
    f.firstPeriod = 1;
    f.lastYear = 1999;
    f.lastPeriod = 12;
    f.temporaryFolder = "/tmp/t";
    f.dataPath = "/tmp/t/QXX11TMP.DAT";
    f.resultsPath = "/tmp/t/QXX11TMP.RES";
    return f;
}

TEST(X11Files, SeriesCodeAndYears) {
    EXPECT_EQ(x11SeriesCode("gdp"), "GDP   ");
    EXPECT_EQ(x11SeriesCode("longnamex"), "LONGNA");
    EXPECT_EQ(x11YearText(1990, 1999), "90");
    EXPECT_EQ(x11YearText(1905, 1999), "05");
    EXPECT_EQ(x11YearText(1990, 2000), "1990");
    EXPECT_EQ(x11YearText(2000, 2000), "2000");
}

TEST(X11Files, SeriesNamelistVariants) {
    X11RunFacts f = monthlyGdp();
    EXPECT_EQ(x11SeriesNamelist(f),
              " &nlx11  ser='GDP', begyr=90, begob=01, lstyr=99, lstob=12, reset='y',\r\n"
              "         sspan='n', indec=3, fmt='(G32.20)', numtbl=1, prtout='s',\r\n"
              "         addmul='m', outdec=3, &end\r\n");
    f.quarterly = true;
    f.firstPeriod = 3;
    f.lastYear = 2001;
    f.lastPeriod = 4;
    f.slidingSpans = true;
    f.factors = true;
    f.additive = true;
    EXPECT_EQ(x11SeriesNamelist(f),
              " &nlx11q  ser='GDP', begyr=1990, begob=3, lstyr=2001, lstob=4, reset='y',\r\n"
              "         sspan='s', indec=3, fmt='(G32.20)', numtbl=2, prtout='s',\r\n"
              "         addmul='a', outdec=3, &end\r\n");
}

TEST(X11Files, OptionNamelistCodes) {
    X11RunFacts f = monthlyGdp();
    EXPECT_EQ(x11OptionNamelist(f), " &nlxop  td='n',  holday='n',  &end\r\n");
    f.tradingDay = 2;
    f.holiday = 1;
    EXPECT_EQ(x11OptionNamelist(f), " &nlxop  td='f',  holday='a',  &end\r\n");
    f.tradingDay = 1;
    f.holiday = 2;
    EXPECT_EQ(x11OptionNamelist(f), " &nlxop  td='a',  holday='f',  &end\r\n");
    f.quarterly = true;
    EXPECT_EQ(x11OptionNamelist(f), "");
}

TEST(X11Files, TableNamelistAndRunBlock) {
    X11RunFacts f = monthlyGdp();
    EXPECT_EQ(x11TableNamelist(f), " &nltbl  tbl(1)='d11', tblfmt='(G32.20)', overit='o'\r\n"
                                   "         tbldec=3, drive='/tmp/t/', forcst='n'  &end\r\n");
    EXPECT_EQ(x11RunBlock(f), "X-11.2 run for GDP   \r\n/tmp/t/QXX11TMP.DAT\r\n/tmp/t/QXX11TMP.RES\r\n"
                              " &nlx11  stop='y' &end\r\n");
    f.quarterly = true;
    f.factors = true;
    f.slidingSpans = true;
    EXPECT_EQ(x11TableNamelist(f), " &nltblq  tbl(1)='d10', tbl(2)='d11', tblfmt='(G32.20)', overit='o'\r\n"
                                   "         tbldec=3, drive='/tmp/t/', forcst='y'  &end\r\n");
    EXPECT_EQ(x11RunBlock(f), "X-11.2 run for GDP    with sliding spans\r\n/tmp/t/QXX11TMP.DAT\r\n"
                              "/tmp/t/QXX11TMP.RES\r\n &nlx11q  stop='y' &end\r\n");
}

TEST(X11Files, DataAndInputTexts) {
    const double values[2] = {1.5, -1234.25};
    EXPECT_EQ(x11DataText(values, 2), "           1.50000000000000000000\r\n"
                                      "       -1234.25000000000000000000\r\n");
    EXPECT_EQ(x11CtcText("/t/QXX11TMP.CTL", "/t/QXX11TMP.ERR"), "/t/QXX11TMP.CTL\r\n/t/QXX11TMP.ERR\r\n");
    EXPECT_EQ(x11BatchText("/p/X11SS.EXE", "/t/QXX11TMP.CTC"), "/p/X11SS.EXE < /t/QXX11TMP.CTC\r\n");
}

TEST(X11Files, NumberReaderStopsAtDamage) {
    struct Case {
        const char* bytes;
        int readable; // numbers read before the reader stops
    };
    const Case cases[] = {
        {"  1.5 2\r\n 0.3000000000000000000E+01\r\n", 3},
        {"1.0D+02 -4", 2},        // a Fortran exponent
        {"1 2 x 4", 2},           // a token that is no number
        {"1 2.5.5", 1},
        {"", 0},
        {"   \r\n", 0},
        {"1 1234567890123456789012345678901234567890123456789012345678901234567890123456789012", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        X11NumberReader reader(c.bytes);
        double v = 0;
        int n = 0;
        while (reader.next(v)) ++n;
        EXPECT_EQ(n, c.readable);
    }
    X11NumberReader reader("1.0D+02 7 8");
    double v = 0;
    ASSERT_TRUE(reader.next(v));
    EXPECT_EQ(v, 100);
    EXPECT_TRUE(reader.skip(1));
    EXPECT_FALSE(reader.skip(2));
}

TEST(X11Files, MendedYearTakesTheMarkersPlace) {
    EXPECT_EQ(x11MendedYearLine(" 19**   12", 1995), " 1995   12");
    EXPECT_EQ(x11MendedYearLine("   TOTAL 19** 3.5", 2001), "   TOTAL 2001 3.5");
    EXPECT_EQ(x11MendedYearLine("  YEAR   OBS", 2001), "  YEAR   OBS");
}

} // namespace
