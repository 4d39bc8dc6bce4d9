// dependency.cpp - dependency records, their links, placeholders and the change notices.
//
// Links are made and broken in pairs (a source entry here, a dependent entry
// in the source's record or placeholder), so either side can be walked
// safely. Walks over a list that a call may change re-read the list after
// each call, as the called record may remove entries or be destroyed.
// Removal works while an error is pending: an object on its way out must
// leave every list even when the cause of its end is still to be reported.
#include "core/dependency.h"

#include "core/engine_services.h"
#include "core/names.h"
#include "core/nobject_services.h"
#include "core/pending_error.h"
#include "core/views.h"

#include <cstdio>
#include <utility>
#include <vector>


namespace {

bool isPlaceholder(const object* item) {
    return item != nullptr && item->typeCode() == TypePlaceholder;
}

nobject* scratchSeries() {
    return workfileServices().scratchSeries ? workfileServices().scratchSeries() : nullptr;
}

objectList* phantomList(bool create) {
    return workfileServices().phantomList ? workfileServices().phantomList(create) : nullptr;
}

// Inserts into an unsorted list; the pending error is held aside, since a
// link is part of keeping the lists consistent.
void insertLink(objectList& list, object* item) {
    if (errorPending()) {
        GlobalErrorHolder hold;
        list.insert(item, false);
        return;
    }
    list.insert(item, false);
}

// The text of a renamed member: the name with the member's lag.
vstring laggedName(const char* name, int lag) {
    vstring text(name);
    if (lag != 0) {
        char number[16];
        std::snprintf(number, sizeof number, "(%d)", lag);
        text.appendText(number);
    }
    return text;
}

int placeholderTypeOf(const char* name) {
    phantomDep* placeholder = findPlaceholder(name);
    return placeholder ? placeholder->expectedType : -1;
}

// Each dependent that still lists the source drops it from its sources,
// and the list of dependents empties.
void releaseDependents(objectList& dependents, const object* source) {
    for (int i = dependents.count - 1; i >= 0; --i) {
        auto* dependent = static_cast<nobject*>(dependents.at(i));
        if (dependencySpec* theirs = dependent ? dependencyRecord(*dependent) : nullptr)
            theirs->sources.remove(source);
    }
    dependents.zeroAll();
    dependents.count = 0;
}

void tellRenamed(nobject& renamed) {
    forEachDependentRecord(renamed, [&](dependencySpec& record) { record.sourceRenamed(renamed); });
}

} // namespace

void installDependencyServices() {
    dependencyServices().placeholderType = placeholderTypeOf;
    dependencyServices().notifyRenamed = tellRenamed;
}

// ---------------------------------------------------------------------------
// dependencySpec

dependencySpec::dependencySpec(nobject& ownerObject, const vstring& specText)
    : owner(&ownerObject), sources(1, false), dependents(2, false), text(specText) {}

dependencySpec::~dependencySpec() {
    unlinkSources();
    // Dependents still listing the owner let go of it: their records must
    // not keep a pointer to an object that is going.
    releaseDependents(dependents, owner);
}

int dependencySpec::relink() {
    unlinkSources();
    return 1;
}

void dependencySpec::sourceChanged(ModificationStamp, int) {}

int dependencySpec::sourceValueChanged(nobject&, int, int) {
    return 0;
}

int dependencySpec::sourceRenamed(nobject&) {
    return 0;
}

int dependencySpec::sourceDeleted(nobject&) {
    return 0;
}

int dependencySpec::placeholderResolved(phantomDep&, nobject&) {
    return 0;
}

bool dependencySpec::linkInPlaceOf(phantomDep& placeholder, nobject& resolved) {
    if (sources.indexOf(&placeholder) < 0) return false;
    sources.remove(&placeholder);
    placeholder.dependents.remove(owner);
    addLink(resolved);
    return true;
}

bool dependencySpec::isEmpty() const {
    return sources.count == 0 && dependents.count == 0;
}

