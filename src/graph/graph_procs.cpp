// graph_procs.cpp - the graph procedures TEMPLATE, the type words, ADDTEXT,
// NAME, SHADE and DRAW, ALIGN and METAFILE.
//
// Each procedure returns at once while an error is pending. Unknown letters,
// an unknown template, missing spacings and series numbers out of range
// change nothing and raise nothing. A page (multiple graph) runs the type
// words and SHADE on every member; its members are collected before any of
// them is changed, because the member iteration shares one position.
#include "graph/draw_object.h"
#include "graph/graph_element_dialogs.h"
#include "graph/graph_object.h"
#include "graph/graph_options.h"
#include "graph/graph_text.h"
#include "graph/line_widths.h"

#include "core/engine_services.h"
#include "core/file_names.h"
#include "core/number_text.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/text_utils.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The members of a page, or the graph itself.
std::vector<Graph*> targetsOf(Graph& graph) {
    std::vector<Graph*> list;
    if (!graph.isMultiple()) {
        list.push_back(&graph);
        return list;
    }
    for (Graph* m = graph.firstMember(); m != nullptr; m = graph.nextMember())
        if (m != &graph) list.push_back(m);
    return list;
}

const vstring& option(const vstring* options, int i) {
    static const vstring none;
    return options != nullptr && i >= 0 && i < MaxOptions ? options[i] : none;
}

bool hasWord(const char* word, const vstring* options) {
    return options != nullptr && hasOptionWord(word, options);
}

char firstLetter(const vstring& text) {
    return text.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

// The argument text as typed: the last characters of the typed command line,
// as many as the argument text has (the dispatcher upper-cases its copy),
// trimmed of blanks (the control characters and the space).
std::string typedArgument(const vstring& arguments) {
    const vstring* typed =
        commandServices().typedCommandLine ? commandServices().typedCommandLine() : nullptr;
    std::string text(arguments.text(), static_cast<std::size_t>(arguments.length()));
    if (typed != nullptr && typed->length() >= arguments.length()) {
        const std::size_t n = static_cast<std::size_t>(arguments.length());
        const std::size_t all = static_cast<std::size_t>(typed->length());
        text.assign(typed->text() + (all - n), n);
    }
    return trimmedText(text);
}

// A number of inches in an option (thousands separators allowed); false
// when the option is empty or no number.
bool inchesOption(const vstring& text, double& value) {
    if (text.empty()) return false;
    std::string digits;
    for (int i = 0; i < text.length(); ++i)
        if (text[i] != ',') digits += text[i];
    if (digits.empty() || !isNumberText(digits.c_str())) return false;
    value = parseNumberWithCommas(text.text());
    return std::isfinite(value) && !isNA(value);
}

// The numbers in the parentheses of "WORD(a, b, c)"; missing or non-number
// components are 0.
void parenthesisNumbers(const vstring& text, double* values, int count) {
    for (int i = 0; i < count; ++i)
        values[i] = 0;
    const char* open = std::strchr(text.text(), '(');
    if (open == nullptr) return;
    std::string inside(open + 1);
    const std::size_t close = inside.find(')');
    if (close != std::string::npos) inside.resize(close);
    std::size_t start = 0;
    for (int i = 0; i < count && start <= inside.size(); ++i) {
        std::size_t comma = inside.find(',', start);
        if (comma == std::string::npos) comma = inside.size();
        std::string part = inside.substr(start, comma - start);
        part.erase(0, part.find_first_not_of(' '));
        while (!part.empty() && part.back() == ' ')
            part.pop_back();
        if (!part.empty() && isNumberText(part.c_str())) values[i] = std::atof(part.c_str());
        start = comma + 1;
    }
}

bool startsWithWord(const vstring& text, const char* word) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(text.length()) < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(text[static_cast<int>(i)])) != word[i])
            return false;
    const char next = text.length() > static_cast<int>(n) ? text[static_cast<int>(n)] : '\0';
    return next == '(' || next == ' ' || next == '\0';
}

