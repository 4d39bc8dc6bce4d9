// expression_line_fixture.h - a test fixture that runs expression lines the way
// the line runner does.
//
// Each line is scanned and parsed inside an execution handler that holds the
// program variables, and the root of its tree goes to the evaluator. The
// status line goes to a headless window layer; `makeWorkfile` gives an annual
// workfile 1990-1999 for the cases that need one. After `run`, a scalar value
// of the line is kept in number_ and the value's type code in kind_.
#pragma once

#include "command/command_interpreter.h"
#include "command/evaluator.h"
#include "command/line_runner.h"
#include "command/parse_tree.h"
#include "command/parser.h"
#include "command/program_variables.h"
#include "command/scanner.h"
#include "core/pending_error.h"
#include "numeric/scalar.h"
#include "core/shell_services.h"
#include "command/startup.h"
#include "ui/headless_ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

class ExpressionLineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        setStatusLineText("");
        commandInterpreter.setProgramRunning(false);
    }
    void TearDown() override {
        clearError();
        delete takeParserResult();
        commandInterpreter.setProgramRunning(false);
        verboseProgramsFlag = 1;
        handler_.variables().clear();
        WorkfileList::closeAll();
        ui::install(nullptr);
        clearError();
    }

    void makeWorkfile() {
        clearError();
        ASSERT_NE(makeNewWorkfile(0, "1990", "1999", ""), nullptr);
        ASSERT_FALSE(errorPending());
    }

    // Scans, parses and evaluates one line; the pending error code after it
    // (0 when the line succeeded). The error stays pending for the caller.
    int run(const char* line) {
        clearError();
        number_ = -12345.0;
        kind_ = 0;
        scan_.setText(line);
        scan_.restart();
        if (runParser(parser_, scan_) != 0) return pendingErrorCode();
        Node* tree = takeParserResult();
        EvalResult result = evaluateNode(tree);
        if (result.value != nullptr) {
            kind_ = result.value->typeCode();
            if (kind_ == TypeScalar) number_ = static_cast<Scalar*>(result.value)->value;
        }
        releaseEvalResult(result);
        delete tree;
        return pendingErrorCode();
    }

    std::string argument1() const { return pendingError.argument1.text(); }
    std::string argument2() const { return pendingError.argument2.text(); }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    ExecutionHandler handler_{static_cast<Program*>(nullptr)};
    MyScan scan_{2048};
    mp_parse parser_{150};
    double number_ = 0;
    int kind_ = 0;
};
