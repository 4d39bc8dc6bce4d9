// workfile_list.cpp - the open workfiles, the active one, and the hooks that point at it.
//
// Activation is the one place that tells the rest of the engine which
// workfile is active: the stamp interface, the object-list hook, the name
// hooks of local scopes, the built-in object test, the name-taken test and
// the placeholders and scratch series of dependency records.
#include "workfile/workfile_list.h"

#include "core/session.h"
#include "core/dependency.h"
#include "core/names.h"
#include "core/nobject.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "core/vstring.h"
#include "core/engine_services.h"
#include "core/shell_services.h"
#include "workfile/workfile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace {

struct OpenWorkfile {
    workfile* wf = nullptr;
    TBaseWindow* window = nullptr;
};

std::array<OpenWorkfile, MaxOpenWorkfiles> openWorkfiles{};
int openCount = 0;
workfile* activeOne = nullptr;
TBaseWindow* activeWindow = nullptr;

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
        if (isBuiltinOf(openWorkfiles[i].wf, item)) return true;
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

bool sameNameNoCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b)))
            return false;
    return *a == '\0' && *b == '\0';
}

void syncProgramScope() {
    if (commandServices().scopeSync != nullptr && programRunning()) commandServices().scopeSync();
}

// After a workfile left the list: the workfile of the current object window
// stays (or becomes) current when it is still open; otherwise the first
// open workfile does, and the keyboard goes to the command window.
void chooseCurrentAfter(const workfile* gone) {
    if (openCount == 0) {
        setCurrentWorkfile(nullptr);
        setCurrentWorkfileWindow(nullptr);
        return;
    }
    workfile* kept = windowServices().currentWindowWorkfile != nullptr
                         ? dynamic_cast<workfile*>(windowServices().currentWindowWorkfile())
                         : nullptr;
    if (kept != nullptr && kept != gone && WorkfileList::windowOf(kept) != nullptr) {
        setCurrentWorkfile(kept);
        setCurrentWorkfileWindow(WorkfileList::windowOf(kept));
        return;
    }
    setCurrentWorkfile(openWorkfiles[0].wf);
    setCurrentWorkfileWindow(openWorkfiles[0].window);
    if (!closingEverything()) focusCommandWindow();
}

bool collectActive(objectList& into, const char* pattern) {
    if (activeOne == nullptr || activeOne->objects() == nullptr) return false;
    objectList found;
    activeOne->collectObjects(found, pattern, false, true);
    into.addAll(found);
    return true;
}

} // namespace

bool WorkfileList::hasRoom() {
    if (errorPending()) return false;
    if (openCount >= MaxOpenWorkfiles) {
        raiseError(err::TooManyWorkfiles);
        return false;
    }
    return true;
}

void WorkfileList::add(workfile* wf, TBaseWindow* window) {
    if (wf == nullptr) return;
    const int i = indexOf(wf);
    if (i >= 0) {
        openWorkfiles[i].window = window;
    } else {
        if (openCount >= MaxOpenWorkfiles) return; // callers ask hasRoom first
        openWorkfiles[openCount++] = OpenWorkfile{wf, window};
    }
    if (currentWorkfile() == wf) setCurrentWorkfileWindow(window);
    syncProgramScope();
}

void WorkfileList::remove(workfile* wf) {
    if (wf == nullptr) return;
    // The destructor takes the workfile out of the list (forget), closes its
    // windows and picks the next current workfile.
    if (closingEverything()) {
        delete wf;
        return;
    }
    BusyCursor::push();
    pumpMessages();
    delete wf;
    BusyCursor::pop();
}

void WorkfileList::forget(const workfile* wf) {
    if (wf == nullptr) return;
    const int i = indexOf(wf);
    TBaseWindow* own = i >= 0 ? openWorkfiles[i].window : nullptr;
    if (i >= 0) {
        std::copy(openWorkfiles.begin() + i + 1, openWorkfiles.begin() + openCount,
                  openWorkfiles.begin() + i);
        openWorkfiles[--openCount] = OpenWorkfile{};
    }
    // Windows that show the workfile's objects go before the objects do; the
    // workfile's own window lets the workfile go instead of deleting it.
    if (windowServices().closeWindowsOf != nullptr) windowServices().closeWindowsOf(wf);
    if (i < 0 && activeOne != wf) return;
    if (activeOne == wf || i >= 0) chooseCurrentAfter(wf);
    if (activeWindow == own && own != nullptr) activeWindow = nullptr;
    updateStatusAndFrame();
    syncProgramScope();
}

