// frame_window.h - the main frame: menus, the command band, the MDI area, the status strip.
//
// `QtFrame` is the program's main window. Its menu bar is built from the
// menu resources (src/resources/menus.inc) and sends every command id to
// the frame's command handler. Below the menu the command window's editor
// runs across the top; the MDI area under it holds the document windows;
// the status strip along the bottom shows the status message on the left
// (after the status-line button) and three sunken fields on the right
// (workfile, database, path or break hint), recomputed at each paint.
// Closing the frame asks its close handler first; a refusal keeps it open.
//
// `DocumentWindow` is one MDI child: the button strip the engine laid out
// (ui/qt/button_strip.h), a strip of view buttons for windows without one,
// and one view pane: a read-only text of the view the engine sent, or an
// editor for text and program windows. Its close box asks the engine; the
// window goes only when the engine closes it.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QWidget>

#include "ui/ui.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QMdiArea;
class QMenu;
class QHBoxLayout;
class QToolButton;
class QSplitter;

namespace ui::qt {

class ButtonStrip;
class CommandEditor;

// Fills the menu with popup items: each submenu path becomes nested
// submenus, each separator lies in the submenu it names, and every command
// item gets an action (its menu id kept as the property "menuId") that is
// handed to made.
void addPopupItems(QMenu& menu, const std::vector<PopupItem>& items,
                   const std::function<void(QAction&, const PopupItem&)>& made);

// The handlers the frame and its windows call; the desktop program sets them.
struct FrameHandlers {
    std::function<void(int)> command;           // a menu or button command id
    std::function<bool()> canClose;             // the frame may close
    std::function<bool(int)> closeDocument;     // the user closes a document window
    std::function<void(int)> documentActivated; // a document window came to the front
    std::function<void(int, int)> showView;     // window id, view number
    std::function<void(int, int)> windowCommand; // window id, command id (its button strip)
    std::function<std::array<std::string, 3>()> statusFields;
    std::function<bool()> workfileActive;                  // a workfile is current
    std::function<std::vector<std::string>()> recentFiles; // the recent-files list, in order
    std::function<bool()> errorsInMessageBox;              // the "Error Box" setting
    std::function<bool()> automaticLabels;                 // the "Auto Label" setting
    // The Edit menu's items (command ids) and whether each is enabled for
    // the current window.
    std::function<std::vector<std::pair<int, bool>>()> editMenu;
    // The View (0) and Procs (1) popups of the current window: their
    // items, and the choice of one (by its id).
    std::function<std::vector<PopupItem>(int)> objectMenu;
    std::function<void(int, int)> objectMenuChosen;
};

class StatusStrip : public QWidget {
  public:
    explicit StatusStrip(QWidget* parent);
    void setMessage(const QString& message);
    const QString& message() const { return message_; }
    void setFieldSource(std::function<std::array<std::string, 3>()> source);
    // The field texts as the last paint drew them (empty when not drawn).
    const std::array<QString, 3>& shownFields() const { return shown_; }
    QSize sizeHint() const override;
    QToolButton* button() const { return button_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QString message_;
    std::function<std::array<std::string, 3>()> source_;
    std::array<QString, 3> shown_;
    QToolButton* button_;
};

class DocumentWindow : public QMdiSubWindow {
  public:
    DocumentWindow(int id, const QString& kind, FrameHandlers* handlers);
    int id() const { return id_; }
    const QString& kind() const { return kind_; }
    QPlainTextEdit* pane() const { return pane_; }
    void setViewText(const QString& text);
    // The view buttons of the strip: caption and view number.
    void setViewButtons(const std::vector<std::pair<QString, int>>& buttons);
    // A widget of the layer's own in place of the text pane (null: the
    // text pane again); the window does not own it.
    void showCustomPane(QWidget* widget);
    QWidget* customPane() const { return custom_; }
    // The strip of push buttons the engine laid out (hidden until it sends one).
    ButtonStrip* buttonStrip() const { return buttonStrip_; }
    // The pane becomes an editor; the editor's text goes to the engine with
    // CR LF line ends.
    void makeEditable();
    bool isEditor() const { return editable_; }
    // The engine closed the window: the next close goes through.
    void markEngineClosed() { engineClosed_ = true; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    int id_;
    QString kind_;
    FrameHandlers* handlers_;
    QWidget* strip_;
    QHBoxLayout* stripLayout_;
    QPlainTextEdit* pane_;
    QWidget* custom_ = nullptr;
    ButtonStrip* buttonStrip_;
    bool editable_ = false;
    bool engineClosed_ = false;
};

class QtFrame : public QMainWindow {
  public:
    QtFrame();
    FrameHandlers& handlers() { return handlers_; }
    QMdiArea* mdiArea() const { return mdi_; }
    CommandEditor* commandEditor() const { return command_; }
    StatusStrip* statusStrip() const { return status_; }
    // Closes without asking (the end of the run).
    void closeWithoutAsking();
    // What the File and Quick popups do as they open: items that need a
    // workfile are grayed without one, and the File popup lists the recent
    // files as commands 1400 to 1409.
    void prepareFileMenu();
    void prepareQuickMenu();
    // Window: after its commands, one entry a document window ("&1 " and
    // its caption, the active one checked); an entry activates its window.
    void prepareWindowMenu();
    // The Edit popup: its items are enabled as the current window allows
    // (the handler's answer).
    void prepareEditMenu();
    // The Options popup: its check marks follow the settings.
    void prepareOptionsMenu();
    // The View and Procs popups list the current window's views and
    // procedures, the Objects popup its object commands (actions
    // "objectMenu<WHICH>.<ID>", items of a submenu in a submenu); "None
    // available for this window" when it has none.
    void prepareObjectMenu(int which);
    // Window, "Arrange Icons" (24364): the minimised document windows in a
    // row along the bottom of the MDI area from the left, in the order they
    // were made, a new row above when one is full.
    void arrangeIcons();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenus();

    FrameHandlers handlers_;
    QMdiArea* mdi_;
    CommandEditor* command_;
    StatusStrip* status_;
    QSplitter* splitter_;
    bool closeAsked_ = false;
};

} // namespace ui::qt
