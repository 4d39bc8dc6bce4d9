// pending_error_test.cpp - raising, composing, reporting and logging errors.
#include "core/pending_error.h"

#include "command/command_interpreter.h"
#include "core/shell_services.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cfenv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A headless interface that also records which box each question used.
class RecordingUi : public ui::HeadlessUi {
  public:
    explicit RecordingUi(std::ostream* out) : HeadlessUi(out) {}
    int askQuestion(std::string_view dialog, std::string_view text) override {
        questions.emplace_back(std::string(dialog), std::string(text));
        return HeadlessUi::askQuestion(dialog, text);
    }
    std::vector<std::pair<std::string, std::string>> questions;
};

class PendingErrorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::install(&ui_);
        clearError();
        resetErrorLog();
        errorLog.maximum = 1;
        errorBoxSetting = 1;
        commandInterpreter.setProgramRunning(false);
    }
    void TearDown() override {
        clearError();
        resetErrorLog();
        errorLog.maximum = 1;
        errorBoxSetting = 1;
        commandInterpreter.setProgramRunning(false);
        ui::install(nullptr);
    }
    std::ostringstream out_;
    RecordingUi ui_{&out_};
};

std::string message() {
    return std::string(errorMessageText().text());
}

} // namespace

TEST_F(PendingErrorTest, RaiseSetsCodeAndArgumentsAndKeepsFailingCommand) {
    pendingError.failingCommand = "SHOW X";
    raiseErrorTexts(err::NotDefined, "X", "Y");
    raiseError(err::SyntaxError);
    EXPECT_EQ(pendingErrorCode(), err::SyntaxError);
    EXPECT_TRUE(pendingError.argument1.empty());
    EXPECT_TRUE(pendingError.argument2.empty());
    EXPECT_STREQ(pendingError.failingCommand.text(), "SHOW X");

    raiseErrorTexts(err::NotDefined, "A", nullptr);
    EXPECT_STREQ(pendingError.argument1.text(), "A");
    EXPECT_TRUE(pendingError.argument2.empty());

    // The pending error's own strings may be passed back in.
    raiseErrorArgs(err::RangeErrorInSmpl, pendingError.argument1, pendingError.argument1);
    EXPECT_STREQ(pendingError.argument2.text(), "A");

    clearError();
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(pendingError.argument1.empty());
    EXPECT_TRUE(pendingError.failingCommand.empty());
}

