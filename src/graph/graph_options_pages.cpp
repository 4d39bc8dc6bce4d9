// graph_options_pages.cpp - the pages of the "Graph Options" sheet.
//
// Each page sets its controls from the attributes (loadControls) and turns
// each user action into a change of the attributes, marking itself edited.
// The edit fields that the platform would read by transfer (the custom
// frame size, the legend columns and position, the axis limits and date
// interval texts) reach the attributes at Apply and OK.
#include "graph/graph_options_pages.h"

#include "core/dates.h"
#include "core/sample.h"
#include "graph/graph_attributes.h"
#include "graph/graph_object.h"
#include "graph/graph_pickers.h"
#include "graph/line_widths.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

using Kind = ui::SheetControlKind;
using Picker = ui::SheetPickerKind;

ui::SheetControlSpec ctl(Kind kind, int id, const char* text, bool sameRow = false,
                         Picker picker = Picker::None) {
    return ui::SheetControlSpec{kind, id, text, sameRow, picker};
}

constexpr const char* ApplyText = "Apply page to all graphs   ( local options used if unchecked )";
constexpr const char* ApplyBarText = "Apply page to all graphs - No change if not checked";

void addGroupControls(std::vector<ui::SheetControlSpec>& c, int index, const char* text) {
    c.push_back(ctl(Kind::Check, 1000 + index, text));
    c.push_back(ctl(Kind::Push, 1020 + index, "Undo Edits", true));
}

std::string colourText(std::uint32_t c) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "RGB(%u, %u, %u)", c & 255u, (c >> 8) & 255u,
                  (c >> 16) & 255u);
    return buffer;
}

// The colour picker has one item, which shows the colour being edited; its
// text names the colour for readers. The colour itself comes from the chooser.
std::vector<std::string> colourItems(std::uint32_t current) {
    return {colourText(current)};
}

bool isXYKind(GrAttributes& a) {
    return a.isGraphType(GraphTypeAnyXY);
}

std::string legendOf(GrAttributes& a, int n) {
    const GrSeriesAttr* s = a.seriesAttr(n, 0);
    return s != nullptr ? std::string(s->legendText.c_str(),
                                      static_cast<std::size_t>(s->legendText.length()))
                        : std::string();
}

// The height of the entries of the axis and legend lists, which hold one
// line of text.
constexpr int TextEntryHeight = 18;

// Draws entry `index` of a series display list: its samples (fills, axis or
// legend text) from attribute record `record`, or from the defaults of that
// series while it has no record of its own, then `text` at (left + textX,
// top + textY). Drawing never makes a record, so a sheet cancelled leaves
// the attributes as they were.
// The text of entry `index` of a list control; empty past its last entry.
std::string itemText(const ui::SheetControlState& list, int index) {
    return index >= 0 && index < static_cast<int>(list.items.size())
               ? list.items[static_cast<std::size_t>(index)]
               : std::string();
}

void drawSeriesEntry(GraphDC& dc, DisplayListKind kind, GrAttributes& a, int record, int index,
                     const ui::Rect& rect, bool selected, const std::string& text, int textX,
                     int textY) {
    const GrSeriesAttr* s = a.seriesAttr(record, 0);
    std::optional<GrSeriesAttr> defaults;
    if (s == nullptr) s = &defaults.emplace(record);
    drawDisplayItem(dc, kind, *s, index, rect, selected, a.patternAlways != 0,
                    a.solidAlways != 0, nullptr);
    if (!text.empty()) dc.drawText(text, rect.left + textX, rect.top + textY, 0);
}

// ---------------------------------------------------------------------------
// Type

class GrOptTypePage : public GrOptPage {
  public:
    explicit GrOptTypePage(GraphPropertySheet& s) : GrOptPage(s, GroupType, "OptionType", "Type") {}

    std::vector<ui::SheetControlSpec> controls() const override {
        std::vector<ui::SheetControlSpec> c{
            ctl(Kind::Group, 0, "Basic graph type"),
            ctl(Kind::List, 350, ""),
            ctl(Kind::EndGroup, 0, ""),
            ctl(Kind::Group, 480, "Time/Obs graph details"),
            ctl(Kind::List, 479, ""),
            ctl(Kind::EndGroup, 0, ""),
            ctl(Kind::Group, 481, "Cumulative graphs"),
            ctl(Kind::Check, 455, "Stack lines && bars"),
            ctl(Kind::EndGroup, 0, ""),
        };
        addGroupControls(c, 5, ApplyText);
        return c;
    }

