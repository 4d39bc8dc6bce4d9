// workfile_list.cpp - the open workfiles, the active one, and the hooks that point at it.
//
// Activation is the one place that tells the rest of the engine which
// workfile is active: the stamp interface, the object-list hook, the name
// hooks of local scopes, the built-in object test, the name-taken test and
// the placeholders and scratch series of dependency records.
#include "shell/workfile_list.h"

#include "core/dependency.h"
#include "core/names.h"
#include "core/nobject.h"
#include "core/object_list.h"
#include "core/text_utils.h"
#include "workfile/workfile.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

std::array<workfile*, MaxOpenWorkfiles> openWorkfiles{};
int openCount = 0;
workfile* activeOne = nullptr;

objectList* activeLocalList() {
    return activeOne != nullptr ? activeOne->localList : nullptr;
}

bool isBuiltinOf(const workfile* wf, const nobject& item) {
    if (wf == nullptr || wf->objects() == nullptr || !item.isNamed()) return false;
    const char* name = item.nameText();
    if (std::strcmp(name, "RESID") != 0 && std::strcmp(name, "C") != 0) return false;
    return wf->findObject(name, 0, false) == &item;
}

bool isAnyWorkfileBuiltin(const nobject& item) {
    if (isBuiltinOf(activeOne, item)) return true;
    for (int i = 0; i < openCount; ++i)
        if (isBuiltinOf(openWorkfiles[i], item)) return true;
    return false;
}

bool activeHasName(const char* name) {
    return activeOne != nullptr && activeOne->objects() != nullptr &&
           activeOne->findEntry(name, 0, false) != nullptr;
}

objectList* activePhantoms(bool) {
    // The workfile makes its phantom list with its other lists.
    return activeOne != nullptr ? activeOne->phantoms() : nullptr;
}

nobject* activeScratch() {
    return activeOne != nullptr ? activeOne->scratchSeries() : nullptr;
}

bool collectActive(objectList& into, const char* pattern) {
    if (activeOne == nullptr || activeOne->objects() == nullptr) return false;
    objectList found;
    activeOne->collectObjects(found, pattern, false, true);
    into.addAll(found);
    return true;
}

} // namespace

int WorkfileList::add(workfile* wf) {
    if (wf == nullptr || contains(wf)) return 1;
    if (openCount >= MaxOpenWorkfiles) {
        raiseError(ErrorTooManyWorkfiles);
        return 0;
    }
    openWorkfiles[openCount++] = wf;
    return 1;
}

void WorkfileList::remove(workfile* wf) {
    auto* end = openWorkfiles.begin() + openCount;
    auto* at = std::find(openWorkfiles.begin(), end, wf);
    if (at != end) {
        std::copy(at + 1, end, at);
        openWorkfiles[--openCount] = nullptr;
    }
    if (activeOne == wf) setCurrentWorkfile(nullptr);
}

void setCurrentWorkfile(workfile* wf) {
    activeOne = wf;
    activeWorkfile = wf;
    objectListHooks.activeWorkfileList = wf != nullptr ? wf->objects() : nullptr;
    objectListHooks.collectWorkfileObjects = collectActive;
    nameHooks.localList = activeLocalList;
    workfileBuiltinTest = isAnyWorkfileBuiltin;
    activeWorkfileHasName = activeHasName;
    dependencyHooks.phantomList = activePhantoms;
    dependencyHooks.scratchSeries = activeScratch;
}

workfile* currentWorkfile() {
    return activeOne;
}

int WorkfileList::count() {
    return openCount;
}

workfile* WorkfileList::at(int i) {
    return i >= 0 && i < openCount ? openWorkfiles[i] : nullptr;
}

bool WorkfileList::contains(const workfile* wf) {
    return std::find(openWorkfiles.begin(), openWorkfiles.begin() + openCount, wf) !=
           openWorkfiles.begin() + openCount;
}

void WorkfileList::closeAll() {
    // A workfile leaves the list as it is destroyed.
    while (openCount > 0) {
        workfile* wf = openWorkfiles[openCount - 1];
        remove(wf);
        delete wf;
    }
    setCurrentWorkfile(nullptr);
}
