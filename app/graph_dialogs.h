// graph_dialogs.h - the graph element dialogs and attribute pickers of the desktop program.
//
// Binds the engine's records of the graph element dialogs
// (graph/graph_element_dialogs.h) to their Qt dialogs
// (ui/qt/graph_element_dialogs.h), and has the attribute pickers
// (ui/qt/graph_attr_pickers.h) paint their items with the graph's own
// drawing (graph/graph_pickers.h) and share the run's custom colours.
#pragma once

#include <functional>

class QWidget;

// Installs the dialogs (parented by what parent() answers) and the
// pickers' painting; null removes the dialogs again.
void installGraphDialogs(std::function<QWidget*()> parent);