    void loadControls() override {
        GrAttributes& a = attrs();
        const std::uint32_t mask = a.copyGroupMask;
        const int n = seriesCount();
        const int t = a.typeCode;
        int basic = 4;
        switch (t) {
        case 1:
        case GraphTypeXYLine:
        case GraphTypeScatter: basic = 1; break;
        case GraphTypeXYPairs: basic = 2; break;
        case GraphTypePie: basic = 3; break;
        case 16: case 32: case 64: case 128: case 256: case 4128: case 4160: case 8208:
        case 8224: case GraphTypeHistogram: basic = 0; break;
        default: break;
        }
        basic_ = basic;
        shortList_ = n < 4;
        if (a.specialKind != 0) {
            setItems(350, {"Special"}, 0);
            enable(350, false);
        } else {
            std::vector<std::string> items;
            if (!shortList_)
                items = {"Time/Observation Plot", "X-Y Graph - (one X, multiple Y's)",
                         "X-Y Graph - (data in X-Y pairs)", "Pie Chart"};
            else
                items = {"Time/Observation Plot", "X-Y Graph", "Pie Chart"};
            if (n < 2) items.resize(1);
            setItems(350, std::move(items), basic > 1 && shortList_ ? basic - 1 : basic);
            enable(350, true);
        }
        if (a.specialKind == 0) {
            std::vector<std::string> details{"Line & Symbol", "Bar", "Spike & Symbol",
                                             "Mixed Bar & Line", "Mixed Spike & Line",
                                             "Error Bar", "High-Low (Open-Close)"};
            if (n < 2) details.resize(3);
            setItems(479, std::move(details), -1);
        } else {
            setItems(479, {}, -1);
        }
        if (basic == 0) {
            remembered_ = t;
            int entry = 0;
            switch (t) {
            case 32: case 8224: entry = 1; break;
            case 64: entry = 2; break;
            case 4128: entry = 3; break;
            case 4160: entry = 4; break;
            case 128: entry = 5; break;
            case 256: entry = 6; break;
            default: break;
            }
            ui::SheetControlState& d = control(479);
            d.state = entry < static_cast<int>(d.items.size()) ? entry : -1;
            enable(480, true);
            enable(479, true);
        } else {
            enable(480, false);
            enable(479, false);
        }
        const bool xy = isXYKind(a);
        const int plotted = graph()->seriesCount;
        const bool stackable = plotted > (xy ? 2 : 1) &&
                               ((xy && t != GraphTypeXYPairs) || t == GraphTypeLine ||
                                a.isGraphType(GraphTypeBar));
        enable(455, stackable);
        enable(481, stackable);
        check(455, a.stacked != 0);
        a.copyGroupMask = mask;
        updateGroupControls();
    }

  protected:
    void onSelect(int id, int index) override {
        GrAttributes& a = attrs();
        if (id == 350) {
            int entry = index;
            if (shortList_ && entry > 1) ++entry;
            const int code = entry == 0 ? remembered_ : entry;
            a.setGraphType(code);
        } else if (id == 479) {
            static const int codes[] = {16, 32, 64, 4128, 4160, 128, 256};
            if (index > 6) return;
            if (!a.isGraphType(codes[index])) a.setGraphType(codes[index]);
        } else {
            return;
        }
        markEdited();
        loadControls();
        graph()->assignSeriesAxes(false, -1);
    }
    void onClick(int id) override {
        if (id != 455) return;
        markEdited();
        attrs().stacked = checked(455) ? 1 : 0;
    }

  private:
    int basic_ = 4;
    bool shortList_ = true;
    int remembered_ = GraphTypeLine;
};

// ---------------------------------------------------------------------------
// General

class GrOptAttributePage : public GrOptPage {
  public:
    explicit GrOptAttributePage(GraphPropertySheet& s)
        : GrOptPage(s, GroupFrame, s.global() ? "GlobalOptionGeneral" : "OptionGeneral",
                    "General") {}

    std::vector<ui::SheetControlSpec> controls() const override {
        std::vector<ui::SheetControlSpec> c{
            ctl(Kind::Group, 0, "Frame size"),
            ctl(Kind::Radio, 446, "8 x 2 in"),
            ctl(Kind::Radio, 447, "4 x 2 in"),
            ctl(Kind::Radio, 448, "4 x 3 in"),
            ctl(Kind::Radio, 449, "3 x 3 in"),
            ctl(Kind::Radio, 450, "3 x 4 in"),
            ctl(Kind::Radio, 451, "Custom"),
            ctl(Kind::Label, 0, "Height:"),
            ctl(Kind::Edit, 453, "", true),
            ctl(Kind::Label, 0, "Width:", true),
            ctl(Kind::Edit, 454, "", true),
            ctl(Kind::EndGroup, 0, ""),
            ctl(Kind::Check, 373, "Put graph in &box"),
            ctl(Kind::Check, 419, "&Indent within Frame"),
            ctl(Kind::Check, 366, "Use &color if possible"),
            ctl(Kind::Check, 466, "Yellow background"),
            ctl(Kind::Label, 0, "(screen only)", true),
            ctl(Kind::Label, 0, "Frame Width"),
            ctl(Kind::Picker, 2005, "", true, Picker::LineWidth),
        };
        if (isGlobal()) {
            c.push_back(ctl(Kind::Group, 0, "User added labels"));
            c.push_back(ctl(Kind::Push, 1423, "Default &Font"));
            c.push_back(ctl(Kind::EndGroup, 0, ""));
        }
        addGroupControls(c, 0, ApplyText);
        return c;
    }

    void loadControls() override {
        GrAttributes& a = attrs();
        const std::uint32_t mask = a.copyGroupMask;
        for (int i = 0; i < 6; ++i)
            check(446 + i, a.framePreset == i);
        check(373, a.boxFrame != 0);
        check(419, a.indent != 0);
        check(366, a.useColour != 0);
        check(466, a.colouredBackground != 0);
        a.copyGroupMask = mask;
        setItems(2005, pickerItems(Picker::LineWidth), a.frameLineWidthIndex);
        updateGroupControls();
        enable(453, a.framePreset == 5);
        enable(454, a.framePreset == 5);
    }

  protected:
    void transferToControls() override {
        setText(453, fieldText(attrs().customHeightText));
        setText(454, fieldText(attrs().customWidthText));
    }
    void transferToAttributes() override {
        setFieldText(attrs().customHeightText, control(453).text.substr(0, 5));
        setFieldText(attrs().customWidthText, control(454).text.substr(0, 5));
    }
    void onClick(int id) override {
        GrAttributes& a = attrs();
        if (id >= 446 && id <= 451) {
            a.framePreset = static_cast<std::uint8_t>(id - 446);
            loadControls();
            markEdited();
            return;
        }
        std::uint8_t* flag = nullptr;
        switch (id) {
        case 373: flag = &a.boxFrame; break;
        case 419: flag = &a.indent; break;
        case 366: flag = &a.useColour; break;
        case 466: flag = &a.colouredBackground; break;
        case 1423:
            if (isGlobal()) chooseFont(sheet().workingFont());
            return;
        default: return;
        }
        markEdited();
        *flag = checked(id) ? 1 : 0;
    }
    void onSelect(int id, int index) override {
        if (id != 2005 || index > 9) return;
        attrs().frameLineWidthIndex = static_cast<std::uint8_t>(index);
        markEdited();
    }
    void onText(int id) override {
        if (id == 453 || id == 454) markEdited();
    }
};

