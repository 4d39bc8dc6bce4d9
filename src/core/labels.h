// labels.h - the label of a named object: description, display name, source, units, remarks,
// history.
//
// A label record (`nobLabel`) is made on demand by the first setter and owned
// by the object header; it lives until the object goes or the label is
// removed. Workfile files and databases store a label as one tab-separated
// text, the label text: each non-empty part with its bracketed header
// ("[Display Name] ", "[Description] ", "[Source] ", "[Units] ", then
// "[Remarks] " before the first remark and "[History] " before the first
// history line), parts joined by tabs. Parsing gives the same record back.
//
// The label view numbers the label's lines: line 0 is the "Last updated"
// text, then from 1 the description (when set), the remarks and the history
// lines. Commands that change an object add history lines automatically
// ("Modified: " and the sample and command), keeping the last six lines.
//
// The functions on `nobLabel` work on the record alone; the ones taking a
// `nobject` make the record when a setter needs it and stamp the object
// modified, as every change of a named object must.
#pragma once

#include "core/string_array.h"
#include "core/vstring.h"

class nobject;
class sample;

// Indices of the label's text fields.
enum LabelFieldIndex : int {
    LabelDescription = 0,
    LabelDisplayName = 1,
    LabelSource = 2,
    LabelUnits = 3,
    // Not a field: the "Last updated" text of the object's modification time.
    LabelLastUpdated = 50,
};

class nobLabel {
  public:
    vstring description;
    vstring displayName;
    vstring source;
    vstring units;
    vstringArray remarks;
    vstringArray history;

    // Field 0 to 3; null for any other index.
    vstring* field(int index);
    const vstring* field(int index) const;

    // The label text (a temporary); "" when nothing is set.
    vstring& formattedText() const;
    // A label parsed from a label text; null for an empty text or one whose
    // first piece is empty.
    static nobLabel* fromText(const vstring& text);

    // Lines from 1 as the label view numbers them (the description when set,
    // the remarks, the history); "" past the end. A temporary.
    vstring& line(int n) const;
    // The remarks and the history as one list with a blank line between
    // them; "" past the end. A temporary.
    vstring& remarkOrHistoryLine(int i) const;
    int remarkOrHistoryCount() const { return remarks.count() + 1 + history.count(); }

    // Appends history lines for a command over a sample text and keeps the
    // last six lines, a two-line entry going as a whole.
    void appendHistory(const vstring& sampleText, const vstring& commandText);
};

// The "Auto Label" setting (section "Options"; 1, on, until the settings
// exist): while it is on, commands that change an object write its history.
bool autoLabelOn();

// History lines kept in a label.
constexpr int MaxHistoryLines = 6;
// Characters of sample and command text from which a history entry takes
// two lines.
constexpr int HistorySplitLength = 50;

// ---- the label of an object ----

// The object's label record; with create set an empty one is made when there
// is none (null on failure).
nobLabel* labelRecord(nobject& object, bool create);
// Destroys the object's label and attaches a copy of the given one (none
// for null).
void setLabelRecord(nobject& object, const nobLabel* label);

vstring& labelField(const nobject& object, int index);
void setLabelField(nobject& object, int index, const vstring& text);
// The display name when it is set, else the object's name (a temporary).
vstring& displayName(const nobject& object);

void addLabelText(nobject& object, const vstring& text);
void addLabelRemark(nobject& object, const vstring& text);
void addHistoryLine(nobject& object, const vstring& text);
void clearLabelRemarks(nobject& object);
void clearLabelHistory(nobject& object);
vstring& lastHistoryLine(const nobject& object);

vstring& formattedLabel(const nobject& object);
// Replaces the label by one parsed from a label text; loadLabelText also
// stamps the object modified.
void setLabelFromText(nobject& object, const vstring& text);
void loadLabelText(nobject& object, const vstring& text);

// Lines of the label view.
vstring& labelLine(const nobject& object, int n);
void setLabelLine(nobject& object, int n, const vstring& text);
vstring& remarkOrHistoryLine(const nobject& object, int i);
void setRemarkOrHistoryLine(nobject& object, int i, const vstring& text);

// Labels take the active workfile's sample and a sample's text for display
// from `sampleServices()` (core/engine_services.h): until they are
// installed no sample text exists and history lines carry the command alone.

// Writes the automatic history of a command that changed the object: only
// with no error pending and "Auto Label" on. A null sample means the active
// workfile's sample.
void appendLabelHistory(nobject& object, const vstring& commandText, const sample* s = nullptr,
                        int extra = 0);

// The LABEL procedure: option words "C", "D", "S", "U", "R" (the first in
// that order that is present counts) and the text after them. Without an
// option a text is added with addLabelText; without either the label view is
// asked for, which the tables layer builds.
void labelProcedure(nobject& object, const vstring* options, int optionCount, const vstring& text);

// The text of a LABEL or DISPLAYNAME command as the user typed it: the
// command layer upper-cases the argument text, so the text is taken from the
// end of the typed command line, as many characters as the argument text has
// (the argument text itself when the line is shorter). A temporary.
vstring& labelTextAsTyped(const vstring& commandLine, const vstring& argumentText);
