// graph_options.cpp - the graph option commands, their setters and the graph's procedure dispatch.
//
// Each parser reads its argument text word by word (OptionWord below) and
// stops at the first error, leaving the effect of the words before it in
// place. A multiple graph runs SCALE, DATES, LEGEND, ELEM and TYPE on each
// of its members; OPTION goes through Graph::setAttributeOption, which
// sets the page and then the members. The members are collected before
// any of them is changed, because the member iteration of the graph tree
// shares one position and must not nest.
#include "graph/graph_options.h"

#include "core/command_token.h"
#include "core/engine_services.h"
#include "core/keyword_table.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "graph/graph_object.h"
#include "graph/line_widths.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One word of an option text: the word as written, its sign and keyword,
// and the arguments in its trailing parentheses.
struct OptionWord {
    vstring written;
    vstring keyword;
    int sign = 1; // 1 for the plain and the "+" form, 0 for the "-" form
    vstring args[4];

    bool is(const char* word) const { return compareText(keyword.text(), word) == 0; }
    // The argument that caused an error, or the word when it is empty.
    const vstring& offending(int i) const { return args[i].empty() ? written : args[i]; }
};

// Reads the next word of text at position into word, with at most
// argCount arguments; false at the end of the text or on an error.
bool nextOptionWord(const vstring& text, int& position, OptionWord& word, int argCount,
                    bool unquoteArgs = false) {
    if (errorPending()) return false;
    int previous = 0;
    word.written.assign(scanCommandToken(text, position, previous));
    if (errorPending() || word.written.empty()) return false;
    vstring keyword(word.written);
    word.sign = 1;
    if (keyword[0] == '+' || keyword[0] == '-') {
        word.sign = keyword[0] == '+' ? 1 : 0;
        keyword.assign(rightString(keyword, keyword.length() - 1));
    }
    splitOptions(keyword, word.args, argCount);
    for (int i = argCount; i < 4; ++i)
        word.args[i].clear();
    if (unquoteArgs)
        for (int i = 0; i < argCount; ++i)
            word.args[i].unquote();
    word.keyword.assign(keyword);
    return !errorPending();
}

// The value of a number text; false for a text that is not a number (NA included).
bool numberArg(const vstring& text, double& value) {
    if (text.empty() || !isNumberText(text.text())) return false;
    value = text.toDouble();
    return !isNA(value) && std::isfinite(value);
}

// A keyword's position in a list ending with null; -1 when it is not there.
int findWord(const vstring& word, const char* const* words) {
    for (int i = 0; words[i] != nullptr; ++i)
        if (compareText(word.text(), words[i]) == 0) return i;
    return -1;
}

bool anyOption(const vstring* options) {
    if (options == nullptr) return false;
    for (int i = 0; i < MaxOptions; ++i)
        if (!options[i].empty()) return true;
    return false;
}

// The members of a multiple graph, collected before any is changed.
std::vector<Graph*> membersOf(Graph& graph) {
    std::vector<Graph*> members;
    for (Graph* m = graph.firstMember(); m != nullptr; m = graph.nextMember())
        if (m != &graph) members.push_back(m);
    return members;
}

std::uint8_t flag(bool on) {
    return on ? 1 : 0;
}

// A text cut to n characters into a fixed field.
template <std::size_t N> void setCutText(char (&field)[N], const vstring& text, int n) {
    setFieldText(field,
                 std::string(text.text(), static_cast<std::size_t>(std::min(text.length(), n))));
}

constexpr std::uint32_t colourOf(int r, int g, int b) {
    return static_cast<std::uint32_t>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}

} // namespace

// ---------------------------------------------------------------------------
// Small shared operations

void setFontPoints(LogFont& font, double size) {
    if (isNA(size) || !(size > 0.5 && size < 100)) return;
    font.height = static_cast<std::int32_t>(std::trunc(size * 7200.0 * (-1.0 / 72.0)));
}

void invalidateGraphOptionsLayout(GraphObject& element) {
    if (Graph* graph = element.owningGraph()) graph->measured = false;
    if (Graph* root = element.rootGraph()) root->measured = false;
}

void markGraphOptionsModified(Graph& graph) {
    Graph* root = graph.rootGraph();
    // Named explicitly: the graph class may add a markModified of its own.
    (root != nullptr ? root : &graph)->nobject::markModified();
}

// ---------------------------------------------------------------------------
// Numbered options