// ---------------------------------------------------------------------------
// Metafiles (global sheet only; a plain page without group controls)

class GrMetafilePage : public GrOptPage {
  public:
    explicit GrMetafilePage(GraphPropertySheet& s) : GrOptPage(s, 0, "GlobalMetafile", "Metafiles") {}

    std::vector<ui::SheetControlSpec> controls() const override {
        return {
            ctl(Kind::Group, 0, "Metafile type"),
            ctl(Kind::Radio, 580, "WMF - Windows Metafile (placeable)"),
            ctl(Kind::Radio, 581, "EMF - Windows Enhanced Metafile"),
            ctl(Kind::EndGroup, 0, ""),
            ctl(Kind::Group, 0, "Text"),
            ctl(Kind::Radio, 582, "Kern text for most accurate label placement"),
            ctl(Kind::Radio, 583,
                "Keep label as a single block of text so that it can be edited in other programs"),
            ctl(Kind::EndGroup, 0, ""),
            ctl(Kind::Check, 578, "&Use color in metafile"),
            ctl(Kind::Check, 584, "Display options dialog on all metafile operations"),
        };
    }
    void loadControls() override {
        const MetafileSettingsRecord& r = sheet().metafileRecord();
        check(580, r.standard != 0);
        check(581, r.enhanced != 0);
        check(582, r.kern != 0);
        check(583, r.singleBlock != 0);
        check(578, r.colour != 0);
        check(584, r.showDialog != 0);
    }

  protected:
    bool hasGroupControls() const override { return false; }
    void onClick(int id) override {
        MetafileSettingsRecord& r = sheet().metafileRecord();
        switch (id) {
        case 580: case 581: r.enhanced = id == 581; r.standard = id == 580; break;
        case 582: case 583: r.kern = id == 582; r.singleBlock = id == 583; break;
        case 578: r.colour = checked(578); break;
        case 584: r.showDialog = checked(584); break;
        default: return;
        }
        loadControls();
    }
};

// ---------------------------------------------------------------------------
// Axes & Scaling

struct Separator {
    const char* text;
    int code;
};
const Separator Separators[] = {
    {"Auto  : or /", 1},      {"Auto  M,Q,S,/", 2}, {" :  Colon", ':'},  {" /  Backslash", '/'},
    {" -  Dash", '-'},        {" .  Period ", '.'}, {" ,  Comma", ','},  {"    Space", ' '},
    {" '  Hyphen", '\''},     {" \"  Quote", '"'},  {" |  Line", '|'},
};

class GrOptScalePage : public GrOptSerSelectPage {
  public:
    explicit GrOptScalePage(GraphPropertySheet& s)
        : GrOptSerSelectPage(s, GroupScales, s.global() ? "GlobalScale" : "OptionScale",
                             "Axes && Scaling") {
        axis_ = s.startAxis();
    }

    std::vector<ui::SheetControlSpec> controls() const override {
        std::vector<ui::SheetControlSpec> c{
            ctl(Kind::Label, 0, "Edit Axis:"),
            ctl(Kind::Combo, 444, "", true),
            ctl(Kind::Group, 0, ""),
            ctl(Kind::Label, 475, ""),
            ctl(Kind::Combo, 470, "", true),
            ctl(Kind::Label, 476, ""),
            ctl(Kind::Combo, 471, "", true),
            ctl(Kind::Label, 361, "Max:"),
            ctl(Kind::Edit, 359, "", true),
            ctl(Kind::Label, 362, "Min:", true),
            ctl(Kind::Edit, 360, "", true),
            ctl(Kind::Label, 477, "Delimiter:"),
            ctl(Kind::Combo, 478, "", true),
            ctl(Kind::Check, 482, "Invert scale"),
            ctl(Kind::EndGroup, 0, ""),
            ctl(Kind::Label, 473, ""),
            ctl(Kind::Combo, 472, "", true),
            ctl(Kind::Check, 422, "&Zero line"),
            ctl(Kind::Check, 490, "Labels span interval", true),
            ctl(Kind::Check, 364, "&Grid lines "),
            ctl(Kind::Label, 474, ""),
            ctl(Kind::Check, 489, "&Show text labels", true),
            ctl(Kind::Push, 158, "", true),
            ctl(Kind::Group, 0, isGlobal() ? "Dual Scales:" : ""),
            ctl(Kind::Radio, 352, "&No Overlap (no cross)"),
            ctl(Kind::Radio, 353, "Overlap  (lines cross)", true),
            ctl(Kind::Check, 378, isGlobal() ? "Always label both" : "Label both axes"),
            ctl(Kind::Label, 379, "Duplicate left && right labels", true),
            ctl(Kind::EndGroup, 0, ""),
            ctl(Kind::List, 2005, ""),
            ctl(Kind::Radio, 430, "&Left"),
            ctl(Kind::Radio, 440, "Right", true),
            ctl(Kind::Radio, 441, "Bottom", true),
            ctl(Kind::Radio, 442, "Top", true),
            ctl(Kind::Label, 443, ""),
        };
        addGroupControls(c, 3, ApplyText);
        return c;
    }

    int editedAxis() const { return axis_; }

    int listEntryHeight(int id) override { return id == 2005 ? TextEntryHeight : 0; }
    void paintListEntry(int id, int index, GraphDC& dc, const ui::Rect& rect,
                        bool selected) override {
        if (id != 2005) return;
        // The number and the requested axis, then the series' name.
        const std::string name = legendOf(attrs(), index);
        drawSeriesEntry(dc, DisplayListKind::Scales, attrs(), index, index, rect, selected,
                        name.empty() ? "Series " + std::to_string(index + 1) : name, 70, 2);
    }

