// object_window_kinds.h - the window that opens for an object that has none open.
//
// The object's class makes its own window where it has one; a workfile, a
// database and an equation have theirs here; any other object gets the
// plain object window. The windows of those kinds derive from the object
// window, so the choice among them sits in a file of its own above them all
// and the object window calls down to it. The view texts of the kinds
// (renderViewText, shell/base_window.h) are made beside it.
#pragma once

class TNOBWindow;
class nobject;

// The class's own window, or the default one; null with the error pending.
TNOBWindow* makeObjectWindow(nobject& object);
