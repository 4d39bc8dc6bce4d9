// graph_attributes.h - the attribute record of a graph: type, frame, legend, axes, series.
//
// Every graph carries one GrAttributes: everything the graph options and
// commands set. The same record holds the global graph defaults that every
// new graph copies. BaseGrAttributes holds the option fields; GrAttributes
// adds the bookkeeping (synchronisation state, the owned list of per-series
// GrSeriesAttr, the chain that links the records of a multiple graph's
// members while they are copied or saved).
//
// Option fields fall into copy groups, one per options page: 1 frame, 2
// line patterns, 4 bars and pies, 8 scales, 16 legend, 32 type; 64 added to
// a group set keeps legend texts from being copied. Texts that the stored
// record keeps in fixed fields are fixed character arrays here too (a text
// as long as its field has no terminating NUL); fieldText reads one.
//
// The chain: `next` points at the record of the next member graph while a
// chain is formed. The record at the head owns the rest of the chain only
// when the chain was made for it (cloneInto, a record being read); a graph
// detaches the chain before it destroys its own record, so that each
// member graph frees its own.
#pragma once

#include "core/settings.h"
#include "core/vstring.h"
#include "workfile/graph_types.h"

class BaseGrAttributes;
class diskBuffer;
class workIOFile;
struct DiskLink;

#include <cstdint>
#include <memory>
#include <string>

// Graph type codes: workfile/graph_types.h.

// Copy groups.
constexpr int GroupFrame = 1;
constexpr int GroupPatterns = 2;
constexpr int GroupBars = 4;
constexpr int GroupScales = 8;
constexpr int GroupLegend = 16;
constexpr int GroupType = 32;
constexpr int GroupNoLegendTexts = 64;
constexpr int GroupAll = 63;

// Scale kinds, tick modes, range modes.
constexpr int ScaleLinear = 0, ScaleLinearZero = 1, ScaleLog = 2, ScaleNorm = 3;
constexpr int RangeAuto = 0, RangeMinMax = 1, RangeTexts = 2, RangeNumbers = 3;
// The no-limit pair.
constexpr double NoLowerLimit = 1e200;
constexpr double NoUpperLimit = -1e200;

// Axis sides.
constexpr int AxisLeft = 0, AxisRight = 1, AxisBottom = 2, AxisTop = 3;

// The device position of a value that cannot be placed.
constexpr std::int32_t NoPosition = static_cast<std::int32_t>(0xF0000000u);
inline bool isNoPosition(std::int32_t position) {
    return position == NoPosition;
}

// The text of a fixed field: up to its first NUL or its end.
template <std::size_t N> std::string fieldText(const char (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != 0)
        ++n;
    return std::string(field, n);
}
// Sets a fixed field, cut at its length; the rest is cleared.
template <std::size_t N> void setFieldText(char (&field)[N], const std::string& text) {
    for (std::size_t i = 0; i < N; ++i)
        field[i] = i < text.size() ? text[i] : 0;
}

// One value axis's settings. The computed values are the results of the
// last layout, never stored.
struct AxisScale {
    std::int32_t scaleKind = ScaleLinear;
    std::int32_t tickMode = 0;
    std::int32_t rangeMode = RangeAuto;
    std::uint8_t inverted = 0;
    char upperText[16] = {};
    char lowerText[16] = {};
    std::uint8_t labelsHidden = 0;
    std::uint8_t gridLines = 0;
    std::uint8_t zeroLine = 0;
    LogFont font;
    double lowerLimit = NoLowerLimit;
    double upperLimit = NoUpperLimit;

    struct Computed {
        // Device position = scaleOffset + scaleFactor * value (of ln value on
        // a log axis); 0 until the axis has been laid out.
        double scaleFactor = 0, scaleOffset = 0;
        // The tick distance (linear), or the first tick value (log).
        double tickStep = 0;
        // 0 for linear ticks; else the ratio of successive log ticks,
        // negative when only every other tick is labelled.
        double tickRatio = 0;
        double firstTick = 0;
        double axisMax = 0, axisMin = 0;
        // The number-format setting of the tick labels and their width.
        double labelFormat = 0;
        std::int32_t labelWidth = 0;
        std::int32_t axisSide = AxisLeft;
        std::int32_t isLog = 0;
        std::int32_t skipFirstLabel = 0;
        std::int32_t seriesCount = 0;
    } computed;

