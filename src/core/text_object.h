// text_object.h - named objects that hold free text: storage, lines, a line index and files.
//
// A TextObject keeps its text as one block of bytes in the object's data
// block, always followed by a NUL; the block may be larger than the text.
// Lines end in CR LF, and a lone CR, a lone LF, an LF CR pair and a NUL
// inside the text end a line as well. It is the TEXT object of a workfile and
// the base of every object whose definition is text (programs, models).
//
// Lines are handed out one at a time from a read position: all lines, only
// the non-blank ones, or only the statement lines of a specification (no
// comment lines and none of the declaration words of `isSpecificationLine`).
// The line readers return strings from a ring of ten shared by every text
// object: a line stays valid until ten more lines have been read from any
// text object, so a caller that keeps more must copy them. The line index
// holds the offset of every non-blank line, so that `lineAt` jumps straight
// to a line.
#pragma once

#include "core/nobject.h"
#include "core/vstring.h"

#include <cstdint>
#include <vector>

class ByteBuffer;
class diskBuffer;
class workIOFile;

// Files written up to this version keep no flag words in a text record.
constexpr int LastVersionWithoutTextFlags = 800432;
// The fixed words in front of the text in a record this build writes.
constexpr int TextRecordHeadSize = 10;

// The editor pane that shows a text (the shell's text pane), as the text
// sees it: the pane sets and clears the link while it shows the text.
class TextPaneLink {
  public:
    virtual ~TextPaneLink() = default;
    // Takes the editor's text back: when the editor was modified, or always
    // with force.
    virtual void commitText(bool force) = 0;
    // Appends a line (and CR LF) at the end of the editor.
    virtual void appendLine(const vstring& line) = 0;
    // Inserts bytes at the editor's caret, replacing its selection.
    virtual void insertText(const char* bytes, std::uint32_t n) = 0;
    // The editor shows the placeholder of an encrypted program from now on.
    virtual void switchToEncrypted() = 0;
};

// A text an editor pane can show and write back to: a text object or a
// program. While a pane shows it, the editor is the authority; readers
// take the edits back first (commitEdits).
class EditedText {
  public:
    virtual ~EditedText() = default;
    virtual const char* editedBytes() const = 0;
    virtual std::uint32_t editedLength() const = 0;
    // The editor's text replaces the text.
    virtual void storeEditedText(const char* bytes, std::uint32_t n) = 0;
    // A program in its encrypted form: its editor shows a placeholder.
    virtual bool encryptedText() const { return false; }
    // The file as the text's own kind reads and writes it (a program keeps
    // its encrypted form); 1, or 0 with the error pending.
    virtual int loadTextFile(const vstring& path) = 0;
    virtual int saveTextFile(const vstring& path) = 0;
    // Prints the text under the title (an encrypted program refuses).
    virtual void printText(const vstring& title) = 0;
    // A definition screen applies its edited text; a plain text only takes
    // the edits back.
    virtual void applyText() { commitEdits(); }
    // A program keeps its encrypted form from now on; a plain text cannot.
    virtual void setEncrypted() {}
    // The pane takes the editor's text back if it was modified; always 1.
    int commitEdits() {
        if (editorPane != nullptr) editorPane->commitText(false);
        return 1;
    }

    TextPaneLink* editorPane = nullptr;
    // 1 once the editor's text was taken back or the text was marked
    // changed; 0 when read from a workfile or after a successful save.
    int changed = 0;
};

class TextObject : public viewObject, public EditedText {
  public:
    TextObject();
    TextObject(const TextObject&) = delete;
    TextObject& operator=(const TextObject&) = delete;
    // Reads a record of class 33: a reserved 16-bit word, the 32-bit text
    // length n, for files of a version above 800432 the 16-bit wide-lines and
    // fixed-font flags, then the text and its NUL. A length that runs past the
    // record raises 51. The object is not window-owned and not changed.
    TextObject(diskBuffer& record, int fileVersion);
    ~TextObject() override = default;

