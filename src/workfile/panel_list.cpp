// panel_list.cpp - parses pool lists into per-cross-section groups.
#include "workfile/panel_list.h"

#include "core/error_codes.h"
#include "core/object.h"
#include "core/pending_error.h"
#include "workfile/member_list.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace {

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool isIdentifierChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A trailing part in parentheses that is an integer other than 0: a lag or lead.
bool hasLagOrLead(const std::string& word) {
    const std::size_t open = word.find('(');
    if (open == std::string::npos || word.back() != ')') return false;
    const std::string inside = word.substr(open + 1, word.size() - open - 2);
    if (inside.empty()) return false;
    char* end = nullptr;
    const long value = std::strtol(inside.c_str(), &end, 10);
    return end != nullptr && *end == '\0' && value != 0;
}

std::string replaceMarks(const std::string& word, const std::string& id) {
    std::string out;
    out.reserve(word.size() + id.size());
    for (char c : word) {
        if (c == '?')
            out += id;
        else
            out += c;
    }
    return out;
}

} // namespace

std::vector<std::string> blankSeparatedWords(const std::string& text) {
    std::vector<std::string> words;
    std::size_t k = 0;
    while (k < text.size()) {
        while (k < text.size() && static_cast<unsigned char>(text[k]) <= 32)
            ++k;
        const std::size_t start = k;
        while (k < text.size() && static_cast<unsigned char>(text[k]) > 32)
            ++k;
        if (k > start) words.push_back(text.substr(start, k - start));
    }
    return words;
}

bool parseCrossSectionIds(const vstring& text, std::vector<std::string>& out) {
    if (errorPending()) return false;
    std::vector<std::string> ids = blankSeparatedWords(upper(text.text()));
    std::unordered_set<std::string> seen;
    for (const std::string& id : ids) {
        if (!std::all_of(id.begin(), id.end(), isIdentifierChar)) {
            raiseErrorArgs(err::IllegalOrReservedName, vstring(id.c_str()), vstring());
            return false;
        }
        if (!seen.insert(id).second) {
            raiseErrorArgs(err::AlreadyExists, vstring(id.c_str()), vstring());
            return false;
        }
    }
    out = std::move(ids);
    return true;
}

PanelList::PanelList(std::vector<std::string> crossSectionIds) : ids_(std::move(crossSectionIds)) {}

PanelList::~PanelList() = default;

std::string PanelList::listWord(int index) const {
    if (index < 0 || index >= memberCount()) return "";
    return words_[static_cast<std::size_t>(index)];
}

series_list* PanelList::group(int c) const {
    if (c < 0 || c >= static_cast<int>(groups_.size())) return nullptr;
    return groups_[static_cast<std::size_t>(c)].get();
}

double* PanelList::seriesCell(int c, int member, int t) const {
    const series_list* g = group(c);
    if (g == nullptr || member < 0 || member >= g->count()) return nullptr;
    return g->cellAddress(member, t);
}

void PanelList::clear() {
    groups_.clear();
}

void PanelList::markMembersModified() {
    for (auto& g : groups_)
        g->markMembersModified();
}

int PanelList::stackedRowCount() const {
    workfile* wf = currentWorkfile();
    return wf != nullptr ? wf->observationCount() * crossSectionCount() : 0;
}

double* PanelList::stackedCell(int column, int row) const {
    workfile* wf = currentWorkfile();
    const int n = wf != nullptr ? wf->observationCount() : 0;
    if (n <= 0 || row < 0) return nullptr;
    return seriesCell(row / n, column, row % n);
}

void deleteMadeSeries(const std::vector<std::string>& names) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) return;
    GlobalErrorHolder hold;
    for (const std::string& name : names) {
        if (wf->findObject(name.c_str(), TypeSeries, false) != nullptr)
            wf->deleteObject(name.c_str(), TypeSeries, false);
        clearError();
    }
}

void PanelList::dropGroups() {
    groups_.clear();
    deleteMadeSeries(made_);
    made_.clear();
}

namespace {

// The series that each of the names stands for in the workfile, or null
// where addName must decide (no such object, another kind, an alias, a
// subroutine's own objects, the name C). One walk over the workfile's
// sorted list in the names' order answers all of them: a lookup of each
// in turn waits on a chain of scattered objects.
std::vector<nobject*> seriesByName(const workfile& wf, const std::vector<std::string>& names) {
    std::vector<nobject*> found(names.size(), nullptr);
    const objectList* list = wf.activeList();
    if (wf.frameList != nullptr || list == nullptr || !list->sorted || errorPending()) return found;
    std::vector<std::size_t> order(names.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(), [&names](std::size_t a, std::size_t b) {
        return compareText(names[a].c_str(), names[b].c_str()) < 0;
    });
    int j = 0;
    for (const std::size_t k : order) {
        const char* name = names[k].c_str();
        while (j < list->count && compareText(list->at(j)->nameText(), name) < 0)
            ++j;
        if (j == list->count) break;
        object* item = list->at(j);
        if (compareText(item->nameText(), name) == 0 && item->typeCode() == TypeSeries &&
            names[k] != "C")
            found[k] = static_cast<nobject*>(item);
    }
    return found;
}

} // namespace

bool PanelList::expandPoolList(const vstring& listText, bool create) {
    if (errorPending()) return false;
    groups_.clear();
    made_.clear();
    text_ = upper(listText.text());
    words_ = blankSeparatedWords(text_);
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return false;
    }
    if (ids_.empty() || words_.empty()) {
        raiseError(err::IllegalVariableList);
        return false;
    }
    for (const std::string& word : words_) {
        if (hasLagOrLead(word)) {
            raiseErrorTexts(err::LagsAndLeadsNotAllowed, "",
                            ("in file reading or writing for series " + word).c_str());
            return false;
        }
        if (word == "C") {
            raiseError(err::CannotOverwriteC);
            return false;
        }
    }
    groups_.reserve(ids_.size());
    std::vector<std::string> names;
    names.reserve(ids_.size() * words_.size());
    for (const std::string& id : ids_)
        for (const std::string& word : words_)
            names.push_back(replaceMarks(word, id));
    const std::vector<nobject*> existing = seriesByName(*wf, names);
    std::unordered_set<std::string> madeSet;
    std::size_t k = 0;
    for (std::size_t c = 0; c < ids_.size(); ++c) {
        auto g = std::make_unique<series_list>(memberCount());
        for (std::size_t w = 0; w < words_.size(); ++w, ++k) {
            const std::string& name = names[k];
            AddNameOptions adding;
            adding.create = create;
            adding.allowDuplicates = true;
            adding.allowRanges = false;
            const int before = g->count();
            // A series that the name makes joins the workfile's list: one
            // lookup of the name (in addName) serves both.
            const int objectsBefore = wf->objects() != nullptr ? wf->objects()->countObjects() : 0;
            if (existing[k] != nullptr)
                g->addFoundName(existing[k], vstring(name.c_str()), adding);
            else
                g->addName(vstring(name.c_str()), adding);
            const bool existed =
                (wf->objects() != nullptr ? wf->objects()->countObjects() : 0) == objectsBefore;
            if (!errorPending() && g->count() != before + 1) raiseError(err::IllegalVariableList);
            if (errorPending()) {
                groups_.push_back(std::move(g));
                dropGroups();
                return false;
            }
            if (!existed && madeSet.insert(name).second) made_.push_back(name);
        }
        groups_.push_back(std::move(g));
    }
    return true;
}