// A value-axis position: the expression's value as a text; false with the
// error pending (or no result).
bool evaluatePosition(vstring& text) {
    if (text.empty()) return true;
    const auto eval = expressionServices().evalScalar;
    double value = 0;
    if (eval != nullptr) {
        value = eval(text.text());
    } else if (isNumberText(text.text())) {
        value = text.toDouble();
    } else {
        raiseErrorArgs(err::InvalidGraphOption, text, vstring());
        return false;
    }
    if (errorPending() || isNA(value)) return false;
    text.assign(printDouble("%.15g", value).c_str());
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Type words

void GrAttributes::setTypeFromCommand(int code, const vstring* options) {
    const bool s = hasWord("S", options);
    const bool l = hasWord("L", options);
    const bool b = hasWord("B", options);
    int type = 0;
    switch (code) {
    case 30:
        type = s ? GraphTypeLine | GraphStackedBit : GraphTypeLine;
        break;
    case 31:
        type = GraphTypeBar;
        if (s) type |= GraphStackedBit;
        if (l) type = GraphTypeBarLines | (s ? GraphStackedBit : 0);
        break;
    case 32:
        type = b ? GraphTypeScatterPairs : GraphTypeScatter;
        break;
    case 33:
        type = b ? GraphTypeXYPairs : GraphTypeXYLine;
        break;
    case 34:
        type = l ? GraphTypeSpikeLines : (s ? GraphTypeSpike | GraphStackedBit : GraphTypeSpike);
        break;
    case 38:
        type = GraphTypeErrorBar;
        break;
    case 39:
        type = GraphTypePie;
        break;
    case 48:
        type = GraphTypeHighLow;
        break;
    case 49:
        type = GraphTypeScatterPairs;
        break;
    case 50:
        type = GraphTypeXYPairs;
        break;
    default:
        return;
    }
    setGraphType(type);
}

void Graph::changeType(int code, const vstring* options) {
    if (errorPending() || options == nullptr) return;
    const auto apply = [&](Graph& g) {
        g.attributes().setTypeFromCommand(code, options);
        g.applyTemplateOption(options);
        if (errorPending()) return;
        if (hasWord("D", options)) {
            g.setAxisAssignment('D');
        } else if (hasWord("X", options)) {
            g.setAxisAssignment('X');
        } else if (hasWord("N", options)) {
            g.setAxisAssignment('A');
            g.setScaleType(AxisLeft, 3, 0);
        } else if (hasWord("S", options)) {
            g.setAxisAssignment('A');
            g.setAttributeOption(GraphOptionStacked, 1);
        } else if (hasWord("A", options)) {
            g.setAxisAssignment('A');
        }
        g.measured = false;
        g.invalidateLayout();
        markGraphOptionsModified(g);
    };
    if (isMultiple())
        for (Graph* member : targetsOf(*this)) {
            apply(*member);
            if (errorPending()) return;
        }
    apply(*this);
}

// ---------------------------------------------------------------------------
// TEMPLATE

void Graph::applyTemplateOption(const vstring* options) {
    if (errorPending() || options == nullptr) return;
    for (int i = 0; i < 10; ++i) {
        const vstring& o = options[i];
        const char c = firstLetter(o);
        if (c != 'T' && c != 'O') continue;
        const char* eq = std::strchr(o.text(), '=');
        if (eq == nullptr) continue;
        vstring name(eq + 1);
        name.unquote();
        if (name.empty()) continue;
        applyTemplate(name, c == 'T', true);
        return;
    }
}

void Graph::applyTemplate(const vstring& typedName, bool copyTexts, bool refresh) {
    if (errorPending()) return;
    vstring name(typedName);
    name.unquote();
    // Without a name only a call from a window's menu asks for one.
    if (name.empty()) {
        if (!isInteractiveMenuCall()) return;
        if (!askTemplate(name, copyTexts)) return;
    }
    std::string upper(name.text(), static_cast<std::size_t>(name.length()));
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    workfile* wf = currentWorkfile();
    if (wf == nullptr) return;
    Graph* source = dynamic_cast<Graph*>(wf->findObject(upper.c_str(), 0, false));
    if (errorPending()) clearError();
    if (source == nullptr || source == this) return;
    if (isMultiple()) {
        for (Graph* member : targetsOf(*this))
            member->applyTemplate(name, copyTexts, false);
        markGraphOptionsModified(*this);
        invalidateLayout();
        return;
    }
    if (source->isMultiple()) {
        Graph* first = nullptr;
        for (Graph* m = source->firstMember(); m != nullptr; m = source->nextMember())
            if (m != source) {
                first = m;
                break;
            }
        if (first == nullptr) return;
        source = first;
    }
    invalidateLayout();
    if (source->ownFont() != nullptr) setOwnFont(*source->ownFont());
    attributes().copyGroups(source->attributes(), 127);
    if (copyTexts) {
        const int start =
            source->attributes().specialKind != attributes().specialKind ? StandardSlotCount : 0;
        std::vector<std::unique_ptr<GraphObject>> kept;
        GrObArray& mine = children();
        for (int i = start; i < mine.count(); ++i) {
            GraphObject* item = mine.at(i);
            if (item != nullptr && (item->displayFlags & 4) != 0) kept.push_back(mine.release(item));
        }
        mine.setCount(std::min(start, mine.count()));
        while (mine.count() < start)
            mine.append(nullptr);
        const GrObArray& theirs = source->children();
        for (int i = start; i < theirs.count(); ++i) {
            GraphObject* item = theirs.at(i);
            if (item == nullptr) {
                mine.append(nullptr);
                continue;
            }
            if ((item->displayFlags & 4) != 0) continue;
            std::unique_ptr<GraphObject> copy = item->clone(this);
            if (errorPending()) {
                clearError();
                continue;
            }
            if (copy) mine.append(std::move(copy));
        }
        for (auto& k : kept)
            mine.append(std::move(k));
    }
    measured = false;
    markGraphOptionsModified(*this);
    (void)refresh;
}

// ---------------------------------------------------------------------------
// ADDTEXT

void Graph::addTextCommand(const vstring& arguments, const vstring* options) {
    if (errorPending() || arguments.empty()) return;
    vstring typed(typedArgument(arguments).c_str());
    typed.unquote();
    if (typed.empty()) return;
    invalidateLayout();
    auto t = std::make_unique<GrTextObject>(this, false);
    t->text = typed;
    double v = 0;
    if (inchesOption(option(options, 0), v) && v != 0)
        t->x = static_cast<std::int32_t>(std::trunc(v * LayoutUnitsPerInch));
    if (inchesOption(option(options, 1), v) && v != 0)
        t->y = static_cast<std::int32_t>(std::trunc(v * LayoutUnitsPerInch));
    if (hasWord("T", options)) {
        t->above = 1;
        t->freeLayout = 0;
    } else if (hasWord("L", options)) {
        t->alongLeft = 1;
        t->freeLayout = 0;
    } else if (hasWord("R", options)) {
        t->alongRight = 1;
        t->freeLayout = 0;
    } else if (hasWord("B", options)) {
        t->below = 1;
        t->freeLayout = 0;
    }
    if (hasWord("X", options)) t->boxed = 1;
    if (options != nullptr) {
        const vstring& size = getOptionValue('F', options);
        double points = 0;
        if (inchesOption(size, points) && t->ownFont() != nullptr)
            setFontPoints(*t->ownFont(), points);
    }
    children().append(std::move(t));
    measured = false;
    markGraphOptionsModified(*this);
}

// ---------------------------------------------------------------------------
// NAME

void Graph::nameSeriesCommand(const vstring& arguments, const vstring* options) {
    if (errorPending() || isMultiple()) return;
    const vstring name(typedArgument(arguments).c_str());
    double number = 0;
    if (!inchesOption(option(options, 0), number)) return;
    const double n = std::trunc(number);
    if (n < 1 || n > seriesCount + 1 || series(static_cast<int>(n) - 1) == nullptr) return;
    GrSeriesAttr* s = attributes().seriesAttr(static_cast<int>(n) - 1, 1);
    if (s == nullptr) return;
    invalidateLayout();
    s->legendText.assign(name);
    for (int slot : {BottomTitleSlot, LeftTitleSlot})
        if (GraphObject* title = children().at(slot)) title->detach();
    measured = false;
    markGraphOptionsModified(*this);
}

// ---------------------------------------------------------------------------
// SHADE and DRAW

void Graph::shadeCommand(const vstring& arguments, const vstring* options) {
    if (errorPending() || options == nullptr || options[0].empty()) return;
    int axis = -1;
    switch (firstLetter(options[1])) {
    case 'L':
        axis = AxisLeft;
        break;
    case 'R':
        axis = AxisRight;
        break;
    case 'B':
        axis = AxisBottom;
        break;
    default:
        return;
    }
    int isLine = 0, dashed = 0;
    switch (firstLetter(options[0])) {
    case 'D':
        isLine = 1;
        dashed = 1;
        break;
    case 'L':
        isLine = 1;
        break;
    case 'S':
        break;
    default:
        return;
    }
    std::int32_t colour = -1;
    double widthPoints = -1;
    for (int i = 2; i < 5; ++i) {
        const vstring& o = options[i];
        if (startsWithWord(o, "RGB")) {
            double c[3];
            parenthesisNumbers(o, c, 3);
            int rgb[3];
            for (int k = 0; k < 3; ++k)
                rgb[k] = std::clamp(static_cast<int>(std::trunc(c[k])), 0, 255);
            colour = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
        } else if (startsWithWord(o, "WIDTH") || startsWithWord(o, "LINEWIDTH")) {
            double w[1];
            parenthesisNumbers(o, w, 1);
            widthPoints = w[0];
        }
    }
    // The start and the optional end, separated by blanks.
    std::string text(arguments.text(), static_cast<std::size_t>(arguments.length()));
    std::vector<std::string> words;
    std::size_t p = 0;
    while (p < text.size()) {
        while (p < text.size() && text[p] == ' ')
            ++p;
        std::size_t e = p;
        while (e < text.size() && text[e] != ' ')
            ++e;
        if (e > p) words.push_back(text.substr(p, e - p));
        p = e;
    }
    if (words.empty()) return;
    const std::string startText = words[0];
    const std::string endText = isLine || words.size() < 2 ? startText : words[1];
    for (Graph* member : targetsOf(*this)) {
        vstring from(startText.c_str()), to(endText.c_str());
        const bool valueAxis = axis != AxisBottom || member->isXY();
        if (valueAxis && !(evaluatePosition(from) && evaluatePosition(to))) return;
        auto d = std::make_unique<DrawObj>(member);
        d->axis = axis;
        d->isLine = isLine;
        d->dashed = dashed;
        if (widthPoints >= 0) d->widthIndex = lineWidthIndex(widthPoints);
        if (colour >= 0) {
            if (isLine)
                d->lineColour = static_cast<std::uint32_t>(colour);
            else
                d->shadeColour = static_cast<std::uint32_t>(colour);
        }
        d->setPosition(from, to, 0);
        member->invalidateLayout();
        if (errorPending()) {
            clearError();
        } else {
            member->children().append(std::move(d));
        }
        member->measured = false;
        markGraphOptionsModified(*member);
    }
    measured = false;
    markGraphOptionsModified(*this);
}

// ---------------------------------------------------------------------------
// ALIGN

void Graph::alignCommand(const vstring* options) {
    if (errorPending()) return;
    double n = 0, h = 0, v = 0;
    if (!inchesOption(option(options, 1), h) || !inchesOption(option(options, 2), v)) return;
    if (!inchesOption(option(options, 0), n)) n = 0;
    invalidateLayout();
    alignMembers(static_cast<int>(std::trunc(n)), static_cast<int>(std::trunc(h * 100)),
                 static_cast<int>(std::trunc(v * 100)));
    measured = false;
    markGraphOptionsModified(*this);
}

// ---------------------------------------------------------------------------
// METAFILE

void Graph::metafileCommand(const vstring& arguments, const vstring* options) {
    if (errorPending()) return;
    // The file name as typed: the first word (or the quoted text).
    const std::string text = typedArgument(arguments);
    std::string file;
    if (!text.empty() && text[0] == '"') {
        const std::size_t close = text.find('"', 1);
        file = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else {
        file = text.substr(0, text.find_first_of(" \t"));
    }
    if (file.empty()) {
        raiseError(err::NoFileName);
        return;
    }
    const bool colour = hasWord("C", options);
    const char* kind = hasWord("SVG", options)   ? "svg"
                       : hasWord("PDF", options) ? "pdf"
                       : hasWord("O", options)   ? "wmf"
                                                 : "emf";
    // The typed extension gives way to the format's own (in lower case).
    const std::size_t slash = file.find_last_of("/\\");
    const std::size_t dot = file.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot > 0)
        file.resize(dot);
    vstring name(file.c_str());
    makeFullFileName(name, (std::string(".") + kind).c_str());
    if (errorPending()) return;
    const int c = colour ? 1 : 0;
    if (kind[0] == 'e')
        writeEnhancedMetafile(&name, c);
    else if (kind[0] == 'w')
        writePlaceableMetafile(&name, c);
    else
        writeVectorPicture(name, kind, c);
}