void dependencySpec::addLink(nobject& source) {
    if (&source == owner || source.header() == nullptr) return;
    if (dependencyRecord(source) == nullptr) {
        GlobalErrorHolder hold; // a record is bookkeeping, made whatever is pending
        source.makeDependencySpec(vstring(), 0);
        if (errorPending()) return;
    }
    dependencySpec* theirs = dependencyRecord(source);
    if (theirs == nullptr) return;
    insertLink(sources, &source);
    insertLink(theirs->dependents, owner);
}

void dependencySpec::removeLink(nobject& source) {
    sources.remove(&source);
    if (isPlaceholder(&source)) {
        auto& placeholder = static_cast<phantomDep&>(source);
        placeholder.dependents.remove(owner);
        if (placeholder.dependents.count == 0) delete &placeholder;
        return;
    }
    dependencySpec* theirs = dependencyRecord(source);
    if (theirs == nullptr) return;
    theirs->dependents.remove(owner);
    if (theirs->isEmpty()) deleteDependencySpec(source);
}

void dependencySpec::unlinkSources() {
    while (sources.count > 0) {
        auto* source = static_cast<nobject*>(sources.at(sources.count - 1));
        if (source == nullptr) {
            --sources.count;
            continue;
        }
        removeLink(*source);
        // removeLink took the entry out; make sure of it whatever happened.
        if (sources.count > 0 && sources.at(sources.count - 1) == source) --sources.count;
    }
    sources.zeroAll();
}

void dependencySpec::linkOperands(const DependencyOperands& operands) {
    nobject* scratch = scratchSeries();
    for (int i = 0; i < operands.operandCount(); ++i) {
        nobject* operand = operands.operandObject(i);
        if (operand == nullptr || (scratch != nullptr && operand == scratch)) {
            const vstring name = nameWithoutLag(operands.operandText(i));
            if (name.empty()) continue;
            if (phantomDep* placeholder = placeholderForName(name, *owner))
                insertLink(sources, placeholder);
            continue;
        }
        addLink(*operand);
    }
}

int dependencySpec::replaceDeletedSource(nobject& source, DependencyOperands& operands) {
    if (source.typeCode() != TypeSeries || sources.indexOf(&source) < 0) return 0;
    removeLink(source);
    if (phantomDep* placeholder = placeholderForObject(source, *owner))
        insertLink(sources, placeholder);
    nobject* scratch = scratchSeries();
    for (int i = 0; i < operands.operandCount(); ++i)
        if (operands.operandObject(i) == &source) operands.setOperandObject(i, scratch);
    ModificationStamp now;
    stampTime(now);
    sourceChanged(now, 1);
    return 1;
}

bool dependencySpec::dependsOn(const nobject& target) const {
    // Links may form a cycle; each record is walked once.
    std::vector<const dependencySpec*> seen{this};
    std::vector<const dependencySpec*> pending{this};
    while (!pending.empty()) {
        const dependencySpec* record = pending.back();
        pending.pop_back();
        for (int i = 0; i < record->sources.count; ++i) {
            const auto* source = static_cast<const nobject*>(record->sources.at(i));
            if (source == &target) return true;
            if (source == nullptr || isPlaceholder(source)) continue;
            const dependencySpec* next = dependencyRecord(*source);
            if (next == nullptr) continue;
            bool known = false;
            for (const dependencySpec* s : seen)
                known = known || s == next;
            if (known) continue;
            seen.push_back(next);
            pending.push_back(next);
        }
    }
    return false;
}

TBaseWindow* dependencySpec::window() const {
    if (owner->header() != nullptr && owner->header()->window != nullptr)
        return owner->header()->window;
    return view != nullptr ? view->hostWindow : nullptr;
}

void dependencySpec::refreshViews(int now) {
    TBaseWindow* own = owner->header() != nullptr ? owner->header()->window : nullptr;
    if (now) {
        if (own != nullptr) {
            if (windowServices().refreshIfStale) windowServices().refreshIfStale(own);
        } else if (view != nullptr && view->hostWindow != nullptr) {
            if (windowServices().refreshNow) windowServices().refreshNow(view->hostWindow);
        }
        return;
    }
    if (TBaseWindow* w = window(); w != nullptr && windowServices().markStale) windowServices().markStale(w);
}