    void loadControls() override {
        GrAttributes& a = attrs();
        Graph* g = graph();
        const bool xy = isXYKind(a);
        if (g != nullptr) g->assignSeriesAxes(true, -1);
        // The series list (the platform fills it before the first load).
        std::vector<std::string> entries;
        const int n = seriesCount();
        if (current_ >= n) current_ = 0;
        for (int i = 0; i < n; ++i) {
            const std::string name = legendOf(a, i);
            entries.push_back(std::to_string(i + 1) + "  " +
                              (name.empty() ? "Series " + std::to_string(i + 1) : name));
        }
        setItems(2005, std::move(entries), current_);
        fetchRecord();
        for (int id : {430, 440, 441, 442})
            check(id, false);
        static const int AxisRadios[] = {430, 440, 441, 442};
        check(AxisRadios[std::min<int>(record_->requestedAxis, 3)], true);
        setItems(444,
                 {"Left Axis and Scale", "Right Axis and Scale",
                  xy ? "Top/Bottom Axis and Scale" : "Bottom - Dates or Observations"},
                 axis_);
        AxisScale& s = a.axes[axis_];
        check(364, s.gridLines != 0);
        check(489, s.labelsHidden == 0);
        check(352, a.crossingDualScale == 0);
        check(353, a.crossingDualScale != 0);
        check(378, a.labelBothAxes != 0);
        if (!isGlobal()) {
            bool left = false, right = false;
            for (int i = 0; g != nullptr && i < g->seriesCount; ++i)
                if (const GrSeriesAttr* r = a.seriesAttr(i, 0)) {
                    left = left || r->axis == AxisLeft;
                    right = right || r->axis == AxisRight;
                }
            show(352, left && right);
            show(353, left && right);
            show(378, !(left && right));
            show(379, !(left && right));
        }
        check(482, s.inverted != 0);
        const std::string name = shortName();
        setText(473, name + " ticks && lines:");
        setText(474, name + " axis labels:");
        show(441, xy);
        show(442, xy);
        valueMode_ = xy || axis_ < 2;
        if (valueMode_) {
            setText(475, name + " axis scaling method");
            setText(476, name + " axis scale endpoints");
            show(477, false);
            show(478, false);
            show(482, true);
            fillList(470,
                     {"Linear scaling", "Linear - force thru zero", "Logarithmic scaling",
                      "Normalized data"},
                     s.scaleKind, 99);
            fillList(471, {"Automatic selection", "Data minimum & maximum", "User specified"},
                     s.rangeMode, 99);
            setText(361, "Max:");
            setText(362, "Min:");
            setText(359, fieldText(s.upperText));
            setText(360, fieldText(s.lowerText));
            setItems(478, {}, -1);
            setText(422, "&Zero line");
            check(422, s.zeroLine != 0);
            show(490, false);
        } else {
            int intervals = 4;
            std::string anchor = defaultAnchor(intervals);
            if (fieldText(a.obsAxisTexts[1]).empty()) {
                setFieldText(a.obsAxisTexts[1], anchor);
                setFieldText(a.obsAxisTexts[0], "1");
            }
            if (a.obsAxisSettings[2] > intervals) a.obsAxisSettings[2] = intervals;
            fillList(470,
                     {"Automatic selection", "Native format", "Native - 2 digit year",
                      "Year Only      YYYY", "Year Only      YY", "Year:Quarter  YYYY:Q",
                      "Year:Quarter  YY:Q", "Year:Month    YYYY:MM", "Year:Month    YY:MM",
                      "Day        MM/DD/YYYY", "Day        MM/DD/YY"},
                     a.obsAxisSettings[0], 99);
            fillList(471,
                     {"Automatic selection", "Endpoints only", "Every observations",
                      "Custom (Step = One Obs.)", "Custom (Step = Year)",
                      "Custom (Step = Quarter)", "Custom (Step = Month)"},
                     a.obsAxisSettings[2], intervals);
            setText(476, name + " label interval");
            setText(475, name + " label format");
            show(477, true);
            show(478, true);
            show(482, false);
            setText(477, isGlobal() ? "Date delimiter:" : "Delimiter:");
            setText(361, "Steps:");
            setText(362, "Align:");
            setText(359, fieldText(a.obsAxisTexts[0]));
            setText(360, fieldText(a.obsAxisTexts[1]));
            std::vector<std::string> seps;
            int chosen = -1;
            for (std::size_t i = 0; i < std::size(Separators); ++i) {
                seps.emplace_back(Separators[i].text);
                if (Separators[i].code == a.obsAxisSettings[1]) chosen = static_cast<int>(i);
            }
            if (chosen < 0) chosen = dateSettings.freqInDateFormat ? 1 : 0;
            setItems(478, std::move(seps), chosen);
            setText(422, "&Allow minor ticks");
            check(422, a.obsAxisSwitches[0] == 0);
            show(490, true);
            check(490, a.obsAxisSwitches[1] == 0);
        }
        setText(158, name + " Axis Font");
        fillList(472, {"Ticks outside axis", "Ticks inside axis", "Ticks outside & inside", "No Ticks"},
                 s.tickMode, 99);
        const bool limits = valueMode_ ? s.rangeMode == RangeTexts : a.obsAxisSettings[2] > 2;
        for (int id = 359; id <= 362; ++id)
            enable(id, limits);
        enable(478, !valueMode_);
        if (isGlobal()) {
            for (int id : {2005, 430, 440, 441, 442, 470, 471, 475, 476, 359, 360, 361, 362, 443})
                show(id, false);
        }
        showSeriesName(current_);
        updateGroupControls();
    }

