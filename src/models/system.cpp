// system.cpp - the system object's words, its record of class 37 and its services.
#include "models/system.h"

#include "core/button_bar.h"
#include "core/disk_buffer.h"
#include "core/engine_services.h"
#include "core/keyword_table.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/views.h"
#include "core/work_io_file.h"

namespace {

const KeywordEntry SystemKeywords[] = {
    {"SPECIFICATION", 0, 0},
    {"SPEC", 0, 0},
    {"TEXT", 0, 0},
    {"APPEND", SystemAppendProcCode, SystemAppendProcCode},
    {"LS", SystemEstimationProcCode + 0, SystemEstimationProcCode + 0},
    {"WLS", SystemEstimationProcCode + 1, SystemEstimationProcCode + 1},
    {"SUR", SystemEstimationProcCode + 2, SystemEstimationProcCode + 2},
    {"TSLS", SystemEstimationProcCode + 3, SystemEstimationProcCode + 3},
    {"WTSLS", SystemEstimationProcCode + 4, SystemEstimationProcCode + 4},
    {"3SLS", SystemEstimationProcCode + 5, SystemEstimationProcCode + 5},
    {"GMM", SystemEstimationProcCode + 6, SystemEstimationProcCode + 6},
    {"FIML", SystemEstimationProcCode + 7, SystemEstimationProcCode + 7},
    {nullptr, -1, -1}};

constexpr int SystemMethodCount = 8;

object* systemReader(diskBuffer& record, workIOFile& file, object*) {
    return madeUnlessError(new System(record, file.version()));
}

nobject* makeSystemOfText(const TextObject& text) {
    if (errorPending()) return nullptr;
    auto* made = new System(1, nullptr);
    made->appendBuffer(&text);
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return made;
}

} // namespace

System::System(int initialSize, Equation* ownerEquation)
    : RPNModel(initialSize), owner(ownerEquation) {
    // A system outlives the window that shows it; the workfile or the
    // owning equation deletes it.
    windowOwned = 0;
}

System::System(diskBuffer& record, int fileVersion) : RPNModel(record, fileVersion) {
    windowOwned = 0;
}

System::~System() = default;

int System::save(workIOFile& file) {
    return saveModelText(file, RecordClassSystem);
}

const NobAttr& System::viewProcTable() const {
    // The window's strip: View, Procs, Objects, Print, Name, Freeze,
    // Estimate and Spec (view 0).
    static const std::int16_t buttons[] = {471, 1226, 274, ButtonSeparatorId, 229, 472, 418,
                                           ButtonSeparatorId, 204, 1000, 0};
    static const NobAttr attributes(SystemKeywords, new ButtonBar(buttons, 861), 806, nullptr,
                                    nullptr, ".dbs");
    return attributes;
}

nobject* System::copy(const vstring& newName) {
    if (errorPending()) return nullptr;
    commitEdits();
    auto* made = new System(1, nullptr);
    made->setText(text(), textLength());
    made->wideLines = wideLines;
    made->fixedFont = fixedFont;
    made->methodIndex = methodIndex;
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return storeNamedResult(this, made, newName);
}

int System::runProc(int& code, const vstring* options, const vstring& arguments) {
    if (errorPending()) return 0;
    if (code >= SystemEstimationProcCode && code < SystemEstimationProcCode + SystemMethodCount) {
        raiseErrorArgs(err::OutsideThisSystem, vstring("Estimating systems"), vstring());
        return 0;
    }
    if (code == SystemAppendProcCode) {
        appendSpecLine(arguments);
        if (errorPending()) return 0;
        code = 0;
        return 1;
    }
    return RPNModel::runProc(code, options, arguments);
}

void installSystemServices() {
    setRecordReader(RecordClassSystem, systemReader);
    systemServices().makeSystem = makeSystemOfText;
}
