// graph_attributes.cpp - defaults, type codes, copy groups and frame sizes of graph attributes.
#include "graph/graph_attributes.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "graph/line_widths.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double LineWidthTable[LineWidthCount] = {0.25, 0.5, 0.75, 1, 1.5, 2, 2.5, 3,
                                                   4,    5,   6,    7, 8,   9, 10};
constexpr double LineWidthThresholds[LineWidthCount - 1] = {
    0.375, 0.625, 0.875, 1.25, 1.75, 2.25, 2.75, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5};

constexpr std::uint32_t PaletteColours[13] = {0xFF0000u /*(0,0,255)*/,
                                              0x0000FFu,
                                              0x007F00u,
                                              0x000000u,
                                              0x7F7F00u,
                                              0x7F007Fu,
                                              0x007F7Fu,
                                              0x7F0000u,
                                              0xFF00FFu,
                                              0x7F7F7Fu,
                                              0xC0C0C0u,
                                              0xFFFF00u,
                                              0x00FFFFu};

// The global defaults, and whether they are being built (their own series
// attributes then take the formulas).
GrAttributes* globalDefaults = nullptr;
bool buildingGlobalDefaults = false;

bool fontIsEmpty(const LogFont& font) {
    return font.height == 0 && font.faceName[0] == 0;
}

// The frame presets, width x height in inches.
constexpr double PresetWidths[5] = {8, 4, 4, 3, 3};
constexpr double PresetHeights[5] = {2, 2, 3, 3, 4};

std::string numberText42(double x) {
    vstring text;
    assignNumber(text, x, 4.2f);
    std::string s = text.text();
    const std::size_t begin = s.find_first_not_of(' ');
    const std::size_t end = s.find_last_not_of(' ');
    return begin == std::string::npos ? std::string() : s.substr(begin, end - begin + 1);
}

// A custom frame text read as inches; the default replaces a value that
// is missing or outside 0.5 to 20 and is written back.
template <std::size_t N> double customInches(char (&field)[N], double fallback) {
    const std::string text = fieldText(field);
    const char* end = nullptr;
    double value = text.empty() ? NA : readDouble(text.c_str(), &end);
    if (text.empty() || end == text.c_str() || !std::isfinite(value) || value < 0.5 || value > 20)
        value = fallback;
    setFieldText(field, numberText42(value));
    return value;
}

} // namespace

double lineWidthPoints(int index) {
    if (index < 0) index = 0;
    if (index >= LineWidthCount) index = LineWidthCount - 1;
    return LineWidthTable[index];
}

int lineWidthIndex(double points) {
    for (int i = 0; i < LineWidthCount - 1; ++i)
        if (points <= LineWidthThresholds[i]) return i;
    return LineWidthCount - 1;
}

std::int32_t AxisScale::position(double value) const {
    if (isNA(value) || !std::isfinite(value)) return NoPosition;
    if (computed.isLog) {
        if (value <= 0) return NoPosition;
        value = std::log(value);
    }
    const double p = computed.scaleFactor * value + computed.scaleOffset + 0.001;
    if (!(p > -2147483647.0 && p < 2147483647.0)) return NoPosition;
    const auto result = static_cast<std::int32_t>(p);
    return result == NoPosition ? result + 1 : result;
}

std::uint32_t seriesDefaultColor(int n) {
    if (n < 0) return 0;
    return PaletteColours[n % 13];
}

void GrSeriesAttr::setFormulaDefaults(int n) {
    index = n;
    lineColour = fillColour = seriesDefaultColor(n % 10);
    lineByte = static_cast<std::uint8_t>(n % 10);
    symbolByte = static_cast<std::uint8_t>(0x80 | (n % 12));
    widthIndex = 2;
    int m = n % 4;
    if (m == 1)
        m = 2;
    else if (m == 2)
        m = 1;
    grayShade = static_cast<std::int8_t>(3 * std::max(0, 1 - n / 4) + 4 * m);
    hatch = 0;
    axis = requestedAxis = AxisLeft;
}

GrSeriesAttr::GrSeriesAttr(int n) {
    setFormulaDefaults(n);
    if (!buildingGlobalDefaults) {
        const GrSeriesAttr* global = globalGraphDefaults().seriesAttr(n, 0);
        if (global) global->copyTo(0, this);
    }
    index = n;
}

