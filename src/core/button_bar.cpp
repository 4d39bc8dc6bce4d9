// button_bar.cpp - the standard button bars and the layout of a strip.
#include "core/button_bar.h"

#include "core/object.h"

#include <array>
#include <memory>
#include <string>

namespace {

constexpr std::int16_t Gap = ButtonSeparatorId;

struct BarRow {
    int captions;
    std::int16_t ids[24];
};

// The standard bars, by caption resource; each list ends with 0.
constexpr BarRow BarRows[] = {
    {850, {471, 1226, 274, Gap, 24333, 231, Gap, 272, 226, 227, 1227, 242, 202, 0}},
    {851, {471, 1226, 274, Gap, 229, 472, 418, Gap, 202, 218, 1000, 1003, 1004, 1001, 1002, 0}},
    {852,
     {471, 1226, 274, Gap, 229, 472, 418, Gap, 292, 481, 230, 231, 284, 264, 482, 202, 218, 0}},
    {853, {471, 1226, 274, Gap, 229, 472, 418, Gap, 481, 231, Gap, 1000, 1004, 1030, 1040, 0}},
    {854, {471, 1226, 274, Gap, 229, 472, 418, Gap, 202, 1000, 1009, 1002, 0}},
    {855, {471, 1226, 274, Gap, 229, 472, Gap, 1255, 1256, 475, Gap, 1254, 1257, 474, 0}},
    {856,
     {471, 1226, 274, Gap, 229, 472, Gap, 481, 232, 1010, 1006, 1007, 1008, 1011, 1009, 482, 0}},
    {857, {471, 1226, 274, Gap, 229, 472, 418, Gap, 292, 481, 230, 264, 284, 482, 202, 0}},
    {858, {471, 1226, 274, Gap, 229, 472, 418, Gap, 204, 212, 1001, 1003, 0}},
    {859, {471, 1226, 274, Gap, 229, 472, 418, Gap, 204, 1001, 1004, 1003, 0}},
    {860, {471, 1226, 274, Gap, 229, 472, 418, Gap, 212, Gap, 1000, 1001, 1002, 0}},
    {861, {471, 1226, 274, Gap, 229, 472, 418, Gap, 225, 204, 1000, 1001, 1003, 0}},
    {862, {228, Gap, 229, 24333, 24334, Gap, 24322, 24323, 24324, 225, 24351, 24352, Gap, 250, 0}},
    {863, {229, 24333, 24334, 24322, 24323, 24324, 24351, 24352, 0}},
    {864, {471, 1226, 274, Gap, 229, 418, 0}},
    {865, {471, 274, Gap, 229, 472, Gap, 24322, 24323, 24324, 24351, 24352, 0}},
    {866, {471, 1226, 274, Gap, 229, 472, 418, Gap, 204, 1000, 1018, 1020, 0}},
    {867, {471, 1226, 274, Gap, 229, 472, 418, Gap, 481, 284, 230, 482, 204, 1000, 1018, 202, 0}},
    {869, {471, 1226, 274, Gap, 229, 472, 418, Gap, 481, 232, 2900, 2910, 482, 202, 0}},
    {870,
     {471, 1226, 274, Gap, 284, Gap, 229, 472, 418, Gap, 24322, 24323, 24324, 24351, 24352, 0}},
    {871, {471, 1226, 274, Gap, 1010, 1011, 1012, Gap, 472, 1227, 1020, 0}},
    {872, {471, 1226, 274, Gap, 229, 472, 418, Gap, 1000, 204, 1001, 1035, 0}},
    {873, {471, 1226, 274, Gap, 1010, 1011, 1012, Gap, 1020, 0}},
    {874, {471, 1226, 274, Gap, 229, 472, 418, Gap, 225, 204, 1001, 1000, 0}},
};
constexpr std::size_t BarCount = sizeof(BarRows) / sizeof(BarRows[0]);

struct CaptionRow {
    int resource;
    const char* text;
};

constexpr CaptionRow CaptionRows[] = {
    {850, "View Procs Objects Save Label+/- Show Fetch Store Delete Genr Sample"},
    {851, "View Procs Objects Print Name Freeze Sample Genr Sheet Stats Ident Line Bar"},
    {852, "View Procs Objects Print Name Freeze Transform Edit+/- Smpl+/- Label+/- Wide+- InsDel "
          "Title Sample Genr"},
    {853, "View Procs Objects Print Name Freeze Edit+/- Label+/- Sheet Stats Line Mult"},
    {854, "View Procs Objects Print Name Freeze Sample Sheet Stats Spec"},
    {855, "View Procs Objects Print Name AddText Line/Shade Remove Template Options Zoom"},
    {856, "View Procs Objects Print Name Edit+/- Font InsDel Width Numbers Justify Lines Grid+- "
          "Title"},
    {857, "View Procs Objects Print Name Freeze Transform Edit+/- Smpl+/- InsDel Transpose Title "
          "Sample"},
    {858, "View Procs Objects Print Name Freeze Estimate Forecast Stats Resids"},
    {859, "View Procs Objects Print Name Freeze Estimate Stats Impulse Resids"},
    {860, "View Procs Objects Print Name Freeze Solve Equations Variables Text"},
    {861, "View Procs Objects Print Name Freeze MergeText Estimate Spec Stats Resids"},
    {862, "Run Print Save  SaveAs Cut Copy Paste MergeText Find Replace Encrypt"},
    {863, "Print Save SaveAs Cut Copy Paste Find Replace"},
    {864, "View Procs Objects Print Freeze"},
    {865, "View Objects Print Name Cut Copy Paste Find Replace"},
    {866, "View Procs Objects Print Name Freeze Estimate Define PoolGenr Sheet"},
    {867, "View Procs Objects Print Name Freeze Edit+- Order+- Smpl+- Title Estimate Define "
          "PanelGenr Sample"},
    {869, "View Procs Objects Print Name Freeze Edit+/- Font TabOptions RowOptions Title Sample"},
    {870, "View Procs Objects UpdateGroup Print Name Freeze Cut Copy Paste Find Replace"},
    {871, "View Procs Objects All EasyQuery Query Rename Delete Export"},
    {872, "View Procs Objects Print Name Freeze Spec Estimate Stats Forecast"},
    {873, "View Procs Objects Cache EasyQuery Query Export"},
    {874, "View Procs Objects Print Name Freeze MergeText Estimate Stats Spec"},
};

std::array<std::unique_ptr<ButtonBar>, BarCount>& builtBars() {
    static std::array<std::unique_ptr<ButtonBar>, BarCount> bars;
    return bars;
}

// The next blank-delimited word from pos (blanks before it skipped).
std::string_view nextWord(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != ' ')
        ++pos;
    return text.substr(start, pos - start);
}

} // namespace

