// sspace_sheet.h - the state space "Auto-Specification" sheet on the Qt forms of its three
// pages.
#pragma once

class QWidget;
struct AutoSpecTransfer;

// The sheet over its record: 1 (OK) or 2 (Cancel); on OK the record holds
// what the pages show.
int runAutoSpecSheetForm(QWidget* parent, AutoSpecTransfer& record);
