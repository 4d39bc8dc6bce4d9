// matrix_window.cpp - the window of a matrix, vector or coefficient.
#include "shell/matrix_window.h"

#include "core/engine_services.h"
#include "numeric/matrix.h"
#include "workfile/workfile_list.h"

TMatrixWindow::TMatrixWindow(nobject* shown, workfile* wf)
    : TNOBWindow(shown, wf, MatrixWindowWidth) {}

namespace {

TBaseWindow* makeMatrixWindowService(nobject& shown) {
    auto* m = dynamic_cast<BaseMatrix*>(&shown);
    return m != nullptr ? new TMatrixWindow(m, currentWorkfile()) : nullptr;
}

} // namespace

void installMatrixWindow() {
    windowServices().makeMatrixWindow = makeMatrixWindowService;
}