  protected:
    bool canClose() override {
        storeEditFields();
        return true;
    }
    void onSelect(int id, int index) override {
        GrAttributes& a = attrs();
        AxisScale& s = a.axes[axis_];
        switch (id) {
        case 2005:
            current_ = index;
            fetchRecord();
            storeEditFields();
            axis_ = std::min<int>(record_->requestedAxis, 2);
            loadControls();
            return;
        case 444:
            if (index > 2) return;
            storeEditFields();
            axis_ = index;
            loadControls();
            return;
        case 470:
            if (valueMode_)
                s.scaleKind = index;
            else
                a.obsAxisSettings[0] = index;
            markEdited();
            return;
        case 471:
            // What was typed stays: the reload shows the stored texts.
            storeEditFields();
            if (valueMode_)
                s.rangeMode = index;
            else
                a.obsAxisSettings[2] = index;
            markEdited();
            loadControls();
            return;
        case 472:
            s.tickMode = index;
            markEdited();
            return;
        case 478:
            if (index >= static_cast<int>(std::size(Separators))) return;
            a.obsAxisSettings[1] = Separators[index].code;
            markEdited();
            return;
        default: return;
        }
    }
    void onClick(int id) override {
        GrAttributes& a = attrs();
        switch (id) {
        case 430: case 440: case 441: case 442: {
            const int requested = id == 430 ? 0 : id - 439;
            fetchRecord();
            record_->requestedAxis = static_cast<std::uint8_t>(requested);
            graph()->assignSeriesAxes(true, current_);
            storeEditFields();
            axis_ = std::min(requested, 2);
            markEdited();
            loadControls();
            return;
        }
        case 482:
            markEdited();
            a.axes[axis_].inverted = checked(482) ? 1 : 0;
            return;
        case 352: case 353:
            check(352, id == 352);
            check(353, id == 353);
            markEdited();
            a.crossingDualScale = checked(353) ? 1 : 0;
            return;
        case 378:
            markEdited();
            a.labelBothAxes = checked(378) ? 1 : 0;
            return;
        case 422: case 490: case 364: case 489:
            markEdited();
            return;
        case 158:
            chooseFont(a.axes[axis_].font);
            return;
        default: return;
        }
    }

  private:
    std::string shortName() {
        if (axis_ == 0) return "Left";
        if (axis_ == 1) return "Right";
        return isXYKind(attrs()) ? "Top/Bot" : "Date/Obs";
    }
    std::string defaultAnchor(int& intervals) {
        intervals = 4;
        const sample* s = graph() != nullptr ? graph()->graphSample() : nullptr;
        if (s == nullptr) return std::string();
        switch (s->frequency) {
        case FreqAnnual: return "1900";
        case FreqQuarterly: intervals = 5; return "1900:1";
        case FreqMonthly: intervals = 6; return "1900:1";
        case FreqWeekly: case 4: case 5: intervals = 7; return "1/1/1900";
        default: {
            const vstring& first = s->formatObs(s->first);
            return std::string(first.c_str(), static_cast<std::size_t>(first.length()));
        }
        }
    }
    void fillList(int id, std::vector<std::string> items, int wanted, int maximum) {
        if (static_cast<int>(items.size()) > maximum) items.resize(static_cast<std::size_t>(maximum));
        const int count = static_cast<int>(items.size());
        setItems(id, std::move(items), wanted >= 0 && wanted < count ? wanted : 0);
    }
    void storeEditFields() {
        GrAttributes& a = attrs();
        AxisScale& s = a.axes[axis_];
        if (valueMode_) {
            setFieldText(s.upperText, control(359).text.substr(0, 15));
            setFieldText(s.lowerText, control(360).text.substr(0, 15));
            s.zeroLine = checked(422) ? 1 : 0;
        } else {
            setFieldText(a.obsAxisTexts[1], control(360).text.substr(0, 15));
            setFieldText(a.obsAxisTexts[0], control(359).text.substr(0, 15));
            a.obsAxisSwitches[0] = checked(422) ? 0 : 1;
            a.obsAxisSwitches[1] = checked(490) ? 0 : 1;
        }
        s.gridLines = checked(364) ? 1 : 0;
        s.labelsHidden = checked(489) ? 0 : 1;
    }

    int axis_ = 0;
    bool valueMode_ = true;
};

// ---------------------------------------------------------------------------
// Legend

class GrOptLegend : public GrOptSerSelectPage {
  public:
    explicit GrOptLegend(GraphPropertySheet& s)
        : GrOptSerSelectPage(s, GroupLegend,
                             s.global() || s.attributes().multiple ? "OptionLegendMult"
                                                                   : "OptionLegend",
                             "Legend") {}

    std::vector<ui::SheetControlSpec> controls() const override {
        std::vector<ui::SheetControlSpec> c{
            ctl(Kind::Check, 363, "Display legend"),
            ctl(Kind::Check, 396, "Legend in &Box", true),
            ctl(Kind::Label, 398, "Columns ( A = auto )"),
            ctl(Kind::Edit, 397, "", true),
            ctl(Kind::Group, 0, "Placement"),
            ctl(Kind::Radio, 390, "Bottom Le&ft"),
            ctl(Kind::Radio, 391, "Bottom Ri&ght", true),
            ctl(Kind::Radio, 392, "&Bottom Center", true),
            ctl(Kind::Radio, 394, "&Left"),
            ctl(Kind::Radio, 393, "&Right", true),
            ctl(Kind::Radio, 395, "&User: "),
            ctl(Kind::Label, 0, "&X", true),
            ctl(Kind::Edit, 428, "", true),
            ctl(Kind::Label, 0, "&Y", true),
            ctl(Kind::Edit, 429, "", true),
            ctl(Kind::EndGroup, 0, ""),
            ctl(Kind::Push, 158, "Legend &Font"),
            ctl(Kind::Label, 0, "Select entry to edit:"),
            ctl(Kind::List, 464, ""),
            ctl(Kind::Edit, 465, ""),
        };
        addGroupControls(c, 4, ApplyText);
        return c;
    }

