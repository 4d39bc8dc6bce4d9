// headless_ui.h - the window layer without a display.
//
// Every message box, status-line text, text-window append and shown view is
// written as text to an output stream (standard output by default), one item
// a line, in the order it happens. Questions take their default answer (the
// first button of the box: OK or Yes); any other dialog, the one-line edit
// included, is cancelled. A test may queue answers (with the text typed into
// an edit field), queue window messages for the message pump, raise a user
// break and change the fixed screen geometry through the test interface
// below. The interrupt signal of platform/signals.h breaks like the hook.
//
// The fixed geometry: a 1024 x 768 screen whose work area ends 28 pixels
// above the bottom, the frame over the whole work area, its client area
// below the menu and above the status strip, and the command window at the
// top of the client area. Dialogs measure 320 x 120 unless a test says
// otherwise.
#pragma once

#include "ui/page_devices.h"
#include "ui/recording_painter.h"
#include "ui/ui.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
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
    bool setClipboardTable(std::string_view rtf, std::string_view text) override {
        clipboardRtf_.assign(rtf);
        clipboard_.assign(text);
        return true;
    }
    const std::string& clipboardRtf() const { return clipboardRtf_; }
    // With a print file set, each printed graph page is appended to it: a
    // line with the job's title, then the page's log (recording_painter.h).
    // A file that cannot be written is reported once on the output.
    void setGraphPrintFile(std::string_view path) override { graphPrintFile_.assign(path); }
    const std::string& graphPrintFile() const { return graphPrintFile_; }

    // Pictures and printed pages come from the page devices that the
    // factory makes, on their first use (page_devices.h); without a
    // factory there are none, and views print as text.
    using PageDeviceFactory = std::function<std::unique_ptr<PageDevices>()>;
    // A new factory (null: none) releases the devices made so far.
    void setPageDeviceFactory(PageDeviceFactory factory);
    bool pageDevicesStarted() const { return devices_ != nullptr; }
    GraphPainter* beginGraphPicture(std::string_view kind, double widthInches, double heightInches,
                                    int unitsPerInch) override;
    bool endGraphPicture(GraphPainter* painter, std::string& bytes) override;
    bool printsPagesOnRequest() override { return static_cast<bool>(deviceFactory_); }
    PrintJob* beginPrintJob(const PrintJobRequest& request) override;
    bool endPrintJob(PrintJob* job) override;

    bool frameExists() override { return frameExists_; }
    void repaintFrame() override { ++frameRepaints_; }
    void setCursor(CursorShape shape) override { cursor_ = shape; }
    Rect screenRect() override { return screen_; }
    bool workArea(Rect& area) override;
    bool windowRect(WindowRef window, Rect& rect) override;
    bool dialogSize(std::string_view resource, int& width, int& height) override;
    int runQuestion(const QuestionRequest& q) override;
    int runEditLine(const EditRequest& request, std::string& text) override;
    bool takeMessage(WindowRef window, Message& message) override;
    void dispatchMessage(const Message& message) override { dispatched_.push_back(message); }
    // A shown view prints its window's caption and then its text.
    void viewShown(int window, std::string_view caption, std::string_view text) override;

    // Button strips are kept by window; editors are in-memory texts with
    // the caret at the end.
    void buttonStripShown(int window, const StripButton* buttons, int count, int height) override;
    void editorOpened(int window) override { editors_[window]; }
    void setEditorText(int window, std::string_view text) override;
    std::string editorText(int window) override;
    bool editorModified(int window) override;
    void setEditorModified(int window, bool modified) override;
    void insertEditorText(int window, std::string_view text) override;
    void editorCommand(int window, int command) override;
    // The font is kept for a test to read.
    void setEditorFont(int window, const FontRequest& font, bool fixedPitch) override;
    // A selection set by the engine holds until the text is set or typed;
    // insertions replace it.
    void editorSelection(int window, int& start, int& end) override;
    void setEditorSelection(int window, int start, int end) override;
    // The font dialog takes the queued font (OK), else it is cancelled.
    int chooseFont(FontRequest& font) override;
    void queueFontAnswer(const FontRequest& font) { fontAnswers_.push_back(font); }
    int fontDialogs() const { return fontDialogs_; }
    // The pane's font as last set (editors and tables), and whether fixed
    // pitch was asked for.
    const FontRequest& editorFont(int window) const;
    bool editorFixedPitch(int window) const;
    // A queued file answer gives the paths; otherwise cancelled.
    int runFileDialogEx(const FileDialogRequest& request, FileDialogAnswer& answer) override;
    // A printed graph is drawn on a recording page (a letter page at 72
    // pixels an inch, in colour); the page's log stays for a test to read
    // and nothing is written.
    GraphPainter* beginGraphPrint(std::string_view title, bool& colour) override;
    // A popup menu takes the queued choice (an item id), else none; the
    // items of the last one stay for a test to read.
    int runPopupMenu(const std::vector<PopupItem>& items) override {
        lastPopup_ = items;
        if (popupChoices_.empty()) return 0;
        const int id = popupChoices_.front();
        popupChoices_.pop_front();
        return id;
    }
    void queuePopupChoice(int id) { popupChoices_.push_back(id); }
    const std::vector<PopupItem>& lastPopup() const { return lastPopup_; }
    void endGraphPrint() override;

    // Test interface.
    void setOutput(std::ostream* out) { out_ = out; }
    void queueAnswer(int button) { answers_.push_back(Answer{button, false, {}}); }
    // An answer to a one-line edit: the text typed, then the button.
    void queueEditAnswer(int button, std::string_view text) {
        answers_.push_back(Answer{button, true, std::string(text)});
    }
    void clearAnswers() { answers_.clear(); }
    void raiseUserBreak() { breakRequested_ = true; }
    const std::string& statusLine() const { return status_; }
    // The text appended to each window so far, by window id (1-based).
    const std::string& windowText(TextWindowId id) const;
    int windowCount() const { return static_cast<int>(windows_.size()); }

    void setFrameExists(bool exists) { frameExists_ = exists; }
    int frameRepaints() const { return frameRepaints_; }
    CursorShape cursor() const { return cursor_; }
    void setScreen(const Rect& screen) { screen_ = screen; }
    // A work area the system cannot tell (the screen serves instead).
    void setWorkAreaKnown(bool known) { workAreaKnown_ = known; }
    void setWorkArea(const Rect& area) { workArea_ = area; }
    void setWindowRect(WindowRef window, const Rect& rect) { windowRects_[window] = rect; }
    void setDialogSize(std::string_view resource, int width, int height);
    // The last question or edit request, as the engine sent it.
    const DialogPlace& lastPlace() const { return lastPlace_; }
    const std::string& lastCaption() const { return lastCaption_; }
    const std::string& lastMessage() const { return lastMessage_; }
    void queueMessage(const Message& message) { messages_.push_back(message); }
    int waitingMessages() const { return static_cast<int>(messages_.size()); }
    const std::vector<Message>& dispatched() const { return dispatched_; }
    void clearDispatched() { dispatched_.clear(); }
    // The views shown so far and the last one's caption and text.
    int viewsShown() const { return viewsShown_; }
    const std::string& lastViewCaption() const { return lastViewCaption_; }
    const std::string& lastViewText() const { return lastViewText_; }

    // The strip last shown for a window (empty when none) and its height.
    const std::vector<StripButton>& strip(int window) const;
    int stripHeight(int window) const;
    bool hasEditor(int window) const { return editors_.count(window) != 0; }
    // Typing into an editor: the text replaces the editor's, which is then modified.
    void typeIntoEditor(int window, std::string_view text);
    // The next file dialog picks these paths under the file type (from 0),
    // with the default-directory box as given.
    void queueFileAnswer(std::vector<std::string> paths, int filterIndex, bool updateFolder = false);
    const FileDialogRequest& lastFileRequest() const { return lastFileRequest_; }
    const std::string& lastFileFilters() const { return lastFileFilters_; }
    // The graph print jobs ended so far, and the last one's page and title.
    int graphPrints() const { return graphPrints_; }
    const RecordingPainter& graphPage() const { return graphPage_; }
    const std::string& graphPrintTitle() const { return graphPrintTitle_; }

  private:
    struct Answer {
        int button;
        bool hasText;
        std::string text;
    };

    void writeLine(std::string_view text);
    // True when text, unwrapped, is the line a text window printed last,
    // with nothing printed since.
    bool repeatsLoggedLine(std::string_view text) const;
    bool takeAnswer(Answer& answer);

    struct Editor {
        std::string text;
        std::string undoText; // the text before the last editor command that changed it
        bool modified = false;
        int selStart = -1, selEnd = -1; // -1: the caret at the end
    };
    // The font each window's pane was given last, and its fixed-pitch flag.
    std::map<int, std::pair<FontRequest, bool>> paneFonts_;
    std::deque<FontRequest> fontAnswers_;
    int fontDialogs_ = 0;
    struct Strip {
        std::vector<StripButton> buttons;
        int height = 0;
    };
    std::map<int, Editor> editors_;
    std::map<int, Strip> strips_;
    std::deque<FileDialogAnswer> fileAnswers_;
    std::deque<int> popupChoices_;
    std::vector<PopupItem> lastPopup_;
    FileDialogRequest lastFileRequest_;
    std::string lastFileFilters_;
    std::ostream* out_;
    std::deque<Answer> answers_;
    std::atomic<bool> breakRequested_{false};
    std::string status_;
    std::string loggedLine_; // the last line a text window printed, until the next print
    std::vector<std::string> windows_;
    std::string clipboard_;
    std::string clipboardRtf_;
    std::string graphPrintFile_; // where printed graph pages go; empty: nowhere
    PageDevices* pageDevices();
    PageDeviceFactory deviceFactory_;
    std::unique_ptr<PageDevices> devices_; // made by the factory on first need

    bool frameExists_ = true;
    int frameRepaints_ = 0;
    CursorShape cursor_ = CursorShape::Arrow;
    Rect screen_{0, 0, 1024, 768};
    Rect workArea_{0, 0, 1024, 740};
    bool workAreaKnown_ = true;
    std::map<WindowRef, Rect> windowRects_;
    std::map<std::string, std::pair<int, int>> dialogSizes_;
    int questionDefault_ = 0; // the default button of the question being asked
    DialogPlace lastPlace_;
    std::string lastCaption_, lastMessage_;
    std::deque<Message> messages_;
    std::vector<Message> dispatched_;
    int viewsShown_ = 0;
    std::string lastViewCaption_, lastViewText_;
    RecordingPainter graphPage_{Rect{0, 0, 612, 792}};
    std::string graphPrintTitle_;
    int graphPrints_ = 0;
};

// The process-wide headless interface (the default one).
HeadlessUi& headless();

} // namespace ui
