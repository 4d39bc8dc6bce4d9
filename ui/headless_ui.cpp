// headless_ui.cpp - the text-only window layer used by `quarix -b` and tests.
#include "ui/headless_ui.h"

#include "platform/signals.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <utility>

namespace ui {

namespace {

std::string upperKey(std::string_view text) {
    std::string key(text);
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

HeadlessUi::HeadlessUi(std::ostream* out) : out_(out ? out : &std::cout) {
    windowRects_[FrameWindowRef] = Rect{0, 0, 1024, 740};
    windowRects_[FrameClientRef] = Rect{0, 42, 1024, 718};
    windowRects_[CommandWindowRef] = Rect{0, 42, 1024, 142};
}

// The text as one line: the lone carriage returns that wrapping for the
// error box puts into long words taken out again.
static std::string unwrapped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || (i + 1 < text.size() && text[i + 1] == '\n')) out.push_back(text[i]);
    return out;
}

bool HeadlessUi::repeatsLoggedLine(std::string_view text) const {
    return !loggedLine_.empty() && unwrapped(text) == loggedLine_;
}

void HeadlessUi::writeLine(std::string_view text) {
    loggedLine_.clear();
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
        } else if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) {
            // A control byte (a name read from a file may hold one) is shown
            // escaped, so that it cannot drive the terminal.
            static const char digits[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            line += "\\x";
            line.push_back(digits[byte >> 4]);
            line.push_back(digits[byte & 15]);
        } else {
            line.push_back(c);
        }
    }
    *out_ << line << '\n';
    out_->flush();
}

void HeadlessUi::setStatusLine(std::string_view text) {
    status_.assign(text);
    if (!text.empty() && !repeatsLoggedLine(text)) writeLine(text);
}

void HeadlessUi::clearStatusLine() {
    status_.clear();
}

bool HeadlessUi::takeAnswer(Answer& answer) {
    if (answers_.empty()) return false;
    answer = std::move(answers_.front());
    answers_.pop_front();
    return true;
}

int HeadlessUi::askQuestion(std::string_view dialog, std::string_view text) {
    if (!repeatsLoggedLine(text)) writeLine(text);
    Answer answer;
    if (takeAnswer(answer)) return answer.button;
    if (questionDefault_ != 0) return questionDefault_;
    // Asked directly, without the box's buttons: Yes for questions, else OK.
    return upperKey(dialog).find("QUESTION") != std::string::npos ? IdYes : IdOk;
}

int HeadlessUi::runQuestion(const QuestionRequest& q) {
    lastPlace_ = q.place;
    lastCaption_.assign(q.caption);
    lastMessage_.assign(q.message);
    questionDefault_ = q.buttonCount > 0 && q.buttons ? q.buttons[0].id : 0;
    const int result = askQuestion(q.resource, q.message);
    questionDefault_ = 0;
    return result;
}

int HeadlessUi::runDialog(std::string_view dialog) {
    (void)dialog;
    Answer answer;
    return takeAnswer(answer) ? answer.button : IdCancel;
}

int HeadlessUi::runEditLine(const EditRequest& request, std::string& text) {
    lastPlace_ = request.place;
    lastCaption_.clear();
    lastMessage_ = text;
    Answer answer;
    if (!takeAnswer(answer)) return IdCancel;
    if (answer.hasText) {
        // The edit field takes no more than its limit.
        text = answer.text;
        if (request.limit >= 0 && text.size() > static_cast<std::size_t>(request.limit))
            text.resize(static_cast<std::size_t>(request.limit));
    }
    return answer.button;
}

bool HeadlessUi::pollUserBreak() {
    const bool hook = breakRequested_.exchange(false);
    const bool signal = platform::takeBreakSignal();
    return hook || signal;
}

bool HeadlessUi::workArea(Rect& area) {
    if (!workAreaKnown_) return false;
    area = workArea_;
    return true;
}

bool HeadlessUi::windowRect(WindowRef window, Rect& rect) {
    auto it = windowRects_.find(window);
    if (it == windowRects_.end()) return false;
    rect = it->second;
    return true;
}

void HeadlessUi::setDialogSize(std::string_view resource, int width, int height) {
    dialogSizes_[upperKey(resource)] = {width, height};
}

bool HeadlessUi::dialogSize(std::string_view resource, int& width, int& height) {
    auto it = dialogSizes_.find(upperKey(resource));
    width = it == dialogSizes_.end() ? 320 : it->second.first;
    height = it == dialogSizes_.end() ? 120 : it->second.second;
    return true;
}

