// object_round_trip_test.cpp - every object kind, in every state, saved, reopened and saved again.
//
// Each case builds one object (or a few, where a procedure makes more) in a
// small quarterly workfile through command lines, as a program runs them:
// new, filled or estimated, after a failed estimation, after a view and
// after a procedure. The workfile is saved, closed, loaded and saved under
// a second name; the load must succeed and the two files must be the same
// bytes. The clock is fixed in tests, so the date stamps of the directory
// and the header agree between the two saves as well.
#include "command/command_interpreter.h"
#include "core/engine_services.h"
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "shell/base_window.h"
#include "statespace/state_space.h"
#include "ui/headless_ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include "file_bytes.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string dataFolderForTest;

struct Case {
    const char* what; // the object and its state
    std::vector<const char*> lines;
    const char* object; // an object the lines must leave in the workfile
};

// The data every case starts from: quarters of two related series.
// forty quarters of two related series, and two drawn series that share a
// random walk, for error correction.
const char* const SetupLines[] = {
    "create rt q 1990 1999",
    "series x = @sin(@trend) + 0.1*@trend",
    "series y = 1 + 0.5*x + @cos(3*@trend)",
    "rndseed 7",
    "series w = nrnd",
    "smpl 1990:2 1999:4",
    "w = w(-1) + nrnd",
    "smpl @all",
    "series z = 1 + 0.5*w + nrnd",
};

