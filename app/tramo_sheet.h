// tramo_sheet.h - the "TRAMO/SEATS Options" property sheet over its transfer record.
//
// Three pages (resources "TramoTabMain", "TramoTabExog", "TramoTabOutlier")
// edit the record and, directly, the options' lists of user regressors and
// outliers; the buttons of the two list pages open "TramoExogChild" and
// "TramoOutlierChild" on one entry. Which controls are on follows the
// record: the SEATS outputs need "Run Seats after Tramo", the orders the
// ARIMA search (all six with fixed orders, D and SD with fixed differences,
// none when searching), the holiday controls a trading-day choice, the
// user outliers no automatic detection.
#pragma once

#include <string>

class QWidget;
class qxTramoSeatsOptions;
struct TramoSeatsTransfer;

// The span of the workfile sample the outlier dates must lie in.
struct TramoSheetSpan {
    int frequency = 0; // the frequency code (0 annual)
    int firstYear = 0, firstPeriod = 1;
    int lastYear = 0, lastPeriod = 1;
};

// Runs the sheet modally: ui::IdOk or ui::IdCancel.
int runTramoSeatsSheet(QWidget* parent, TramoSeatsTransfer& record, qxTramoSeatsOptions& options,
                       const TramoSheetSpan& span);

// The texts of list entries, as the input file writer reads them back: a
// regressor "NAME(holiday, regeff=sf)"; an outlier "ao=1995.10, regeff=add"
// (the year alone for annual data). Allocation codes 0 to 5 are "add",
// "trd", "cyc", "sf", "irr", "sa".
std::string tramoRegressorEntry(const std::string& name, bool holiday, int allocation);
std::string tramoOutlierEntry(int type, int year, int period, bool annual, int allocation);

// Installs the sheet as the TRAMO/SEATS procedure's menu dialog, shown
// over the window the function gives; null removes it.
void installTramoSeatsSheet(QWidget* (*parent)());