TEST_F(PendingErrorTest, ClearErrorRestoresTheFloatingPointEnvironment) {
    std::fesetround(FE_UPWARD);
    std::feraiseexcept(FE_DIVBYZERO | FE_INEXACT);
    clearError();
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

TEST_F(PendingErrorTest, MessageText) {
    struct Case {
        int code;
        const char* argument1;
        const char* argument2;
        const char* failingCommand;
        const char* expected;
    };
    const Case cases[] = {
        {0, "X", "Y", "", ""},
        {err::SilentStop, "X", "Y", "", ""},
        {err::IllegalDate, "", "", "", "Illegal date"},
        {512, "", "", "", "Internal Error 512 "},
        {err::InternalFault, "", "", "", "Internal Error 200 "},
        {512, "", "in solver", "", "Internal Error 512 in solver"},
        {45, "", "", "", "Error 45"},
        {45, "GDP", "", "", "GDP "},
        {err::SyntaxError, "", "in options", "", "Syntax error in options"},
        {err::NotDefined, "GDP", "", "SHOW GDP", "GDP is not defined in \"SHOW GDP\""},
        {err::FunctionGivenOutOfRangeArgument, "ARCSIN", "", "",
         "ARCSIN  function given an out of range argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        clearError();
        raiseErrorTexts(c.code, c.argument1, c.argument2);
        pendingError.failingCommand = c.failingCommand;
        EXPECT_EQ(message(), c.expected);
        // Composing leaves the pending error as it was.
        EXPECT_EQ(message(), c.expected);
        EXPECT_EQ(pendingErrorCode(), c.code);
    }
}

TEST_F(PendingErrorTest, MessageTableLookup) {
    EXPECT_EQ(errorTableText(1), "User Break");
    EXPECT_EQ(errorTableText(500), "Internal Error");
    EXPECT_EQ(errorTableText(1162).substr(0, 24), "To use REGNAME= option, ");
    EXPECT_EQ(errorTableText(45), "");
    EXPECT_EQ(errorTableText(999), "");
    EXPECT_EQ(errorTableText(-3), "");
    EXPECT_EQ(errorTableText(5000), "");
    // Every text fits the 191-character resource buffer.
    EXPECT_EQ(errorTableText(1130).size(), 165u);
}

TEST_F(PendingErrorTest, AddErrorDetail) {
    addErrorDetailText("ignored");
    addErrorDetail(vstring("ignored"));
    addErrorDetailQuoted(vstring("ignored"));
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(pendingError.argument2.empty());

    raiseError(err::SyntaxError);
    addErrorDetailText("first");
    addErrorDetail(vstring("second"));
    addErrorDetailQuoted(vstring("X(1)"));
    EXPECT_STREQ(pendingError.argument2.text(), "first second in \"X(1)\"");
}

TEST_F(PendingErrorTest, TakeErrorMessage) {
    vstring out("untouched");
    takeErrorMessage(out);
    EXPECT_STREQ(out.text(), "untouched");
    raiseErrorTexts(err::NotDefined, "GDP", nullptr);
    takeErrorMessage(out);
    EXPECT_STREQ(out.text(), "GDP is not defined");
    EXPECT_FALSE(errorPending());
}

TEST_F(PendingErrorTest, GlobalErrorHolder) {
    raiseErrorTexts(err::RangeErrorInSmpl, "first", "second");
    pendingError.failingCommand = "SMPL 1 2";
    {
        GlobalErrorHolder hold;
        EXPECT_FALSE(errorPending());
        raiseError(err::TooManyObservations);
    }
    EXPECT_EQ(pendingErrorCode(), err::RangeErrorInSmpl);
    EXPECT_STREQ(pendingError.argument1.text(), "first");
    EXPECT_STREQ(pendingError.argument2.text(), "second");
    EXPECT_STREQ(pendingError.failingCommand.text(), "SMPL 1 2");

    clearError();
    {
        GlobalErrorHolder hold;
        raiseError(err::TooManyObservations);
    }
    EXPECT_EQ(pendingErrorCode(), err::TooManyObservations);
}

TEST_F(PendingErrorTest, ReportWithoutErrorDoesNothing) {
    reportError();
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(errorLog.count, 0u);
    EXPECT_EQ(errorLog.stopCode, 0);
}

TEST_F(PendingErrorTest, SilentStopShowsAndLogsNothing) {
    commandInterpreter.setProgramRunning(true);
    errorLog.maximum = 3;
    raiseErrorTexts(err::SilentStop, "X", nullptr);
    reportError();
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(ui_.windowCount(), 0);
    EXPECT_EQ(errorLog.count, 0u);
    EXPECT_EQ(errorLog.stopCode, 0);

    // Outside a program it is "shown", so it ends what is running.
    commandInterpreter.setProgramRunning(false);
    raiseError(err::SilentStop);
    reportError();
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(errorLog.stopCode, err::SilentStop);
}

TEST_F(PendingErrorTest, EncryptedProgramLineHidesTheLine) {
    raiseErrorTexts(err::NotDefined, "SECRET", "X");
    pendingError.failingCommand = "Encrypted program line";
    reportError();
    ASSERT_EQ(ui_.questions.size(), 1u);
    EXPECT_EQ(ui_.questions[0].second, "Error 6 in encrypted program");
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(pendingError.failingCommand.empty());
}

TEST_F(PendingErrorTest, ProgramRunShowsOrLogsByMaximum) {
    struct Case {
        unsigned maximum;
        std::vector<int> codes; // reported in turn until the run stops
        int shownCode;          // the one error shown (it stops the run)
        int reported;           // how many were reported before the stop
        const char* logText;    // the ERRORS.LOG window ("" when none is made)
    };
    const Case cases[] = {
        {1, {6, 14}, 6, 1, ""},
        {3,
         {14, 23, 102, 6},
         102,
         3,
         "Syntax error\r\nUnmatched parenthesis\r\nUnmatched quotes\r\n"},
        {3, {1, 14}, 1, 1, "User Break\r\n"},
        {3,
         {14, 414, 6},
         414,
         2,
         "Syntax error\r\nMemory is dangerously low. Delete some objects and save your data.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum * 1000 + c.codes[1]);
        RecordingUi ui(&out_);
        ui::install(&ui);
        resetErrorLog();
        errorLog.maximum = c.maximum;
        commandInterpreter.setProgramRunning(true);
        int reported = 0;
        for (int code : c.codes) {
            raiseError(code);
            reportError();
            ++reported;
            if (errorLog.stopCode != 0) break;
        }
        EXPECT_EQ(reported, c.reported);
        EXPECT_EQ(errorLog.stopCode, c.shownCode);
        ASSERT_EQ(ui.questions.size(), 1u);
        EXPECT_EQ(ui.questions[0].first, "ErrorBox");
        EXPECT_EQ(ui.questions[0].second, std::string(errorTableText(c.shownCode)));
        if (*c.logText == '\0') {
            EXPECT_EQ(ui.windowCount(), 0);
        } else {
            ASSERT_EQ(ui.windowCount(), 1);
            EXPECT_EQ(ui.windowText(1), c.logText);
        }
        ui::install(&ui_);
    }
}

TEST_F(PendingErrorTest, ResetErrorLogKeepsTheMaximum) {
    commandInterpreter.setProgramRunning(true);
    errorLog.maximum = 5;
    raiseError(err::SyntaxError);
    reportError();
    EXPECT_EQ(ui_.windowCount(), 1);
    setErrorLogStop(14);
    resetErrorLog();
    EXPECT_EQ(errorLog.maximum, 5u);
    EXPECT_EQ(errorLog.count, 0u);
    EXPECT_EQ(errorLog.stopCode, 0);
    // The next run makes a window of its own.
    raiseError(err::SyntaxError);
    reportError();
    EXPECT_EQ(ui_.windowCount(), 2);
}

TEST_F(PendingErrorTest, BoxChoiceAndStatusLine) {
    // "Illegal command" (15 characters), a blank and argument 2 of short words.
    auto messageOfLength = [](int length) {
        std::string words;
        while (static_cast<int>(words.size()) < length - 16)
            words += "abc ";
        words.resize(length - 16);
        if (words.back() == ' ') words.back() = 'x';
        return words;
    };
    struct Case {
        int length;
        int errorBox;
        const char* dialog; // "" when the message goes to the status line
    };
    const Case cases[] = {
        {120, 1, "ErrorBox"},
        {121, 1, "BigErrorBox"},
        {120, 0, ""},
        {121, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length * 10 + c.errorBox);
        ui_.questions.clear();
        errorBoxSetting = c.errorBox;
        setStatusLineText("Working");
        std::string words = messageOfLength(c.length);
        raiseErrorTexts(err::IllegalCommand, "", words.c_str());
        std::string expected = "Illegal command " + words;
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(c.length));
        reportError();
        if (*c.dialog) {
            ASSERT_EQ(ui_.questions.size(), 1u);
            EXPECT_EQ(ui_.questions[0].first, c.dialog);
            EXPECT_EQ(ui_.questions[0].second, expected);
            EXPECT_EQ(ui_.statusLine(), "");
        } else {
            EXPECT_TRUE(ui_.questions.empty());
            EXPECT_EQ(ui_.statusLine(), expected);
        }
    }
}

TEST_F(PendingErrorTest, WrapErrorText) {
    const std::string a31(31, 'A'), a29(29, 'A');
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        // 31 capitals are 40.3 units; the 32nd would pass 41.
        {std::string(60, 'A'), a31 + "\r" + a29},
        // Broken right after the "+", then the rest of the token again.
        {"ABCDEFGHIJ+" + std::string(50, 'B'),
         "ABCDEFGHIJ+\r" + std::string(31, 'B') + "\r" + std::string(19, 'B')},
        // m counts as M: 27 of them are 40.5 units.
        {std::string(60, 'm'),
         std::string(27, 'm') + "\r" + std::string(27, 'm') + "\r" + std::string(6, 'm')},
        // Digits are 1.15 units: 35 fit.
        {std::string(40, '7'), std::string(35, '7') + "\r" + std::string(5, '7')},
        // One character too many is left alone; blanks are kept.
        {"  " + std::string(32, 'A') + " ok", "  " + std::string(32, 'A') + " ok"},
        {"Syntax error in options", "Syntax error in options"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        vstring wrapped = wrapErrorText(vstring(c.text.c_str()));
        EXPECT_EQ(std::string(wrapped.text()), c.expected);
    }
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "ab ";
    EXPECT_EQ(wrapErrorText(vstring(many.c_str())).length(), 510);
}

TEST_F(PendingErrorTest, PumpMessages) {
    EXPECT_EQ(pumpMessages(), 0);
    raiseError(err::SyntaxError);
    ui_.raiseUserBreak();
    EXPECT_EQ(pumpMessages(), 14); // the break waits for the next pump
    clearError();
    EXPECT_EQ(pumpMessages(), 1);
    EXPECT_EQ(message(), "User Break");
    clearError();
    EXPECT_EQ(pumpMessages(), 0);
}

TEST_F(PendingErrorTest, DebugLogAppendsToLogFileInProgramFolder) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(std::getenv("QUARIX_HOME")) / "debuglog";
    fs::create_directories(folder);
    fs::remove(folder / "log.out");
    std::string saved = programFolder;
    programFolder = folder.string();
    debugLog("first\n");
    debugLog("second\n");
    programFolder = saved;
    std::ifstream in(folder / "log.out", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "first\nsecond\n");
    fs::remove_all(folder);
}

std::string fileText(const std::filesystem::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(PendingErrorTest, DebugLogNeverWritesIntoTheCurrentFolder) {
    // Before start-up knows the program folder the log goes to the settings
    // folder; standard error stays quiet unless QUARIX_DEBUG_LOG asks.
    namespace fs = std::filesystem;
    const fs::path home(std::getenv("QUARIX_HOME"));
    const fs::path work = home / "debuglog-work";
    fs::create_directories(work);
    const fs::path savedCurrent = fs::current_path();
    fs::current_path(work);
    const std::string savedFolder = programFolder;
    programFolder.clear();
    fs::remove(home / "config" / "log.out");
    unsetenv("QUARIX_DEBUG_LOG");
    ::testing::internal::CaptureStderr();
    debugLog("quiet\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    setenv("QUARIX_DEBUG_LOG", "1", 1);
    ::testing::internal::CaptureStderr();
    debugLog("asked\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "asked\n");
    unsetenv("QUARIX_DEBUG_LOG");
    programFolder = savedFolder;
    fs::current_path(savedCurrent);
    EXPECT_FALSE(fs::exists(work / "log.out"));
    EXPECT_EQ(fileText(home / "config" / "log.out"), "quiet\nasked\n");
    fs::remove_all(work);
}
