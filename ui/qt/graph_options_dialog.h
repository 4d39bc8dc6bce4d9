// graph_options_dialog.h - the window of a property sheet that the engine drives (the graph options).
//
// `runPropertySheetDialog` builds a QDialog with one tab of a QTabWidget per
// page of the model, in the model's page order, lays each page's controls
// out from their descriptions and shows the states the model gives. Every
// user action (a click, a new selection, a changed text, another tab, Apply,
// OK, Cancel or Escape) goes to the model, and the page shows the model's
// states again. A list whose entries the model draws (listEntryHeight
// above 0: the series samples of the graph pages) is a SeriesDisplayList
// painted through the model's paintListEntry; it is painted when its page
// shows and again only after a user's action.
//
// Object names for tests and tools: the dialog is "dialogSheet" with the
// property "resource" (the start page's resource); the tabs "pages", each
// page named after its resource; each control "ctl<ID>"; the buttons
// "button1" (OK), "button2" (Cancel) and "buttonApply".
#pragma once

#include "ui/ui.h"

#include <string>
#include <vector>

class QComboBox;
class QWidget;

namespace ui::qt {

// The attribute pickers of the pages: AttrPickers (graph_attr_pickers.h)
// whose items are painted as the graph draws; an item's index is the value
// it stands for, and the item texts name the items for readers. The colour
// picker opens the colour chooser and hands the confirmed colour to the
// model (controlColourChosen); the page's state gives the colour it shows.
using AttrKind = ui::SheetPickerKind;
QComboBox* makeAttributePicker(AttrKind kind, QWidget* parent);
// The items of a picker (made again only when they changed).
void setAttributePickerItems(QComboBox* picker, const std::vector<std::string>& items);
// The value a picker shows, and the value it is to show (-1: none).
int attributePickerValue(const QComboBox* picker);
void setAttributePickerValue(QComboBox* picker, int value);

// Runs the sheet modally; returns IdOk or IdCancel.
int runPropertySheetDialog(QWidget* parent, ui::PropertySheetModel& model);

} // namespace ui::qt
