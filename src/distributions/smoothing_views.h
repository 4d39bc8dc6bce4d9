// smoothing_views.h - the smoothing graphs: KDENSITY of a series, KERFIT, NNFIT and LINEFIT of a
// group; their option records, settings, option texts and builders.
//
// Every view runs one option cycle: its static record is cleared, set to
// the defaults, changed by the command's option strings, edited in the
// desktop's dialog when the view runs from an object window's menu (Cancel:
// the silent error 999) and validated; an invalid record in a program
// raises 80 ("Incomplete command in batch mode") with the view's detail
// text. Each record is also the dialog's transfer buffer: 32-bit flags (1
// on) and fixed text fields, in the order of the dialog's controls.
//
// The numbers are the numerical library's (numeric/kernel_smoothing.h):
// the view picks the observations (the current sample without NA, sorted on
// X for a group), the bandwidth or span, builds the graph of the result and
// saves what the options ask for (a matrix, fitted series) with a history
// line that replays the view.
#pragma once

#include "core/vstring.h"

#include <cstdint>
#include <string>

class Graph;
class series;
class series_list;

// A text field of a record (256 characters with its terminator, 64 for the
// saved matrix name); longer texts are cut at the field's end.
void copyRecordField(char* field, int size, const char* text);

// What the kernel density and kernel regression records share: the kernel
// (a flag each), the view's own bandwidth or the user's, the bracketing,
// the grid and its binning.
struct KernelTransfer {
    std::int32_t epanechnikov, triangular, uniform, normal, biweight, triweight, cosinus;
    std::int32_t automaticBandwidth, userBandwidth;
    char bandwidth[256];
    std::int32_t bracket;
    char points[256];
    std::int32_t linearBinning, exact;
};

struct KernelDensityTransfer : KernelTransfer {
    char matrixName[64];
};

struct KernelRegressionTransfer : KernelTransfer {
    std::int32_t nadarayaWatson, localLinear, localPolynomial;
    char degree[256];
    char fittedName[256];
};

struct LocalRegTransfer {
    char span[256];
    char degree[256];
    std::int32_t tricube, robust, symmetric, bracket;
    char iterations[256];
    std::int32_t exact, subsampling;
    char points[256];
    char fittedName[256];
};

struct GlobalRegTransfer {
    std::int32_t yNone, yLog, yInverse, yPower, yBoxCox;
    char yPowerParameter[256];
    char yBoxCoxParameter[256];
    std::int32_t xNone, xLog, xInverse, xPower, xBoxCox, xPolynomial;
    char xPowerParameter[256];
    char xBoxCoxParameter[256];
    char degree[256];
    std::int32_t robust;
    char iterations[256];
    char fittedName[256];
};

// The kernel, grid, bandwidth and degree of a density or kernel fit.
struct KernelSettings {
    int kernel = 0;
    int points = 100;
    int binned = 1;
    int userBandwidth = 0;
    int bracket = 0;
    double bandwidth = -1;
    double lower = 0, upper = 0;
    int degree = -1; // -1 for a density: no ",d=" in the option text
    std::string kernelName;
};

struct GlobalFitSettings {
    int yTransform = 0, xTransform = 0;
    double yParameter = 0, xParameter = 0;
    int degree = 1;
    int iterations = 0;
};

// The records' defaults, option strings (20, or null), validation (1 valid;
// else 0 with the field emptied and the message on the status line) and
// settings.
void readKernelDensityOptions(KernelDensityTransfer& record, const vstring* options);
int validateKernelDensityOptions(KernelDensityTransfer& record);
void makeKernelDensitySettings(const KernelDensityTransfer& record, KernelSettings& settings);
void readKernelRegressionOptions(KernelRegressionTransfer& record, const vstring* options);
int validateKernelRegressionOptions(KernelRegressionTransfer& record);
void makeKernelRegressionSettings(const KernelRegressionTransfer& record, KernelSettings& settings);
void readLocalRegOptions(LocalRegTransfer& record, const vstring* options);
int validateLocalRegOptions(LocalRegTransfer& record);
void readGlobalRegOptions(GlobalRegTransfer& record, const vstring* options);
int validateGlobalRegOptions(GlobalRegTransfer& record);
void makeGlobalFitSettings(const GlobalRegTransfer& record, GlobalFitSettings& settings);

// "b=0.25,k=e", then ",d=" and the degree (fits), ",b" with bracketing.
std::string kernelOptionText(const KernelSettings& settings);
// "yl,xd=2,i=3" and the like; "" for no transformation and no passes.
std::string globalFitOptionText(const GlobalFitSettings& settings);
// The axis label of a transformed member (axis 0 Y, 1 X).
std::string transformedAxisLabel(const GlobalFitSettings& settings, int axis,
                                 const std::string& name);

// The silverman rule of the density view over n sorted-or-not values:
// 0.9 min(s, IQR / 1.34) n^-0.2 (s alone when the IQR is 0) times the
// kernel's factor; the quartiles at positions n/4 and 3n/4 by selection
// (no sort). Error 74 when it is NA or not positive.
double automaticKernelBandwidth(const double* values, int n, int kernel);

// The views; a new graph, or null with the error pending (999 on Cancel).
Graph* kernelDensityView(series& x, const vstring* options);
Graph* kernelFitView(series_list& group, const vstring* options);
Graph* nearestNeighborFitView(series_list& group, const vstring* options);
Graph* lineFitView(series_list& group, const vstring* options);

// The desktop's dialogs over the records: 1 OK, anything else Cancel.
// Installed by the desktop; without one a menu call validates as a program does.
struct SmoothingDialogs {
    int (*kernelDensity)(KernelDensityTransfer& record) = nullptr;
    int (*kernelRegression)(KernelRegressionTransfer& record) = nullptr;
    int (*localRegression)(LocalRegTransfer& record) = nullptr;
    int (*globalRegression)(GlobalRegTransfer& record) = nullptr;
};
void installSmoothingDialogs(const SmoothingDialogs& dialogs);

// Installs the four view builders (start-up, in layer order).
void installSmoothingViews();