bool HeadlessUi::takeMessage(WindowRef window, Message& message) {
    for (auto it = messages_.begin(); it != messages_.end(); ++it) {
        if (window != NoWindow && it->window != window) continue;
        message = *it;
        messages_.erase(it);
        return true;
    }
    return false;
}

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
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
        t.remove_suffix(1);
    if (!t.empty()) writeLine(t);
    // An error a running program logs and then shows (the one that stops
    // it) is printed once: the log window printed it already.
    loggedLine_.assign(t);
}

const std::string& HeadlessUi::windowText(TextWindowId id) const {
    static const std::string none;
    if (id < 1 || id > windowCount()) return none;
    return windows_[id - 1];
}

void HeadlessUi::showText(std::string_view title, std::string_view text) {
    (void)title;
    std::string_view t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
        t.remove_suffix(1);
    writeLine(t);
}

GraphPainter* HeadlessUi::beginGraphPrint(std::string_view title, bool& colour) {
    graphPage_ = RecordingPainter(Rect{0, 0, 612, 792});
    graphPrintTitle_.assign(title);
    colour = true;
    return &graphPage_;
}

void HeadlessUi::viewShown(int window, std::string_view caption, std::string_view text) {
    (void)window;
    ++viewsShown_;
    lastViewCaption_.assign(caption);
    lastViewText_.assign(text);
    if (!caption.empty()) writeLine(caption);
    std::string_view t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r'))
        t.remove_suffix(1);
    if (!t.empty()) writeLine(t);
}



HeadlessUi& headless() {
    static HeadlessUi instance;
    return instance;
}

namespace {
UserInterface* installed = nullptr;
}

UserInterface& current() {
    return installed ? *installed : headless();
}

void install(UserInterface* ui) {
    installed = ui;
}

// ---------------------------------------------------------------------------
// Button strips, editors and the full file dialog

void HeadlessUi::buttonStripShown(int window, const StripButton* buttons, int count, int height) {
    Strip& strip = strips_[window];
    strip.buttons.assign(buttons, buttons + count);
    strip.height = height;
}

const std::vector<StripButton>& HeadlessUi::strip(int window) const {
    static const std::vector<StripButton> none;
    auto it = strips_.find(window);
    return it == strips_.end() ? none : it->second.buttons;
}

int HeadlessUi::stripHeight(int window) const {
    auto it = strips_.find(window);
    return it == strips_.end() ? 0 : it->second.height;
}

void HeadlessUi::setEditorText(int window, std::string_view text) {
    Editor& editor = editors_[window];
    editor.text.assign(text);
    editor.modified = false;
    editor.selStart = editor.selEnd = -1;
}

std::string HeadlessUi::editorText(int window) {
    auto it = editors_.find(window);
    return it == editors_.end() ? std::string() : it->second.text;
}

bool HeadlessUi::editorModified(int window) {
    auto it = editors_.find(window);
    return it != editors_.end() && it->second.modified;
}

void HeadlessUi::setEditorModified(int window, bool modified) {
    auto it = editors_.find(window);
    if (it != editors_.end()) it->second.modified = modified;
}

void HeadlessUi::insertEditorText(int window, std::string_view text) {
    Editor& editor = editors_[window];
    if (editor.selStart >= 0) {
        const std::size_t size = editor.text.size();
        const std::size_t from =
            std::min<std::size_t>(static_cast<std::size_t>(editor.selStart), size);
        const std::size_t to =
            std::clamp<std::size_t>(static_cast<std::size_t>(editor.selEnd), from, size);
        editor.text.replace(from, to - from, text);
        editor.selStart = editor.selEnd = static_cast<int>(from + text.size());
    } else {
        editor.text.append(text);
    }
    editor.modified = true;
}

void HeadlessUi::setEditorFont(int window, const FontRequest& font, bool fixedPitch) {
    paneFonts_[window] = {font, fixedPitch};
}

void HeadlessUi::editorSelection(int window, int& start, int& end) {
    Editor& editor = editors_[window];
    if (editor.selStart < 0) {
        start = end = static_cast<int>(editor.text.size());
        return;
    }
    start = editor.selStart;
    end = editor.selEnd;
}

void HeadlessUi::setEditorSelection(int window, int start, int end) {
    Editor& editor = editors_[window];
    const int size = static_cast<int>(editor.text.size());
    editor.selStart = std::clamp(start, 0, size);
    editor.selEnd = std::clamp(end, editor.selStart, size);
}