const Case Cases[] = {
    {"series, new", {"series s"}, "S"},
    {"series, generated", {"series s = y - x"}, "S"},
    {"series, after a view", {"series s = y - x", "s.stats", "s.hist"}, "S"},
    {"series, after a procedure", {"series s = y - x", "s.hpf shp"}, "SHP"},
    {"group, new", {"group g"}, "G"},
    {"group, with members", {"group g x y"}, "G"},
    {"group, after a view", {"group g x y", "g.cor", "g.line"}, "G"},
    {"scalar", {"scalar a = 2.5"}, "A"},
    {"matrix", {"matrix(2,3) m", "m.fill 1, 2, 3, 4, 5, 6"}, "M"},
    {"vector", {"vector(3) v", "v.fill 1, -2, 0.25"}, "V"},
    {"row vector", {"rowvector(2) r", "r.fill 7, 8"}, "R"},
    {"symmetric matrix", {"sym(2) sm", "sm.fill 1, 2, 3"}, "SM"},
    {"coefficient vector", {"coef(4) b", "b.fill 0.5, 1, 1.5, 2"}, "B"},
    {"equation, new", {"equation e"}, "E"},
    {"equation, estimated", {"equation e.ls y c x"}, "E"},
    {"equation, with AR terms", {"equation e.ls y c x ar(1)"}, "E"},
    {"equation, two-stage", {"equation e.tsls y c x @ c x(-1)"}, "E"},
    {"equation, failed", {"equation e.ls y c nosuch"}, "E"},
    {"equation, estimated then failed", {"equation e.ls y c x", "e.ls y c nosuch"}, "E"},
    {"equation, after a view", {"equation e.ls y c x", "e.resids", "e.wald c(2)=0"}, "E"},
    {"equation, after a procedure", {"equation e.ls y c x", "e.makeresids r1", "e.forecast yf"},
     "YF"},
    {"VAR, new", {"var v"}, "V"},
    {"VAR, estimated", {"var v.ls 1 2 z w"}, "V"},
    {"VEC, estimated", {"var v.ec(c,1) 1 1 z w"}, "V"},
    {"VEC, after a view", {"var v.ec(c,1) 1 1 z w", "v.impulse(5, t)", "show v"}, "V"},
    {"VAR, failed", {"var v.ls 1 2 z nosuch"}, "V"},
    {"VAR, estimated then failed", {"var v.ls 1 2 z w", "v.ls 1 2 z nosuch"}, "V"},
    {"VAR, after a view", {"var v.ls 1 2 z w", "v.impulse(5, t)", "v.decomp(4, t)"}, "V"},
    {"VAR, after a procedure", {"var v.ls 1 2 z w", "v.makeresids r1 r2", "v.makesystem(n=s9)"},
     "S9"},
    {"system, new", {"system sy"}, "SY"},
    {"system, with equations", {"system sy", "sy.append y = c(1) + c(2)*x"}, "SY"},
    {"system, estimation refused", {"system sy", "sy.append y = c(1) + c(2)*x", "sy.ls"}, "SY"},
    {"model, new", {"model mo"}, "MO"},
    {"model, from an equation", {"equation e.ls y c x", "e.makemodel mo"}, "MO"},
    {"pool, new", {"pool p"}, "P"},
    {"pool, with identifiers", {"pool p us uk"}, "P"},
    {"state space, new", {"sspace ss"}, "SS"},
    {"state space, specified",
     {"sspace ss", "ss.append @signal y = sv1 + [var = exp(c(1))]",
      "ss.append @state sv1 = c(2)*sv1(-1) + [var = exp(c(3))]"},
     "SS"},
    {"state space, estimated",
     {"sspace ss", "ss.append @signal y = c(4) + sv1 + [var = exp(c(1))]",
      "ss.append @state sv1 = c(2)*sv1(-1) + [var = exp(c(3))]",
      "ss.append @param c(1) 0 c(2) 0.5 c(3) 0 c(4) 1", "ss.ml"},
     "SS"},
    {"state space, failed", {"sspace ss", "ss.append @signal y = nosuch + sv1", "ss.ml"}, "SS"},
    {"state space, after a procedure",
     {"sspace ss", "ss.append @signal y = c(4) + sv1 + [var = exp(c(1))]",
      "ss.append @state sv1 = c(2)*sv1(-1) + [var = exp(c(3))]",
      "ss.append @param c(1) 0 c(2) 0.5 c(3) 0 c(4) 1", "ss.ml", "ss.spec", "ss.makesignal sg",
      "ss.makestate st"},
     "SS"},
    {"state space, estimated, after its signal group",
     {"sspace ss", "ss.append @signal y = c(4) + sv1 + [var = exp(c(1))]",
      "ss.append @state sv1 = c(2)*sv1(-1) + [var = exp(c(3))]",
      "ss.append @param c(1) 0 c(2) 0.5 c(3) 0 c(4) 1", "ss.ml", "ss.makeendog ge", "ss.endog"},
     "GE"},
    {"likelihood, new", {"logl ll"}, "LL"},
    {"likelihood, estimated",
     {"param c(1) 1 c(2) 0.5 c(3) 1", "logl ll", "ll.append @logl lv",
      "ll.append res = y - c(1) - c(2)*x",
      "ll.append lv = -0.5*(log(6.283185307179586*c(3)) + res^2/c(3))", "ll.ml"},
     "LL"},
    {"likelihood, failed", {"logl ll", "ll.append @logl nosuch", "ll.ml"}, "LL"},
    {"likelihood, after a view",
     {"param c(1) 1 c(2) 0.5 c(3) 1", "logl ll", "ll.append @logl lv",
      "ll.append res = y - c(1) - c(2)*x",
      "ll.append lv = -0.5*(log(6.283185307179586*c(3)) + res^2/c(3))", "ll.ml", "ll.spec",
      "ll.grads"},
     "LL"},
    {"table, new", {"table(2,2) t"}, "T"},
    {"table, filled and formatted",
     {"table(3,2) t", "t(1,1) = \"head\"", "t(2,2) = 1.5", "setcell(t, 3, 1, 3.14159, 2, \"r\")",
      "setline(t, 2)", "setcolwidth(t, 1, 14)", "t(12,4) = 7"},
     "T"},
    {"table, frozen from a view", {"equation e.ls y c x", "freeze(t) e.results"}, "T"},
    {"graph, made", {"graph gr.line x y"}, "GR"},
    {"graph, frozen from a view", {"freeze(gr) x.hist"}, "GR"},
    {"graph, after procedures",
     {"graph gr.line x y", "gr.addtext(t, f=200) \"note\"", "gr.option size(6,2)",
      "gr.shade(s,b) 1991:1 1992:4", "gr.name(1) Income", "gr.bar(l)"},
     "GR"},
    {"text, new", {"text tx"}, "TX"},
    {"text, shown", {"text tx", "show tx"}, "TX"},
    {"sample, dates", {"sample sm 1991:1 1995:4"}, "SM"},
    {"sample, condition", {"sample sm 1990:1 1999:4 if x > 0.5"}, "SM"},
};

// A case prints as what it builds.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

class RoundTripTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        static int serial = 0;
        dir_ = fs::path("/tmp") /
               ("qx-ort-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        dataFolderForTest = dir_.string();
        commandServices().dataFolder = [] { return dataFolderForTest; };
    }
    void TearDown() override {
        closeAll();
        commandServices().dataFolder = nullptr;
        ui::install(nullptr);
        clearError();
        fs::remove_all(dir_);
    }
    static void closeAll() {
        clearError();
        WorkfileList::closeAll();
        setCurrentWorkfile(nullptr);
        setCurrentWorkfileWindow(nullptr);
    }
    // Runs the line as typed in the command window; what it printed.
    std::string run(const char* text) {
        out_.str("");
        executeTypedLine(vstring(text));
        clearError();
        return out_.str();
    }
    static bool failed(const std::string& printed, const char* line) {
        return printed.find(" in \"" + std::string(line) + "\"") != std::string::npos;
    }

    void setUpData() {
        for (const char* line : SetupLines) {
            const std::string printed = run(line);
            ASSERT_FALSE(failed(printed, line)) << printed;
        }
    }

    // Saves the workfile as rt.wf1, closes it, loads it and saves it again:
    // the load must succeed, keep the object and the two saves be the same
    // bytes (saved twice under one name: the workfile's name is in the file).
    void saveReopenSaveAgain(const char* object, const std::string& log) {
        std::string printed = run("save rt");
        ASSERT_FALSE(failed(printed, "save rt")) << printed;
        const std::string first = readBytes(dir_ / "rt.wf1");
        ASSERT_FALSE(first.empty());
        closeAll();
        printed = run("load rt");
        ASSERT_FALSE(failed(printed, "load rt")) << printed << log;
        ASSERT_NE(currentWorkfile(), nullptr);
        EXPECT_NE(currentWorkfile()->findObject(object, 0, false), nullptr);
        printed = run("save rt");
        ASSERT_FALSE(failed(printed, "save rt")) << printed;
        const std::string second = readBytes(dir_ / "rt.wf1");
        if (first == second) return;
        std::size_t at = 0;
        while (at < first.size() && at < second.size() && first[at] == second[at])
            ++at;
        ADD_FAILURE() << "the second save differs from byte " << at << " (sizes "
                      << first.size() << ", " << second.size() << ")\n"
                      << log;
    }

    // Runs the lines as a program, as a user's program would run them,
    // going on past the error a failed estimation raises; what it printed.
    std::string runProgram(const std::vector<const char*>& lines) {
        std::string program;
        for (const char* line : lines) program += std::string(line) + "\n";
        // A program file of its own each time: RUN finds a program it has
        // read before by its name and runs that again.
        const std::string name = "steps" + std::to_string(++programs_);
        writeBytes(dir_ / (name + ".prg"), program);
        return run(("run(v,20) " + name).c_str());
    }

    fs::path dir_;
    int programs_ = 0;
    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

class ObjectRoundTripTest : public RoundTripTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ObjectRoundTripTest, SavesWhatReopensAndSavesAgainTheSame) {
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(setUpData());
    const std::string log = runProgram(c.lines);
    ASSERT_NE(currentWorkfile()->findObject(c.object, 0, false), nullptr) << log;

    saveReopenSaveAgain(c.object, log);
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndState, ObjectRoundTripTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                                 else if (!name.empty() && name.back() != '_')
                                     name += '_';
                             return name;
                         });

// An estimated state space whose stored text was changed on disk (the
// record holds its estimates, the text no longer reads as it did): it opens,
// and after a MAKESIGNAL that needs the text, the workfile saves what LOAD
// reads back. A text that no longer parses keeps the estimates its counts
// describe; one that parses to other counts drops them.
TEST_F(RoundTripTest, StateSpaceWithADamagedTextSavesWhatReopens) {
    struct Damage {
        const char* from;
        const char* to; // as long as from
        bool estimatesKept;
    };
    const Damage damages[] = {
        {"C(2)*SV1(-1)", "C(2)*SV1(-1(", true}, // an equation that does not parse
        {"@STATE SV1", "@STAT# SV1", true},     // a line of no known kind
        {"C(4) + SV1", "1    + SV1", false},    // parses, with three coefficients
    };
    ASSERT_NO_FATAL_FAILURE(setUpData());
    const std::string log =
        runProgram({"sspace ss", "ss.append @signal y = c(4) + sv1 + [var = exp(c(1))]",
                    "ss.append @state sv1 = c(2)*sv1(-1) + [var = exp(c(3))]",
                    "ss.append @param c(1) 0 c(2) 0.5 c(3) 0 c(4) 1", "ss.ml", "save good"});
    const std::string good = readBytes(dir_ / "good.wf1");
    ASSERT_FALSE(good.empty()) << log;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.to);
        closeAll();
        std::string bytes = good;
        const std::size_t at = bytes.find(d.from);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, std::strlen(d.from), d.to);
        writeBytes(dir_ / "rt.wf1", bytes);
        const std::string opened = run("load rt");
        ASSERT_FALSE(failed(opened, "load rt")) << opened;
        const std::string made = runProgram({"ss.makesignal sg"});
        ASSERT_NO_FATAL_FAILURE(saveReopenSaveAgain("SS", made));
        auto* space = dynamic_cast<StateSpace*>(currentWorkfile()->findObject("SS", 0, false));
        ASSERT_NE(space, nullptr);
        EXPECT_EQ(space->estimated, d.estimatesKept ? 1 : 0) << made;
    }
}

} // namespace