    void clearLimits() {
        lowerLimit = NoLowerLimit;
        upperLimit = NoUpperLimit;
    }
    // The SCALE words (graph_options.cpp) applied to this record; OVERLAP
    // and DUAL set the graph-wide fields of the attributes. 0 with error 839
    // raised at the first bad word, 1 when every word applied.
    int applyWords(const vstring& words, BaseGrAttributes& graph);
    // The device position of a value on the current transform: trunc(factor
    // * value + offset + 0.001); NoPosition for NA, for a value not positive
    // on a log axis and off the 32-bit range.
    std::int32_t position(double value) const;
};

// One series' drawing attributes.
class GrSeriesAttr {
  public:
    // The defaults for series n (from the global defaults when they hold n).
    explicit GrSeriesAttr(int n);
    // Colours and the seven bytes (and the legend text when asked) into
    // target; a new attribute for this index when target is null.
    GrSeriesAttr* copyTo(int withText, GrSeriesAttr* target) const;
    // The formula defaults of series n, ignoring the global defaults.
    void setFormulaDefaults(int n);

    // The ELEM arguments (graph_options.cpp); each answers 1, or 0 with its
    // error raised with the offending argument. A colour: BLUE, RED, GREEN
    // or three numbers 0 to 255 (up to three arguments; error 833).
    static int setColorOption(std::uint32_t& colour, const vstring* arguments);
    // A line pattern name or number (error 835); a symbol name or number (834).
    int setPatternOption(const vstring& argument);
    int setSymbolOption(const vstring& argument);
    // The legend text from the first LEGEND or LEG word of the command line
    // as typed (the text given when no typed line is known).
    void setLegendFromCommand(const vstring& fallback);

    std::int32_t index = 0;
    std::uint32_t lineColour = 0;
    std::uint32_t fillColour = 0;
    std::uint8_t lineByte = 0;   // low 7 bits the pattern; bit 7: no line
    std::uint8_t symbolByte = 0; // low 7 bits the symbol; bit 7: no symbol
    std::uint8_t widthIndex = 2;
    std::int8_t grayShade = 0;
    std::int8_t hatch = 0;
    std::uint8_t axis = AxisLeft;
    std::uint8_t requestedAxis = AxisLeft;
    vstring legendText;
    std::unique_ptr<GrSeriesAttr> next;
};

// The colour of palette entry n mod 13 (black for a negative n).
std::uint32_t seriesDefaultColor(int n);

class BaseGrAttributes {
  public:
    BaseGrAttributes();

    std::uint8_t framePreset = 2;
    char customHeightText[6] = {};
    char customWidthText[6] = {};
    std::uint8_t boxFrame = 1;
    std::uint8_t indent = 0;
    std::uint8_t useColour = 1;
    std::uint8_t colouredBackground = 1;
    std::uint8_t frameLineWidthIndex = 3;
    std::uint8_t solidAlways = 0;
    std::uint8_t patternAlways = 0;
    std::uint8_t barLabelAbove = 0;
    std::uint8_t barLabelInside = 0;
    std::uint8_t spaceBars = 1;
    std::uint8_t labelPie = 0;
    std::uint8_t legendShown = 1;
    std::int32_t legendPosition = 0;
    std::uint8_t legendInBox = 1;
    char legendColumns[2] = {'A', 0};
    char legendPlacement[2][8] = {};
    LogFont legendFont;
    std::uint8_t crossingDualScale = 0;
    std::uint8_t labelBothAxes = 0;
    std::uint8_t obsAxisSwitches[2] = {};
    std::int32_t obsAxisSettings[3] = {};
    char obsAxisTexts[2][16] = {};
    AxisScale axes[3];
    std::uint8_t stacked = 0;
    std::int32_t connectionStyle = 0;
    std::int32_t specialKind = 0;
    std::int32_t typeCode = 0;
    std::int32_t multiple = 0;
    std::uint32_t copyGroupMask = 0;
};

