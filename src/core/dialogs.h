// dialogs.h - the question box, the one-line edit dialog and dialog placement.
//
// Every dialog of the engine is a ModalDialog (command/command_interpreter.h)
// run through runModalDialog, which answers Cancel at once while an error is
// pending. A ResourceDialog is one built from a named dialog resource and
// placed over its parent by setupCenteredDialog: a dialog whose parent is the
// command window is centred over the frame's client area, any other over its
// parent, one without a parent over the work area, and it is kept inside the
// work area. QuestionDialog shows a message with the buttons of its
// resource; OneEdit asks for one line of text. The texts travel in the
// dialog objects themselves, not through a shared buffer, so a dialog never
// sees another's text.
#pragma once

#include "core/session.h"
#include "core/vstring.h"
#include "ui/ui.h"

#include <string_view>

// A question box resource: its caption and buttons in the order shown.
struct QuestionResource {
    const char* name; // upper case; matched without regard to case
    const char* caption;
    const ui::DialogButton* buttons;
    int buttonCount;
};

// The resource of the name (any case), or null when there is none.
const QuestionResource* findQuestionResource(std::string_view name);

// Placement of a window of the given size: centred over the reference
// rectangle (the work area when null), each halving rounded toward zero, then
// moved inside the work area (the left and top edges win when it is too big).
// Returns the top-left corner as the rectangle's left and top.
ui::Rect centerWindowOver(int width, int height, const ui::Rect* reference,
                          const ui::Rect& workArea);

// The work area from the window layer, or the whole screen when it cannot
// tell.
ui::Rect currentWorkArea();

class ResourceDialog : public ModalDialog {
  public:
    ResourceDialog(ui::WindowRef parent, const char* resource);
    ~ResourceDialog() override;
    ResourceDialog(const ResourceDialog&) = delete;
    ResourceDialog& operator=(const ResourceDialog&) = delete;

    // The dialog set up last that still lives (the one the window layer is
    // showing while a dialog is up; dialogs nest, and the outer one is
    // current again when the inner one goes); null when none.
    static ResourceDialog* current();

    const vstring& resource() const { return resource_; }
    ui::WindowRef parent() const { return place_.parent; }
    const ui::DialogPlace& place() const { return place_; }
    // The caption the dialog shows.
    vstring title;

    // The set-up step before the dialog shows: caption and placement.
    virtual void setupWindow();
    // A dialog without transfer data: set up, shown, the button answered.
    int execute() override;

  protected:
    // Sets the dialog up and answers the one-line edit request of its
    // resource and place, the text held to the limit.
    ui::EditRequest setUpEditRequest(int limit);
    // Runs the dialog as `execute` does, with `record` as its transfer data,
    // which is put back as it was unless the dialog ends with OK.
    template <class Record> int executeKeeping(Record& record) {
        const Record before = record;
        const int result = ResourceDialog::execute();
        if (result != ui::IdOk) record = before;
        return result;
    }
    // The same, then the record's text (a member of it) cut to the `limit`
    // characters its field holds.
    template <class Record> int executeKeeping(Record& record, vstring& text, int limit) {
        const int result = executeKeeping(record);
        if (text.length() > limit) {
            vstring cut;
            cut.assignPart(text, 0, limit);
            text = cut;
        }
        return result;
    }

    friend void setupCenteredDialog(ResourceDialog& dialog);
    vstring resource_;
    ui::DialogPlace place_;
    ResourceDialog* outerCurrent_ = nullptr;
    bool setUp_ = false;
};

// Sets the dialog's caption and centres it (see the file comment).
void setupCenteredDialog(ResourceDialog& dialog);

// A resource dialog over the caller's transfer record, which outlives the
// dialog (runModalDialog deletes the dialog): the window layer shows the
// record's fields and changes them while the dialog is up.
template <class Record> class RecordResourceDialog : public ResourceDialog {
  public:
    RecordResourceDialog(ui::WindowRef parent, const char* resource, const char* caption,
                         Record& record)
        : ResourceDialog(parent, resource), record_(record) {
        title = caption;
    }
    Record& record() const { return record_; }

  protected:
    Record& record_;
};

// A message with the buttons of a question resource; the static control 101
// receives the message when the dialog is set up.
class QuestionDialog : public ResourceDialog {
  public:
    // The resource must exist (findQuestionResource); the dialog keeps the
    // name as the caller wrote it.
    QuestionDialog(ui::WindowRef parent, const char* name, const QuestionResource& resource,
                   const vstring& message);

    int execute() override;
    const vstring& message() const { return message_; }
    // The result of the button pressed: the resource's own ids end the dialog
    // with themselves; anything else (the close box) is Cancel, 2.
    int endWithButton(int button) const;

  private:
    const QuestionResource& question_;
    vstring message_;
};

// A dialog with one edit field (control 340) of at most `limit` characters.
// Its text travels through the caller's transfer string, which outlives the
// dialog (runModalDialog deletes the dialog): the string is emptied and
// receives the initial text when the dialog is made, and holds the field's
// text when it ends with OK or Yes; otherwise it keeps the initial text.
class OneEdit : public ResourceDialog {
  public:
    // The field starts with the initial text (none: empty): unchanged with
    // asIs, else in the case the "Dialog LowerCase" setting chooses.
    OneEdit(ui::WindowRef parent, const char* resource, int limit, const char* initialText,
            bool asIs, vstring& transfer);

    int execute() override;
    int limit() const { return limit_; }

  private:
    int limit_;
    vstring& transfer_;
};

// Three-dimensional frames of dialogs and panes. A bevel: a line in the
// window colour up the left edge and along the top, then the rectangle
// outlined in the window-text colour one pixel outside the top-left. A sunken
// frame: three one-pixel frames, gray, light gray and white, each shifted by
// one pixel.
void drawBevelRect(ui::DrawContext& dc, int left, int top, int right, int bottom);
void drawSunkenFrame(ui::DrawContext& dc, int left, int top, int right, int bottom);

// The length limit of editOneLine.
inline constexpr int OneLineEditLimit = 1400;

// ---- File dialogs ----------------------------------------------------------

// The file types of workfiles, as LOAD and the workfile window's Save As offer them.
inline constexpr int WorkfileFilterResource = 801;

// The text of a file-type string resource: pairs of a description and a
// pattern, each followed by "|" (800: what OPEN offers; 801: workfiles;
// 815, 816: the foreign files a READ and a WRITE offer; 820, 821, 822:
// OPEN with databases, programs or text first). "" for a
// resource this build does not hold.
const char* fileFilterText(int resource);

// The pattern of the index-th pair (from 0) of a filter text; "" past the end.
vstring filterPattern(const char* filters, int index);

// Asks for a file to open with the file types of the resource, starting in
// the data folder (showFileDialog). The chosen name without quotes, empty
// when the dialog was cancelled; the pattern
// of the file type the user selected goes to `chosenPattern` when given.
// The current workfile does not switch while the dialog is up.
vstring showOpenFileDialog(int filterResource, vstring* chosenPattern = nullptr);