void WorkfileList::activate(int index) {
    if (index < 0 || index >= openCount) return;
    setCurrentWorkfile(openWorkfiles[index].wf);
    setCurrentWorkfileWindow(openWorkfiles[index].window);
    updateStatusAndFrame();
    syncProgramScope();
}

void WorkfileList::activateByName(const vstring& name) {
    if (errorPending()) return;
    for (int i = 0; i < openCount; ++i)
        if (sameNameNoCase(openWorkfiles[i].wf->nameText(), name.text())) {
            setCurrentWorkfile(openWorkfiles[i].wf);
            setCurrentWorkfileWindow(openWorkfiles[i].window);
            if (screenUpdatesOn() && openWorkfiles[i].window != nullptr &&
                windowServices().bringToTop != nullptr)
                windowServices().bringToTop(openWorkfiles[i].window);
            pumpMessages();
            updateStatusAndFrame();
            syncProgramScope();
            return;
        }
    raiseErrorArgs(err::WorkfileNotLoaded, vstring(), name);
}

workfile* WorkfileList::findByName(const vstring& name) {
    for (int i = 0; i < openCount; ++i)
        if (sameNameNoCase(openWorkfiles[i].wf->nameText(), name.text()))
            return openWorkfiles[i].wf;
    return nullptr;
}

TBaseWindow* WorkfileList::windowByName(const vstring& name) {
    return windowOf(findByName(name));
}

TBaseWindow* WorkfileList::windowOf(const workfile* wf) {
    const int i = indexOf(wf);
    return i >= 0 ? openWorkfiles[i].window : nullptr;
}

void WorkfileList::setWindowOf(const workfile* wf, TBaseWindow* window) {
    const int i = indexOf(wf);
    if (i < 0) return;
    if (activeOne == wf && activeWindow == openWorkfiles[i].window) activeWindow = window;
    openWorkfiles[i].window = window;
}

void WorkfileList::repaintWindows() {
    for (int i = 0; i < openCount; ++i)
        if (openWorkfiles[i].window != nullptr && windowServices().refresh != nullptr)
            windowServices().refresh(openWorkfiles[i].window);
}

int WorkfileList::count() {
    return openCount;
}

workfile* WorkfileList::at(int i) {
    return i >= 0 && i < openCount ? openWorkfiles[i].wf : nullptr;
}

int WorkfileList::indexOf(const workfile* wf) {
    if (wf == nullptr) return -1;
    for (int i = 0; i < openCount; ++i)
        if (openWorkfiles[i].wf == wf) return i;
    return -1;
}

bool WorkfileList::contains(const workfile* wf) {
    return indexOf(wf) >= 0;
}

void WorkfileList::closeAll() {
    EndOfRunScope quiet;
    // Windows first: a workfile window deletes its workfile as it goes.
    if (windowServices().closeAllWindows != nullptr) windowServices().closeAllWindows();
    while (openCount > 0)
        delete openWorkfiles[openCount - 1].wf; // leaves the list through forget
    setCurrentWorkfile(nullptr);
    setCurrentWorkfileWindow(nullptr);
}

void setCurrentWorkfile(workfile* wf) {
    activeOne = wf;
    activeWorkfile = wf;
    activeWorkfileList = wf != nullptr ? wf->objects() : nullptr;
}

workfile* currentWorkfile() {
    return activeOne;
}

TBaseWindow* currentWorkfileWindow() {
    return activeWindow;
}

void setCurrentWorkfileWindow(TBaseWindow* w) {
    activeWindow = w;
}

void updateStatusAndFrame() {
    if (closingEverything()) return;
    redrawStatusLine(false);
    updateFrameWindow();
}

namespace {

void restoreCurrentService(ActiveWorkfile* wf) {
    auto* target = dynamic_cast<workfile*>(wf);
    if (target == nullptr || WorkfileList::contains(target)) setCurrentWorkfile(target);
}

} // namespace

void installWorkfileServices() {
    workfileServices().restoreCurrent = restoreCurrentService;
    // What names, object lists and dependencies ask of the active workfile.
    workfileServices().collectObjects = collectActive;
    workfileServices().localList = activeLocalList;
    workfileServices().isBuiltin = isAnyWorkfileBuiltin;
    workfileServices().hasName = activeHasName;
    workfileServices().phantomList = activePhantoms;
    workfileServices().scratchSeries = activeScratch;
}