class GrAttributes : public BaseGrAttributes {
  public:
    // Base defaults, then the option fields of source.
    explicit GrAttributes(const GrAttributes& source);
    // Base defaults, state (0 or 1), series attributes 0 to min(count, 30)-1;
    // with chain set, count further records of one series each behind it.
    explicit GrAttributes(int count = 0, int flag = 0, bool chain = false);
    GrAttributes& operator=(const GrAttributes&) = delete;
    // The record of class 47 (graph_attribute_record.cpp): every field not
    // stored is 0; the error is pending when the record is damaged.
    GrAttributes(diskBuffer& record, workIOFile& file);
    // Writes the record of class 47, the chain behind it first, and fills
    // out; 1 when written.
    int writeRecord(workIOFile& file, DiskLink& out);
    // Frees the series attributes and the owned chain.
    ~GrAttributes();

    GrSeriesAttr* seriesAttr(int n, int create);
    void clearSeriesAttrs();
    int seriesAttrCount() const { return seriesAttrCount_; }
    GrSeriesAttr* firstSeriesAttr() const { return seriesAttrs_.get(); }

    void setGraphType(int code);
    // A numbered option (graph_options.h, graph_options.cpp): 1 when set, 0
    // when the code or the value is rejected.
    int setOption(int code, int value);
    // A type word of the command language (30 LINE ... 50 XYPAIR) with its
    // variant letters S, L and B; the stacked flag is never cleared here.
    void setTypeFromCommand(int code, const vstring* options);
    bool isGraphType(int code) const;
    int graphType() const;
    void setGroupMask(std::uint32_t bits, bool on);
    bool groupMask(std::uint32_t bits) const { return (copyGroupMask & bits) != 0; }
    void copyGroups(const GrAttributes& source, int groups);
    // Everything into target (a new record when null); returns it.
    GrAttributes* cloneInto(int withTexts, GrAttributes* target) const;

    // The frame in inches, from the preset or the custom texts; an
    // unreadable or out-of-range custom value is replaced by the default
    // and written back.
    double frameWidthInches();
    double frameHeightInches();
    // Width and height in inches (NA or outside 0.25 to 20 gives 4 x 3) and
    // the frame line width in points (used when above 0 and below 10).
    void setFrameSize(double width, double height, double lineWidth);

    // The chain of member records. Setting a chain record that this
    // record is to own (ownChain) makes the destructor free it.
    GrAttributes* next() const { return next_; }
    void setNext(GrAttributes* next, bool ownChain) {
        next_ = next;
        ownsChain_ = ownChain;
    }
    bool ownsChain() const { return ownsChain_; }
    // Forgets the chain without freeing it.
    GrAttributes* detachChain() {
        GrAttributes* chain = next_;
        next_ = nullptr;
        ownsChain_ = false;
        return chain;
    }

    std::int32_t syncState = 0;

  private:
    void copyOptionFields(const BaseGrAttributes& source) {
        static_cast<BaseGrAttributes&>(*this) = source;
    }

    std::int32_t seriesAttrCount_ = 0;
    std::unique_ptr<GrSeriesAttr> seriesAttrs_;
    GrAttributes* next_ = nullptr;
    bool ownsChain_ = false;
};

// The options page that edits a copy group; 99 for all, -1 for none.
int groupPageIndex(int bit);
// The options dialog's type list.
int graphTypeFromIndex(int index);
int graphTypeIndex(int code);

// The default graph font (the settings' graph label font) at its start-up
// values: 12 points, weight 400, quality 1, pitch and family 34, "Arial".
void setDefaultGraphFont();
// The global graph defaults: 30 series attributes, built on first use.
GrAttributes& globalGraphDefaults();
// Rebuilds the global defaults from the base defaults.
void resetGlobalGraphDefaults();
// Number of series attributes of the global defaults.
constexpr int GlobalSeriesAttrCount = 30;
