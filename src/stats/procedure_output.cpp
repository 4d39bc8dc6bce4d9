// procedure_output.cpp - the output series of a series procedure (see procedure_output.h).
#include "stats/procedure_output.h"

#include "core/pending_error.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

ProcedureOutput::~ProcedureOutput() {
    if (!created_ || target_ == nullptr || !errorPending()) return;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) return;
    const GlobalErrorHolder held;
    const std::string name(target_->nameText());
    wf->deleteObject(name.c_str(), TypeSeries, false);
}

bool ProcedureOutput::find(const series& source, const vstring& name) {
    if (errorPending()) return false;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return false;
    }
    name_ = name;
    nobject* found = wf->findObject(name.text(), 0, false);
    if (found == &source) {
        raiseError(err::DestinationSameAsSource);
        return false;
    }
    if (found != nullptr && found->typeCode() != TypeSeries) {
        raiseErrorArgs(err::ExistsWithDifferentType, name, vstring());
        return false;
    }
    target_ = static_cast<series*>(found);
    return true;
}

series* ProcedureOutput::obtain() {
    if (errorPending()) return nullptr;
    if (target_ != nullptr) return target_;
    auto* made = new series(name_, 1, 1);
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    target_ = made;
    created_ = true;
    return target_;
}

std::vector<std::string> procedureWords(const vstring* text) {
    std::vector<std::string> words;
    if (text == nullptr) return words;
    const std::string s(text->text());
    std::size_t at = 0;
    while (at < s.size()) {
        const std::size_t a = s.find_first_not_of(" \t\r\n", at);
        if (a == std::string::npos) break;
        const std::size_t b = s.find_first_of(" \t\r\n", a);
        words.push_back(s.substr(a, b == std::string::npos ? std::string::npos : b - a));
        at = b == std::string::npos ? s.size() : b;
    }
    return words;
}