// ---------------------------------------------------------------------------
// groupDependencySpec

groupDependencySpec::groupDependencySpec(nobject& group, DependencyOperands& memberTable)
    : dependencySpec(group, vstring()), members(memberTable) {}

int groupDependencySpec::relink() {
    if (activeWorkfile == nullptr) return 0;
    unlinkSources();
    linkOperands(members);
    return 1;
}

void groupDependencySpec::sourceChanged(ModificationStamp stamp, int refreshNow) {
    owner->markModified();
    refreshViews(refreshNow);
    nobject& group = *owner;
    forEachDependentRecord(
        group, [&](dependencySpec& record) { record.sourceChanged(stamp, refreshNow); });
}

int groupDependencySpec::sourceValueChanged(nobject& source, int observation, int refresh) {
    if (source.modificationStamp() < owner->modificationStamp()) return 0;
    owner->markModified();
    refreshViews(refresh);
    // The group's dependents hear that the group changed at that observation.
    nobject& group = *owner;
    forEachDependentRecord(group, [&](dependencySpec& record) {
        record.sourceValueChanged(group, observation, refresh);
    });
    return 1;
}

int groupDependencySpec::sourceRenamed(nobject& renamed) {
    if (!dependsOn(renamed)) return 0;
    bool changed = false;
    for (int i = members.operandCount() - 1; i >= 0; --i) {
        nobject* member = members.operandObject(i);
        if (member == nullptr) continue;
        const dependencySpec* memberRecord = dependencyRecord(*member);
        if (member != &renamed && (memberRecord == nullptr || !memberRecord->dependsOn(renamed)))
            continue;
        if (member != &renamed && member->isUnnamedDependent()) {
            dependencySpec* own = dependencyRecord(*member);
            if (own != nullptr && member->modificationStamp() < renamed.modificationStamp())
                own->sourceRenamed(renamed);
            members.setOperandText(i, member->name());
            changed = true;
        } else if (member == &renamed) {
            members.setOperandText(i, laggedName(renamed.nameText(), members.operandLag(i)));
            changed = true;
        }
    }
    if (changed) {
        owner->markModified();
        refreshViews(1);
    }
    nobject& group = *owner;
    forEachDependentRecord(group, [&](dependencySpec& record) { record.sourceRenamed(renamed); });
    return changed ? 1 : 0;
}

int groupDependencySpec::sourceDeleted(nobject& source) {
    replaceDeletedSource(source, members);
    nobject& group = *owner;
    forEachDependentRecord(group, [&](dependencySpec& record) { record.sourceDeleted(source); });
    return 1;
}

int groupDependencySpec::placeholderResolved(phantomDep& placeholder, nobject& resolved) {
    if (!linkInPlaceOf(placeholder, resolved)) return 0;
    const char* name = resolved.nameText();
    for (int i = 0; i < members.operandCount(); ++i)
        if (compareText(nameWithoutLag(members.operandText(i)).text(), name) == 0)
            members.setOperandObject(i, &resolved);
    owner->markModified();
    nobject& group = *owner;
    forEachDependentRecord(
        group, [&](dependencySpec& record) { record.placeholderResolved(placeholder, resolved); });
    return 1;
}

// ---------------------------------------------------------------------------
// phantomDep

phantomDep::phantomDep(const vstring& name, int type) : expectedType(type), dependents(20, false) {
    if (allocData(0) == nullptr) return;
    const vstring cut(cutToNameLength(name));
    std::snprintf(header()->name, sizeof header()->name, "%s", cut.text());
    objectList* list = phantomList(true);
    if (list == nullptr) return;
    GlobalErrorHolder hold;
    if (list->insert(this, false)) home_ = list;
}

phantomDep::~phantomDep() {
    if (home_ != nullptr) home_->remove(this);
    // Objects still waiting for the name drop it from their sources.
    releaseDependents(dependents, this);
    // The name is the placeholder's own: it was never in the object lists.
    if (header() != nullptr) header()->name[0] = '\0';
}

