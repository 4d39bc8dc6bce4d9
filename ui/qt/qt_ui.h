// qt_ui.h - the window layer on Qt 6 Widgets.
//
// `QtUi` is the UserInterface the desktop program installs: the engine's
// status line, questions, edit and file dialogs, document windows, views,
// clipboard and user break land on the real widgets of one QtFrame. The
// engine names document windows by their ids (100 and up); the one of kind
// "COMMAND" is the command window, which is the frame's command band rather
// than an MDI child. Text windows and shown texts that belong to no engine
// window become plain MDI children of their own.
//
// While the engine computes, pollUserBreak lets the widgets process their
// events (at most every 50 ms) and takes F1 or Escape as the user's break;
// what the engine must not see meanwhile (commands, closing) the desktop
// program's handlers refuse while the engine is busy.
#pragma once

#include "ui/qt/qt_graph_picture.h"
#include "ui/ui.h"

#include <QObject>
#include <QWidget>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui::qt {

class QtFrame;
class DocumentWindow;

class QtUi : public QObject, public UserInterface {
  public:
    explicit QtUi(QtFrame* frame);
    ~QtUi() override;

    QtFrame* frame() const { return frame_; }
    // The view buttons a document window of a kind gets (caption, view number).
    void setViewButtonSource(std::function<std::vector<std::pair<std::string, int>>(int)> source) {
        viewButtons_ = std::move(source);
    }
    // The text a window's view shows now (for a refresh).
    void setViewTextSource(std::function<std::string(int)> source) {
        viewText_ = std::move(source);
    }
    // The forms of the dialogs that edit a record: the resource in, the
    // button out, or -1 when the resource has no form in this build.
    void setDialogRunner(std::function<int(std::string_view)> runner) {
        dialogRunner_ = std::move(runner);
    }
    // The widget a modal dialog goes over (the modal one that is up, else the frame).
    QWidget* dialogParentWidget() const { return dialogParent(); }
    DocumentWindow* documentWindow(int id) const;
    int commandWindowId() const { return commandId_; }
    // The frame goes: nothing is drawn any more.
    void frameGone() { frame_ = nullptr; }

    void beep() override;
    void setStatusLine(std::string_view text) override;
    void clearStatusLine() override;
    int askQuestion(std::string_view dialog, std::string_view text) override;
    int runDialog(std::string_view dialog) override;
    bool pollUserBreak() override;
    TextWindowId openTextWindow(std::string_view kind, std::string_view title) override;
    void appendToTextWindow(TextWindowId window, std::string_view text) override;
    void showText(std::string_view title, std::string_view text) override;
    void focusCommandWindow() override;
    bool setClipboardText(std::string_view text) override;
    std::string clipboardText() override;
    bool frameExists() override { return frame_ != nullptr; }
    void repaintFrame() override;
    void setCursor(CursorShape shape) override;
    Rect screenRect() override;
    bool workArea(Rect& area) override;
    bool windowRect(WindowRef window, Rect& rect) override;
    int runQuestion(const QuestionRequest& q) override;
    int runEditLine(const EditRequest& request, std::string& text) override;
    void documentWindowOpened(int id, std::string_view kind) override;
    void documentWindowClosed(int id) override;
    void documentCaptionChanged(int id, std::string_view caption) override;
    void documentWindowRaised(int id) override;
    void viewShown(int id, std::string_view caption, std::string_view text) override;
    void viewRefreshed(int id) override;
    ListViewHost* attachListView(int id, ListViewClient* client) override;
    // The list pane widget of a document window (null when it has none).
    class ListViewWidget* listView(int id) const;
    GraphViewHost* attachGraphView(int id, GraphViewClient* client) override;
    // The graph pane widget of a document window (null when it has none).
    class GraphViewWidget* graphView(int id) const;
    TableViewHost* attachTableView(int id, TableViewClient* client) override;
    // The table pane widget of a document window (null when it has none).
    class TableViewWidget* tableView(int id) const;
    bool setClipboardTable(std::string_view rtf, std::string_view text) override;
    bool setClipboardPicture(std::string_view mediaType, std::string_view bytes) override;
    GraphPainter* beginGraphPicture(std::string_view kind, double widthInches,
                                    double heightInches, int unitsPerInch) override;
    bool endGraphPicture(GraphPainter* painter, std::string& bytes) override;
    ClipboardText clipboardEngineText() override;
    int fontDigitWidth(const FontRequest& font) override;
    int fontTextWidth(const FontRequest& font, bool bold, std::string_view text) override;
    bool printsPages() override { return true; }
    PrintJob* beginPrintJob(const PrintJobRequest& request) override;
    bool endPrintJob(PrintJob* job) override;
    std::vector<std::string> printerNames() override;
    // Button strips measure the application font.
    int interfaceTextWidth(std::string_view text) override;
    int interfaceDigitWidth() override;
    int interfaceCharHeight() override;
    void buttonStripShown(int window, const StripButton* buttons, int count, int height) override;
    void editorOpened(int window) override;
    void setEditorText(int window, std::string_view text) override;
    std::string editorText(int window) override;
    bool editorModified(int window) override;
    void setEditorModified(int window, bool modified) override;
    void insertEditorText(int window, std::string_view text) override;
    void editorCommand(int window, int command) override;
    void setEditorFont(int window, const FontRequest& font, bool fixedPitch) override;
    void editorSelection(int window, int& start, int& end) override;
    void setEditorSelection(int window, int start, int end) override;
    // Qt's own (not the platform's) file dialog, with the "Update default
    // directory" box (object names "fileDialog", "updateDefaultDirectory").
    int runFileDialogEx(const FileDialogRequest& request, FileDialogAnswer& answer) override;
    // Qt's own font dialog (object name "fontDialog").
    int chooseFont(FontRequest& font) override;
    // A QMenu ("popupMenu", actions "popup<ID>") at the mouse position.
    int runPopupMenu(const std::vector<PopupItem>& items) override;
    // The sheet of graph_options_dialog.h ("dialogSheet").
    int runPropertySheet(PropertySheetModel& sheet) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void placeNewWindow(DocumentWindow* window, int wantedWidth);
    // Whether a document window shows maximised; a new window is placed
    // (placeNewWindow) and follows the maximised ones (see qt_ui.cpp).
    bool anyMaximised() const;
    void followMaximised(DocumentWindow* window, int wantedChars, bool maximised);
    QWidget* dialogParent() const;

    QtFrame* frame_;
    std::map<int, DocumentWindow*> documents_;
    std::map<int, DocumentWindow*> textWindows_; // by TextWindowId
    std::map<int, class ListViewWidget*> listViews_;
    std::map<int, class GraphViewWidget*> graphViews_;
    std::map<int, class TableViewWidget*> tableViews_;
    int nextTextWindow_ = 1;
    int commandId_ = 0;
    bool raising_ = false;
    bool breakRequested_ = false;
    bool polling_ = false; // the engine is computing and lets the widgets run
    bool waitCursor_ = false;
    int cascadeX_ = 100, cascadeY_ = 100;
    std::chrono::steady_clock::time_point lastPoll_{};
    std::function<std::vector<std::pair<std::string, int>>(int)> viewButtons_;
    std::function<std::string(int)> viewText_;
    std::function<int(std::string_view)> dialogRunner_;
    PictureSlot picture_; // the picture being drawn
};

} // namespace ui::qt
