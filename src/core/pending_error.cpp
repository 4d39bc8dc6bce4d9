// pending_error.cpp - the one pending error of the engine and its reporting.
//
// Raising, extending, saving and clearing the pending error; composing its
// message from the message table; reporting it (error box, status line or
// the error log of a running program); wrapping long tokens for the box; and
// the console debugging aid. Everything here runs on the user-interface
// thread, so the globals carry no lock.
#include "core/pending_error.h"
#include "core/text_utils.h"

#include "core/session.h"
#include "core/shell_services.h"
#include "platform/debug_log.h"
#include "platform/folders.h"

#include <algorithm>
#include <cfenv>
#include <cstdio>
#include <cstring>

PendingError pendingError;
ErrorLog errorLog;
std::uint64_t reportedErrorTotal = 0;
std::uint64_t silentStopTotal = 0;
int errorBoxSetting = 1;
std::string programFolder;

const int alwaysStopCodes[20] = {err::UserBreak,
                                 err::OutOfMemory,
                                 err::NoWorkfile,
                                 err::InvalidParseTreeNode,
                                 err::EndsubOutsideSubroutine,
                                 err::NestedSubroutine,
                                 err::DoesNotEndBeforeFileEnds,
                                 err::LineStartsNotSet,
                                 err::TopExecute,
                                 err::ProgramBreak,
                                 err::InternalFault,
                                 err::IllegalLoopCounter,
                                 err::StatementUnterminated,
                                 err::OutsideLoopOrIf,
                                 err::TooManySubroutines,
                                 err::InvalidReturn,
                                 err::IncludedMoreThanOnce,
                                 err::TooManyWindows,
                                 err::MemoryDangerouslyLow,
                                 err::InternalError};

namespace {

struct MessageRow {
    int code;
    const char* text;
};

constexpr MessageRow messageTable[] = {
#define ERROR_MESSAGE(code, name, text) {code, text},
#include "resources/error_messages.inc"
#undef ERROR_MESSAGE
};

// The longest message text a lookup gives (the resource buffer holds 192
// characters with the terminating zero).
constexpr std::size_t MaxMessageLength = 191;

// The wrapped text for the error box holds at most this many characters.
constexpr int MaxWrappedLength = 510;

// Width of a line of the error box, in the units of charWidth.
constexpr float BoxLineWidth = 41.0f;

bool isInternalCode(int code) {
    return code == 200 || (code >= 500 && code <= 599);
}

void appendDecimal(vstring& s, int n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", n);
    s.appendText(digits);
}

bool programIsRunning() {
    return programRunning();
}

} // namespace

std::string_view errorTableText(int code) {
    const MessageRow* end = std::end(messageTable);
    const MessageRow* row = std::lower_bound(std::begin(messageTable), end, code,
                                             [](const MessageRow& r, int c) { return r.code < c; });
    if (row == end || row->code != code) return {};
    std::string_view text(row->text);
    return text.substr(0, std::min(text.size(), MaxMessageLength));
}

// ---- raising and clearing ----

void raiseError(int code) {
    pendingError.code = code;
    pendingError.argument1.clear();
    pendingError.argument2.clear();
}

void raiseErrorArgs(int code, const vstring& argument1, const vstring& argument2) {
    // Copy first: an argument may be one of the pending error's own strings.
    vstring first(argument1);
    vstring second(argument2);
    pendingError.code = code;
    pendingError.argument1.takeFrom(first);
    pendingError.argument2.takeFrom(second);
}

void raiseErrorTexts(int code, const char* text1, const char* text2) {
    vstring first(text1 ? text1 : "");
    vstring second(text2 ? text2 : "");
    pendingError.code = code;
    pendingError.argument1.takeFrom(first);
    pendingError.argument2.takeFrom(second);
}

void addErrorDetail(const vstring& detail) {
    if (!errorPending()) return;
    vstring copy(detail);
    vstring& second = pendingError.argument2;
    if (second.empty()) {
        second.takeFrom(copy);
    } else {
        second.appendChar(' ');
        second.append(copy);
    }
}

