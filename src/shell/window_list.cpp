// window_list.cpp - snapshots of the open windows and the passes over them.
//
// A snapshot is taken from the window registry in opening order and holds
// at most 128 windows. The passes re-check that a window is still open
// before they touch it, because refreshing or closing one window may close
// others (a workfile window takes its object windows with it).
#include "shell/window_list.h"

#include "core/session.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "shell/base_window.h"
#include "shell/object_window.h"
#include "core/shell_services.h"
#include "shell/workfile_window.h"

namespace {

bool isDatabaseWindow(const TBaseWindow* window) {
    const nobject* shown = window->documentObject();
    return shown != nullptr && shown->typeCode() == TypeDatabase;
}

bool takes(const TBaseWindow* window, const workfile* filter, int kind) {
    const bool objectWindow = dynamic_cast<const TNOBWindow*>(window) != nullptr;
    const bool workfileWindow = dynamic_cast<const TWFWindow*>(window) != nullptr;
    switch (kind) {
    case WindowKindObject:
        return objectWindow && !workfileWindow &&
               (filter == nullptr || window->workfileOf() == filter);
    case WindowKindWorkfile:
        return workfileWindow;
    case WindowKindText:
        return !objectWindow && !window->isCommandWindow();
    default:
        return filter == nullptr || window->workfileOf() == filter || isDatabaseWindow(window);
    }
}

} // namespace

TWindowList::TWindowList() : windows_{} {}

void TWindowList::collect(workfile* filter, int kind) {
    count_ = 0;
    filter_ = filter;
    const int open = openWindowCount();
    for (int i = 0; i < open && count_ < MaxCollectedWindows; ++i) {
        TBaseWindow* window = openWindowAt(i);
        if (window != nullptr && takes(window, filter, kind)) windows_[count_++] = window;
    }
}

int TWindowList::count() const {
    return count_;
}

TBaseWindow* TWindowList::at(int i) const {
    return i >= 0 && i < count_ ? windows_[i] : nullptr;
}

TBaseWindow* TWindowList::findObjectWindow(workfile* filter, const nobject* object, int kind) {
    collect(filter, kind);
    if (object == nullptr) return nullptr;
    for (int i = 0; i < count_; ++i)
        if (windows_[i]->documentObject() == object) return windows_[i];
    return nullptr;
}

int TWindowList::countWindows() {
    collect(nullptr, WindowKindAll);
    return count_;
}

void TWindowList::refreshStaleWindows(workfile* wf) {
    collect(wf, WindowKindPass);
    for (int i = 0; i < count_; ++i)
        if (isOpenWindow(windows_[i])) windows_[i]->refreshIfStale();
}

void TWindowList::refreshWindows(workfile* wf) {
    collect(wf, WindowKindPass);
    for (int i = 0; i < count_; ++i)
        if (isOpenWindow(windows_[i])) windows_[i]->refresh();
}

int TWindowList::closeWorkfileWindows(workfile* wf, int& answer) {
    collect(wf, WindowKindObject);
    bool closedDependents = false;
    for (int i = 0; i < count_; ++i) {
        TBaseWindow* window = windows_[i];
        const nobject* shown = window->documentObject();
        if (!isOpenWindow(window) || shown == nullptr || !shown->isUnnamedDependent()) continue;
        window->closeWindow();
        closedDependents = true;
    }
    if (closedDependents) {
        updateFrameWindow();
        collect(wf, WindowKindObject);
    }

    int result = 1;
    for (int i = 0; i < count_ && !errorPending(); ++i) {
        TBaseWindow* window = windows_[i];
        if (!isOpenWindow(window) || window->workfileOf() == nullptr) continue;
        bool close = false;
        if (programRunning()) {
            close = true;
        } else if (answer != ui::IdYesToAll && window->isUntitled() &&
                   window->warnOnCloseUntitled()) {
            window->bringToTop();
            answer = runModalDialog(
                new UntitledObDialog(ui::CommandWindowRef, "UntitledObAll", window->linkedObject()),
                true);
            close = answer == ui::IdYes || answer == ui::IdYesToAll;
        } else {
            window->bringToTop();
            close = window->pane() == nullptr || window->pane()->canLetGo();
        }
        if (close) {
            if (window->untitledWindow() == window) window->setUntitledWindow(nullptr);
            window->closeWindow();
            continue;
        }
        result = 0;
        if (answer == ui::IdCancel) {
            raiseErrorIfNone(err::SilentStop);
            return 0;
        }
    }
    return result;
}
