// option_words_test.cpp - every option word a command is given is honoured or refused: one table
// of command lines per command, each word with its observable effect or its error.
//
// A word is honoured when the line succeeds and shows what the word asks
// for (a message in the output, a value that moves); a word the command
// knows but this build does not carry out is refused with the
// not-available error; any other word with the command's bad-option error.
#include "command/command_interpreter.h"
#include "core/engine_services.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "graph/graph_object.h"
#include "numeric/matrix.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

class OptionWords : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::install(&ui_);
        clearError();
        resetErrorLog();
        errorLog.maximum = 1;
        commandInterpreter.setProgramRunning(false);
        // The user accepts the print options that a typed print asks for.
        savedPrintSetup_ = tableServices().runPrintSetup;
        tableServices().runPrintSetup = [](const char*) { return 1; };
        installSeriesServices();
        ASSERT_NE(makeNewWorkfile(FreqUndated, "1", "6", ""), nullptr);
        setSeries("X", {1, 2, 3, 4, 5, 6});
        setSeries("Y", {2, 1, 4, 3, 7, 5});
        setSeries("Z1", {1, 3, 2, 5, 4, 6});
        setSeries("Z2", {3, 1, 4, 1, 5, 9});
    }
    void TearDown() override {
        while (WorkfileList::count() > 0)
            delete WorkfileList::at(0);
        setCurrentWorkfile(nullptr);
        commandInterpreter.setProgramRunning(false);
        tableServices().runPrintSetup = savedPrintSetup_;
        clearError();
        resetErrorLog();
        ui::install(nullptr);
    }
    int (*savedPrintSetup_)(const char*) = nullptr;
    void setSeries(const char* name, const std::vector<double>& values) {
        ASSERT_EQ(run((std::string("SERIES ") + name + " = 0").c_str()), 0);
        auto* s = static_cast<series*>(currentWorkfile()->findObject(name, 0, false));
        ASSERT_NE(s, nullptr);
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
    }
    int run(const char* text) {
        resetErrorLog();
        vstring line(text);
        commandInterpreter.execute(line, nullptr);
        return errorLog.stopCode;
    }
    double coefficient(int i) {
        auto* c = static_cast<BaseMatrix*>(currentWorkfile()->findObject("C", 0, false));
        return c != nullptr ? c->cells()[i - 1] : -999.0;
    }
    static int occurrences(const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + 1))
            ++n;
        return n;
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

struct Row {
    const char* line;
    int error;                  // 0 when the word is honoured
    const char* shows;          // a text the output holds, or null
    int times = 1;              // how often it holds it
    double coefficient2 = -999; // C(2) after the line, when not -999
};