void addErrorDetailText(const char* detail) {
    if (!errorPending()) return;
    addErrorDetail(vstring(detail ? detail : ""));
}

void addErrorDetailQuoted(const vstring& detail) {
    if (!errorPending()) return;
    vstring quoted("in \"");
    quoted.append(detail);
    quoted.appendChar('"');
    addErrorDetail(quoted);
}

void clearError() {
    // A failed operation may leave exception flags or a changed rounding
    // mode behind; every command starts from the default environment.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetenv(FE_DFL_ENV);
    if (pendingError.code == err::SilentStop) ++silentStopTotal;
    pendingError.code = 0;
    pendingError.argument1.clear();
    pendingError.argument2.clear();
    pendingError.failingCommand.clear();
}

// ---- the message ----

// The pending error is read, never changed: the internal-error number and
// the quotes around the failing command are added to the message only, so
// asking twice gives the same text.
vstring& errorMessageText() {
    vstring& message = nextTempString();
    message.clear();
    int code = pendingError.code;
    if (code == 0 || code == err::SilentStop) return message;

    vstring second(pendingError.argument2);
    if (isInternalCode(code)) {
        vstring numbered;
        appendDecimal(numbered, code);
        numbered.appendChar(' ');
        numbered.append(second);
        second.takeFrom(numbered);
        code = err::InternalError;
    }

    std::string_view table = errorTableText(code);
    message.assign(vstring(table.data(), static_cast<int>(table.size())));
    if (!pendingError.argument1.empty()) {
        vstring joined(pendingError.argument1);
        joined.appendChar(' ');
        joined.append(message);
        message.takeFrom(joined);
    }
    if (!second.empty()) {
        message.appendChar(' ');
        message.append(second);
    }
    if (!pendingError.failingCommand.empty()) {
        vstring quoted(maskPasswordOptions(pendingError.failingCommand));
        quoted.quote();
        message.appendText(" in ");
        message.append(quoted);
    }
    if (message.empty()) {
        message.appendText("Error ");
        appendDecimal(message, code);
    }
    return message;
}

void takeErrorMessage(vstring& out) {
    if (!errorPending()) return;
    out.assign(errorMessageText());
    clearError();
}

// ---- the error log and reporting ----

bool isAlwaysStopCode(int code) {
    return std::find(std::begin(alwaysStopCodes), std::end(alwaysStopCodes), code) !=
           std::end(alwaysStopCodes);
}

bool shouldShowError(int code) {
    return !programIsRunning() || errorLog.stopCode != 0 || errorLog.count >= errorLog.maximum ||
           isAlwaysStopCode(code);
}

void appendToErrorLog(const vstring& text, bool uncounted) {
    if (!uncounted) ++errorLog.count;
    if (!programIsRunning() || errorLog.maximum == 1) return;
    ui::UserInterface& ui = ui::current();
    if (errorLog.logWindow == 0) errorLog.logWindow = ui.openTextWindow("TEXT", "ERRORS.LOG");
    if (errorLog.logWindow == 0) return;
    std::string line(text.text(), static_cast<std::size_t>(text.length()));
    line += "\r\n";
    ui.appendToTextWindow(errorLog.logWindow, line);
}

void resetErrorLog() {
    errorLog.logWindow = 0;
    errorLog.count = 0;
    errorLog.stopCode = 0;
}

void setErrorLogStop(int code) {
    errorLog.stopCode = code;
}

namespace {

void showErrorMessage(const vstring& message) {
    beepDefault();
    if (errorBoxSetting == 0) {
        setStatusLine(message);
        return;
    }
    vstring wrapped = wrapErrorText(message);
    const char* box = wrapped.length() > 120 ? "BigErrorBox" : "ErrorBox";
    askQuestion(box, wrapped);
    clearStatusLine();
}

} // namespace

