// text_window.h - text panes and the windows of text files.
//
// `TTextSubWindow` is the pane that shows a text (a TextObject or a program,
// core/text_object.h EditedText) in the window layer's editor and keeps the
// two in step: while the pane shows a text it is the text's editor pane, and
// taking the editor's text back (commitText) is how edits reach the text.
// A commit always leaves the text ending in exactly one empty line: trailing
// blanks, tabs and line ends are cut and CR LF CR LF appended. In the
// encrypted display the editor shows only "Encrypted program" and nothing
// is ever taken back from it.
//
// `TTextEditWindow` is the window of a text file (and the base of the
// program window): its document, when it has one, is the text it shows;
// without one the file is loaded into a temporary text object and the
// window's modified state is the editor's alone. Its strip is the text
// windows' bar (863) unless a derived window passes its own.
#pragma once

#include "shell/base_window.h"

#include "core/text_object.h"

#include <string>

class ButtonBar;

inline constexpr const char* EncryptedPlaceholder = "Encrypted program\r\n";

// The editor's text as a commit stores it: cut at its first NUL, trailing
// bytes 0 to 32 removed (never the first byte), then CR LF CR LF.
std::string committedEditorText(std::string bytes);

class TTextSubWindow : public TSubWindow, public TextPaneLink {
  public:
    // text: what the pane shows, or none; view: the same as a view object
    // when it is one (a TextObject), for the pane's view.
    TTextSubWindow(TBaseWindow* parent, EditedText* text, nobject* view);
    ~TTextSubWindow() override;

    // Opens the editor, links the text and shows it.
    void setup();
    EditedText* text() const { return text_; }
    bool encryptedDisplay() const { return encrypted_; }
    // The text (or the placeholder) goes into the editor; not a modification.
    void showText();
    void commitText(bool force) override;
    void appendLine(const vstring& line) override;
    void insertText(const char* bytes, std::uint32_t n) override;
    void switchToEncrypted() override;
    // The edits are taken back and the text printed under the title; without
    // a text, a temporary text object takes the editor's text.
    void print(const vstring& title);
    void undo();
    void cut();
    void copy();
    void paste();
    // Removes the selected text (the Edit menu's Delete).
    void deleteSelection();

  private:
    int windowId() const;

    EditedText* text_;
    bool encrypted_ = false;
};

class TTextEditWindow : public TBaseWindow {
  public:
    // The kind word ("FILE", "PROGRAM"), the file name (empty: untitled),
    // the strip's bar (none: the text windows' bar).
    TTextEditWindow(const vstring& typeWord, const vstring& fileName, ButtonBar* bar = nullptr);
    ~TTextEditWindow() override;

    TSubWindow* showView(int viewNumber, bool quiet) override;
    // The window's file into the editor (through the document's own kind
    // when there is one); 1, or 0 with the error pending.
    virtual int loadFile();
    // The editor's text to the window's file; true when written.
    bool saveFile() override;
    // Without a name: the save dialog with text files first (809); the
    // chosen file type's extension rules apply.
    bool saveAs(const vstring& name) override;
    bool isModified() const override;
    const char* typeName() const override { return "File"; }
    nobject* documentObject() const override;
    bool handleCommand(int id) override;
    // MergeText: a text or program file chosen in the open dialog goes in
    // at the caret.
    void insertTextFile();
    // Inserts the text at the caret, then CR LF when asked.
    void appendText(const vstring& text, bool lineEnd);

    TTextSubWindow* textPane() const;
    EditedText* document() const { return document_; }

  protected:
    // The document the window shows (not owned unless ownsDocument).
    void setDocument(EditedText* document, bool owns);
    bool saveAsWithFilter(const vstring& name, int filterResource);

  private:
    EditedText* document_ = nullptr;
    bool ownsDocument_ = false;
};

// Creates the new window and loads the file into it when one is named;
// null, the window gone, when either fails.
TTextEditWindow* createAndLoadTextWindow(TTextEditWindow* window, const vstring& fileName);
// Opens a text file in a new text window (an empty untitled one for an
// empty name); the window, or null with the error pending.
TTextEditWindow* openTextFileWindow(const vstring& fileName);
