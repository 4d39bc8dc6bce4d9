// shell_services.cpp - the status line, busy cursor, message pump, questions
// and stopwatch of the application shell.
//
// The frame's status text is kept here: the frame exists as long as the
// window layer says so, and what the layer shows is remembered so that a
// repaint with an unchanged text costs nothing (and prints nothing twice
// without a display). The busy count of the pump and the maskers is separate
// from the busy cursor's count: the first decides what input gets through,
// the second which cursor shows.
#include "core/shell_services.h"

#include "core/engine_services.h"
#include "core/session.h"
#include "core/engine_clock.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "core/dialogs.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

std::string frameStatusText; // the text the frame keeps
std::string shownStatusText; // the text the window layer shows
int busyMessageCount = 0;
// Counts the calls that set or show the status text or set the cursor, so a
// line that sets the same text at every pass can tell that nothing came
// between (setStatusLinePartsAgain), and its value after the last call of
// setStatusLinePartsAgain.
std::uint64_t statusLineSerial = 0;
std::uint64_t againSerial = ~std::uint64_t(0);
ui::WindowRef priorityWindowRef = ui::NoWindow;

void showStatusText(std::string_view text) {
    if (text.empty())
        ui::current().clearStatusLine();
    else
        ui::current().setStatusLine(text);
    shownStatusText.assign(text);
}

void redrawStatusLineHook() {
    redrawStatusLine(false);
}

void lowerBusyCount() {
    if (busyMessageCount > 0) --busyMessageCount;
}

bool isKeyMessage(unsigned message) {
    return message >= ui::msg::KeyFirst && message <= ui::msg::KeyLast;
}

bool isBreakKey(unsigned message, std::uintptr_t key) {
    if (message == ui::msg::Char || message == ui::msg::SysChar) return key == 27;
    if (message == ui::msg::DeadChar || message == ui::msg::SysDeadChar) return false;
    return key == static_cast<std::uintptr_t>(ui::msg::KeyF1) ||
           key == static_cast<std::uintptr_t>(ui::msg::KeyEscape);
}

// The next message of the pump: the priority window's, then the frame's,
// then any other of the thread.
bool takeNextMessage(ui::UserInterface& layer, ui::Message& message) {
    if (priorityWindowRef != ui::NoWindow && layer.takeMessage(priorityWindowRef, message))
        return true;
    return layer.takeMessage(ui::FrameWindowRef, message) ||
           layer.takeMessage(ui::NoWindow, message);
}

} // namespace

// ---- Message pump and user break ------------------------------------------

int filterBusyMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    if (busyMessageCount <= 0) return 0;
    if (isKeyMessage(message)) {
        if (!isBreakKey(message, first)) return 0;
        // The first cause stays: a break does not overwrite another error.
        raiseErrorIfNone(err::UserBreak);
        return 1;
    }
    if (message >= ui::msg::DdeFirst && message <= ui::msg::DdeLast) return 0;
    const int hit = static_cast<int>(second & 0xFFFF);
    const bool swallowed =
        message == ui::msg::Command || message >= ui::msg::InitMenu ||
        message == ui::msg::NcLButtonDblClk ||
        (message == ui::msg::NcLButtonDown &&
         (hit == ui::msg::HitSysMenu || hit == ui::msg::HitMenu || hit == ui::msg::HitClose));
    if (!swallowed) return 0;
    BusyCursor::apply();
    return 1;
}

int pumpMessages() {
    if (errorPending()) return pendingErrorCode();
    ++busyMessageCount;
    ui::UserInterface& layer = ui::current();
    ui::Message message;
    // Every window procedure of the engine filters first, so the messages of
    // the last try meet the filter as well.
    while (takeNextMessage(layer, message)) {
        if (filterBusyMessage(message.code, message.first, message.second)) continue;
        layer.dispatchMessage(message);
    }
    if (layer.pollUserBreak() && !errorPending()) raiseError(err::UserBreak);
    BusyCursor::apply();
    const int code = pendingErrorCode();
    lowerBusyCount();
    return code;
}

int busyCount() {
    return busyMessageCount;
}

void setPriorityWindow(ui::WindowRef window) {
    priorityWindowRef = window;
}
ui::WindowRef priorityWindow() {
    return priorityWindowRef;
}

MessageMasker::MessageMasker() {
    ++busyMessageCount;
}
MessageMasker::~MessageMasker() {
    lowerBusyCount();
}

// ---- Status line ----------------------------------------------------------

namespace {

// The frame keeps the text now in frameStatusText.
void showKeptStatusText(ui::UserInterface& layer, bool update) {
    const bool updates = screenUpdatesOn();
    if (updates) showStatusText(frameStatusText);
    if (update && updates) layer.repaintFrame();
    BusyCursor::apply();
}

} // namespace

void setStatusLineText(const char* text, bool update) {
    ++statusLineSerial;
    ui::UserInterface& layer = ui::current();
    if (!layer.frameExists()) return;
    frameStatusText.assign(text ? text : "");
    showKeptStatusText(layer, update);
}

void setStatusLineParts(std::string_view first, std::string_view second, bool update) {
    ++statusLineSerial;
    ui::UserInterface& layer = ui::current();
    if (!layer.frameExists()) return;
    // A line run over and over sets the same text each time: it is kept
    // as it is then.
    const std::string_view kept(frameStatusText);
    if (kept.size() != first.size() + second.size() || kept.substr(0, first.size()) != first ||
        kept.substr(first.size()) != second) {
        frameStatusText.assign(first);
        frameStatusText.append(second);
    }
    showKeptStatusText(layer, update);
}

void setStatusLine(const vstring& text, bool update) {
    setStatusLineText(text.text(), update);
}

