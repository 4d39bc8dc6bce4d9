// matrix_window.h - the window of a matrix, vector or coefficient.
//
// A matrix shows itself in an object window of its own class, made through
// the object protocol (BaseMatrix::makeWindow, reached from the numeric
// layer through windowServices().makeMatrixWindow). It behaves as every
// object window (menus, buttons, views, closing); what it adds is its
// initial width: 66 digit widths of the default font, narrower than the 70
// of series and group windows.
#pragma once

#include "shell/object_window.h"

// Initial width of a matrix window, in digit widths.
constexpr int MatrixWindowWidth = 66;

class TMatrixWindow : public TNOBWindow {
  public:
    TMatrixWindow(nobject* shown, workfile* wf);
};

// Installs the matrix window as windowServices().makeMatrixWindow.
void installMatrixWindow();
