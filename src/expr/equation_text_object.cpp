// equation_text_object.cpp - RPNModel: the line walk, merge lines, the variable queries, the
// expanded model and the class-43 record.
#include "expr/equation_text_object.h"

#include "core/disk_buffer.h"
#include "core/engine_services.h"
#include "core/error_codes.h"
#include "core/object.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "core/record_classes.h"
#include "core/work_io_file.h"
#include "expr/compiled_code.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <string>

namespace {

// Merge lines may name objects whose texts merge others; a chain deeper
// than this (a model merging itself, say) is refused instead of recursing
// without end.
constexpr int MaxMergeDepth = 32;

std::string textOf(const vstring& v) {
    return std::string(v.text(), static_cast<std::size_t>(v.length()));
}

// The first blank-separated word of a line, upper-cased.
std::string firstWordUpper(const vstring& line) {
    const std::string s = trimmedText(textOf(line));
    std::size_t end = 0;
    while (end < s.size() && !isTextBlank(s[end]))
        ++end;
    return upperCased(s.substr(0, end));
}

object* modelTextReader(diskBuffer& record, workIOFile& file, object*) {
    return madeUnlessError(new RPNModel(record, file.version()));
}

} // namespace

RPNModel::RPNModel(int /*initialSize*/) {
    // The text grows as lines are added; the initial size is only a hint.
}

RPNModel::RPNModel(diskBuffer& record, int fileVersion) : TextObject(record, fileVersion) {}

RPNModel::~RPNModel() = default;

int RPNModel::save(workIOFile& file) {
    return saveModelText(file, RecordClassModelText);
}

int RPNModel::saveModelText(workIOFile& file, int recordClass) {
    return saveTextRecord(file, recordClass);
}

void RPNModel::compileEquations(int flags, RPNArray* target) {
    RPNArray& into = target != nullptr ? *target : equations;
    into.clear();
    if (errorPending()) return;
    if (textLength() == 0) {
        raiseError(err::NoEquationsInSystem);
        return;
    }
    compileLines(*this, flags, into, 0);
    if (!errorPending() && into.count() == 0) raiseError(err::NoEquationsInSystem);
    // A list holds the equations of a successful compile or none.
    if (errorPending()) into.clear();
}

void RPNModel::compileLines(TextObject& source, int flags, RPNArray& into, int depth) {
    for (const vstring* read = source.firstEquationLine(); read != nullptr && !errorPending();
         read = source.nextEquationLine()) {
        // The line ring is shared by every text object: keep a copy, since
        // a merged text is read before this one's next line.
        const vstring line(*read);
        if (line.text()[0] != ':') {
            into.addEquation(line, flags);
            continue;
        }
        if (!isModel()) {
            raiseError(err::SyntaxError);
            return;
        }
        if (depth >= MaxMergeDepth) {
            raiseErrorArgs(err::SyntaxError, vstring("in merged equations (nested too deeply)"),
                           vstring());
            return;
        }
        TextObject* merged = mergedText(vstring(line.text() + 1));
        if (merged == nullptr) return;
        compileLines(*merged, flags, into, depth + 1);
        delete merged;
    }
}

