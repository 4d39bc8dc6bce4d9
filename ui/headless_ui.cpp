// headless_ui.cpp - the text-only window layer used by `quarix -b` and tests.
#include "ui/headless_ui.h"

#include <iostream>

namespace ui {

HeadlessUi::HeadlessUi(std::ostream* out) : out_(out ? out : &std::cout) {}

void HeadlessUi::writeLine(std::string_view text) {
    // A text may hold several lines (CR LF or CR breaks); print it as it
    // would read in a window, one line per output line.
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            *out_ << line << '\n';
            line.clear();
        } else if (c == '\n') {
            *out_ << line << '\n';
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    *out_ << line << '\n';
    out_->flush();
}

void HeadlessUi::setStatusLine(std::string_view text) {
    status_.assign(text);
    if (!text.empty()) writeLine(text);
}

void HeadlessUi::clearStatusLine() { status_.clear(); }

int HeadlessUi::askQuestion(std::string_view dialog, std::string_view text) {
    (void)dialog;
    writeLine(text);
    if (!answers_.empty()) {
        int a = answers_.front();
        answers_.pop_front();
        return a;
    }
    // The default button: OK for message boxes, Yes for questions.
    return dialog.find("Question") != std::string_view::npos ? IdYes : IdOk;
}

int HeadlessUi::runDialog(std::string_view dialog) {
    (void)dialog;
    if (!answers_.empty()) {
        int a = answers_.front();
        answers_.pop_front();
        return a;
    }
    return IdCancel;
}

bool HeadlessUi::pollUserBreak() { return breakRequested_.exchange(false); }

TextWindowId HeadlessUi::openTextWindow(std::string_view kind, std::string_view title) {
    (void)kind;
    (void)title;
    windows_.emplace_back();
    return static_cast<TextWindowId>(windows_.size());
}

void HeadlessUi::appendToTextWindow(TextWindowId window, std::string_view text) {
    if (window < 1 || window > windowCount()) return;
    windows_[window - 1].append(text);
    // Print whole lines as they complete, without their line ends.
    std::string_view t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
    if (!t.empty()) writeLine(t);
}

const std::string& HeadlessUi::windowText(TextWindowId id) const {
    static const std::string none;
    if (id < 1 || id > windowCount()) return none;
    return windows_[id - 1];
}

void HeadlessUi::showText(std::string_view title, std::string_view text) {
    (void)title;
    std::string_view t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
    writeLine(t);
}

HeadlessUi& headless() {
    static HeadlessUi instance;
    return instance;
}

namespace {
UserInterface* installed = nullptr;
}

UserInterface& current() { return installed ? *installed : headless(); }

void install(UserInterface* ui) { installed = ui; }

} // namespace ui
