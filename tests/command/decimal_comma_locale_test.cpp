// decimal_comma_locale_test.cpp - numbers read and print alike under a locale with a decimal comma.
//
// The desktop sets the process locale from the user's environment, where
// the decimal point may be ",". Every place that reads or prints a number
// must not notice: each table below pins what one place accepts or prints
// (worked out by hand from the C library's rules in the "C" locale) and
// runs once under "C" and once under a decimal-comma locale. The machine
// may have no such locale (scripts/setup generates de_DE.UTF-8 when it
// can); the second run then reports itself skipped.
#include "command/program_runner.h"
#include "command/startup.h"
#include "core/io_specification.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/vstring.h"
#include "graph/draw_object.h"
#include "graph/graph_object.h"
#include "numeric/matrix.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {

const double Inf = std::numeric_limits<double>::infinity();

// A locale whose decimal point is ",", or null when the machine has none.
const char* commaLocale() {
    static const char* found = [] {
        const char* names[] = {"de_DE.UTF-8", "de_DE.utf8",  "de_DE",      "fr_FR.UTF-8",
                               "fr_FR.utf8",  "nl_NL.UTF-8", "es_ES.UTF-8"};
        for (const char* name : names) {
            if (std::setlocale(LC_ALL, name) == nullptr) continue;
            const bool comma = std::strcmp(std::localeconv()->decimal_point, ",") == 0;
            std::setlocale(LC_ALL, "C");
            if (comma) return name;
        }
        return static_cast<const char*>(nullptr);
    }();
    return found;
}

// The parameter: false runs under "C", true under the decimal-comma locale.
class DecimalCommaLocale : public testing::TestWithParam<bool> {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override {
        clearError();
        if (GetParam()) {
            const char* name = commaLocale();
            if (name == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
            ASSERT_NE(std::setlocale(LC_ALL, name), nullptr);
            ASSERT_EQ(std::strtod("1,5", nullptr), 1.5); // the C library now reads commas
        } else {
            ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
        }
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        while (WorkfileList::count() > 0)
            delete WorkfileList::at(0);
        setCurrentWorkfile(nullptr);
        ui::install(nullptr);
        clearError();
    }

    std::string runProgram(const std::string& text) {
        std::ostringstream out;
        ui::HeadlessUi headless(&out);
        ui::install(&headless);
        Program program;
        program.setNameText("TEST.PRG");
        program.setText(text.data(), static_cast<int>(text.size()));
        program.run(vstring());
        ui::install(nullptr);
        clearError();
        return out.str();
    }

    // The object of the current workfile by name, or null.
    static nobject* object(const char* name) {
        workfile* w = currentWorkfile();
        return w != nullptr ? w->findObject(name, 0, false) : nullptr;
    }
    static double seriesValue(const char* name, int index) {
        auto* s = dynamic_cast<series*>(object(name));
        return s != nullptr && index < s->observationCount() ? s->values()[index] : -999.0;
    }
    // The file's path in the test's home folder, one per locale.
    std::string scratchPath(const char* name) const {
        namespace fs = std::filesystem;
        return (fs::path(std::getenv("QUARIX_HOME")) /
                (std::string(GetParam() ? "comma-" : "c-") + name))
            .string();
    }
};

INSTANTIATE_TEST_SUITE_P(Locales, DecimalCommaLocale, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Comma") : std::string("C");
                         });

struct TextNumber {
    const char* text;
    double value;
};

void expectSame(double got, double expected, const char* text) {
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(got)) << text;
    else
        EXPECT_EQ(got, expected) << text;
}

TEST_P(DecimalCommaLocale, StringToNumber) {
    // strtod's rules: blanks, a sign, hexadecimal, "inf", the longest prefix.
    const TextNumber toDouble[] = {{"1.5", 1.5},   {" 2.5x", 2.5}, {"1,5", 1.0},  {"NA", NA},
                                   {"0x10", 16.0}, {"-inf", -Inf}, {"", 0.0},     {".5e1", 5.0},
                                   {"abc", 0.0},   {"+.25", 0.25}, {"1e999", Inf}};
    for (const TextNumber& c : toDouble)
        expectSame(vstring(c.text).toDouble(), c.value, c.text);
    // A whole number; out of range saturates at the 32-bit limits.
    EXPECT_EQ(vstring("1,5").toLong(), 1);
    EXPECT_EQ(vstring(" -7.9").toLong(), -7);
    EXPECT_EQ(vstring("99999999999").toLong(), INT32_MAX);
    EXPECT_EQ(vstring("-99999999999").toLong(), INT32_MIN);
}