ButtonBar::ButtonBar(const std::int16_t* ids, int captions) : captions_(captions) {
    for (; ids != nullptr && *ids != 0; ++ids)
        ids_.push_back(*ids);
    ids_.push_back(0);
}

const char* buttonCaptionText(int resource) {
    for (const CaptionRow& row : CaptionRows)
        if (row.resource == resource) return row.text;
    return "";
}

ButtonBar* standardButtonBar(int captionsResource) {
    for (std::size_t i = 0; i < BarCount; ++i) {
        if (BarRows[i].captions != captionsResource) continue;
        std::unique_ptr<ButtonBar>& bar = builtBars()[i];
        if (!bar) bar = std::make_unique<ButtonBar>(BarRows[i].ids, BarRows[i].captions);
        return bar.get();
    }
    return nullptr;
}

ButtonBar* newStandardButtonBar(int captionsResource) {
    for (std::size_t i = 0; i < BarCount; ++i)
        if (BarRows[i].captions == captionsResource) return new ButtonBar(BarRows[i].ids, BarRows[i].captions);
    return nullptr;
}

ButtonBar* buttonBarForType(int typeCode) {
    switch (typeCode) {
    case TypeSeries:
        return standardButtonBar(851);
    case TypeMatrix:
    case TypeVector:
    case TypeCoef:
        return standardButtonBar(853);
    case TypeGroup:
        return standardButtonBar(854);
    case TypeGraph:
        return standardButtonBar(855);
    case TypeTable:
        return standardButtonBar(856);
    case TypeEquation:
        return standardButtonBar(858);
    case TypeVar:
        return standardButtonBar(859);
    case TypeText:
        return standardButtonBar(865);
    case TypePool:
        return standardButtonBar(866);
    default:
        return nullptr;
    }
}

StripMetrics interfaceStripMetrics() {
    StripMetrics metrics;
    ui::UserInterface& layer = ui::current();
    metrics.digitWidth = layer.interfaceDigitWidth();
    metrics.charHeight = layer.interfaceCharHeight();
    metrics.textWidth = [&layer](std::string_view text) { return layer.interfaceTextWidth(text); };
    return metrics;
}

int stripHeightOf(const StripMetrics& metrics) {
    return metrics.charHeight + 9;
}

std::vector<ui::StripButton> layoutButtons(const ButtonBar& bar, const StripMetrics& metrics) {
    std::vector<ui::StripButton> buttons;
    const std::string_view captions(buttonCaptionText(bar.captions()));
    std::size_t pos = 0;
    const int d = metrics.digitWidth;
    // floor(0.8 d) + 3 in integers.
    const int pad = (8 * d) / 10 + 3;
    const int height = stripHeightOf(metrics) - 5;
    int x = 1;
    for (int i = 0; i < bar.count() && static_cast<int>(buttons.size()) < MaxStripButtons; ++i) {
        const int id = bar.idAt(i);
        if (id == ButtonSeparatorId) {
            // A gap takes no caption: the word goes to the button after it.
            x += ButtonSeparatorWidth;
            continue;
        }
        const std::string_view word = nextWord(captions, pos);
        int width = 5 * d;
        const int measured = metrics.textWidth ? metrics.textWidth(word) + pad : 0;
        if (measured > width) width = measured;
        ui::StripButton button;
        button.id = id;
        button.caption.assign(word);
        button.place = ui::Rect{x, 2, x + width, 2 + height};
        buttons.push_back(std::move(button));
        x += width;
    }
    return buttons;
}
