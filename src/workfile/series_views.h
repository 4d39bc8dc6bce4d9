// series_views.h - the series' words of views and procedures and the rules that read their options.
//
// A series answers the object protocol with `series::viewProcTable` (the
// keyword table `seriesViewWords`), `series::makeView` (a view by number)
// and `series::runProc` (a word with its options and argument text); all
// three live in series_views.cpp. The views are built by the layers above
// through view_builders.h; what is decided here is which view, with which
// options and sample, which number the view keeps, and whether a failed view
// gives way to the spreadsheet.
//
// Display bytes of a series (object header, saved with the workfile):
// byte 0 the spreadsheet flags (SeriesSheetSampleOnly, SeriesSheetNoLabels,
// and the table layer's others), byte 1 the correlogram's lag count (0 the
// default), byte 2 the correlogram's difference order times 7 plus a
// remainder below 7 that is kept as it is.
#pragma once

struct KeywordEntry;
class vstring;

// The series' keyword table: 36 rows and the end row (no word, code -1).
extern const KeywordEntry seriesViewWords[];

// View numbers and procedure codes of series.
namespace SeriesView {
constexpr int Spreadsheet = 0;
constexpr int Line = 1;
constexpr int Bar = 2;
constexpr int Histogram = 3;
constexpr int Correlogram = 4;
constexpr int UnitRoot = 5;
constexpr int HpFilterMenu = 6;
constexpr int CdfPlot = 7;
constexpr int QqPlot = 8;
constexpr int KernelDensity = 9;
constexpr int SmoothMenu = 10;
constexpr int SeasonalMenu = 11;
constexpr int OneWay = 13;
constexpr int TestStat = 14;
constexpr int StatBy = 15;
constexpr int TestBy = 16;
constexpr int ConversionMenu = 17;
constexpr int X12Menu = 18;
constexpr int X11Menu = 19;
constexpr int Spike = 20;
constexpr int EdfTest = 22;
constexpr int Stats = 24;
constexpr int SeasonalPlot = 25;
constexpr int SeasonalSplitPlot = 26;
constexpr int BdsTest = 27;
constexpr int TramoMenu = 28;
constexpr int ResampleMenu = 29;
constexpr int StoredGraph = 51;
constexpr int SmoothProc = 101;
constexpr int SeasProc = 102;
constexpr int X11Proc = 103;
constexpr int HpfProc = 104;
constexpr int FillProc = 105;
constexpr int SetConvertProc = 106;
constexpr int X12Proc = 107;
constexpr int TramoProc = 108;
constexpr int ResampleProc = 109;
} // namespace SeriesView

// Spreadsheet flags of display byte 0 that the SHEET options set.
constexpr int SeriesSheetSampleOnly = 1;
constexpr int SeriesSheetNoLabels = 4;

// Display byte 0 after the SHEET options: each of the first four options
// whose first letter is A clears SeriesSheetSampleOnly, S sets it, L clears
// SeriesSheetNoLabels, N sets it; other options change nothing. Null
// options leave the byte as it is.
int applySeriesSheetOptions(int byte, const vstring* options);

// The correlogram's difference order of the options: of the first nine that
// begin with D, the last one's number after the D (read with commas
// allowed, truncated); 0 with no such option or no number after the D.
int parseDifferenceOption(const vstring* options);

// Display byte 2 after a correlogram request of that difference order: the
// order times 7 plus the old byte's remainder modulo 7, within a byte.
int correlogramDifferenceByte(int oldByte, int order);

// The options X11 runs SEAS with: the given ones (null as all empty) with
// "X" in the first empty slot (the last when none is empty). `out` has
// CommandOptionCount strings.
void x11SeasonalOptions(const vstring* options, vstring* out);

// The option of a LINE or BAR command applied as the graph's template: the
// first of the first ten options that begins with T or O; null when none.
const vstring* graphTemplateOption(const vstring* options);