TEST_P(DecimalCommaLocale, NumbersWithThousandsCommas) {
    // Commas before the point group thousands; after it they end the number.
    const TextNumber cases[] = {{"1,234.5", 1234.5}, {"$ -1,000", -1000.0},
                                {"1.5,2", 1.5},      {".5", 0.5},
                                {"x", NA},           {"12", 12.0}};
    for (const TextNumber& c : cases)
        expectSame(parseNumberWithCommas(c.text), c.value, c.text);
}

TEST_P(DecimalCommaLocale, NumberOrNA) {
    const TextNumber cases[] = {{"  1.5", 1.5}, {"1,5", 1.0}, {"na", NA}, {"-2.5e1 rest", -25.0}};
    for (const TextNumber& c : cases) {
        double v = -1;
        EXPECT_TRUE(parseDoubleOrNA(c.text, v)) << c.text;
        expectSame(v, c.value, c.text);
    }
    double v = -1;
    EXPECT_FALSE(parseDoubleOrNA("xyz", v));
}

TEST_P(DecimalCommaLocale, IntegerExpressionsOfSamples) {
    EXPECT_EQ(evalIntegerExpression(vstring("1.5*2")), 3);
    EXPECT_EQ(evalIntegerExpression(vstring("0.5+0.5")), 1);
    EXPECT_FALSE(errorPending());
    evalIntegerExpression(vstring("1,5*2"));
    EXPECT_TRUE(errorPending()); // the comma is not part of a number
}

TEST_P(DecimalCommaLocale, NumberFormats) {
    EXPECT_STREQ(numberToString(1.5).text(), "1.5");
    EXPECT_STREQ(formatValue(1.5, "%.3f").text(), "1.500");
    EXPECT_STREQ(formatValue(-0.25, "[%+8.2e]").text(), "[-2.50e-01]");
    EXPECT_STREQ(formatNumber(0.1, 0.0f), "0.1");
    EXPECT_STREQ(formatFixedWidth(3.14159, 8, 2), " 3.14");
    EXPECT_STREQ(formatFixedWidth(1e-5, -10, 4), " 1.000E-05");
    EXPECT_STREQ(formatPicture(3.14159, "###.##"), "  3.14");
    EXPECT_STREQ(formatPicture(12345.678, "#.##^^^^"), " 1.2E+04");
}

