// window_list.cpp - snapshots of the open windows and the passes over them.
#include "shell/window_list.h"

#include "shell/base_window.h"

TWindowList::TWindowList() : windows_{} {}
void TWindowList::collect(workfile*, int) { count_ = 0; }
int TWindowList::count() const { return count_; }
TBaseWindow* TWindowList::at(int i) const { return i >= 0 && i < count_ ? windows_[i] : nullptr; }
TBaseWindow* TWindowList::findObjectWindow(workfile*, const nobject*, int) { return nullptr; }
int TWindowList::countWindows() { return 0; }
void TWindowList::refreshStaleWindows(workfile*) {}
void TWindowList::refreshWindows(workfile*) {}
int TWindowList::closeWorkfileWindows(workfile*, int&) { return 0; }