// ---------------------------------------------------------------------------
// Records of objects

dependencySpec* dependencyRecord(const nobject& object) {
    return object.header() != nullptr ? object.header()->dependencies : nullptr;
}

void destroyDependencySpec(dependencySpec* spec) {
    delete spec;
}

void clearDependencyViewReference(dependencySpec& spec, const viewObject& view) {
    if (spec.view == &view) spec.view = nullptr;
}

dependencySpec* nobject::makeDependencySpec(const vstring& specText, int) {
    ObjectHeader* h = header();
    if (h == nullptr) {
        raiseErrorIfNone(err::InternalError);
        return nullptr;
    }
    if (h->dependencies != nullptr) {
        h->dependencies->text.assign(specText);
        return h->dependencies;
    }
    h->dependencies = new dependencySpec(*this, specText);
    return h->dependencies;
}

int nobject::collectDependencies(objectList& list, int flag, int) {
    if (flag) return 0;
    return list.insert(this, false);
}

void deleteDependencySpec(nobject& object) {
    if (object.header() == nullptr) return;
    delete std::exchange(object.header()->dependencies, nullptr);
}

void dropDependencyView(nobject& object) {
    dependencySpec* record = dependencyRecord(object);
    if (record == nullptr) return;
    record->view = nullptr;
    record->unlinkSources();
    if (record->dependents.count == 0) deleteDependencySpec(object);
}

int sourcesCount(const nobject& object) {
    const dependencySpec* record = dependencyRecord(object);
    return record ? record->sources.count : 0;
}

int dependentsCount(const nobject& object) {
    const dependencySpec* record = dependencyRecord(object);
    return record ? record->dependents.count : 0;
}

void setDependencyText(nobject& object, const vstring& text) {
    if (dependencySpec* record = dependencyRecord(object)) record->text.assign(text);
}

void dependOn(nobject& owner, nobject& source) {
    if (errorPending()) return;
    dependencySpec* record = dependencyRecord(owner);
    if (record == nullptr) record = owner.makeDependencySpec(vstring(), 0);
    if (record != nullptr) record->addLink(source);
}

void updateGroupDependencySpec(nobject& group, DependencyOperands& members) {
    if (errorPending() || group.header() == nullptr) return;
    dependencySpec* record = dependencyRecord(group);
    if (record == nullptr) {
        auto* made = new groupDependencySpec(group, members);
        group.header()->dependencies = made;
        made->relink();
        return;
    }
    record->relink();
}

void attachGroupView(nobject& group, DependencyOperands& members, viewObject* view) {
    if (dependencyRecord(group) == nullptr) updateGroupDependencySpec(group, members);
    if (dependencySpec* record = dependencyRecord(group)) record->view = view;
}

// ---------------------------------------------------------------------------
// Placeholders

vstring nameWithoutLag(const vstring& text) {
    const int open = text.findChar('(');
    if (open == 0 || text.length() == 0 || text[text.length() - 1] != ')') return text;
    return vstring(text.text(), open - 1);
}

phantomDep* findPlaceholder(const char* name) {
    objectList* list = phantomList(false);
    if (list == nullptr || name == nullptr) return nullptr;
    GlobalErrorHolder hold; // looked up also while an error waits to be reported
    object* found = list->findByName(name);
    return isPlaceholder(found) ? static_cast<phantomDep*>(found) : nullptr;
}

namespace {

phantomDep* placeholderFor(const vstring& name, int type, nobject& dependent) {
    if (name.empty()) return nullptr;
    phantomDep* placeholder = findPlaceholder(cutToNameLength(name).text());
    if (placeholder == nullptr) {
        if (phantomList(true) == nullptr) return nullptr;
        placeholder = new phantomDep(name, type);
        if (!placeholder->placed()) {
            delete placeholder;
            return nullptr;
        }
    }
    insertLink(placeholder->dependents, &dependent);
    return placeholder;
}

} // namespace