// y = a + b x over six observations, instruments Z1 and Z2. The GMM slopes
// were worked out in exact rational arithmetic from the two-step formulas
// (White weighting; Bartlett weights 1 - j/(L+1) for L = 1; the Newey-West
// lag of six observations, L = 2); the least-squares slope is
// Sxy/Sxx = 16/17.5.
TEST_F(OptionWords, LeastSquaresTwoStageNonlinearAndGmm) {
    const double white = 0.6456463437979234, lag1 = 0.6833220505511205, lag2 = 0.6975635545905752;
    const Row rows[] = {
        // LS: covariances, weights, print; words with nothing to act on.
        {"LS(H) Y C X", 0, "White Heteroskedasticity-Consistent Standard Errors"},
        {"LS(N) Y C X", 0, "Newey-West HAC Standard Errors"},
        {"LS(W=Z1) Y C X", 0, "Weighting series: Z1"},
        {"LS(P) Y C X", 0, "Dependent Variable: Y", 2},
        {"LS(Z,S,S=0.5,M=10,C=1E-6,+SHOWOPTS) Y C X", 0, nullptr, 1, 16 / 17.5},
        {"LS(B) Y C X", err::UnrecognizedOption, nullptr},
        // "?" asks in the specification dialog, which the headless layer
        // cancels: nothing is estimated and nothing is wrong.
        {"LS(?) Y C X", 0, "Dependent Variable", 0},
        {"LS(H,?) Y C X", 0, "Dependent Variable", 0},
        {"ARCH(1,1,?) Y C X", 0, "Dependent Variable", 0},
        {"LS(XYZ) Y C X", err::UnrecognizedOption, "XYZ is an unrecognized option for LS"},
        {"LS(HX) Y C X", err::UnrecognizedOption, nullptr},
        {"LS(R) Y C X", err::UnrecognizedOption, nullptr},
        {"LS(G) Y C X", err::UnrecognizedOption, nullptr},
        {"LS(Q) Y C X", err::UnrecognizedOption, nullptr},
        {"LS(1) Y C X", err::UnrecognizedOption, nullptr},
        {"LS(DERIV=Q) Y C X", err::UnrecognizedOption, nullptr},
        // TSLS takes the least-squares words.
        {"TSLS(H) Y C X @ Z1 Z2", 0, "White Heteroskedasticity-Consistent"},
        {"TSLS(N) Y C X @ Z1 Z2", 0, "Newey-West HAC"},
        {"TSLS(W=Z1) Y C X @ Z1 Z2", 0, "Weighting series: Z1"},
        {"TSLS(W) Y C X @ Z1 Z2", err::UnrecognizedOption, "W is an unrecognized option for TSLS"},
        // NLS: settings display, start values, derivatives, iterations.
        {"NLS(SHOWOPTS) Y = C(1)*EXP(C(2)*X)", 0,
         "Estimation settings: tol=0.00010, derivs=analytic"},
        {"NLS(SHOWOPTS) Y = C(1)*EXP(C(2)*X)", 0, "Initial Values: C(1)=2.00000, C(2)=0.40000"},
        {"NLS(S=0.5,SHOWOPTS,DERIV=FN,C=1E-6) Y = C(1)*EXP(C(2)*X)", 0,
         "Estimation settings: tol=1.0E-06, derivs=fast numeric"},
        {"NLS(S=0.5,SHOWOPTS) Y = C(1)*EXP(C(2)*X)", 0,
         "Initial Values: C(1)=1.00000, C(2)=0.20000"},
        {"NLS(S,SHOWOPTS) Y = C(1)*EXP(C(2)*X)", 0, "Initial Values: C(1)=2.00000, C(2)=0.40000"},
        {"NLS(-SHOWOPTS) Y = C(1)*EXP(C(2)*X)", 0, "Estimation settings", 0},
        {"NLS(M=1) Y = C(1)*EXP(C(2)*X)", 0, "Convergence not achieved after 1 iteration"},
        {"NLS(B) Y = C(1)*EXP(C(2)*X)", err::UnrecognizedOption, nullptr},
        // GMM: the weighting words.
        {"GMM(W) Y C X @ Z1 Z2", 0, nullptr, 1, white},
        {"GMM(B=1) Y C X @ Z1 Z2", 0, nullptr, 1, lag1},
        {"GMM(B=0) Y C X @ Z1 Z2", 0, nullptr, 1, white},
        {"GMM Y C X @ Z1 Z2", 0, nullptr, 1, lag2},
        {"GMM(W,Q,N,B=A) Y C X @ Z1 Z2", 0, nullptr, 1, white},
        // The HAC choices, with the kernel and bandwidth in the messages.
        // Prewhitening fits a VAR(1) of the three moments to five pairs of
        // observations: its residuals span two dimensions, their S is
        // singular.
        {"GMM(Q) Y C X @ Z1 Z2", 0, "Quadratic-spectral kernel, Newey-West fixed"},
        {"GMM(N) Y C X @ Z1 Z2", err::NearSingularMatrix, nullptr},
        {"GMM(B=A) Y C X @ Z1 Z2", 0, "Bartlett kernel, Andrews bandwidth"},
        {"GMM(B=V) Y C X @ Z1 Z2", 0, "Bartlett kernel, Newey-West variable"},
        {"GMM(Q,B=A,N) Y C X @ Z1 Z2", err::NearSingularMatrix, nullptr},
        {"GMM(B) Y C X @ Z1 Z2", err::UnrecognizedOption, nullptr},
        {"GMM(W=Z1) Y C X @ Z1 Z2", err::UnrecognizedOption, nullptr},
        {"GMM(H) Y C X @ Z1 Z2", err::UnrecognizedOption, "H is an unrecognized option for GMM"},
        {"GMM(XYZ) Y C X @ Z1 Z2", err::UnrecognizedOption, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        ASSERT_EQ(run("PARAM C(1) 2 C(2) 0.4"), 0);
        out_.str("");
        EXPECT_EQ(run(row.line), row.error) << out_.str();
        if (row.shows != nullptr) {
            EXPECT_EQ(occurrences(out_.str(), row.shows), row.times) << out_.str();
        }
        if (row.coefficient2 != -999) {
            EXPECT_NEAR(coefficient(2), row.coefficient2, 1e-12);
        }
    }
}

// READ, WRITE, SMPL, SAVE and the graph words. Files go to a fresh
// folder; a refused WRITE or SAVE leaves no file behind.
TEST_F(OptionWords, FilesSamplesAndGraphs) {
    namespace fs = std::filesystem;
    // A folder of its own: the shuffled run of this binary runs alongside.
    const fs::path folder = fs::temp_directory_path() /
                            ("quarix_option_words_" + std::to_string(std::random_device{}()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        std::ofstream text(folder / "in.txt");
        text << "x\n1\n2\n3\n4\n5\n6\n";
    }
    const std::string in = (folder / "in.txt").string();
    const struct {
        std::string line;
        int error;
        const char* shows;
        std::string made; // a file the line leaves, or that it must not leave
    } rows[] = {
        {"READ(XYZ) " + in + " X", err::UnrecognizedOption,
         "XYZ is an unrecognized option for READ", ""},
        {"READ(DATES) " + in + " X", err::UnrecognizedOption, nullptr, ""},
        {"READ(B5) " + in + " X", err::UnrecognizedOption, nullptr, ""},
        {"READ(NAMES) " + in + " X", 0, nullptr, ""},
        {"WRITE(XYZ) " + (folder / "no.txt").string() + " X", err::UnrecognizedOption,
         "XYZ is an unrecognized option for WRITE", "-no.txt"},
        {"WRITE(T=DOC) " + (folder / "no2.txt").string() + " X", err::UnrecognizedOption, nullptr,
         "-no2.txt"},
        {"WRITE(T=TXT,DATES) " + (folder / "out").string() + " X", 0, nullptr, "out"},
        {"SMPL(X) 1 3", err::UnrecognizedOption, "X is an unrecognized option for SMPL", ""},
        {"SMPL 1 6", 0, nullptr, ""},
        {"SAVE(Q) " + (folder / "q").string(), err::UnrecognizedOption, nullptr, "-q.wf1"},
        {"SAVE(1,D) " + (folder / "d1").string(), err::UnrecognizedOption,
         "D is an unrecognized option for SAVE", "-d1.WF"},
        {"SAVE(D,1) " + (folder / "d2").string(), 0, nullptr, "d2.WF"},
        {"SAVE(M) " + (folder / "m").string(), 0, nullptr, "m.mac"},
        {"LINE(S) X Y", 0, "stacked line graph of 2 series", ""},
        {"BAR(S) X Y", 0, "stacked bar graph of 2 series", ""},
        {"LINE(M) X Y", 0, "multiple graph of 2 graphs", ""},
        // S on a scatter is the type word's scale letter (one axis, stacked
        // option); a pie has no page of graphs.
        {"SCAT(S) X Y", 0, "scatter graph of 2 series", ""},
        {"PIE(M) X Y", err::InvalidGraphOption, "M Invalid graph option", ""},
        {"XY(S) X Y", 0, "XY line graph of 2 series", ""},
        {"LINE(Q) X Y", err::InvalidGraphOption, nullptr, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        out_.str("");
        EXPECT_EQ(run(row.line.c_str()), row.error) << out_.str();
        if (row.shows != nullptr) {
            EXPECT_NE(out_.str().find(row.shows), std::string::npos) << out_.str();
        }
        if (row.made.empty()) continue;
        if (row.made[0] == '-') {
            EXPECT_FALSE(fs::exists(folder / row.made.substr(1)));
        } else {
            EXPECT_TRUE(fs::exists(folder / row.made));
        }
    }
    fs::remove_all(folder);
}

// SHOW and FREEZE: P prints, and up to three display letters set the
// default view of a data object (T: bit 3 of its first display byte); a
// letter that reaches no such view, and any other word, are refused.
TEST_F(OptionWords, ShowAndFreeze) {
    nobject* x = currentWorkfile()->findObject("X", 0, false);
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(run("FREEZE(G1) X.LINE"), 0);
    const struct {
        const char* line;
        int error;
        int bitThree; // the bit after the line, or -1 when not looked at
    } rows[] = {
        {"SHOW(T) X", 0, 1},
        {"FREEZE(TB1,T) X", 0, 1},
        {"SHOW(P) X", 0, 0},
        {"SHOW(XYZ) X", err::UnrecognizedOption, 0},
        {"SHOW(A,S,L,T) X", err::UnrecognizedOption, 0},
        {"SHOW(T) X.LINE", err::UnrecognizedOption, 0},
        {"SHOW(T) G1", err::UnrecognizedOption, -1},
        {"FREEZE(TB2,Q) X", err::UnrecognizedOption, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        x->setDisplayOption(0, 0);
        EXPECT_EQ(run(row.line), row.error) << out_.str();
        if (row.bitThree >= 0) {
            EXPECT_EQ((x->displayOption(0) >> 3) & 1, row.bitThree);
        }
    }
}

// The graph procedures: OPTION takes its letters, LEGEND its placement
// words, SCALE, ELEM and TYPE one option, DATES none; anything else is
// error 831.
TEST_F(OptionWords, GraphProcedures) {
    ASSERT_EQ(run("FREEZE(G1) X.LINE"), 0);
    auto* graph = dynamic_cast<Graph*>(currentWorkfile()->findObject("G1", 0, false));
    ASSERT_NE(graph, nullptr);
    const struct {
        const char* line;
        int error;
        int legendShown; // after the line, or -1 when not looked at
    } rows[] = {
        {"DO G1.LEGEND(O)", 0, 0},
        {"DO G1.LEGEND(L,X)", 0, 1},
        {"DO G1.LEGEND(Q)", err::InvalidGraphOption, 1},
        {"DO G1.OPTION(+L,-H,A,0) INBOX", 0, -1},
        {"DO G1.OPTION(Q) INBOX", err::InvalidGraphOption, -1},
        {"DO G1.OPTION(LOG) INBOX", err::InvalidGraphOption, -1},
        {"DO G1.SCALE(L) LOG", 0, -1},
        {"DO G1.SCALE(L,R) LOG", err::InvalidGraphOption, -1},
        {"DO G1.TYPE(S) BAR", 0, -1},
        {"DO G1.TYPE(B,S) LINE", err::InvalidGraphOption, -1},
        {"DO G1.ELEM(1,2) LWIDTH(2)", err::InvalidGraphOption, -1},
        {"DO G1.DATES(X) FORMAT(YYYY)", err::InvalidGraphOption, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        graph->attributes().legendShown = 1;
        EXPECT_EQ(run(row.line), row.error) << out_.str();
        if (row.legendShown >= 0) {
            EXPECT_EQ(graph->attributes().legendShown, row.legendShown);
        }
    }
}

} // namespace
