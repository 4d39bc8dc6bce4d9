// dialog_form.h - dialogs built from their templates: a Qt form over a record of values.
//
// The dialogs that edit a transfer record are described once, as data
// (src/resources/dialog_templates.inc): their controls, captions, ids and
// set of radio buttons. `findDialogTemplate` gives the description of a
// resource, and `runDialogForm` builds the form from it, shows the values
// of a FormValues (texts of the edits and labels, states of the check boxes
// and radio buttons, by control id), lets the user edit them and, on OK,
// leaves what the form shows in the values; any other answer leaves them as
// they came. Which record field a control fills is the caller's business
// (the desktop program binds each resource to its record), so a new dialog
// needs only its description and its binding.
//
// Object names for tests and tools: the dialog is "dialogForm" with the
// property "resource"; each control "control<ID>"; the buttons "button1"
// (OK) and "button2" (Cancel). A list (a drop-down of choices) takes its
// choices from its text, one a line, and its choice from its state; a
// list box its entries from the items and its selected entry from its state.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ui::qt {

enum class FormControlKind {
    Group,
    EndGroup,
    Column,
    Label,
    Edit,
    Memo,
    Check,
    Radio,
    Push,
    Combo,
    ListBox
};

struct FormControl {
    FormControlKind kind;
    int id;
    const char* text;
    int limit; // edits: characters at most; radio buttons: their set
    bool secret = false; // an edit whose text is shown masked (passwords)
};

struct DialogTemplate {
    const char* resource;
    const char* caption;
    std::vector<FormControl> controls;
};

// The template of a resource (any case), or null when there is none.
const DialogTemplate* findDialogTemplate(std::string_view resource);
// Every template, in the order of the data (for tests and documentation).
const std::vector<DialogTemplate>& dialogTemplates();

// A record as the form sees it: texts (Windows-1252 bytes, as the engine
// holds them) and states (1 on, 0 off) by control id. A control without a
// value starts empty or off.
struct FormValues {
    std::map<int, std::string> texts;
    std::map<int, int> states;
    std::set<int> disabled; // controls shown greyed
    std::set<int> hidden;   // controls (and group boxes with what they hold) not shown
    std::set<int> readOnly; // edits whose text is shown, not edited
    // The items of a drop-down list; its selection is its state.
    std::map<int, std::vector<std::string>> items;
    int close = 0;          // set by a listener: 1 presses OK, 2 Cancel

    std::string text(int id) const;
    int state(int id) const;
};

// A click on a check box, radio button or push button, or a new choice in a
// list, while the form is up: the form's
// values so far go out, the listener may change them (say, relabel a
// field), and the form shows them again.
using FormNotify = std::function<void(int id, FormValues& values)>;

// Runs the form modally; returns 1 (OK) or 2 (Cancel, Escape or the close
// box). An empty caption takes the template's.
int runDialogForm(QWidget* parent, const DialogTemplate& dialog, const QString& caption,
                  FormValues& values, const FormNotify& notify = {});

// A property sheet: one page (a tab, captioned by its template) a template,
// over one set of values, with OK and Cancel for the whole sheet (no
// Apply). The sheet is "dialogSheet", its tabs "pages", each page named
// after its resource; the sheet's property "resource" is the first page's.
int runDialogSheet(QWidget* parent, const QString& caption,
                   const std::vector<const DialogTemplate*>& pages, FormValues& values,
                   const FormNotify& notify = {});

} // namespace ui::qt