    void loadControls() override {
        GrAttributes& a = attrs();
        const int n = seriesCount();
        if (current_ >= n) current_ = 0;
        setItems(464, entryTexts(n), current_);
        fetchRecord();
        setText(465, std::string(record_->legendText.c_str(),
                                 static_cast<std::size_t>(record_->legendText.length())));
        check(363, a.legendShown != 0);
        check(396, a.legendInBox != 0);
        static const int Radios[] = {392, 390, 391, 394, 393, 395};
        for (int i = 0; i < 6; ++i)
            check(Radios[i], a.legendPosition == i);
        enable(428, a.legendPosition == 5);
        enable(429, a.legendPosition == 5);
        const bool xy = isXYKind(a);
        for (int id : {390, 391, 392, 393, 394, 395, 396, 397, 398})
            enable(id, !xy);
        if (xy) {
            enable(428, false);
            enable(429, false);
        }
        updateGroupControls();
    }

    int listEntryHeight(int id) override { return id == 464 ? TextEntryHeight : 0; }
    void paintListEntry(int id, int index, GraphDC& dc, const ui::Rect& rect,
                        bool selected) override {
        // The number and the legend text.
        if (id == 464)
            drawSeriesEntry(dc, DisplayListKind::Legend, attrs(), index, index, rect, selected,
                            std::string(), 0, 0);
    }

  protected:
    void transferToControls() override {
        GrAttributes& a = attrs();
        setText(397, fieldText(a.legendColumns).substr(0, 1));
        setText(428, fieldText(a.legendPlacement[0]));
        setText(429, fieldText(a.legendPlacement[1]));
    }
    void transferToAttributes() override {
        GrAttributes& a = attrs();
        a.legendColumns[0] = control(397).text.empty() ? 0 : control(397).text[0];
        a.legendColumns[1] = 0;
        setFieldText(a.legendPlacement[0], control(428).text.substr(0, 7));
        setFieldText(a.legendPlacement[1], control(429).text.substr(0, 7));
    }
    void onClick(int id) override {
        GrAttributes& a = attrs();
        static const int Radios[] = {392, 390, 391, 394, 393, 395};
        for (int i = 0; i < 6; ++i)
            if (Radios[i] == id) {
                markEdited();
                a.legendPosition = i;
                loadControls();
                return;
            }
        switch (id) {
        case 363: markEdited(); a.legendShown = checked(363) ? 1 : 0; return;
        case 396: markEdited(); a.legendInBox = checked(396) ? 1 : 0; return;
        case 158: chooseFont(a.legendFont); return;
        default: return;
        }
    }
    void onSelect(int id, int index) override {
        if (id != 464) return;
        GrAttributes& a = attrs();
        const std::uint32_t mask = a.copyGroupMask;
        current_ = index;
        fetchRecord();
        setText(465, std::string(record_->legendText.c_str(),
                                 static_cast<std::size_t>(record_->legendText.length())));
        a.copyGroupMask = mask;
        updateGroupControls();
    }
    void onText(int id) override {
        GrAttributes& a = attrs();
        if (id == 397) {
            std::string& text = control(397).text;
            if (!text.empty() && (text[0] < '1' || text[0] > '9')) text = "A";
            markEdited();
            a.legendColumns[0] = text.empty() ? 0 : text[0];
            a.legendColumns[1] = 0;
            return;
        }
        if (id == 428 || id == 429) {
            markEdited();
            return;
        }
        if (id != 465) return;
        fetchRecord();
        const std::string text = control(465).text.substr(0, 127);
        const std::string now(record_->legendText.c_str(),
                              static_cast<std::size_t>(record_->legendText.length()));
        if (text == now) return;
        markEdited();
        record_->legendText = vstring(text.c_str());
        ui::SheetControlState& list = control(464);
        const int keep = list.state;
        setItems(464, entryTexts(seriesCount()), keep);
    }

  private:
    std::vector<std::string> entryTexts(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i)
            out.push_back(std::to_string(i + 1) + "  " + legendOf(attrs(), i));
        return out;
    }
};

// ---------------------------------------------------------------------------
// The pages of the series' styles: a list of the series with samples of
// their styles (list 2001, the entry's name at textX, textY), the current
// series' colour (picker 2004) and patterns beside it.

class GrOptSeriesStylePage : public GrOptSerSelectPage {
  public:
    GrOptSeriesStylePage(GraphPropertySheet& s, int group, const char* resource,
                         const char* caption, DisplayListKind kind,
                         std::uint32_t GrSeriesAttr::*colour, int textX, int textY)
        : GrOptSerSelectPage(s, group, resource, caption), kind_(kind), colour_(colour),
          textX_(textX), textY_(textY) {}

    int listEntryHeight(int id) override { return id == 2001 ? displayItemHeight(kind_) : 0; }
    void paintListEntry(int id, int index, GraphDC& dc, const ui::Rect& rect,
                        bool selected) override {
        // The colour and the black-and-white samples, then the entry's name.
        if (id != 2001) return;
        drawSeriesEntry(dc, kind_, attrs(), index + recordOffset(), index, rect, selected,
                        itemText(control(2001), index), textX_, textY_);
    }

  protected:
    // The record of the list's first entry.
    virtual int recordOffset() { return 0; }
    // The graph series of an entry.
    virtual int graphSeriesOf(int entry) { return entry; }
    // The current entry kept within the list (else the first), its record
    // fetched and the list filled with the entries' names.
    void loadEntries() {
        const int n = seriesCount();
        if (current_ >= n) current_ = 0;
        fetchRecord(recordOffset());
        std::vector<std::string> entries;
        for (int i = 0; i < n; ++i)
            entries.push_back(seriesNameText(i, graphSeriesOf(i)));
        setItems(2001, std::move(entries), current_);
    }
    void onColour(int id, std::uint32_t colour) override {
        if (id != 2004) return;
        fetchRecord(recordOffset());
        markEdited();
        (*record_).*colour_ = colour;
        loadControls();
    }