GrSeriesAttr* GrSeriesAttr::copyTo(int withText, GrSeriesAttr* target) const {
    if (!target) target = new GrSeriesAttr(index);
    target->lineColour = lineColour;
    target->fillColour = fillColour;
    target->lineByte = lineByte;
    target->symbolByte = symbolByte;
    target->widthIndex = widthIndex;
    target->grayShade = grayShade;
    target->hatch = hatch;
    target->axis = axis;
    target->requestedAxis = requestedAxis;
    if (withText) target->legendText = legendText;
    return target;
}

void setDefaultGraphFont() {
    graphLabelFont = LogFont{};
    graphLabelFont.height = -1200;
    graphLabelFont.weight = 400;
    graphLabelFont.quality = 1;
    graphLabelFont.pitchAndFamily = 34;
    setFontFace(graphLabelFont, "Arial");
}

BaseGrAttributes::BaseGrAttributes() {
    if (fontIsEmpty(graphLabelFont)) setDefaultGraphFont();
    legendFont = graphLabelFont;
    for (AxisScale& axis : axes) {
        axis = AxisScale{};
        axis.clearLimits();
        axis.font = graphLabelFont;
    }
}

GrAttributes::GrAttributes(const GrAttributes& source) : BaseGrAttributes() {
    copyOptionFields(source);
}

GrAttributes::GrAttributes(int count, int flag, bool chain) {
    syncState = flag ? 1 : 0;
    for (int i = 0; i < std::min(count, GlobalSeriesAttrCount); ++i)
        seriesAttr(i, 1);
    if (chain) {
        GrAttributes* last = this;
        for (int i = 0; i < count; ++i) {
            auto* member = new GrAttributes(1, flag, false);
            last->setNext(member, true);
            last = member;
        }
    }
}

GrAttributes::~GrAttributes() {
    clearSeriesAttrs();
    // The chain is freed iteratively, so a long chain cannot exhaust the stack.
    GrAttributes* chain = ownsChain_ ? next_ : nullptr;
    next_ = nullptr;
    while (chain) {
        GrAttributes* following = chain->ownsChain_ ? chain->next_ : nullptr;
        chain->detachChain();
        delete chain;
        chain = following;
    }
}

GrSeriesAttr* GrAttributes::seriesAttr(int n, int create) {
    if (n < 0) return nullptr;
    std::unique_ptr<GrSeriesAttr>* link = &seriesAttrs_;
    int i = 0;
    for (; i < n && *link; ++i)
        link = &(*link)->next;
    if (*link) return link->get();
    if (!create) return nullptr;
    // The list is short: entries i to n are made, each for its own index.
    for (;; ++i) {
        *link = std::make_unique<GrSeriesAttr>(i);
        ++seriesAttrCount_;
        if (i == n) return link->get();
        link = &(*link)->next;
    }
}

void GrAttributes::clearSeriesAttrs() {
    // Iteratively, for the same reason as the chain.
    std::unique_ptr<GrSeriesAttr> item = std::move(seriesAttrs_);
    while (item)
        item = std::move(item->next);
    seriesAttrCount_ = 0;
}

void GrAttributes::setGraphType(int code) {
    if (code == GraphTypeBarAlias) code = GraphTypeBar;
    if (code == GraphTypeMultiple) {
        multiple = 1;
    } else {
        if (code & GraphStackedBit) {
            code &= ~GraphStackedBit;
            stacked = 1;
        }
        typeCode = code;
    }
    if (syncState == 2) syncState = 1;
    if (code == GraphTypeScatter || code == GraphTypeScatterPairs) setFrameSize(3, 3, -1);
}

bool GrAttributes::isGraphType(int code) const {
    if (code == GraphTypeMultiple) return multiple != 0;
    if (multiple) return false;
    if (code == GraphTypeAnyXY)
        return typeCode == GraphTypeXYLine || typeCode == GraphTypeScatter ||
               typeCode == GraphTypeXYPairs || typeCode == GraphTypeScatterPairs;
    if (code == GraphTypeBar && typeCode == GraphTypeHistogram) return true;
    return typeCode == code;
}

