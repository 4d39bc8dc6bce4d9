// panel.cpp - the pool object: identifiers, views, READ and WRITE, members and its record (38).
#include "models/panel.h"

#include "core/button_bar.h"
#include "core/disk_buffer.h"
#include "core/keyword_table.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/text_object.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "core/work_io_file.h"
#include "foreign/read_write.h"
#include "numeric/scalar.h"
#include "table/spreadsheet.h"
#include "workfile/panel_list.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cstring>
#include <memory>

namespace {

const KeywordEntry PoolKeywords[] = {
    KEYWORD_CODE("DEFINE", Panel::DefineView),
    KEYWORD_CODE("CROSSID", Panel::DefineView),
    KEYWORD_CODE("SHEET", Panel::SheetView),
    KEYWORD_CODE("SPREADSHEET", Panel::SheetView),
    KEYWORD_CODE("LS", Panel::EstimateProc),
    KEYWORD_CODE("TSLS", Panel::EstimateProc),
    KEYWORD_CODE("EST", Panel::EstimateProc),
    KEYWORD_CODE("LABEL", LabelProcCode),
    // A word the table lacks falls through to the words every object
    // knows (COPY, DNAME, LABEL ...) and else is not a view of the pool.
    {nullptr, UnknownViewCode, UnknownViewCode},
};

// Record words of the pool fields in files before they were stored.
constexpr int FirstVersionWithPoolText2 = 800015;
constexpr int FirstVersionWithPoolWords34 = 800020;
constexpr int FirstVersionWithPoolText3 = 800435;

} // namespace

PoolDefineText::PoolDefineText(Panel& pool) : pool_(&pool) {
    pool.addRef();
}

PoolDefineText::~PoolDefineText() {
    pool_->dropRef();
}

void PoolDefineText::applyText() {
    commitEdits();
    pool_->setCrossSectionIds(vstring(std::string(text(), textLength()).c_str()));
}

Panel::Panel() {
    setCurrentView(DefineView);
}

Panel::Panel(const vstring& text) : Panel() {
    setCrossSectionIds(text);
}

std::string Panel::crossSectionIdText() const {
    return joinedByBlanks(ids_);
}

void Panel::setCrossSectionIds(const vstring& text) {
    if (errorPending()) return;
    std::vector<std::string> ids;
    if (!parseCrossSectionIds(text, ids)) return;
    ids_ = std::move(ids);
    const vstring stored(joinedByBlanks(ids_).c_str());
    idText1_ = stored;
    idText3_ = stored;
    markModified();
    refreshWindowIfStale(*this);
}

const NobAttr& Panel::viewProcTable() const {
    static const NobAttr attributes(PoolKeywords, nullptr, 810, nullptr, nullptr, nullptr);
    return attributes;
}

nobject* Panel::copy(const vstring& newName) {
    if (errorPending()) return nullptr;
    auto* made = new Panel;
    made->ids_ = ids_;
    made->idText1_ = idText1_;
    made->idText3_ = idText3_;
    made->sheetList_ = sheetList_;
    for (int i = 0; i < 4; ++i)
        made->words_[i] = words_[i];
    if (errorPending() || (!newName.empty() && !made->rename(newName, 1, 1))) {
        delete made;
        return nullptr;
    }
    return made;
}

int Panel::runProc(int& code, const vstring* options, const vstring& arguments) {
    if (errorPending()) return 0;
    switch (code) {
    case EstimateProc:
        raiseErrorArgs(err::OutsideThisSystem, vstring("Pooled estimation"), vstring());
        return 0;
    case SheetView: {
        vstring list(arguments);
        list.trim();
        if (!list.empty()) {
            vstring upper;
            upper.assignUpper(list.text());
            if (std::strcmp(upper.text(), sheetList_.text()) != 0) {
                sheetList_ = upper;
                markModified();
            }
        }
        if (hasOptionLetter('T', options)) {
            const int transposed = words_[0] & 1;
            words_[0] = static_cast<std::int16_t>((words_[0] & ~1) | (transposed ^ 1));
            markModified();
        }
        return 1;
    }
    case DefineView:
        if (!arguments.empty()) setCrossSectionIds(arguments);
        return errorPending() ? 0 : 1;
    default:
        return nobject::runProc(code, options, arguments);
    }
}

