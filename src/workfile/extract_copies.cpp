// extract_copies.cpp - the extraction copies of series and groups and the header parts they keep.
//
// The new workfile is the active one while these run; the source objects
// still belong to the workfile they were extracted from and are only read.
#include "workfile/extract_copies.h"

#include "core/labels.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cstring>

namespace {

constexpr const char* ResidualName = "RESID";

// An object that never made it into a list: unnamed first, so that its
// destruction does not look for it in the workfile.
void destroyUnlisted(nobject* item) {
    if (item == nullptr) return;
    if (ObjectHeader* h = item->header()) h->name[0] = '\0';
    delete item;
}

} // namespace

void copyHeaderFrom(nobject& target, const nobject& source) {
    if (errorPending()) return;
    ObjectHeader* to = target.header();
    const ObjectHeader* from = source.header();
    if (to == nullptr || from == nullptr) return;
    setLabelRecord(target, from->label);
    to->modified = from->modified;
    to->conversionCode = from->conversionCode;
    to->currentView = from->currentView;
}

void copySampleValues(const series& source, series& target, const sample& range, int includedOnly) {
    if (errorPending()) return;
    const double* from = source.values();
    double* to = target.values();
    const int sourceCount = source.observationCount();
    const int targetCount = target.observationCount();
    int next = 0;
    for (int obs = range.first; obs <= range.last && next < targetCount; ++obs) {
        if (includedOnly != 0 && !range.isIncluded(obs)) continue;
        if (obs >= 0 && obs < sourceCount) to[next] = from[obs];
        ++next;
    }
    copyHeaderFrom(target, source);
}

nobject* series::extractCopy(sample& range, int includedOnly) {
    if (errorPending()) return nullptr;
    workfile* target = currentWorkfile();
    if (target == nullptr || isUnnamedDependent() || isConstantSeries() || !isNamed())
        return nullptr;
    const vstring ownName(nameText());
    const bool residual = std::strcmp(ownName.text(), ResidualName) == 0;
    series* made = nullptr;
    if (residual) {
        made = dynamic_cast<series*>(target->findObject(ResidualName, TypeSeries, false));
    } else {
        // A name the new workfile holds already (the identifier series, or a
        // member that a group extracted before) is not copied again.
        if (target->findObject(ownName.text(), 0, false) != nullptr) return nullptr;
        made = new series(ownName, 1, 1);
        if (errorPending()) {
            destroyUnlisted(made);
            return nullptr;
        }
    }
    if (made == nullptr) return nullptr;
    copySampleValues(*this, *made, range, includedOnly);
    return made;
}

nobject* series_list::extractCopy(sample& range, int includedOnly) {
    if (errorPending()) return nullptr;
    series_list* made = nullptr;
    if (isNamed()) {
        made = new series_list(30);
        if (!made->rename(vstring(nameText()), 1, 1) || errorPending()) {
            destroyUnlisted(made);
            return nullptr;
        }
    }
    AddNameOptions options;
    options.position = 32000;
    options.allowC = true;
    options.formulaMode = 1;
    options.allowRanges = true;
    for (int i = 0; i < count() && !errorPending(); ++i) {
        nobject* member = memberAt(i);
        const vstring text(memberName(i));
        if (member != nullptr) member->extractCopy(range, includedOnly);
        if (made != nullptr && !errorPending()) made->addName(text, options);
    }
    return made;
}
