// model.cpp - the model object: its link lines, views, procedures, copies and record 35.
#include "models/model.h"

#include "core/button_bar.h"
#include "core/disk_buffer.h"
#include "core/engine_services.h"
#include "core/keyword_table.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/views.h"
#include "core/work_io_file.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

const KeywordEntry ModelKeywords[] = {
    {"SPEC", 0, 0},      {"SPECIFICATION", 0, 0}, {"TEXT", 0, 0},     {"APPEND", 102, 102},
    {"ADD", 102, 102},   {"SOLVE", 103, 103},     {"DEFAULT", 0, 0},  {nullptr, -1, -1}};

// The blank-separated words of a text, upper-cased.
std::vector<std::string> upperWords(const vstring& text) {
    std::vector<std::string> words;
    std::string word;
    for (int i = 0; i < text.length(); ++i) {
        const char c = text.text()[i];
        if (isTextBlank(c) || c == '\r' || c == '\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
            continue;
        }
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

object* modelReader(diskBuffer& record, workIOFile& file, object*) {
    return madeUnlessError(new Model(record, file.version()));
}

} // namespace

bool isModelLinkable(int type) {
    return type == TypeEquation || type == TypeModel || type == TypeSystem || type == TypeVar;
}

vstring firstIllegalModelName(const vstring& names) {
    for (const std::string& word : upperWords(names))
        if (checkObjectName(word.c_str(), false) != 0) return vstring(word.c_str());
    return vstring();
}

Model::Model() = default;

Model::Model(int initialSize, const vstring& names) : RPNModel(initialSize) {
    appendLinks(names);
}

Model::Model(diskBuffer& record, int fileVersion) : RPNModel(record, fileVersion) {}

Model::~Model() = default;

int Model::save(workIOFile& file) {
    return saveModelText(file, RecordClassModel);
}

void Model::appendLinks(const vstring& names) {
    if (errorPending()) return;
    const vstring illegal = firstIllegalModelName(names);
    if (!illegal.empty()) {
        raiseErrorArgs(err::IllegalOrReservedName, illegal, vstring());
        return;
    }
    for (const std::string& word : upperWords(names)) {
        appendSpecLine(vstring((":" + word).c_str()));
        if (errorPending()) return;
    }
}

const NobAttr& Model::viewProcTable() const {
    // The window's strip: View, Procs, Objects, Print, Name, Freeze and
    // Spec (view 0).
    static const std::int16_t buttons[] = {471, 1226, 274, ButtonSeparatorId, 229, 472, 418,
                                           ButtonSeparatorId, 1000, 0};
    static const NobAttr attributes(ModelKeywords, new ButtonBar(buttons, 874), 810, nullptr,
                                    nullptr, "dbl");
    return attributes;
}

nobject* Model::makeView(int n, int report) {
    // The specification: the model itself, edited in place.
    return selfOrLabelView(*this, n, report);
}

nobject* Model::view(int n) {
    return makeView(n, 1);
}

int Model::runProc(int& code, const vstring* options, const vstring& arguments) {
    if (errorPending()) return 0;
    if (code < 0) code = currentView();
    switch (code) {
    case 102:
        appendSpecLine(arguments);
        if (errorPending()) return 0;
        code = 0;
        return 1;
    case 103:
        // The model keeps its text; nothing is solved.
        raiseErrorArgs(err::OutsideThisSystem, vstring("Solving models"), vstring());
        return 0;
    default:
        if (code < 100) return 1;
        break;
    }
    return nobject::runProc(code, options, arguments);
}

nobject* Model::copy(const vstring& newName) {
    if (errorPending()) return nullptr;
    commitEdits();
    auto* made = new Model;
    made->setText(text(), textLength());
    made->wideLines = wideLines;
    made->fixedFont = fixedFont;
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return storeNamedResult(this, made, newName);
}

TBaseWindow* Model::makeWindow(TBaseWindow*) {
    auto* make = windowServices().makeModelWindow;
    return make != nullptr ? make(*this) : nullptr;
}

void installModelServices() {
    setRecordReader(RecordClassModel, modelReader);
    modelServices().makeModel = [](const vstring& text) -> nobject* {
        auto* made = new Model;
        made->setText(text.text(), static_cast<std::uint32_t>(text.length()));
        if (!errorPending()) return made;
        delete made;
        return nullptr;
    };
}