    int typeCode() const override { return TypeText; }
    // Writes the record above (with the flags) into the file's save target.
    int save(workIOFile& file) override;
    // One view, "TEXT" (0), the object itself.
    const NobAttr& viewProcTable() const override;
    int viewMenuIndex() const override { return 24; }
    // View 80 is the label view; every other number gives the object itself.
    nobject* makeView(int n, int report) override;
    // As makeView, but the object itself comes back as a window-owned copy.
    nobject* view(int n) override;
    // Redirected output takes the text; otherwise the text goes to the
    // user interface under the title.
    void print(const vstring& title, int ask, TBaseWindow* window) override;
    viewObject* freezeCopy() override;

    // The text and its length in bytes (without the NUL).
    const char* text() const;
    std::uint32_t textLength() const { return length_; }
    // Replaces the whole text.
    void setText(const char* bytes, std::uint32_t n);

    // ---- appending (nothing while an error is pending) ----
    // The line and CR LF.
    void appendLine(const vstring& line);
    // The source's bytes; their number (0 without a source).
    std::uint32_t appendBuffer(const TextObject* source);
    void appendBytes(const ByteBuffer& bytes);

    // ---- reading lines (null when an error is pending or nothing is left) ----
    // The next line from the read position up to limit (0: the whole text).
    // Without keepBlank blank lines are skipped and leading blanks dropped.
    const vstring* nextLine(bool keepBlank, std::uint32_t limit = 0);
    const vstring* firstLine(bool keepBlank);
    // The number of non-blank lines (the read position moves).
    int countLines();
    // The statement lines of a specification.
    const vstring* firstEquationLine();
    const vstring* nextEquationLine();

    // ---- the line index ----
    // The number of non-blank lines; 0 (index left as it was) when none.
    int indexLines();
    // Non-blank line n counted from 0: error 157 without an index, 119 for
    // n out of range.
    const vstring* lineAt(int n);
    // The indexed line last read; error 157 and 0 without an index.
    int currentLineNumber();
    bool hasIndex() const { return hasIndex_; }

    // ---- files ----
    // The whole file becomes the text; 1, or 0 with error 46 or 47 pending
    // (the path as its second argument).
    int loadFile(const vstring& path);
    // Writes the text bytes (no NUL) atomically; 1, or 0 with error 48
    // pending. A successful save clears the changed flag.
    int saveFile(const vstring& path);

    // The pane's editor when one shows the text; the text otherwise.
    void writeLine(const vstring& line);
    // The source's text, inserted at the pane's caret when a pane shows
    // this text, else appended.
    void appendText(const TextObject* source);

    const char* editedBytes() const override { return text(); }
    std::uint32_t editedLength() const override { return length_; }
    void storeEditedText(const char* bytes, std::uint32_t n) override;
    int loadTextFile(const vstring& path) override { return loadFile(path); }
    int saveTextFile(const vstring& path) override { return saveFile(path); }
    void printText(const vstring& title) override { print(title, 1, nullptr); }

    std::uint32_t readPosition = 0;
    int wideLines = 0;
    int fixedFont = 0;
    // A window-owned text object goes with the window that shows it; one
    // read from a workfile, declared by TEXT or frozen survives its window.
    int windowOwned = 1;

  protected:
    // The record above under the record class (a model's text keeps its
    // own class).
    int saveTextRecord(workIOFile& file, int recordClass);

  private:
    void reserve(std::uint32_t n);
    const vstring* emitLine(std::uint32_t start, std::uint32_t end);

    std::uint32_t length_ = 0;
    std::vector<std::uint32_t> index_;
    bool hasIndex_ = false;
};

// True when a line (as read with blanks skipped) is a statement line of a
// specification: its first word is not empty, no comment (an apostrophe),
// and none of the declaration words (INST, PARAM, @PARAM, @STATE ...); a
// final parenthesised group of the word is ignored.
bool isSpecificationLine(const vstring& line);
