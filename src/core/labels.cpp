// labels.cpp - label records, the label text, the label view's lines and the automatic history.
//
// The record-level work (formatting, parsing, numbering lines, trimming the
// history) is done on `nobLabel` alone; the object-level functions make the
// record on demand and stamp the object modified, so that every change of a
// label reaches the workfile's modified flag and is saved.
#include "core/labels.h"

#include "core/engine_services.h"
#include "core/nobject.h"
#include "core/nobject_services.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "core/text_utils.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>


namespace {

constexpr const char* DisplayNameHeader = "[Display Name] ";
constexpr const char* DescriptionHeader = "[Description] ";
constexpr const char* SourceHeader = "[Source] ";
constexpr const char* UnitsHeader = "[Units] ";
constexpr const char* RemarksHeader = "[Remarks] ";
constexpr const char* HistoryHeader = "[History] ";
constexpr const char* ModifiedPrefix = "Modified: ";
constexpr const char* ContinuedMark = " =>";

vstring& temporaryOf(const std::string& text) {
    vstring& t = nextTempString();
    t.clear();
    if (!text.empty()) {
        vstring copy(text.data(), static_cast<int>(text.size()));
        t.takeFrom(copy);
    }
    return t;
}

vstring& emptyTemporary() {
    return nextTempString().clear();
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool endsWith(const vstring& text, const char* suffix) {
    const int n = static_cast<int>(std::strlen(suffix));
    return text.length() >= n && std::strcmp(text.text() + text.length() - n, suffix) == 0;
}

// The text of a piece from a 0-based position; "" when the piece is shorter.
vstring pieceFrom(const std::string& piece, std::size_t position) {
    if (piece.size() <= position) return vstring();
    return vstring(piece.data() + position, static_cast<int>(piece.size() - position));
}

vstring fromString(const std::string& piece) {
    return vstring(piece.data(), static_cast<int>(piece.size()));
}

// Replaces element i of a list, or removes it for an empty text.
void replaceOrRemove(vstringArray& list, int i, const vstring& text) {
    if (text.empty())
        list.removeAt(i);
    else
        list.set(text, i);
}

} // namespace

// ---- the record ----

vstring* nobLabel::field(int index) {
    switch (index) {
    case LabelDescription:
        return &description;
    case LabelDisplayName:
        return &displayName;
    case LabelSource:
        return &source;
    case LabelUnits:
        return &units;
    default:
        return nullptr;
    }
}

const vstring* nobLabel::field(int index) const {
    return const_cast<nobLabel*>(this)->field(index);
}

vstring& nobLabel::formattedText() const {
    // Tabs separate the parts, so a tab inside a text is written as a blank,
    // and an empty line is not written: read back, either would split or end
    // the label and lose what follows.
    std::string text;
    auto addPart = [&text](const char* header, const vstring& part) {
        if (!text.empty()) text.push_back('\t');
        if (header) text.append(header);
        for (int i = 0; i < part.length(); ++i)
            text.push_back(part[i] == '\t' ? ' ' : part[i]);
    };
    auto addField = [&addPart](const char* header, const vstring& value) {
        if (!value.empty()) addPart(header, value);
    };
    auto addList = [&addPart](const char* header, const vstringArray& list) {
        for (int i = 0; i < list.count(); ++i) {
            if (list.at(i).empty()) continue;
            addPart(header, list.at(i));
            header = nullptr;
        }
    };
    addField(DisplayNameHeader, displayName);
    addField(DescriptionHeader, description);
    addField(SourceHeader, source);
    addField(UnitsHeader, units);
    addList(RemarksHeader, remarks);
    addList(HistoryHeader, history);
    return temporaryOf(text);
}

nobLabel* nobLabel::fromText(const vstring& text) {
    if (errorPending() || text.empty()) return nullptr;
    std::vector<std::string> pieces;
    {
        const char* p = text.text();
        const char* end = p + text.length();
        while (p <= end) {
            const char* tab = static_cast<const char*>(std::memchr(p, '\t', end - p));
            const char* stop = tab ? tab : end;
            pieces.emplace_back(p, stop);
            if (!tab) break;
            p = tab + 1;
        }
    }
    if (pieces.empty() || pieces.front().empty()) return nullptr;
    nobLabel* label = new (std::nothrow) nobLabel;
    if (!label) {
        raiseError(err::OutOfMemory);
        return nullptr;
    }
    enum class Mode { None, Remarks, History } mode = Mode::None;
    for (std::size_t i = 0; i < pieces.size() && !errorPending(); ++i) {
        const std::string& piece = pieces[i];
        if (piece.empty()) break;
        if (startsWith(piece, "[Display Name]")) {
            label->displayName = pieceFrom(piece, 15);
            mode = Mode::None;
        } else if (startsWith(piece, "[Description]")) {
            label->description = pieceFrom(piece, 14);
            mode = Mode::None;
        } else if (startsWith(piece, "[History]")) {
            label->history.add(pieceFrom(piece, 10));
            mode = Mode::History;
        } else if (startsWith(piece, "[Remarks]")) {
            label->remarks.add(pieceFrom(piece, 10));
            mode = Mode::Remarks;
        } else if (startsWith(piece, "[Units]")) {
            label->units = pieceFrom(piece, 8);
            mode = Mode::None;
        } else if (startsWith(piece, "[Source]")) {
            label->source = pieceFrom(piece, 9);
            mode = Mode::None;
        } else if (mode == Mode::History) {
            label->history.add(fromString(piece));
        } else if (mode == Mode::Remarks) {
            label->remarks.add(fromString(piece));
        } else if (startsWith(piece, "Modified:")) {
            const vstring line = fromString(piece);
            label->history.add(line);
            if (endsWith(line, ContinuedMark)) {
                // The entry's second line (the command) follows at once.
                if (i + 1 >= pieces.size() || pieces[i + 1].empty()) break;
                label->history.add(fromString(pieces[++i]));
            }
        } else if (label->description.empty() && piece[0] != '[') {
            label->description = fromString(piece);
        } else {
            label->remarks.add(fromString(piece));
        }
    }
    return label;
}

vstring& nobLabel::line(int n) const {
    int i = n - 1;
    if (i < 0) return emptyTemporary();
    if (!description.empty()) {
        if (i == 0) return nextTempString().assign(description);
        --i;
    }
    if (i < remarks.count()) return nextTempString().assign(remarks.at(i));
    i -= remarks.count();
    if (i < history.count()) return nextTempString().assign(history.at(i));
    return emptyTemporary();
}

vstring& nobLabel::remarkOrHistoryLine(int i) const {
    const int nRemarks = remarks.count();
    if (i < 0 || i == nRemarks) return emptyTemporary();
    if (i < nRemarks) return nextTempString().assign(remarks.at(i));
    const int h = i - nRemarks - 1;
    if (h < history.count()) return nextTempString().assign(history.at(h));
    return emptyTemporary();
}

void nobLabel::appendHistory(const vstring& sampleText, const vstring& commandText) {
    if (commandText.empty()) return;
    vstring entry(ModifiedPrefix);
    if (!sampleText.empty() && sampleText.length() + commandText.length() >= HistorySplitLength) {
        entry.append(sampleText);
        entry.appendText(ContinuedMark);
        history.add(entry);
        history.add(commandText);
    } else {
        if (!sampleText.empty()) {
            entry.append(sampleText);
            entry.appendText(" // ");
        }
        entry.append(commandText);
        history.add(entry);
    }
    while (history.count() > MaxHistoryLines) {
        const bool continued = endsWith(history.at(0), ContinuedMark);
        history.removeAt(0);
        if (continued && history.count() > 0) history.removeAt(0);
    }
}

// ---- the label of an object ----

bool autoLabelOn() {
    return quarixIni ? quarixIni->autoLabel != 0 : true;
}

void destroyLabelRecord(nobLabel* label) {
    delete label;
}

nobLabel* labelRecord(nobject& obj, bool create) {
    ObjectHeader* h = obj.header();
    if (!h) return nullptr;
    if (!h->label && create && !errorPending()) {
        h->label = new (std::nothrow) nobLabel;
        if (!h->label) raiseError(err::OutOfMemory);
    }
    return h->label;
}

namespace {
const nobLabel* labelOf(const nobject& obj) {
    const ObjectHeader* h = obj.header();
    return h ? h->label : nullptr;
}
} // namespace

void setLabelRecord(nobject& obj, const nobLabel* label) {
    ObjectHeader* h = obj.header();
    if (!h) return;
    destroyLabelRecord(std::exchange(h->label, nullptr));
    if (!label || errorPending()) return;
    h->label = new (std::nothrow) nobLabel(*label);
    if (!h->label) raiseError(err::OutOfMemory);
}

vstring& labelField(const nobject& obj, int index) {
    if (index == LabelLastUpdated) return lastUpdatedText(obj.modificationStamp().time);
    const nobLabel* label = labelOf(obj);
    const vstring* field = label ? label->field(index) : nullptr;
    return field ? nextTempString().assign(*field) : emptyTemporary();
}

void setLabelField(nobject& obj, int index, const vstring& text) {
    if (errorPending() || index == LabelLastUpdated) return;
    if (index < LabelDescription || index > LabelUnits) return;
    if (text.empty() && !labelOf(obj)) return;
    const vstring value(text); // the text may be a temporary the record's work reuses
    nobLabel* label = labelRecord(obj, true);
    if (!label) return;
    label->field(index)->assign(value);
    obj.markModified();
}

vstring& displayName(const nobject& obj) {
    const nobLabel* label = labelOf(obj);
    if (label && !label->displayName.empty()) return nextTempString().assign(label->displayName);
    return obj.name();
}

namespace {

// Adds the text, its passwords masked, to the object's label (made when
// missing) through add; nothing while an error is pending or for an empty
// text.
template <typename Add> void addToLabel(nobject& obj, const vstring& text, Add add) {
    if (errorPending() || text.empty()) return;
    const vstring value(maskPasswordOptions(text));
    nobLabel* label = labelRecord(obj, true);
    if (!label) return;
    add(*label, value);
    obj.markModified();
}

} // namespace

void addLabelText(nobject& obj, const vstring& text) {
    addToLabel(obj, text, [](nobLabel& label, const vstring& value) {
        if (label.description.empty())
            label.description.assign(value);
        else
            label.remarks.add(value);
    });
}

void addLabelRemark(nobject& obj, const vstring& text) {
    addToLabel(obj, text, [](nobLabel& label, const vstring& value) { label.remarks.add(value); });
}

void addHistoryLine(nobject& obj, const vstring& text) {
    addToLabel(obj, text, [](nobLabel& label, const vstring& value) { label.history.add(value); });
}

void clearLabelRemarks(nobject& obj) {
    nobLabel* label = labelRecord(obj, false);
    if (!label || label->remarks.count() == 0) return;
    label->remarks.clear();
    obj.markModified();
}

void clearLabelHistory(nobject& obj) {
    nobLabel* label = labelRecord(obj, false);
    if (!label || label->history.count() == 0) return;
    label->history.clear();
    obj.markModified();
}

vstring& lastHistoryLine(const nobject& obj) {
    const nobLabel* label = labelOf(obj);
    if (!label || label->history.count() == 0) return emptyTemporary();
    return nextTempString().assign(label->history.at(label->history.count() - 1));
}

vstring& formattedLabel(const nobject& obj) {
    const nobLabel* label = labelOf(obj);
    return label ? label->formattedText() : emptyTemporary();
}

vstring& formattedLabelText(const nobject& obj) {
    return formattedLabel(obj);
}

void setLabelFromText(nobject& obj, const vstring& text) {
    ObjectHeader* h = obj.header();
    if (!h) return;
    const vstring copy(text);
    destroyLabelRecord(std::exchange(h->label, nullptr));
    h->label = nobLabel::fromText(copy);
}

void loadLabelText(nobject& obj, const vstring& text) {
    setLabelFromText(obj, text);
    obj.markModified();
}

vstring& labelLine(const nobject& obj, int n) {
    if (n == 0) return lastUpdatedText(obj.modificationStamp().time);
    const nobLabel* label = labelOf(obj);
    return label ? label->line(n) : emptyTemporary();
}

void setLabelLine(nobject& obj, int n, const vstring& text) {
    if (errorPending() || n <= 0) return;
    if (text.empty() && !labelOf(obj)) return;
    const vstring value(text);
    obj.markModified();
    nobLabel* label = labelRecord(obj, true);
    if (!label) return;
    int i = n - 1;
    if (!label->description.empty()) {
        if (i == 0) {
            label->description.assign(value);
            return;
        }
        --i;
    }
    if (i < label->remarks.count()) {
        replaceOrRemove(label->remarks, i, value);
        return;
    }
    i -= label->remarks.count();
    if (i < label->history.count()) {
        replaceOrRemove(label->history, i, value);
        return;
    }
    if (value.empty()) return;
    if (label->description.empty())
        label->description.assign(value);
    else
        label->remarks.add(value);
}

vstring& remarkOrHistoryLine(const nobject& obj, int i) {
    const nobLabel* label = labelOf(obj);
    return label ? label->remarkOrHistoryLine(i) : emptyTemporary();
}

void setRemarkOrHistoryLine(nobject& obj, int i, const vstring& text) {
    if (errorPending() || i < 0) return;
    if (text.empty() && !labelOf(obj)) return;
    const vstring value(text);
    nobLabel* label = labelRecord(obj, true);
    if (!label) return;
    const int nRemarks = label->remarks.count();
    const int h = i - nRemarks - 1;
    if (i < nRemarks) {
        replaceOrRemove(label->remarks, i, value);
    } else if (i > nRemarks && h < label->history.count()) {
        replaceOrRemove(label->history, h, value);
    } else if (!value.empty()) {
        // The blank separator line, or past the history: a new remark.
        label->remarks.add(value);
    } else {
        return;
    }
    obj.markModified();
}

void appendLabelHistory(nobject& obj, const vstring& commandText, const sample* s, int extra) {
    if (errorPending() || !autoLabelOn()) return;
    const vstring command(commandText);
    nobLabel* label = labelRecord(obj, true);
    if (!label) return;
    if (!s && sampleServices().activeSample) s = sampleServices().activeSample();
    vstring sampleText;
    if (s && sampleServices().formatSampleText)
        sampleText.assign(sampleServices().formatSampleText(*s, extra));
    if (errorPending()) return;
    label->appendHistory(sampleText, command);
    obj.markModified();
}

void labelProcedure(nobject& obj, const vstring* options, int optionCount, const vstring& text) {
    if (errorPending()) return;
    auto hasOption = [&](const char* word) {
        for (int i = 0; options && i < optionCount; ++i)
            if (std::strcmp(options[i].text(), word) == 0) return true;
        return false;
    };
    if (hasOption("C")) {
        if (!labelOf(obj)) return;
        setLabelRecord(obj, nullptr);
        obj.markModified();
    } else if (hasOption("D")) {
        setLabelField(obj, LabelDescription, text);
    } else if (hasOption("S")) {
        setLabelField(obj, LabelSource, text);
    } else if (hasOption("U")) {
        setLabelField(obj, LabelUnits, text);
    } else if (hasOption("R")) {
        if (text.empty())
            clearLabelRemarks(obj);
        else
            addLabelRemark(obj, text);
    } else if (!text.empty()) {
        addLabelText(obj, text);
    } else {
        // The label view is a view (80): the command layer shows it for a
        // LABEL without options or text before any procedure runs.
        raiseError(err::NotSupportedInVersion);
    }
}

vstring& labelTextAsTyped(const vstring& commandLine, const vstring& argumentText) {
    const int n = argumentText.length();
    if (n > commandLine.length()) return nextTempString().assign(argumentText);
    return rightString(commandLine, n);
}
