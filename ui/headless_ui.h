// headless_ui.h - the window layer without a display.
//
// Every message box, status-line text, text-window append and shown view is
// written as text to an output stream (standard output by default), one item
// a line, in the order it happens. Questions take their default answer (the
// first button: OK or Yes); any other dialog is cancelled. A test may queue
// answers for dialogs and questions, and raise a user break, through the
// test interface below.
#pragma once

#include "ui/ui.h"

#include <atomic>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

namespace ui {

class HeadlessUi : public UserInterface {
public:
    explicit HeadlessUi(std::ostream* out = nullptr);

    void beep() override {}
    void setStatusLine(std::string_view text) override;
    void clearStatusLine() override;
    int askQuestion(std::string_view dialog, std::string_view text) override;
    int runDialog(std::string_view dialog) override;
    bool pollUserBreak() override;
    TextWindowId openTextWindow(std::string_view kind, std::string_view title) override;
    void appendToTextWindow(TextWindowId window, std::string_view text) override;
    void showText(std::string_view title, std::string_view text) override;
    void focusCommandWindow() override {}
    // Without a display the clipboard is an in-process buffer.
    bool setClipboardText(std::string_view text) override {
        clipboard_.assign(text);
        return true;
    }
    std::string clipboardText() override { return clipboard_; }

    // Test interface.
    void setOutput(std::ostream* out) { out_ = out; }
    void queueAnswer(int button) { answers_.push_back(button); }
    void raiseUserBreak() { breakRequested_ = true; }
    const std::string& statusLine() const { return status_; }
    // The text appended to each window so far, by window id (1-based).
    const std::string& windowText(TextWindowId id) const;
    int windowCount() const { return static_cast<int>(windows_.size()); }

private:
    void writeLine(std::string_view text);

    std::ostream* out_;
    std::deque<int> answers_;
    std::atomic<bool> breakRequested_{false};
    std::string status_;
    std::vector<std::string> windows_;
    std::string clipboard_;
};

// The process-wide headless interface (the default one).
HeadlessUi& headless();

} // namespace ui