  private:
    DisplayListKind kind_;
    std::uint32_t GrSeriesAttr::*colour_;
    int textX_;
    int textY_;
};

// ---------------------------------------------------------------------------
// Lines & Symbols

class GrOptLines : public GrOptSeriesStylePage {
  public:
    explicit GrOptLines(GraphPropertySheet& s)
        : GrOptSeriesStylePage(s, GroupPatterns, "OptionLines", "Lines && Symbols",
                               DisplayListKind::Lines, &GrSeriesAttr::lineColour, 152, 5) {}

    std::vector<ui::SheetControlSpec> controls() const override {
        std::vector<ui::SheetControlSpec> c{
            ctl(Kind::Label, 0, "#        Color              B&&W"),
            ctl(Kind::List, 2001, ""),
            ctl(Kind::Label, 443, ""),
            ctl(Kind::Group, 0, "Line pattern use"),
            ctl(Kind::Radio, 367, "&Auto choice:"),
            ctl(Kind::Label, 0, "Color - Solid ", true),
            ctl(Kind::Label, 0, "B&&W - Pattern", true),
            ctl(Kind::Radio, 368, "&Solid always"),
            ctl(Kind::Radio, 369, "&Pattern always"),
            ctl(Kind::EndGroup, 0, ""),
            ctl(Kind::Group, 0, "Attributes"),
            ctl(Kind::Radio, 370, "&Line only"),
            ctl(Kind::Radio, 371, "S&ymbol only", true),
            ctl(Kind::Radio, 372, "Line && Sy&mbol", true),
            ctl(Kind::Label, 0, "Color"),
            ctl(Kind::Picker, 2004, "", true, Picker::Colour),
            ctl(Kind::Label, 0, "Line pattern"),
            ctl(Kind::Picker, 2002, "", true, Picker::LinePattern),
            ctl(Kind::Label, 0, "Line/Symbol width"),
            ctl(Kind::Picker, 2005, "", true, Picker::LineWidth),
            ctl(Kind::Label, 0, "Symbol pattern"),
            ctl(Kind::Picker, 2003, "", true, Picker::Symbol),
            ctl(Kind::EndGroup, 0, ""),
        };
        addGroupControls(c, 1, ApplyText);
        return c;
    }

    int seriesCount() override {
        if (isGlobal()) return GlobalSeriesAttrCount;
        return graph()->lineSeriesCount();
    }

    void loadControls() override {
        GrAttributes& a = attrs();
        loadEntries();
        setItems(2002, pickerItems(Picker::LinePattern), record_->lineByte & 0x7F);
        setItems(2005, pickerItems(Picker::LineWidth), record_->widthIndex);
        setItems(2003, pickerItems(Picker::Symbol), record_->symbolByte & 0x7F);
        setItems(2004, colourItems(record_->lineColour), 0);
        control(2004).colour = record_->lineColour;
        // The symbols are drawn in the series' line colour.
        control(2003).colour = record_->lineColour;
        const bool noLine = (record_->lineByte & 0x80) != 0;
        const bool noSymbol = (record_->symbolByte & 0x80) != 0;
        check(370, noSymbol);
        check(371, noLine);
        check(372, !noSymbol && !noLine);
        check(367, !a.solidAlways && !a.patternAlways);
        check(368, a.solidAlways != 0);
        check(369, a.patternAlways != 0);
        showSeriesName(graphSeriesOf(current_));
        updateGroupControls();
    }

  protected:
    int recordOffset() override { return attrs().typeCode == GraphTypeBarLines ? 1 : 0; }
    // The graph series of a line entry: past the bar of a mixed graph and
    // past the X series of an XY graph.
    int graphSeriesOf(int entry) override {
        int g = entry + recordOffset();
        const int x = graph() != nullptr ? graph()->xSeriesIndex() : -1;
        if (x >= 0 && x <= g) ++g;
        return g;
    }
    void onSelect(int id, int index) override {
        GrAttributes& a = attrs();
        if (selectsEntry(id, 2001, index)) return;
        fetchRecord(recordOffset());
        GrSeriesAttr& r = *record_;
        switch (id) {
        case 2002:
        case 2003: {
            // A pattern chosen for a hidden line (or symbols) shows both again.
            std::uint8_t& byte = id == 2002 ? r.lineByte : r.symbolByte;
            if (index > (id == 2002 ? 9 : 11)) return;
            byte = static_cast<std::uint8_t>((byte & 0x80) | index);
            markEdited();
            if (byte & 0x80) {
                r.lineByte &= 0x7F;
                r.symbolByte &= 0x7F;
            }
            break;
        }
        case 2005:
            if (index > 9) return;
            r.widthIndex = static_cast<std::uint8_t>(index);
            markEdited();
            break;
        default: return;
        }
        (void)a;
        loadControls();
    }
    void onClick(int id) override {
        GrAttributes& a = attrs();
        fetchRecord(recordOffset());
        GrSeriesAttr& r = *record_;
        switch (id) {
        case 367: a.solidAlways = 0; a.patternAlways = 0; break;
        case 368: a.solidAlways = 1; a.patternAlways = 0; break;
        case 369: a.solidAlways = 0; a.patternAlways = 1; break;
        case 370: r.lineByte &= 0x7F; r.symbolByte |= 0x80; break;
        case 371: r.lineByte |= 0x80; r.symbolByte &= 0x7F; break;
        case 372: r.lineByte &= 0x7F; r.symbolByte &= 0x7F; break;
        default: return;
        }
        markEdited();
        loadControls();
    }
};

