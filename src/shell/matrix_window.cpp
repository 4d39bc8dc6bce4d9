// matrix_window.cpp - the window of a matrix, vector or coefficient.
#include "shell/matrix_window.h"

#include "core/engine_services.h"
#include "numeric/matrix.h"
#include "workfile/workfile_list.h"

TMatrixWindow::TMatrixWindow(nobject* shown, workfile* wf)
    : TNOBWindow(shown, wf, MatrixWindowWidth) {}

void installMatrixWindow() {
    windowServices().makeMatrixWindow = makeObjectWindow<TMatrixWindow, BaseMatrix>;
}