nobject* Panel::makeView(int n, int report) {
    if (n < 0) n = currentView();
    if (errorPending()) return nullptr;
    if (n == LabelViewCode) return finishView(*this, n, nullptr, nullptr, report);
    if (n == SheetView) {
        workfile* wf = currentWorkfile();
        if (wf == nullptr) {
            raiseError(err::NoWorkfile);
            return nullptr;
        }
        auto list = std::make_unique<PanelList>(ids_);
        if (!list->expandPoolList(sheetList_, false)) return nullptr;
        auto* sheet = new PanelSpreadSheet(this, list.release(), wf, words_[0] & 1);
        if (errorPending()) {
            delete sheet;
            return nullptr;
        }
        return sheet;
    }
    if (n != DefineView) return nullptr;
    auto* text = new PoolDefineText(*this);
    for (const std::string& id : ids_)
        text->appendLine(vstring(id.c_str()));
    text->changed = 0;
    return text;
}

vstring Panel::estimationOptionText() const {
    std::string text;
    for (const vstring& option : options) {
        if (option.empty()) break;
        if (!text.empty()) text += ",";
        text += option.text();
    }
    return vstring(text.c_str());
}

EvalValue Panel::evalMember(const vstring& word) {
    if (errorPending()) return {};
    int value = 0;
    if (lookupKeyword(poolMemberTable(), word, &value) != 0) {
        if (value == PoolMemberCrossSectionIds)
            return {new vstring(crossSectionIdText().c_str()), true};
        auto* count = new Scalar(static_cast<double>(ids_.size()));
        if (errorPending()) {
            delete count;
            return {};
        }
        return {count, true};
    }
    return Equation::evalMember(word);
}

void Panel::foreignFileIO(int isWrite, const vstring& argumentText, const vstring* options) {
    if (errorPending()) return;
    PanelList list(ids_);
    readWritePool(list, isWrite, argumentText, options, MaxOptions);
    if (!errorPending() && !isWrite) list.markMembersModified();
}

// ---- the record (class 38) ----

int Panel::save(workIOFile& file) {
    if (errorPending()) return 0;
    DiskLink& target = file.saveTarget();
    diskBuffer record(file, RecordClassPool, PoolRecordSize);
    writeRecordBody(record);
    record.putString(idText1_, RecordClassCommandString);
    record.putShort(words_[0]);
    record.putShort(words_[1]);
    record.putString(sheetList_, RecordClassCommandString);
    record.putShort(words_[2]);
    record.putShort(words_[3]);
    record.putString(idText3_, RecordClassCommandString);
    if (errorPending()) return 0;
    record.writeRecord(target);
    return errorPending() ? 0 : 1;
}

Panel::Panel(diskBuffer& record, workIOFile& file) : Equation(record, file, TypePool) {
    if (errorPending()) return;
    const int version = file.version();
    // The pool fields this version holds must lie inside the fixed part.
    std::int64_t fields = RecordLinkSize + 4;
    if (version >= FirstVersionWithPoolText2) fields += RecordLinkSize;
    if (version >= FirstVersionWithPoolWords34) fields += 4;
    if (version >= FirstVersionWithPoolText3) fields += RecordLinkSize;
    if (record.size() < record.position() + fields) {
        raiseError(err::NotWorkfileFormat);
        return;
    }
    idText1_ = record.getString();
    words_[0] = record.getShort();
    words_[1] = record.getShort();
    if (version >= FirstVersionWithPoolText2) sheetList_ = record.getString();
    if (version >= FirstVersionWithPoolWords34) {
        words_[2] = record.getShort();
        words_[3] = record.getShort();
    } else {
        words_[2] = -1;
        words_[3] = 0;
    }
    if (version >= FirstVersionWithPoolText3)
        idText3_ = record.getString();
    else
        idText3_ = idText1_;
    if (errorPending()) return;
    if (!parseCrossSectionIds(idText1_, ids_)) {
        clearError();
        raiseError(err::NotWorkfileFormat);
    }
}

namespace {

object* poolReader(diskBuffer& record, workIOFile& file, object*) {
    if (errorPending()) return nullptr;
    auto* made = new Panel(record, file);
    if (!errorPending()) return made;
    delete made;
    return nullptr;
}

} // namespace

void installPoolServices() {
    setRecordReader(RecordClassPool, poolReader);
}