// ---------------------------------------------------------------------------
// Bars & Pies

class GrOptBars : public GrOptSeriesStylePage {
  public:
    explicit GrOptBars(GraphPropertySheet& s)
        : GrOptSeriesStylePage(s, GroupBars, "OptionBars", "Bars && Pies", DisplayListKind::Bars,
                               &GrSeriesAttr::fillColour, 134, 9) {}

    std::vector<ui::SheetControlSpec> controls() const override {
        std::vector<ui::SheetControlSpec> c{
            ctl(Kind::Label, 0, "#        Color            B&&W"),
            ctl(Kind::List, 2001, ""),
            ctl(Kind::Label, 443, ""),
            ctl(Kind::Group, 0, "Labels"),
            ctl(Kind::Radio, 376, "Label &above bar"),
            ctl(Kind::Radio, 377, "Label &in bar", true),
            ctl(Kind::Radio, 378, "&No bar labels", true),
            ctl(Kind::EndGroup, 0, ""),
            ctl(Kind::Check, 413, "Space &Bars"),
            ctl(Kind::Check, 417, "Label &Pie", true),
            ctl(Kind::Group, 0, "Fill"),
            ctl(Kind::Label, 0, "Color"),
            ctl(Kind::Picker, 2004, "", true, Picker::Colour),
            ctl(Kind::Label, 0, "Gray shade"),
            ctl(Kind::Picker, 2002, "", true, Picker::GrayShade),
            ctl(Kind::Label, 0, "Hatch"),
            ctl(Kind::Picker, 2003, "", true, Picker::Hatch),
            ctl(Kind::EndGroup, 0, ""),
        };
        addGroupControls(c, 2, ApplyBarText);
        return c;
    }

    int seriesCount() override {
        if (isGlobal()) return GlobalSeriesAttrCount;
        return graph()->barSeriesCount();
    }

    void loadControls() override {
        GrAttributes& a = attrs();
        loadEntries();
        setItems(2002, pickerItems(Picker::GrayShade), record_->grayShade);
        setItems(2003, pickerItems(Picker::Hatch), record_->hatch);
        setItems(2004, colourItems(record_->fillColour), 0);
        control(2004).colour = record_->fillColour;
        check(376, a.barLabelAbove != 0);
        check(377, a.barLabelInside != 0);
        check(378, !a.barLabelAbove && !a.barLabelInside);
        check(413, a.spaceBars != 0);
        check(417, a.labelPie != 0);
        showSeriesName(current_);
        updateGroupControls();
    }

  protected:
    void onSelect(int id, int index) override {
        if (selectsEntry(id, 2001, index)) return;
        fetchRecord();
        GrSeriesAttr& r = *record_;
        switch (id) {
        case 2002:
            if (index > 14) return;
            r.grayShade = static_cast<std::int8_t>(index);
            break;
        case 2003:
            if (index > 6) return;
            r.hatch = static_cast<std::int8_t>(index);
            break;
        default: return;
        }
        markEdited();
        loadControls();
    }
    void onClick(int id) override {
        GrAttributes& a = attrs();
        switch (id) {
        case 376: a.barLabelAbove = 1; a.barLabelInside = 0; break;
        case 377: a.barLabelAbove = 0; a.barLabelInside = 1; break;
        case 378: a.barLabelAbove = 0; a.barLabelInside = 0; break;
        case 413: markEdited(); a.spaceBars = checked(413) ? 1 : 0; return;
        case 417: markEdited(); a.labelPie = checked(417) ? 1 : 0; return;
        default: return;
        }
        markEdited();
        loadControls();
    }
};

} // namespace

std::vector<std::string> pickerItems(ui::SheetPickerKind kind) {
    switch (kind) {
    case Picker::LinePattern: {
        std::vector<std::string> v{"Solid"};
        for (int i = 1; i < 10; ++i)
            v.push_back("Dash " + std::to_string(i));
        return v;
    }
    case Picker::LineWidth: {
        std::vector<std::string> v;
        for (int i = 0; i < 10; ++i) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%g pt", lineWidthPoints(i));
            v.emplace_back(buffer);
        }
        return v;
    }
    case Picker::Symbol:
        return {"Circle",          "Filled circle", "Transparent circle", "Star",
                "Diagonal cross",  "Cross",         "Filled square",      "Square",
                "Filled triangle up", "Triangle up", "Filled triangle down", "Triangle down"};
    case Picker::GrayShade: {
        std::vector<std::string> v;
        for (int i = 0; i < 15; ++i)
            v.push_back("Gray " + std::to_string(255 - 16 * i));
        return v;
    }
    case Picker::Hatch:
        return {"None",     "Diagonal cross", "Horizontal",       "Forward diagonal",
                "Vertical", "Cross",          "Backward diagonal"};
    default: return {};
    }
}

void makeOptionPages(GraphPropertySheet& sheet, std::vector<std::unique_ptr<GrOptPage>>& pages) {
    if (sheet.global()) {
        pages.push_back(std::make_unique<GrOptAttributePage>(sheet));
        pages.push_back(std::make_unique<GrOptScalePage>(sheet));
        pages.push_back(std::make_unique<GrOptLegend>(sheet));
        pages.push_back(std::make_unique<GrOptLines>(sheet));
        pages.push_back(std::make_unique<GrOptBars>(sheet));
        pages.push_back(std::make_unique<GrMetafilePage>(sheet));
        return;
    }
    pages.push_back(std::make_unique<GrOptTypePage>(sheet));
    pages.push_back(std::make_unique<GrOptAttributePage>(sheet));
    pages.push_back(std::make_unique<GrOptScalePage>(sheet));
    pages.push_back(std::make_unique<GrOptLegend>(sheet));
    pages.push_back(std::make_unique<GrOptLines>(sheet));
    pages.push_back(std::make_unique<GrOptBars>(sheet));
}
