// x12_sheet_form.h - the "X12 Options" sheet and its outlier date dialog on the forms of their templates.
//
// The five pages come from the templates "X12OptX11", "X12OptRegARIMA",
// "X12OptTrade", "X12OptOutlier" and "X12OptDiag" (ui/qt/dialog_form.h),
// the date dialog from "X12OptOutlierDate". The engine decides what the
// controls show (seasonal/x12_sheet.h, seasonal/x12_outlier_page.h); this
// file only moves the record in and out of the forms and hands the clicks
// of the Outliers page and of the date dialog to the engine's page.
#pragma once

class QWidget;
struct X12DialogBuffer;
struct X12SheetContext;

// 1 (OK) or 2 (Cancel); on OK the record holds what the pages show.
int runX12SheetForm(QWidget* parent, X12DialogBuffer& buffer, X12SheetContext& context);