void reportError() {
    int code = pendingError.code;
    if (code == 0) return;
    if (code != err::SilentStop) {
        vstring message;
        if (compareText(pendingError.failingCommand.text(), EncryptedLineMarker) == 0) {
            message.appendText("Error ");
            appendDecimal(message, code);
            message.appendText(" in encrypted program");
        } else {
            message.assign(errorMessageText());
        }
        pendingError.code = 0;
        ++reportedErrorTotal;
        appendToErrorLog(message);
        if (shouldShowError(code)) showErrorMessage(message);
    }
    if (shouldShowError(code)) errorLog.stopCode = code;
    clearError();
}

void reportPendingError() {
    reportError();
}

// ---- holding an error over other work ----

GlobalErrorHolder::GlobalErrorHolder() {
    if (!errorPending()) return;
    savedCode_ = pendingError.code;
    savedArgument1_.takeFrom(pendingError.argument1);
    savedArgument2_.takeFrom(pendingError.argument2);
    savedFailingCommand_.takeFrom(pendingError.failingCommand);
    clearError();
}

GlobalErrorHolder::~GlobalErrorHolder() {
    if (savedCode_ == 0) return;
    raiseErrorArgs(savedCode_, savedArgument1_, savedArgument2_);
    pendingError.failingCommand.takeFrom(savedFailingCommand_);
}

// ---- wrapping for the error box ----

namespace {

float charWidth(char c) {
    float width = 1.0f;
    if (c >= 'A' && c <= 'Z') width += 0.3f;
    if (c >= '0' && c <= '9') width += 0.15f;
    char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper == ',' || upper == '-' || upper == '.' || upper == ':') width -= 0.2f;
    if (upper == 'M' || upper == 'W') width += 0.5f;
    return width;
}

bool isBlankChar(char c) {
    return isTextBlank(c);
}

bool isBreakChar(char c) {
    return std::strchr("/\\+-*:", c) != nullptr && c != '\0';
}

} // namespace

// A token that does not fit a line is cut after the last separator that
// fits, or else after the last character that fits, so no piece is wider
// than a line.
vstring wrapErrorText(const vstring& text) {
    const char* s = text.text();
    const int n = text.length();
    std::string out;
    auto put = [&out](char c) {
        if (static_cast<int>(out.size()) < MaxWrappedLength) out.push_back(c);
    };
    int i = 0;
    int p = 0;
    while (static_cast<int>(out.size()) < MaxWrappedLength && p < n) {
        while (p < n && !isBlankChar(s[p]))
            ++p;
        --p; // s[i..p] is the token (empty when the text starts with a blank)
        float width = 0.0f;
        int count = 0;
        while (i + count <= p && width + charWidth(s[i + count]) <= BoxLineWidth) {
            width += charWidth(s[i + count]);
            ++count;
        }
        int cutEnd = p;
        bool breakDue = p - i + 1 >= count + 2;
        if (breakDue) {
            cutEnd = i + count - 1;
            for (int j = i + count - 1; j > i; --j) {
                if (isBreakChar(s[j])) {
                    cutEnd = j;
                    break;
                }
            }
            if (cutEnd < i) cutEnd = i; // a single character wider than a line
        }
        for (int k = i; k <= cutEnd; ++k)
            put(s[k]);
        if (breakDue) put('\r');
        p = cutEnd + 1;
        while (p < n && isBlankChar(s[p]))
            put(s[p++]);
        i = p;
    }
    return vstring(out.data(), static_cast<int>(out.size()));
}

// ---- debugging aid ----

// The log goes to the program folder; before start-up has set it, to the
// per-user settings folder, never to whatever folder the process is in.
void debugLog(const char* text) {
    if (!text) return;
    std::string folder = programFolder;
    if (folder.empty()) folder = platform::specialFolder(platform::SpecialFolder::ApplicationData);
    platform::appendDebugLog(folder, text);
}