int GrAttributes::setOption(int code, int value) {
    const auto positive = [&](std::uint8_t& field) {
        if (value < 0) return 0;
        field = flag(value > 0);
        return 1;
    };
    switch (code) {
    case GraphOptionBoxFrame:
        return positive(boxFrame);
    case GraphOptionIndent:
        return positive(indent);
    case GraphOptionUseColour:
        return positive(useColour);
    case GraphOptionStacked:
        return positive(stacked);
    case GraphOptionLineAuto:
        solidAlways = patternAlways = 0;
        return 1;
    case GraphOptionLineSolid:
        solidAlways = 1;
        patternAlways = 0;
        return 1;
    case GraphOptionLinePattern:
        solidAlways = 0;
        patternAlways = 1;
        return 1;
    case GraphOptionBarLabelAbove:
        barLabelAbove = flag(value > 0);
        if (value > 0) barLabelInside = 0;
        return 1;
    case GraphOptionBarLabelInside:
        barLabelInside = flag(value > 0);
        if (value > 0) barLabelAbove = 0;
        return 1;
    case GraphOptionBarLabelNone:
        barLabelAbove = barLabelInside = 0;
        return 1;
    case GraphOptionSpaceBars:
        return positive(spaceBars);
    case GraphOptionLabelPie:
        return positive(labelPie);
    case GraphOptionLegend:
        return positive(legendShown);
    case GraphOptionLabelBothAxes:
        return positive(labelBothAxes);
    case GraphOptionCrossingDualScale:
        return positive(crossingDualScale);
    case GraphOptionSpecialKind:
        if (value < 0) return 0;
        specialKind = value;
        return 1;
    case GraphOptionConnectionStyle:
        if (value < 0) return 0;
        connectionStyle = value;
        return 1;
    default: // GraphOptionSize and unknown codes
        return 0;
    }
}

int Graph::setAttributeOption(int code, int value) {
    if (!attributes().setOption(code, value)) return 0;
    if (isMultiple() && !errorPending())
        for (Graph* member : membersOf(*this))
            if (!member->setAttributeOption(code, value)) break;
    return 1;
}

// ---------------------------------------------------------------------------
// OPTION

void Graph::optionCommand(const vstring& text, const vstring* options) {
    if (errorPending()) return;
    static const char* const words[] = {
        "INBOX",     "INDENT",   "COLOR",         "STACK",          "LINEAUTO",
        "LINESOLID", "LINEPAT",  "BARLABELABOVE", "BARLABELINSIDE", "BARLABELNONE",
        "BARSPACE",  "PIELABEL", "SIZE",          "LEGEND",         nullptr};
    if (anyOption(options)) applyOptionLetters(options);
    OptionWord word;
    int position = 0;
    while (nextOptionWord(text, position, word, 2)) {
        const int code = findWord(word.keyword, words);
        if (code == GraphOptionSize) {
            // A missing or unreadable size gives NA, which the frame setter
            // turns into 4 x 3 inches.
            const double w = parseNumberWithCommas(word.args[0].text());
            const double h = parseNumberWithCommas(word.args[1].text());
            if (isMultiple()) {
                for (Graph* member : membersOf(*this))
                    member->attributes().setFrameSize(w, h, -1);
            } else {
                attributes().setFrameSize(w, h, -1);
            }
            continue;
        }
        if (code < 0 || !setAttributeOption(code, word.sign)) {
            raiseErrorArgs(err::InvalidGraphOption, word.written, vstring());
            break;
        }
    }
    invalidateGraphOptionsLayout(*this);
    markGraphOptionsModified(*this);
}

void Graph::applyOptionLetters(const vstring* options) {
    if (errorPending() || options == nullptr) return;
    const vstring all;
    const auto scaleAll = [&](int sign, const char* on) {
        if (sign > 0) scaleCommand(vstring(on), all);
        if (sign < 0) scaleCommand(vstring("LINEAR"), all);
    };
    const auto onOff = [&](int sign, const char* word, const char* axis) {
        if (sign == 0) return;
        vstring text(sign > 0 ? "" : "-");
        text.appendText(word);
        scaleCommand(text, vstring(axis));
    };
    int sign = getOptionSign('D', options);
    if (sign != 0) setAxisAssignment(sign > 0 ? 'D' : 'A');
    sign = getOptionSign('X', options);
    if (sign != 0) setAxisAssignment(sign > 0 ? 'X' : 'A');
    if (hasOptionWord("A", options)) setAxisAssignment('A');
    scaleAll(getOptionSign('0', options), "LINEARZERO");
    scaleAll(getOptionSign('L', options), "LOG");
    scaleAll(getOptionSign('N', options), "NORM");
    onOff(getOptionSign('H', options), "GRID", "B");
    onOff(getOptionSign('V', options), "GRID", "L");
    // The minus forms hand -1 to options that reject negative values, so
    // they change nothing.
    sign = getOptionSign('B', options);
    if (sign != 0) setAttributeOption(GraphOptionBoxFrame, sign);
    sign = getOptionSign('I', options);
    if (sign != 0) setAttributeOption(GraphOptionIndent, sign);
    onOff(getOptionSign('Z', options), "ZEROLINE", "");
    sign = getOptionSign('K', options);
    if (sign != 0) setAttributeOption(GraphOptionUseColour, sign);
}

