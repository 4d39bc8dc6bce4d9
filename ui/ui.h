// ui.h - the window layer as the engine sees it.
//
// The engine never draws or asks the user anything itself: it calls the one
// installed UserInterface. The desktop program installs the Qt implementation
// (it arrives with the shell); `quarix -b` and the tests install the headless
// one (headless_ui.h), which prints what a user would see as text. All texts
// are bytes in the Windows-1252 code page, as the engine holds them.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// Button identifiers returned by questions and dialogs.
enum ButtonId : int {
    IdOk = 1,
    IdCancel = 2,
    IdYes = 6,
    IdNo = 7,
    IdYesToAll = 160,
};

// A text window (an editor pane that collects appended text, such as the
// error log of a program run). 0 is no window.
using TextWindowId = int;

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // The default beep of a reported error.
    virtual void beep() = 0;
    // The frame's status line.
    virtual void setStatusLine(std::string_view text) = 0;
    virtual void clearStatusLine() = 0;
    // A modal message or question dialog named by its resource ("ErrorBox",
    // "BigErrorBox", "YNQuestion", "YANCQuestion") showing text; returns the
    // button pressed.
    virtual int askQuestion(std::string_view dialog, std::string_view text) = 0;
    // Any other modal dialog, by resource name; returns the button pressed.
    virtual int runDialog(std::string_view dialog) = 0;
    // Takes the waiting input events off the queue; true when the user asked
    // to break (F1 or Escape) since the last call.
    virtual bool pollUserBreak() = 0;
    // Opens a text window of a kind ("TEXT") titled by a file name, and
    // appends text at its caret.
    virtual TextWindowId openTextWindow(std::string_view kind, std::string_view title) = 0;
    virtual void appendToTextWindow(TextWindowId window, std::string_view text) = 0;
    // Shows a whole text view (for example a report) in a window of its own.
    virtual void showText(std::string_view title, std::string_view text) = 0;
    // Gives the keyboard focus back to the command window.
    virtual void focusCommandWindow() = 0;
    // The clipboard's plain text: set replaces it (false when the clipboard
    // cannot be opened), get reads it ("" when it holds no text). A layer
    // without a clipboard refuses.
    virtual bool setClipboardText(std::string_view) { return false; }
    virtual std::string clipboardText() { return std::string(); }
};

// The installed interface. Until one is installed, a headless interface
// that writes to standard output serves.
UserInterface& current();
// Installs an interface (not owned); null goes back to the default headless one.
void install(UserInterface* ui);

} // namespace ui