int GrAttributes::graphType() const {
    if (multiple) return GraphTypeMultiple;
    if (typeCode == GraphTypeXYLine || typeCode == GraphTypeScatter) return GraphTypeAnyXY;
    return typeCode;
}

void GrAttributes::setGroupMask(std::uint32_t bits, bool on) {
    if (on)
        copyGroupMask |= bits;
    else
        copyGroupMask &= ~bits;
}

int groupPageIndex(int bit) {
    switch (bit) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    case 16:
        return 4;
    case 32:
        return 5;
    case 63:
        return 99;
    default:
        return -1;
    }
}

int graphTypeFromIndex(int index) {
    switch (index) {
    case 1:
        return GraphTypeStackedLine;
    case 2:
        return GraphTypeBar;
    case 3:
        return GraphTypeStackedBar;
    case 4:
        return GraphTypeBarLines;
    case 5:
        return GraphTypeScatter;
    case 6:
        return GraphTypeXYLine;
    case 7:
        return GraphTypeErrorBar;
    case 8:
        return GraphTypePie;
    case 50:
        return GraphTypeHistogram;
    case 99:
        return GraphTypeMultiple;
    default:
        return GraphTypeLine;
    }
}

int graphTypeIndex(int code) {
    switch (code) {
    case GraphTypeLine:
        return 0;
    case GraphTypeStackedLine:
        return 1;
    case GraphTypeBar:
        return 2;
    case GraphTypeStackedBar:
        return 3;
    case GraphTypeBarLines:
        return 4;
    case GraphTypeScatter:
    case GraphTypeScatterPairs:
        return 5;
    case GraphTypeXYLine:
    case GraphTypeXYPairs:
        return 6;
    case GraphTypeErrorBar:
    case GraphTypeHighLow:
        return 7;
    case GraphTypePie:
        return 8;
    case GraphTypeHistogram:
        return 50;
    case GraphTypeMultiple:
        return 99;
    default:
        return 0;
    }
}

void GrAttributes::copyGroups(const GrAttributes& s, int groups) {
    if (groups & GroupFrame) {
        framePreset = s.framePreset;
        std::memcpy(customHeightText, s.customHeightText, sizeof customHeightText);
        std::memcpy(customWidthText, s.customWidthText, sizeof customWidthText);
        boxFrame = s.boxFrame;
        indent = s.indent;
        useColour = s.useColour;
        colouredBackground = s.colouredBackground;
        frameLineWidthIndex = s.frameLineWidthIndex;
    }
    if (groups & GroupPatterns) {
        solidAlways = s.solidAlways;
        patternAlways = s.patternAlways;
    }
    if (groups & GroupBars) {
        barLabelAbove = s.barLabelAbove;
        barLabelInside = s.barLabelInside;
        spaceBars = s.spaceBars;
        labelPie = s.labelPie;
    }
    if (groups & GroupLegend) {
        legendShown = s.legendShown;
        legendPosition = s.legendPosition;
        legendInBox = s.legendInBox;
        std::memcpy(legendColumns, s.legendColumns, sizeof legendColumns);
        std::memcpy(legendPlacement, s.legendPlacement, sizeof legendPlacement);
        legendFont = s.legendFont;
    }
    if (groups & GroupScales) {
        crossingDualScale = s.crossingDualScale;
        labelBothAxes = s.labelBothAxes;
        std::memcpy(obsAxisSwitches, s.obsAxisSwitches, sizeof obsAxisSwitches);
        std::memcpy(obsAxisSettings, s.obsAxisSettings, sizeof obsAxisSettings);
        std::memcpy(obsAxisTexts, s.obsAxisTexts, sizeof obsAxisTexts);
        for (int i = 0; i < 3; ++i) {
            AxisScale& t = axes[i];
            const AxisScale& a = s.axes[i];
            t.scaleKind = a.scaleKind;
            t.tickMode = a.tickMode;
            t.rangeMode = a.rangeMode;
            t.inverted = a.inverted;
            t.labelsHidden = a.labelsHidden;
            t.gridLines = a.gridLines;
            t.zeroLine = a.zeroLine;
            t.font = a.font;
            t.computed.axisSide = a.computed.axisSide;
            if (multiple) {
                setFieldText(t.upperText, "Local Max");
                setFieldText(t.lowerText, "Local Min");
                continue;
            }
            const std::string upper = fieldText(a.upperText), lower = fieldText(a.lowerText);
            if (isNumberText(upper.c_str()))
                std::memcpy(t.upperText, a.upperText, sizeof t.upperText);
            if (isNumberText(lower.c_str()))
                std::memcpy(t.lowerText, a.lowerText, sizeof t.lowerText);
        }
    }
    if (groups & GroupType) {
        stacked = s.stacked;
        connectionStyle = s.connectionStyle;
        specialKind = s.specialKind;
        typeCode = s.typeCode;
    }
    const bool legendTexts =
        (groups & GroupLegend) && !multiple && !s.multiple && !(groups & GroupNoLegendTexts);
    int n = 0;
    for (const GrSeriesAttr* a = s.firstSeriesAttr(); a; a = a->next.get(), ++n) {
        GrSeriesAttr* t = seriesAttr(n, 1);
        if (!t) break;
        if (groups & GroupPatterns) {
            t->lineColour = a->lineColour;
            t->lineByte = a->lineByte;
            t->symbolByte = a->symbolByte;
            t->widthIndex = a->widthIndex;
        }
        if (groups & GroupBars) {
            t->fillColour = a->fillColour;
            t->grayShade = a->grayShade;
            t->hatch = a->hatch;
        }
        if (groups & GroupScales) {
            t->axis = a->axis;
            t->requestedAxis = a->requestedAxis;
        }
        if (legendTexts) t->legendText = a->legendText;
    }
}