void setStatusLinePartsAgain(const char* first, std::string_view second, bool update,
                             std::uint64_t& memo) {
    if (!screenUpdatesOn()) {
        // The text this call set last is still kept, with no status-line or
        // cursor call since: setting it again would change nothing.
        if (memo == statusLineSerial) {
            const std::size_t n = std::strlen(first);
            if (frameStatusText.size() == n + second.size() &&
                std::memcmp(frameStatusText.data(), first, n) == 0)
                return;
        }
        // Only calls of this kind came since the last one that went to the
        // window layer (lines of a loop taking turns): nothing is shown and
        // the cursor stands as that one left it, so only the kept text
        // changes.
        if (statusLineSerial == againSerial && ui::current().frameExists()) {
            frameStatusText.assign(first);
            frameStatusText.append(second);
            againSerial = memo = ++statusLineSerial;
            return;
        }
    }
    setStatusLineParts(first, second, update);
    againSerial = memo = statusLineSerial;
}

void clearStatusLine() {
    ++statusLineSerial;
    if (!ui::current().frameExists() || frameStatusText.empty()) return;
    frameStatusText.clear();
    if (screenUpdatesOn()) showStatusText(frameStatusText);
}

void redrawStatusLine(bool clearFirst) {
    ++statusLineSerial;
    if (!ui::current().frameExists()) return;
    if (clearFirst) frameStatusText.clear();
    if (shownStatusText != frameStatusText) showStatusText(frameStatusText);
}

const char* statusLineText() {
    return frameStatusText.c_str();
}

void updateFrameWindow() {
    if (ui::current().frameExists()) ui::current().repaintFrame();
}

// ---- Busy cursor ----------------------------------------------------------

std::int16_t BusyCursor::count_ = 0;

void BusyCursor::apply() {
    ++statusLineSerial;
    ui::current().setCursor(count_ > 0 ? ui::CursorShape::Wait : ui::CursorShape::Arrow);
}

void BusyCursor::push() {
    if (count_ < INT16_MAX) ++count_;
    apply();
}

void BusyCursor::pop() {
    if (count_ > 0) --count_;
    apply();
}

void BusyCursor::setBusy() {
    count_ = 1;
    apply();
}

void BusyCursor::reset() {
    count_ = 0;
    apply();
}

int BusyCursor::count() {
    return count_;
}

// ---- Workfile switch guard ------------------------------------------------

WorkfileFocusPreserver::WorkfileFocusPreserver() {
    ++workfileSwitchHold;
}
WorkfileFocusPreserver::~WorkfileFocusPreserver() {
    if (workfileSwitchHold > 0) --workfileSwitchHold;
}

// ---- Questions and the one-line edit --------------------------------------

int askQuestionIn(ui::WindowRef parent, const char* resource, const vstring& message,
                  int updateAfter) {
    if (parent == ui::NoWindow) parent = ui::CommandWindowRef;
    const QuestionResource* r = findQuestionResource(resource ? resource : "");
    ModalDialog* dialog = nullptr;
    if (r != nullptr && !errorPending()) dialog = new QuestionDialog(parent, resource, *r, message);
    return runModalDialog(dialog, updateAfter != 0);
}

int askQuestion(const char* resource, const vstring& message, int updateAfter) {
    return askQuestionIn(ui::CommandWindowRef, resource, message, updateAfter);
}

int editOneLine(const char* resource, vstring& value, bool asIs, ui::WindowRef parent,
                bool emptyCancels) {
    if (parent == ui::NoWindow) parent = ui::CommandWindowRef;
    vstring transfer;
    ModalDialog* dialog = nullptr;
    if (!errorPending())
        dialog = new OneEdit(parent, resource, OneLineEditLimit, value.text(), asIs, transfer);
    int result = runModalDialog(dialog, true);
    if (emptyCancels && transfer.empty()) result = ui::IdCancel;
    if (result == ui::IdOk || result == ui::IdYes) {
        if (asIs)
            value.assignText(transfer.text());
        else
            value.assignUpper(transfer.text());
    }
    return result;
}

// ---- Stopwatch ------------------------------------------------------------

namespace {
bool stopwatchOriginSet = false;
std::int64_t stopwatchOrigin = 0;
bool ticRan = false;
std::int64_t ticCount = 0;
} // namespace

std::int64_t stopwatchCount() {
    const std::int64_t now = engineMillisecondCount();
    if (!stopwatchOriginSet) {
        stopwatchOrigin = now;
        stopwatchOriginSet = true;
    }
    return now - stopwatchOrigin;
}

std::int64_t ticStart() {
    ticCount = stopwatchCount();
    ticRan = true;
    return ticCount;
}

double tocElapsed() {
    // The start of a TIC at the clock's origin is 0 too, so a flag tells
    // whether TIC ran.
    if (!ticRan) setStatusLineText("No Start Time", true);
    const std::int64_t start = ticRan ? ticCount : 0;
    const double elapsed = static_cast<double>(stopwatchCount() - start) * 0.001;
    vstring status("Elapsed time in seconds = ");
    status.append(numberToString(elapsed));
    setStatusLine(status, true);
    return elapsed;
}

void resetStopwatch() {
    ticRan = false;
    ticCount = 0;
    stopwatchOriginSet = false;
}

// ---- Other shell entry points ---------------------------------------------

void focusCommandWindow() {
    ui::current().focusCommandWindow();
}

void beepDefault() {
    ui::current().beep();
}

// The settings reach the status line and the frame through these.
void installFrameServices() {
    frameServices().redrawStatusLine = redrawStatusLineHook;
    frameServices().updateFrameWindow = updateFrameWindow;
}
