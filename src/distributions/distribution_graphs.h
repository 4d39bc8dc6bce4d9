// distribution_graphs.h - the QQPLOT, CDFPLOT and SCATMAT views and the empirical quantile method
// they share.
//
// QQPLOT draws each member's ordered values against the standard quantiles
// of a family, or its empirical quantiles against those of every member of
// a second list; CDFPLOT the empirical distribution, survivor or quantile
// function with 95% bounds; SCATMAT every ordered pair of members. Several
// graphs come back as one multiple graph. The option records are also the
// transfer buffers of the desktop's dialogs ("QQPlot", "DistPlot",
// "QuantOptions"), which run only when the view comes from an object
// window's menu.
#pragma once

#include "core/vstring.h"

#include <cstdint>
#include <string>

class Graph;
class series_list;

// The empirical quantile definition: exactly one flag is 1.
struct QuantileMethodOptions {
    std::int32_t cleveland = 1, ordinary = 0, vanDerWaerden = 0, tukey = 0, blom = 0;
};
void parseQuantileMethod(QuantileMethodOptions& record, const vstring* options);
int quantileMethodCode(const QuantileMethodOptions& record);
const char* quantileMethodName(const QuantileMethodOptions& record);
std::string quantileMethodOption(const QuantileMethodOptions& record);

struct QQPlotOptions {
    std::int32_t normal = 1, uniform = 0, exponential = 0, logistic = 0, extremeValue = 0;
    std::int32_t seriesMode = 0;
    char list[2048] = {};
};
void parseQQPlotOptions(QQPlotOptions& record, const vstring* options);
int validateQQPlotOptions(QQPlotOptions& record);

struct DistPlotOptions {
    std::int32_t cdf = 1, survivor = 0, quantile = 0, all = 0, standardErrors = 1;
    char matrixName[64] = {};
};
void parseDistPlotOptions(DistPlotOptions& record, const vstring* options);
std::string distPlotOptionText(const DistPlotOptions& record);

// The matrix of one theoretical QQ graph: the n values sorted in column 0,
// the family's standard quantiles (0 normal, 1 uniform, 2 exponential, 3
// extreme value, 4 logistic) at their plotting positions in column 1.
class Matrix;
Matrix* theoreticalQQMatrix(const double* values, int n, int family, int method);

// The views; a new graph, or null with the error pending. The CDF plot's
// history names `name` (the series of a series view), or the group.
Graph* qqPlotView(series_list& group, const vstring* options);
Graph* cdfPlotView(series_list& group, const vstring* options, const char* name);
Graph* scatterMatrixView(series_list& group);

// The desktop's dialogs: 1 OK, anything else Cancel. Each may open the
// quantile method dialog on the method record.
struct DistributionDialogs {
    int (*qqPlot)(QQPlotOptions& record, QuantileMethodOptions& method) = nullptr;
    int (*distPlot)(DistPlotOptions& record, QuantileMethodOptions& method) = nullptr;
};
void installDistributionDialogs(const DistributionDialogs& dialogs);

// Installs the three views' builders (start-up).
void installDistributionGraphViews();