TEST_P(DecimalCommaLocale, FormattedFileText) {
    namespace fs = std::filesystem;
    const fs::path path = fs::path(std::getenv("QUARIX_HOME")) /
                          (std::string("numbers-") + (GetParam() ? "comma" : "c") + ".txt");
    {
        FileSpecification f(vstring(path.string().c_str()));
        ASSERT_EQ(f.create(false, true), 1);
        f.writeDouble(1.5).writeChar(' ').writeFloat(0.25f).writeChar(' ');
        f.writeNumberText(1.0 / 3.0).writeString(" 2,5 7.5");
        f.close();
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(bytes, "1.500000 0.250000 0.333333333333 2,5 7.5");

    FileSpecification f(vstring(path.string().c_str()));
    ASSERT_EQ(f.openRead(false), 1);
    double a = 0, b = 0, c = 0, d = 0;
    float x = 0;
    char comma = 0;
    f.readDouble(a).readFloat(x).readDouble(b).readDouble(c).readChar(comma).readDouble(d);
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(x, 0.25f);
    EXPECT_EQ(b, 0.333333333333);
    EXPECT_EQ(c, 2.0); // "2,5": the comma ends the number
    EXPECT_EQ(comma, ',');
    EXPECT_EQ(d, 5.0);
    f.close();
    std::error_code ec;
    fs::remove(path, ec);
}

TEST_P(DecimalCommaLocale, ProgramLinesReadAndPrintPoints) {
    // Literals, program variables substituted into the line text, a string
    // that holds a number, and braces.
    const std::string program = "= 1.5\n"
                                "= 3 / 2 + 0.25\n"
                                "!x = 1.25\n"
                                "= !x * 2\n"
                                "!y = 1/3\n"
                                "= !y\n"
                                "%s = \"1.5\"\n"
                                "= %s + 1\n"
                                "= 2.5e-1\n"
                                "= {!x}\n";
    EXPECT_EQ(runProgram(program), "= 1.5\n"
                                   "Scalar  = 1.5\n"
                                   "= 3 / 2 + 0.25\n"
                                   "Scalar  = 1.75\n"
                                   "!x = 1.25\n"
                                   "!X successfully computed\n"
                                   "= 1.25 * 2\n"
                                   "Scalar  = 2.5\n"
                                   "!y = 1/3\n"
                                   "!Y successfully computed\n"
                                   "= 0.333333333333\n"
                                   "Scalar  = 0.333333333333\n"
                                   "%s = \"1.5\"\n"
                                   "%S successfully computed\n"
                                   "= 1.5 + 1\n"
                                   "Scalar  = 2.5\n"
                                   "= 2.5e-1\n"
                                   "Scalar  = 0.25\n"
                                   "= 1.25\n"
                                   "Scalar  = 1.25\n");
    // A decimal comma is no number literal.
    EXPECT_EQ(runProgram("= 1,5\n"), "= 1,5\nSyntax error in \"= 1,5\"\n");
}

TEST_P(DecimalCommaLocale, GraphScaleRangeAndSize) {
    // The axis limits are kept as the typed texts and read at every layout;
    // the size prints in the graph's description.
    const std::string out = runProgram("create u 5\n"
                                       "series x = @trend\n"
                                       "graph gr1.line x\n"
                                       "gr1.scale(l) range(0.5, 2.75)\n"
                                       "gr1.option size(4.5, 2.25)\n"
                                       "show gr1\n");
    EXPECT_NE(out.find("line graph of 1 series, 5 observations, 4.5 x 2.25 inches"),
              std::string::npos)
        << out;
    auto* graph = dynamic_cast<Graph*>(object("GR1"));
    ASSERT_NE(graph, nullptr) << out;
    const Graph::AxisRange range = graph->axisDataRange(AxisLeft);
    EXPECT_FALSE(range.autoRange);
    EXPECT_EQ(range.minimum, 0.5);
    EXPECT_EQ(range.maximum, 2.75);
    // A band on the value axis, placed from the texts its dialog gives.
    DrawObj band(graph);
    band.axis = AxisLeft;
    band.isLine = 0;
    ASSERT_EQ(band.setPosition(vstring("1.25"), vstring("0.75"), 0), 1);
    EXPECT_EQ(band.from, 0.75);
    EXPECT_EQ(band.to, 1.25);
    EXPECT_EQ(band.isLine, 0);
}

TEST_P(DecimalCommaLocale, TextFileReadWithDecimalPoints) {
    // Short numbers take the fast road; a long one, and ones beyond the
    // range of a double (missing, or zero for an underflow), the slow one.
    const std::string path = scratchPath("points.txt");
    {
        std::ofstream file(path, std::ios::binary);
        file << "1.5 -0.125\n"
                "2.5e-3 0.10000000000000000555111512312578270211815834045\n"
                "2.5e999 2.5e-999\n";
    }
    const std::string out = runProgram("create u 3\nread " + path + " x y\n");
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;
    expectSame(seriesValue("X", 0), 1.5, "1.5");
    expectSame(seriesValue("Y", 0), -0.125, "-0.125");
    expectSame(seriesValue("X", 1), 0.0025, "2.5e-3");
    expectSame(seriesValue("Y", 1), 0.1, "0.1000...");
    expectSame(seriesValue("X", 2), NA, "2.5e999");
    expectSame(seriesValue("Y", 2), 0.0, "2.5e-999");
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

TEST_P(DecimalCommaLocale, PolynomialLagWithFarEndConstraint) {
    // PDL(X, 3, 2, 2): lags 0 to 3 at abscissae -1, 0, 1, 2, zero at 3, so
    // the regressors weigh the lags by 1 - s^2/9 and s - s^2/3, fractions
    // written into the regressors' expression text. With coefficients 9 and
    // 3 the lag weights are 9 + 3s - 2s^2 = 4, 9, 10, 7, and a dependent
    // series made of them is fitted exactly.
    const std::string out = runProgram("create u 30\n"
                                       "series x = log(@trend + 2)\n"
                                       "series y = 2 + 4 * x + 9 * x(-1) + 10 * x(-2) + 7 * x(-3)\n"
                                       "equation eq1.ls y c pdl(x, 3, 2, 2)\n");
    EXPECT_EQ(out.find("rror"), std::string::npos) << out;
    auto* c = dynamic_cast<BaseMatrix*>(object("C"));
    ASSERT_NE(c, nullptr) << out;
    const double expected[] = {2, 9, 3};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(c->cells()[i], expected[i], 1e-9) << "C(" << i + 1 << ")\n" << out;
}

} // namespace