void Graph::setAxisAssignment(char letter) {
    if (isMultiple()) {
        for (Graph* member : membersOf(*this))
            member->setAxisAssignment(letter);
    } else {
        // The x series of an XY graph is series 0 and has no value axis.
        const int first = isXY() ? 1 : 0;
        const bool split = letter == 'D' || letter == 'X';
        for (int i = first; i < seriesCount; ++i)
            if (GrSeriesAttr* a = attributes().seriesAttr(i, 1))
                a->requestedAxis =
                    static_cast<std::uint8_t>(split && i > first ? AxisRight : AxisLeft);
        attributes().crossingDualScale = flag(letter == 'X');
    }
    invalidateGraphOptionsLayout(*this);
    markGraphOptionsModified(*this);
}

// ---------------------------------------------------------------------------
// SCALE

int AxisScale::applyWords(const vstring& words, BaseGrAttributes& graph) {
    static const char* const kinds[] = {"LINEAR", "LINEARZERO", "LOG", "NORM", nullptr};
    static const char* const ticks[] = {"TICKSOUT", "TICKSIN", "TICKSBOTH", "TICKSNONE", nullptr};
    OptionWord word;
    int position = 0;
    while (nextOptionWord(words, position, word, 2)) {
        int k = findWord(word.keyword, kinds);
        if (k >= 0) {
            scaleKind = k;
            continue;
        }
        k = findWord(word.keyword, ticks);
        if (k >= 0) {
            tickMode = k;
            continue;
        }
        double a = 0, b = 0;
        if (word.is("RANGE")) {
            if (compareText(word.args[0].text(), "AUTO") == 0) {
                rangeMode = RangeAuto;
            } else if (compareText(word.args[0].text(), "MINMAX") == 0) {
                rangeMode = RangeMinMax;
            } else if (numberArg(word.args[0], a) && numberArg(word.args[1], b)) {
                // The pair is not ordered here: b <= a leaves the axis
                // automatic at the next layout.
                rangeMode = RangeTexts;
                setCutText(lowerText, word.args[0], 15);
                setCutText(upperText, word.args[1], 15);
            } else {
                const int bad = numberArg(word.args[0], a) ? 1 : 0;
                raiseErrorArgs(err::IllegalScaleOption, word.offending(bad), vstring());
                return 0;
            }
        } else if (word.is("GRID")) {
            gridLines = flag(word.sign);
        } else if (word.is("ZEROLINE")) {
            zeroLine = flag(word.sign);
        } else if (word.is("LABEL")) {
            labelsHidden = flag(!word.sign);
        } else if (word.is("FONT")) {
            if (!numberArg(word.args[0], a)) {
                raiseErrorArgs(err::IllegalScaleOption, word.offending(0), vstring());
                return 0;
            }
            setFontPoints(font, a);
        } else if (word.is("OVERLAP")) {
            graph.crossingDualScale = flag(word.sign);
        } else if (word.is("INVERT")) {
            // The plain word asks for the normal direction.
            inverted = flag(!word.sign);
        } else if (word.is("DUAL")) {
            graph.labelBothAxes = flag(word.sign);
        } else {
            raiseErrorArgs(err::IllegalScaleOption, word.written, vstring());
            return 0;
        }
    }
    return errorPending() ? 0 : 1;
}

void Graph::scaleCommand(const vstring& words, const vstring& axisText) {
    if (errorPending()) return;
    if (isMultiple()) {
        for (Graph* member : membersOf(*this)) {
            member->scaleCommand(words, axisText);
            if (errorPending()) break;
        }
    } else {
        const char c =
            axisText.empty()
                ? '\0'
                : static_cast<char>(std::toupper(static_cast<unsigned char>(axisText[0])));
        int first = 0, last = 2;
        if (c == 'L') first = last = AxisLeft;
        if (c == 'R') first = last = AxisRight;
        // The top axis shares the bottom record.
        if (c == 'B' || c == 'T') first = last = AxisBottom;
        for (int i = first; i <= last; ++i)
            if (!attributes().axes[i].applyWords(words, attributes())) break;
    }
    invalidateGraphOptionsLayout(*this);
    markGraphOptionsModified(*this);
}

