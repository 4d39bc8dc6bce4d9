// procedure_test_fixture.h - an engine with a headless window layer for the tests of series procedures.
//
// The procedures (HPF, SMOOTH, RESAMPLE) run as typed lines, in a program
// or from the command window. Their views report and clear their own
// errors, so `run` finds a reported error by its message in the output:
// the codes of `reported` by their table texts, any other as -1.
#pragma once

#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/labels.h"
#include "core/pending_error.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

template <class Ui> class ProcedureTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        commandInterpreter.setProgramRunning(false);
    }
    void TearDown() override {
        commandInterpreter.setProgramRunning(false);
        clearError();
        WorkfileList::closeAll();
        setCurrentWorkfile(nullptr);
        ui::install(nullptr);
        clearError();
    }
    int run(const std::string& text, bool inProgram = true) {
        out_.str("");
        clearError();
        commandInterpreter.setProgramRunning(inProgram);
        executeTypedLine(vstring(text.c_str()));
        commandInterpreter.setProgramRunning(false);
        int code = pendingErrorCode();
        clearError();
        const std::string said = out_.str();
        for (int r : reported)
            if (code == 0 && said.find(std::string(errorTableText(r))) != std::string::npos) code = r;
        if (code == 0 && said.find(" in \"") != std::string::npos) code = -1;
        return code;
    }
    // The line fails with the message.
    bool fails(const std::string& text, const std::string& message) {
        return run(text) != 0 && out_.str().find(message) != std::string::npos;
    }
    static series* find(const char* name) {
        return dynamic_cast<series*>(currentWorkfile()->findObject(name, 0, false));
    }
    static std::vector<double> values(const char* name) {
        series* s = find(name);
        if (s == nullptr) return {};
        return std::vector<double>(s->values(), s->values() + s->observationCount());
    }
    static std::string lastHistory(series& s) {
        nobLabel* label = labelRecord(s, false);
        if (label == nullptr || label->history.count() == 0) return "";
        return label->history.at(label->history.count() - 1).text();
    }

    std::vector<int> reported;
    std::ostringstream out_;
    Ui ui_{&out_};
};