TextObject* RPNModel::mergedText(const vstring& given) {
    if (errorPending()) return nullptr;
    const std::string line = textOf(given);
    std::string name = line;
    std::string clause;
    if (const auto at = line.find('@'); at != std::string::npos) {
        name = line.substr(0, at);
        clause = line.substr(at + 1);
    } else if (const auto plus = line.find('+'); plus != std::string::npos) {
        name = line.substr(0, plus);
        clause = "VARIABLE=" + trimmedText(line.substr(plus + 1));
    } else if (const auto minus = line.find('-'); minus != std::string::npos) {
        name = line.substr(0, minus);
        clause = "VARMINUS=" + trimmedText(line.substr(minus + 1));
    }
    name = upperCased(trimmedText(name));
    clause = trimmedText(clause);

    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    nobject* source = wf->findObject(name.c_str(), 0, false);
    if (source == nullptr) {
        raiseErrorArgs(err::NoEquationsFound, vstring(name.c_str()), vstring());
        return nullptr;
    }
    TextObject* text = source->representationText(0);
    if (errorPending()) {
        delete text;
        return nullptr;
    }
    const vstring* first = text != nullptr ? text->firstLine(false) : nullptr;
    if (first == nullptr) {
        delete text;
        raiseErrorArgs(err::NoEquationsFound, vstring(name.c_str()), vstring());
        return nullptr;
    }
    if (source->typeCode() == TypeEquation && !clause.empty()) {
        std::string single = textOf(*first);
        if (const auto at = single.find('@'); at != std::string::npos) single.erase(at);
        single = trimmedText(single) + " @ " + upperCased(clause);
        text->setText(single.data(), static_cast<std::uint32_t>(single.size()));
    }
    if (errorPending()) {
        delete text;
        return nullptr;
    }
    return text;
}

series_list* RPNModel::variablesAsGroup() {
    if (expanded_ != nullptr) return expanded_->variablesAsGroup();
    if (errorPending()) return nullptr;
    // A scratch list: the object's own compiled equations stay as they are.
    RPNArray scratch;
    scratch.setOwner(equations.owner());
    auto* group = new series_list(30);
    compileEquations(ModelCompileFlag::TargetsOnly, &scratch);
    scratch.addTargetsTo(*group, 0);
    if (!errorPending() && group->count() == 0) raiseError(err::NoDependentVariable);
    if (errorPending()) {
        delete group;
        return nullptr;
    }
    return group;
}

series_list* RPNModel::makeVariableGroup(int option) {
    if (expanded_ != nullptr) return expanded_->makeVariableGroup(option);
    if (errorPending()) return nullptr;
    RPNArray scratch;
    scratch.setOwner(equations.owner());
    compileEquations(ModelCompileFlag::VariableList, &scratch);
    series_list* group = scratch.makeTargetList(option);
    if (!errorPending() && group != nullptr && group->count() == 0)
        raiseError(err::NoDependentVariable);
    if (errorPending()) {
        delete group;
        return nullptr;
    }
    return group;
}

bool RPNModel::declaresParameters() {
    for (const vstring* line = firstLine(false); line != nullptr; line = nextLine(false)) {
        const std::string word = firstWordUpper(*line);
        if (word == "PARAM" || word == "@PARAM") return true;
    }
    return false;
}

void RPNModel::applyParamLines() {
    if (errorPending()) return;
    for (const vstring* line = firstLine(false); line != nullptr && !errorPending();
         line = nextLine(false)) {
        const std::string word = firstWordUpper(*line);
        if (word != "PARAM" && word != "@PARAM") continue;
        if (commandServices().runParamLine == nullptr) {
            raiseError(err::NotYetImplemented);
            return;
        }
        // The line is copied: the command may not write into the text.
        const vstring text(*line);
        commandServices().runParamLine(text);
    }
}

void RPNModel::makeExpandedModel() {
    expanded_.reset();
    if (errorPending()) return;
    auto made = std::make_unique<RPNModel>(2048);
    for (int i = 0; i < equations.count() && !errorPending(); ++i) {
        const RPNequation& eq = *equations.equationAt(i);
        vstring line(eq.text);
        if (!eq.atTail.empty()) {
            line.appendText(" @ ");
            line.append(eq.atTail);
        }
        made->appendLine(line);
    }
    if (errorPending()) return;
    expanded_ = std::move(made);
}

void RPNModel::dropExpandedModel() {
    expanded_.reset();
}

void installModelTextReader() {
    setRecordReader(RecordClassModelText, modelTextReader);
}

void RPNModel::appendSpecLine(const vstring& line) {
    if (errorPending()) return;
    writeLine(line);
    if (errorPending()) return;
    commitEdits();
    changed = 1;
    markModified();
}