// ---------------------------------------------------------------------------
// DATES

void Graph::datesCommand(const vstring& text, const vstring* options) {
    if (errorPending()) return;
    if (isMultiple()) {
        for (Graph* member : membersOf(*this)) {
            member->datesCommand(text, options);
            if (errorPending()) break;
        }
        invalidateGraphOptionsLayout(*this);
        markGraphOptionsModified(*this);
        return;
    }
    static const char* const formats[] = {"AUTO",    "YYYY",  "YY",         "YYYY:Q",   "YY:Q",
                                          "YYYY:MM", "YY:MM", "MM:DD:YYYY", "MM:DD:YY", nullptr};
    static const char* const intervals[] = {"AUTO",    "A",   "ENDS",  "E",    "ALL",
                                            "EVERY",   "OBS", "O",     "YEAR", "Y",
                                            "QUARTER", "Q",   "MONTH", "M",    nullptr};
    static const int intervalCodes[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
    GrAttributes& a = attributes();
    OptionWord word;
    int position = 0;
    while (nextOptionWord(text, position, word, 4)) {
        if (word.is("MINOR")) {
            a.obsAxisSwitches[0] = flag(!word.sign);
        } else if (word.is("SPAN")) {
            a.obsAxisSwitches[1] = flag(!word.sign);
        } else if (word.is("FORMAT")) {
            const int f = findWord(word.args[0], formats);
            if (f < 0 || word.args[1].length() > 1) {
                raiseErrorArgs(err::IllegalDateScaleOption, word.offending(f < 0 ? 0 : 1),
                               vstring());
                break;
            }
            // AUTO is 0; the others are their label style + 1, from 3 on.
            a.obsAxisSettings[0] = f == 0 ? 0 : f + 2;
            if (word.args[1].length() == 1)
                a.obsAxisSettings[1] = static_cast<unsigned char>(word.args[1][0]);
        } else if (word.is("INTERVAL")) {
            const int k = findWord(word.args[0], intervals);
            double step = 1;
            if (!numberArg(word.args[1], step)) step = 1;
            if (k < 0 || step < 1) {
                raiseErrorArgs(err::IllegalDateScaleOption, word.offending(k < 0 ? 0 : 1),
                               vstring());
                break;
            }
            a.obsAxisSettings[2] = intervalCodes[k];
            const double whole = std::trunc(std::min(step, 1e9));
            setCutText(a.obsAxisTexts[1],
                       vstring(std::to_string(static_cast<long long>(whole)).c_str()), 15);
            if (!word.args[2].empty()) setCutText(a.obsAxisTexts[0], word.args[2], 15);
        } else {
            raiseErrorArgs(err::IllegalDateScaleOption, word.written, vstring());
            break;
        }
    }
    invalidateGraphOptionsLayout(*this);
    markGraphOptionsModified(*this);
}

// ---------------------------------------------------------------------------
// LEGEND

void Graph::legendCommand(const vstring& text, const vstring* options) {
    if (errorPending()) return;
    if (isMultiple()) {
        for (Graph* member : membersOf(*this)) {
            member->legendCommand(text, options);
            if (errorPending()) break;
        }
        invalidateGraphOptionsLayout(*this);
        markGraphOptionsModified(*this);
        return;
    }
    GrAttributes& a = attributes();
    if (anyOption(options)) {
        if (hasOptionWord("O", options) || hasOptionWord("OFF", options)) {
            a.legendShown = 0;
        } else {
            a.legendShown = 1;
            a.legendPosition = 5;
            double x = 0;
            if (numberArg(options[0], x) && x != 0) {
                setCutText(a.legendPlacement[0], options[0], 7);
                setCutText(a.legendPlacement[1], options[1], 7);
            }
            static const char* const places[] = {"L", "R", "BL", "BR", "B", "BC"};
            static const int placeCodes[] = {3, 4, 1, 2, 0, 0};
            for (int i = 0; i < 6; ++i)
                if (hasOptionWord(places[i], options)) {
                    a.legendPosition = placeCodes[i];
                    break;
                }
            a.legendInBox = flag(hasOptionWord("X", options));
            if (hasOptionWord("S", options)) setFieldText(a.legendColumns, "1");
        }
    }
    static const char* const positions[] = {"LEFT",      "L",  "RIGHT",    "R",  "BOTLEFT", "BL",
                                            "BOTCENTER", "BC", "BOTRIGHT", "BR", nullptr};
    static const int positionCodes[] = {3, 3, 4, 4, 1, 1, 0, 0, 2, 2};
    OptionWord word;
    int position = 0;
    while (nextOptionWord(text, position, word, 2)) {
        double x = 0, y = 0;
        if (word.is("DISPLAY")) {
            a.legendShown = flag(word.sign);
        } else if (word.is("COLUMNS") || word.is("COL")) {
            // "1" to "5"; any other character is automatic at the next layout.
            a.legendColumns[0] = word.args[0].empty() ? '\0' : word.args[0][0];
            a.legendColumns[1] = '\0';
        } else if (word.is("POSITION") || word.is("POS")) {
            const int p = findWord(word.args[0], positions);
            if (p >= 0) {
                a.legendPosition = positionCodes[p];
            } else if (numberArg(word.args[0], x) && numberArg(word.args[1], y)) {
                a.legendPosition = 5;
                setCutText(a.legendPlacement[0], word.args[0], 7);
                setCutText(a.legendPlacement[1], word.args[1], 7);
            } else {
                const int bad = numberArg(word.args[0], x) ? 1 : 0;
                raiseErrorArgs(err::IllegalLegendOption, word.offending(bad), vstring());
                break;
            }
        } else if (word.is("INBOX")) {
            a.legendInBox = flag(word.sign);
        } else if (word.is("FONT")) {
            if (!numberArg(word.args[0], x)) {
                raiseErrorArgs(err::IllegalLegendOption, word.offending(0), vstring());
                break;
            }
            setFontPoints(a.legendFont, x);
        } else {
            raiseErrorArgs(err::IllegalLegendOption, word.written, vstring());
            break;
        }
    }
    invalidateGraphOptionsLayout(*this);
    markGraphOptionsModified(*this);
}

// ---------------------------------------------------------------------------
// ELEM

int GrSeriesAttr::setColorOption(std::uint32_t& colour, const vstring* arguments) {
    const vstring& first = arguments[0];
    if (compareText(first.text(), "BLUE") == 0) {
        colour = colourOf(0, 0, 255);
        return 1;
    }
    if (compareText(first.text(), "RED") == 0) {
        colour = colourOf(255, 0, 0);
        return 1;
    }
    if (compareText(first.text(), "GREEN") == 0) {
        colour = colourOf(0, 128, 0);
        return 1;
    }
    int rgb[3] = {};
    for (int i = 0; i < 3; ++i) {
        double v = 0;
        if (!numberArg(arguments[i], v) || v < 0 || v > 255) {
            raiseErrorArgs(err::IllegalGraphColor, arguments[i], vstring());
            return 0;
        }
        rgb[i] = static_cast<int>(v);
    }
    colour = colourOf(rgb[0], rgb[1], rgb[2]);
    return 1;
}

int GrSeriesAttr::setPatternOption(const vstring& argument) {
    static const char* const patterns[] = {"SOLID", "DASH1", "DASH2", "DASH3", "DASH4", "DASH5",
                                           "DASH6", "DASH7", "DASH8", "DASH9", nullptr};
    int p = findWord(argument, patterns);
    if (p < 0 && isIntegerText(argument.text())) {
        const int n = argument.toInt();
        if (n >= 1 && n <= 11) p = n - 1;
    }
    if (p < 0 && compareText(argument.text(), "NONE") == 0) p = 10;
    if (p < 0) {
        raiseErrorArgs(err::IllegalGraphLinePattern, argument, vstring());
        return 0;
    }
    if (p == 10) {
        // No line: the symbol is shown instead.
        lineByte |= 0x80;
        symbolByte &= 0x7F;
    } else {
        lineByte = static_cast<std::uint8_t>(p);
    }
    return 1;
}

int GrSeriesAttr::setSymbolOption(const vstring& argument) {
    static const char* const symbols[] = {"CIRCLE",      "FILLEDCIRCLE", "TRANSCIRCLE",   "STAR",
                                          "DIAGCROSS",   "CROSS",        "FILLEDSQUARE",  "SQUARE",
                                          "FILLEDTRIUP", "TRIUP",        "FILLEDTRIDOWN", "TRIDOWN",
                                          nullptr};
    int s = findWord(argument, symbols);
    if (s < 0 && isIntegerText(argument.text())) {
        const int n = argument.toInt();
        if (n >= 1 && n <= 13) s = n - 1;
    }
    if (s < 0 && compareText(argument.text(), "NONE") == 0) s = 12;
    if (s < 0) {
        raiseErrorArgs(err::IllegalGraphSymbol, argument, vstring());
        return 0;
    }
    if (s == 12) {
        // No symbol: the line is shown instead.
        symbolByte |= 0x80;
        lineByte &= 0x7F;
    } else {
        symbolByte = static_cast<std::uint8_t>(s);
    }
    return 1;
}

void GrSeriesAttr::setLegendFromCommand(const vstring& fallback) {
    if (errorPending()) return;
    // The typed line keeps the letter case of the legend text.
    const vstring* typed =
        commandServices().typedCommandLine ? commandServices().typedCommandLine() : nullptr;
    const vstring& line = typed != nullptr && !typed->empty() ? *typed : fallback;
    int position = 0, previous = 0;
    vstring args[MaxOptions];
    while (!errorPending()) {
        vstring word(scanCommandToken(line, position, previous));
        if (word.empty() || errorPending()) return;
        splitOptions(word, args, MaxOptions);
        if (errorPending()) return;
        const vstring upper(upperTrimmed(word));
        if (compareText(upper.text(), "LEGEND") == 0 || compareText(upper.text(), "LEG") == 0) {
            vstring legend(args[0]);
            legend.unquote();
            legendText.assign(legend);
            return;
        }
    }
}

void Graph::elemCommand(const vstring& text, const vstring& seriesNumber) {
    if (errorPending()) return;
    if (isMultiple()) {
        for (Graph* member : membersOf(*this)) {
            member->elemCommand(text, seriesNumber);
            if (errorPending()) break;
        }
        invalidateGraphOptionsLayout(*this);
        markGraphOptionsModified(*this);
        return;
    }
    int n = seriesNumber.empty() ? 0 : seriesNumber.toInt() - 1;
    if (n < 0) n = 0;
    // A series the graph does not have: nothing to change, and no error.
    if (n >= seriesCount) return;
    GrSeriesAttr* a = attributes().seriesAttr(n, 1);
    if (a == nullptr) return;
    static const char* const tableWords[] = {
        "LINECOLOR", "LCOLOR",    "LINEWIDTH", "LWIDTH",   "LINEPATTERN", "LPAT",      "SYMBOL",
        "SYM",       "FILLCOLOR", "FCOLOR",    "FILLGRAY", "GRAY",        "FILLHATCH", "HATCH",
        "SCALE",     "AXIS",      "PRESET",    "DEFAULT",  nullptr};
    static const char* const hatches[] = {"NONE",     "DIAGCROSS", "HORIZONTAL", "FDIAGONAL",
                                          "VERTICAL", "CROSS",     "BDIAGONAL",  nullptr};
    static const char* const axes[] = {"LEFT", "RIGHT", "BOTTOM", "TOP",  "L",
                                       "R",    "B",     "T",      nullptr};
    OptionWord word;
    int position = 0;
    while (nextOptionWord(text, position, word, 3, true)) {
        const int w = findWord(word.keyword, tableWords);
        if (w < 0) {
            a->setLegendFromCommand(text);
            continue;
        }
        const vstring& first = word.args[0];
        if (first.empty()) {
            raiseErrorArgs(err::BadGraphElementParameter, word.written, vstring());
            break;
        }
        double v = 0;
        int k = 0;
        switch (w / 2) {
        case 0: // LINECOLOR
            a->setColorOption(a->lineColour, word.args);
            break;
        case 1: // LINEWIDTH
            if (numberArg(first, v) && v > 0)
                a->widthIndex = static_cast<std::uint8_t>(lineWidthIndex(v));
            break;
        case 2: // LINEPATTERN
            a->setPatternOption(first);
            break;
        case 3: // SYMBOL
            a->setSymbolOption(first);
            break;
        case 4: // FILLCOLOR
            a->setColorOption(a->fillColour, word.args);
            break;
        case 5: // FILLGRAY
            if (numberArg(first, v) && v >= 1 && v <= 16 && v == std::trunc(v))
                a->grayShade = static_cast<std::int8_t>(v - 1);
            break;
        case 6: // FILLHATCH
            k = findWord(first, hatches);
            if (k < 0)
                raiseErrorArgs(err::IllegalGraphHatch, first, vstring());
            else
                a->hatch = static_cast<std::int8_t>(k);
            break;
        case 7: // SCALE, AXIS
            k = findWord(first, axes);
            if (k < 0)
                raiseErrorArgs(err::IllegalGraphAxis, first, vstring());
            else
                a->requestedAxis = static_cast<std::uint8_t>(k % 4);
            break;
        default: // PRESET (16), DEFAULT (17)
            if (!numberArg(first, v) || v <= 0 || v > 1e9) break;
            k = static_cast<int>(v) % 10;
            if (w == 16) {
                setSeriesStyle(n, k);
            } else if (const GrSeriesAttr* d = globalGraphDefaults().seriesAttr(k, 0)) {
                d->copyTo(0, a);
            }
            break;
        }
        if (errorPending()) break;
    }
    invalidateGraphOptionsLayout(*this);
    markGraphOptionsModified(*this);
}

// ---------------------------------------------------------------------------
// TYPE

void Graph::typeCommand(const vstring& word, const vstring& option) {
    if (errorPending()) return;
    static const char* const words[] = {"LINE",   "BAR",    "SPIKE", "XY",  "SCAT", "XYLINE",
                                        "XYPAIR", "ERRBAR", "HILO",  "PIE", nullptr};
    static const int codes[] = {
        GraphTypeLine,   GraphTypeBar,     GraphTypeSpike,    GraphTypeAnyXY,   GraphTypeScatter,
        GraphTypeXYLine, GraphTypeXYPairs, GraphTypeErrorBar, GraphTypeHighLow, GraphTypePie};
    const int w = findWord(word, words);
    if (w < 0) {
        raiseErrorArgs(err::IllegalGraphType, word, vstring());
        return;
    }
    if (isMultiple()) {
        for (Graph* member : membersOf(*this)) {
            member->typeCommand(word, option);
            if (errorPending()) break;
        }
        invalidateGraphOptionsLayout(*this);
        markGraphOptionsModified(*this);
        return;
    }
    int code = codes[w];
    vstring letter(option);
    letter.unquote();
    const char c = letter.empty()
                       ? '\0'
                       : static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
    if (c == 'B' && (code & 1) != 0) code += 1;
    if (c == 'L' && (code == GraphTypeSpike || code == GraphTypeBar)) code += 0x1000;
    if (c == 'S' && (code == GraphTypeLine || code == GraphTypeBar || code == GraphTypeSpike ||
                     (code & 1) != 0))
        code |= GraphStackedBit;
    attributes().stacked = 0;
    attributes().setGraphType(code);
    invalidateGraphOptionsLayout(*this);
}

// ---------------------------------------------------------------------------
// Setters for the views of other subsystems

void Graph::setScaleType(int axis, int kind, int inverted) {
    AxisScale& s = axisScale(axis, 0);
    s.scaleKind = kind;
    s.inverted = static_cast<std::uint8_t>(inverted);
}

void Graph::setTickMode(int axis, int mode) {
    axisScale(axis, 0).tickMode = mode;
}

void Graph::setAxisLabels(int axis, bool show) {
    axisScale(axis, 0).labelsHidden = flag(!show);
}

void Graph::setZeroLine(int axis, bool on) {
    axisScale(axis, 0).zeroLine = flag(on);
}

void Graph::setScaleRange(int axis, int mode, double lo, double hi) {
    AxisScale& s = axisScale(axis, 0);
    s.rangeMode = mode;
    const bool ordered = !isNA(lo) && !isNA(hi) && hi > lo;
    if (mode == RangeTexts && ordered) {
        // Nine significant digits, without padding: the general form in a
        // field of nine would round a large limit to three digits.
        setCutText(s.lowerText, formatValue(lo, "%.9g"), 15);
        setCutText(s.upperText, formatValue(hi, "%.9g"), 15);
    }
    if (mode == RangeNumbers && ordered) {
        s.lowerLimit = lo;
        s.upperLimit = hi;
    } else {
        s.clearLimits();
    }
}

// ---------------------------------------------------------------------------
// The graph's procedures

namespace {

// The graph class's words; the first matching row wins (the second SCALE
// row is never reached, and both codes run the same parser).
const KeywordEntry graphProcTable[] = {
    {"GRAPH", 0, 0},        {"TEMPLATE", 101, 101},  {"METAFILE", 102, 102},
    {"OPTION", 103, 103},   {"SETOPTION", 103, 103}, {"OPTIONS", 103, 103},
    {"SCALE", 104, 104},    {"ADDTEXT", 105, 105},   {"TEXT", 105, 105},
    {"NAME", 106, 106},     {"NAMES", 106, 106},     {"LEGEND", 107, 107},
    {"SHADE", 108, 108},    {"DRAW", 108, 108},      {"SETELEM", 109, 109},
    {"ELEM", 109, 109},     {"ELEMENT", 109, 109},   {"ALIGN", 110, 110},
    {"TYPE", 111, 111},     {"SCALE", 112, 112},     {"SCALES", 112, 112},
    {"DATES", 113, 113},    {"DATE", 113, 113},      {"PLOT", 130, 130},
    {"LINE", 130, 130},     {"BAR", 131, 131},       {"SCAT", 132, 132},
    {"XY", 133, 133},       {"XYLINE", 133, 133},    {"SPIKE", 134, 134},
    {"ERRBAR", 138, 138},   {"PIE", 139, 139},       {"HILO", 148, 148},
    {"XYPAIR", 150, 150},   {"XYPAIRS", 150, 150},   {"SCATPAIRS", 149, 149},
    {"SCATPAIR", 149, 149}, {nullptr, -1, -1}};

const vstring& optionAt(const vstring* options, int i) {
    static const vstring none;
    return options != nullptr ? options[i] : none;
}

// Whether a procedure takes the option in slot i: OPTION its letters (one
// letter, plain or after "+" or "-", or the word A); LEGEND its placement
// words and the two numbers of a position; SCALE, ELEM and TYPE the one
// option in slot 0 (axis, series number, variant); DATES none.
bool takesOption(int code, const vstring& option, int i, const vstring* options) {
    switch (code) {
    case GraphProcOption: {
        if (std::strcmp(option.text(), "A") == 0) return true;
        const char* letter = option.text();
        if (*letter == '+' || *letter == '-') ++letter;
        return letter[0] != '\0' && letter[1] == '\0' && std::strchr("DX0LNHVBIZK", letter[0]);
    }
    case GraphProcLegend: {
        static const char* const words[] = {"O", "OFF", "L", "R", "BL",   "BR",
                                            "B", "BC",  "X", "S", nullptr};
        if (findWord(option, words) >= 0) return true;
        double x = 0;
        return (i == 0 && numberArg(option, x)) || (i == 1 && numberArg(options[0], x) && x != 0);
    }
    case GraphProcScale:
    case GraphProcScales:
    case GraphProcElem:
    case GraphProcType:
        return i == 0;
    default:
        return false;
    }
}

// Error 831 with the first option the procedure does not take.
bool refuseProcedureOptions(int code, const vstring* options) {
    for (int i = 0; options != nullptr && i < MaxOptions; ++i) {
        if (options[i].empty() || takesOption(code, options[i], i, options)) continue;
        raiseErrorArgs(err::InvalidGraphOption, options[i], vstring());
        return true;
    }
    return false;
}

} // namespace

const NobAttr& Graph::viewProcTable() const {
    static const NobAttr attributes(graphProcTable, nullptr, 810, nullptr, nullptr, ".dbg");
    return attributes;
}

nobject* Graph::makeView(int n, int report) {
    return selfOrLabelView(*this, n, report);
}

int Graph::runProc(int& code, const vstring* options, const vstring& arguments) {
    if (errorPending()) return 0;
    switch (code) {
    case GraphProcOption:
    case GraphProcScale:
    case GraphProcScales:
    case GraphProcLegend:
    case GraphProcElem:
    case GraphProcType:
    case GraphProcDates:
        if (refuseProcedureOptions(code, options)) return 0;
        break;
    default:
        break;
    }
    switch (code) {
    case GraphProcOption:
        optionCommand(arguments, options);
        break;
    case GraphProcScale:
    case GraphProcScales:
        scaleCommand(arguments, optionAt(options, 0));
        break;
    case GraphProcLegend:
        legendCommand(arguments, options);
        break;
    case GraphProcElem:
        elemCommand(arguments, optionAt(options, 0));
        break;
    case GraphProcType: {
        const vstring typeWord(trimString(arguments));
        typeCommand(typeWord, optionAt(options, 0));
        break;
    }
    case GraphProcDates:
        datesCommand(arguments, options);
        break;
    case GraphProcTemplate:
        applyTemplate(arguments, std::strcmp(optionAt(options, 0).text(), "T") == 0, true);
        break;
    case GraphProcMetafile:
        metafileCommand(arguments, options);
        break;
    case GraphProcAddText:
        addTextCommand(arguments, options);
        break;
    case GraphProcName:
        nameSeriesCommand(arguments, options);
        break;
    case GraphProcShade:
        shadeCommand(arguments, options);
        break;
    case GraphProcAlign:
        alignCommand(options);
        break;
    default:
        if ((code >= 130 && code <= 139) || (code >= 148 && code <= 150)) {
            changeType(code - 100, options);
            break;
        }
        return nobject::runProc(code, options, arguments);
    }
    return errorPending() ? 0 : 1;
}