GrAttributes* GrAttributes::cloneInto(int withTexts, GrAttributes* target) const {
    if (!target) target = new GrAttributes();
    target->copyOptionFields(*this);
    int n = 0;
    for (const GrSeriesAttr* a = firstSeriesAttr(); a; a = a->next.get(), ++n) {
        GrSeriesAttr* t = target->seriesAttr(n, 1);
        if (!t) break;
        a->copyTo(withTexts, t);
    }
    // The chain, walked iteratively; records the target lacks are made and
    // owned by the record before them.
    const GrAttributes* from = next_;
    GrAttributes* into = target;
    while (from) {
        GrAttributes* chained = into->next_;
        if (!chained) {
            chained = new GrAttributes();
            into->setNext(chained, true);
        }
        chained->copyOptionFields(*from);
        int k = 0;
        for (const GrSeriesAttr* a = from->firstSeriesAttr(); a; a = a->next.get(), ++k)
            a->copyTo(withTexts, chained->seriesAttr(k, 1));
        chained->syncState = from->syncState;
        from = from->next_;
        into = chained;
    }
    return target;
}

double GrAttributes::frameWidthInches() {
    if (framePreset < 5) return PresetWidths[framePreset];
    return customInches(customWidthText, 4);
}

double GrAttributes::frameHeightInches() {
    if (framePreset < 5) return PresetHeights[framePreset];
    return customInches(customHeightText, 3);
}

void GrAttributes::setFrameSize(double width, double height, double lineWidth) {
    const auto bad = [](double v) { return isNA(v) || !std::isfinite(v) || v < 0.25 || v > 20; };
    if (bad(width) || bad(height)) {
        width = 4;
        height = 3;
    }
    setFieldText(customWidthText, numberText42(width));
    setFieldText(customHeightText, numberText42(height));
    framePreset = 5;
    for (int p = 0; p < 5; ++p)
        if (width == PresetWidths[p] && height == PresetHeights[p])
            framePreset = static_cast<std::uint8_t>(p);
    if (lineWidth > 0 && lineWidth < 10)
        frameLineWidthIndex = static_cast<std::uint8_t>(lineWidthIndex(lineWidth));
}

GrAttributes& globalGraphDefaults() {
    if (!globalDefaults) {
        buildingGlobalDefaults = true;
        globalDefaults = new GrAttributes(GlobalSeriesAttrCount, 0, false);
        buildingGlobalDefaults = false;
    }
    return *globalDefaults;
}

void resetGlobalGraphDefaults() {
    delete globalDefaults;
    globalDefaults = nullptr;
    globalGraphDefaults();
}