int HeadlessUi::chooseFont(FontRequest& font) {
    ++fontDialogs_;
    if (fontAnswers_.empty()) return IdCancel;
    font = fontAnswers_.front();
    fontAnswers_.pop_front();
    return IdOk;
}

const FontRequest& HeadlessUi::editorFont(int window) const {
    static const FontRequest none;
    auto it = paneFonts_.find(window);
    return it == paneFonts_.end() ? none : it->second.first;
}

bool HeadlessUi::editorFixedPitch(int window) const {
    auto it = paneFonts_.find(window);
    return it != paneFonts_.end() && it->second.second;
}

void HeadlessUi::editorCommand(int window, int command) {
    // Copy, cut and delete take the whole text; undo takes back the last
    // command that changed the text (and a second undo takes back the undo,
    // as an edit control's single-level undo does).
    Editor& editor = editors_[window];
    switch (command) {
    case EditorCopy:
        clipboard_ = editor.text;
        break;
    case EditorCut:
        clipboard_ = editor.text;
        editor.undoText = editor.text;
        editor.text.clear();
        editor.modified = true;
        break;
    case EditorPaste:
        editor.undoText = editor.text;
        editor.text.append(clipboard_);
        editor.modified = true;
        break;
    case EditorCaretToEnd:
        editor.selStart = editor.selEnd = -1;
        break;
    case EditorDelete:
        editor.undoText = editor.text;
        editor.text.clear();
        editor.modified = true;
        break;
    case EditorUndo:
        std::swap(editor.text, editor.undoText);
        editor.modified = true;
        break;
    default:
        break;
    }
}

void HeadlessUi::setPageDeviceFactory(PageDeviceFactory factory) {
    devices_.reset();
    deviceFactory_ = std::move(factory);
}

PageDevices* HeadlessUi::pageDevices() {
    if (devices_ == nullptr && deviceFactory_) devices_ = deviceFactory_();
    return devices_.get();
}

GraphPainter* HeadlessUi::beginGraphPicture(std::string_view kind, double widthInches,
                                            double heightInches, int unitsPerInch) {
    PageDevices* devices = pageDevices();
    return devices != nullptr ? devices->beginGraphPicture(kind, widthInches, heightInches, unitsPerInch)
                              : nullptr;
}

bool HeadlessUi::endGraphPicture(GraphPainter* painter, std::string& bytes) {
    bytes.clear();
    return devices_ != nullptr && devices_->endGraphPicture(painter, bytes);
}

PrintJob* HeadlessUi::beginPrintJob(const PrintJobRequest& request) {
    PageDevices* devices = pageDevices();
    return devices != nullptr ? devices->beginPrintJob(request) : nullptr;
}

bool HeadlessUi::endPrintJob(PrintJob* job) {
    // Every job of this layer came from its devices.
    if (devices_ != nullptr) return devices_->endPrintJob(job);
    delete job;
    return false;
}

void HeadlessUi::endGraphPrint() {
    ++graphPrints_;
    if (graphPrintFile_.empty()) return;
    std::ofstream file(graphPrintFile_, std::ios::binary | std::ios::app);
    file << "Graph page: " << graphPrintTitle_ << '\n' << graphPage_.text();
    file.close();
    if (!file) writeLine("Cannot write the graph page to " + graphPrintFile_);
}

void HeadlessUi::typeIntoEditor(int window, std::string_view text) {
    Editor& editor = editors_[window];
    editor.text.assign(text);
    editor.modified = true;
    editor.selStart = editor.selEnd = -1;
}

void HeadlessUi::queueFileAnswer(std::vector<std::string> paths, int filterIndex,
                                 bool updateFolder) {
    FileDialogAnswer answer;
    answer.paths = std::move(paths);
    answer.filterIndex = filterIndex;
    answer.updateFolder = updateFolder;
    fileAnswers_.push_back(std::move(answer));
}

int HeadlessUi::runFileDialogEx(const FileDialogRequest& request, FileDialogAnswer& answer) {
    lastFileFilters_.assign(request.filters);
    lastFileRequest_ = request;
    lastFileRequest_.filters = lastFileFilters_;
    lastFileRequest_.folder = {};
    lastFileRequest_.name = {};
    lastFileRequest_.title = {};
    if (fileAnswers_.empty()) return IdCancel;
    answer = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    return answer.paths.empty() ? IdCancel : IdOk;
}

} // namespace ui
