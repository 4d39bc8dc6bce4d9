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
#include "ui/ui.h"

#include <string>

class ButtonBar;

inline constexpr const char* EncryptedPlaceholder = "Encrypted program\r\n";

// The editor's text as a commit stores it: cut at its first NUL, trailing
// bytes 0 to 32 removed (never the first byte), then CR LF CR LF.
std::string committedEditorText(std::string bytes);

// The settings' editor font as an editor takes it (every text pane and the
// command window's editing client use it).
ui::FontRequest editorFontRequest();

class TTextSubWindow : public TSubWindow, public TextPaneLink {
  public:
    // text: what the pane shows, or none; view: the same as a view object
    // when it is one (a TextObject), for the pane's view, which the pane
    // discards when it goes if it owns it (after the edits went back).
    TTextSubWindow(TBaseWindow* parent, EditedText* text, nobject* view, bool ownsView = false);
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

    // ---- the pane's view operations ----
    // Label+/- and Transpose+/- apply the edited text (a definition screen
    // applies it; a plain text takes the edits back).
    int kind() const override { return PaneText; }
    void toggleLabels() override { applyText(); }
    void toggleTranspose() override { applyText(); }
    void applyText();
    // Find, Replace and Next search the editor's text.
    bool canSearch() const override { return true; }
    // Asks for the text to find ("Find"), then finds it after the selection.
    void find() override;
    // Asks for the text to find and its replacement ("Replace") and
    // replaces every occurrence; the status line says how many.
    void replace() override;
    // The next occurrence after the selection (asks first when nothing was
    // searched for); "Cannot find" on the status line when there is none.
    void findNext() override;
    void fontChanged() override { refreshFont(); }
    // The settings' editor font on the whole text (a text that asks for a
    // fixed-pitch font keeps "Courier New").
    void refreshFont();
    // The editor font of the settings ("Editor Font"): face, size, weight.
    void applyEditorFont();
    // The same size and weight in "Courier New", fixed pitch.
    void applyFixedFont();
    // The first n characters of the editor's text (fewer when it is shorter).
    std::string getTextRange(std::size_t n) const;
    // The encrypted display from now on: the edits are taken back first, and
    // a program not yet encrypted becomes encrypted.
    void setEncrypted();

  private:
    int windowId() const;

    bool wantsFixedFont() const;

    EditedText* text_;
    bool encrypted_ = false;
};

// The text Find and Next look for (shared by every text pane) and the
// offset of its next occurrence in text at or after from, without regard
// to letter case; std::string::npos when there is none.
std::string& textPaneSearchText();
std::size_t findTextNoCase(const std::string& text, const std::string& wanted, std::size_t from);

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
