// smoothing_dialogs.h - the Qt forms of the smoothing and distribution graph views.
//
// Each view hands its option record to a dialog function that the desktop
// installs (distributions/smoothing_views.h, distributions/distribution_graphs.h): the form
// of the view's template shows the record, enables each dependent edit
// exactly when its button is on (again after every click), and writes the
// record back on OK. The QQ and distribution plot forms open the "CDF
// options" form on the quantile method from their "O&ptions" button.
#pragma once

// Installs the forms as the views' dialogs over the parent the function
// gives; uninstalled with null.
class QWidget;
void installSmoothingForms(QWidget* (*parent)());