phantomDep* placeholderForObject(nobject& object, nobject& dependent) {
    return placeholderFor(vstring(object.nameText()), object.typeCode(), dependent);
}

phantomDep* placeholderForName(const vstring& name, nobject& dependent) {
    return placeholderFor(name, TypeSeries, dependent);
}

void dropFromPlaceholders(nobject& gone) {
    objectList* list = phantomList(false);
    if (list == nullptr) return;
    for (int i = list->count - 1; i >= 0; --i) {
        if (i >= list->count) continue;
        object* item = list->at(i);
        if (!isPlaceholder(item)) continue;
        auto* placeholder = static_cast<phantomDep*>(item);
        if (placeholder->dependents.remove(&gone) && placeholder->dependents.count == 0)
            delete placeholder;
    }
}

int resolvePlaceholder(nobject& named) {
    if (!named.isNamed()) return 0;
    phantomDep* placeholder = findPlaceholder(named.nameText());
    if (placeholder == nullptr) return 0;
    for (int i = placeholder->dependents.count - 1; i >= 0; --i) {
        if (i >= placeholder->dependents.count) continue;
        auto* dependent = static_cast<nobject*>(placeholder->dependents.at(i));
        if (dependencySpec* record = dependent ? dependencyRecord(*dependent) : nullptr)
            record->placeholderResolved(*placeholder, named);
    }
    delete placeholder;
    return 1;
}

// ---------------------------------------------------------------------------
// Telling the dependents

void notifyDependents(nobject& object, int code) {
    object.markModified();
    const ModificationStamp stamp = object.modificationStamp();
    forEachDependentRecord(object,
                           [&](dependencySpec& record) { record.sourceChanged(stamp, code); });
}

void notifyValueChanged(nobject& object, int observation, int refreshNow) {
    if (dependencySpec* record = dependencyRecord(object))
        record->refreshViews(1);
    else
        refreshWindowIfStale(object);
    forEachDependentRecord(object, [&](dependencySpec& record) {
        record.sourceValueChanged(object, observation, refreshNow);
    });
}

void unlinkForDelete(nobject& object) {
    dependencySpec* record = dependencyRecord(object);
    if (record == nullptr) return;
    record->view = nullptr;
    record->unlinkSources();
    if (activeWorkfile != nullptr && object.isNamed()) {
        // Leaving the lists empties the name, but the dependents' placeholders
        // are made under it: it stays in the header until the end.
        char name[ObjectNameBytes];
        std::snprintf(name, sizeof name, "%s", object.nameText());
        object.removeFromWorkfile();
        if (object.header() != nullptr)
            std::snprintf(object.header()->name, sizeof name, "%s", name);
    }
    forEachDependentRecord(object, [&](dependencySpec& theirs) { theirs.sourceDeleted(object); });
    clearName(object);
}

void markWindowRefreshed(nobject& object) {
    TBaseWindow* window = object.header() != nullptr ? object.header()->window : nullptr;
    if (window == nullptr)
        if (const dependencySpec* record = dependencyRecord(object)) window = record->window();
    if (window != nullptr && windowServices().markRefreshed) windowServices().markRefreshed(window);
}

// ---------------------------------------------------------------------------
// Collecting

int collectOperandDependencies(const DependencyOperands& operands, objectList& list, int flag,
                               int includePlaceholders) {
    const int before = list.count;
    nobject* scratch = scratchSeries();
    for (int i = 0; i < operands.operandCount() && !errorPending(); ++i) {
        nobject* operand = operands.operandObject(i);
        if (operand == nullptr || (scratch != nullptr && operand == scratch)) {
            if (!includePlaceholders) continue;
            if (phantomDep* p = findPlaceholder(nameWithoutLag(operands.operandText(i)).text()))
                list.insert(p, false);
            continue;
        }
        operand->collectDependencies(list, flag, includePlaceholders);
    }
    return list.count > before ? 1 : 0;
}

vstring& dependencyNames(nobject& object, int flag) {
    objectList collected(0, false);
    object.collectDependencies(collected, flag, 1);
    return collected.namesText(false, true);
}
