// graph_font_chooser.cpp - the font dialog for the fonts of a graph.
#include "graph/graph_font_chooser.h"

#include "ui/ui.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int MinTenths = 20;  // 2 points
constexpr int MaxTenths = 720; // 72 points
constexpr int DefaultTenths = 120;

int baseOf(int dpiBase) {
    return dpiBase > 0 ? dpiBase : 72;
}

} // namespace

int graphFontTenths(std::int32_t height, int dpiBase) {
    // A height of 0 asks for the default size.
    if (height == 0) return DefaultTenths;
    const double magnitude = std::abs(static_cast<double>(height));
    return static_cast<int>(std::lround(magnitude * 720.0 / (100.0 * baseOf(dpiBase))));
}

std::int32_t graphFontHeight(int tenthsOfPoint, int dpiBase) {
    const double units = tenthsOfPoint * 100.0 * baseOf(dpiBase) / 720.0;
    return -static_cast<std::int32_t>(std::lround(units));
}

int chooseGraphFont(LogFont& font, int dpiBase) {
    ui::FontRequest request;
    request.face.assign(font.faceName, strnlen(font.faceName, sizeof font.faceName));
    request.tenthsOfPoint = std::clamp(graphFontTenths(font.height, dpiBase), MinTenths, MaxTenths);
    request.weight = font.weight > 0 ? font.weight : 400;
    request.italic = font.italic != 0;
    request.underline = font.underline != 0;
    request.strikeOut = font.strikeOut != 0;
    if (ui::current().chooseFont(request) != ui::IdOk) return 0;
    const int tenths = std::clamp(request.tenthsOfPoint, MinTenths, MaxTenths);
    font.height = graphFontHeight(tenths, dpiBase);
    font.weight = request.weight;
    font.italic = request.italic ? 1 : 0;
    font.underline = request.underline ? 1 : 0;
    font.strikeOut = request.strikeOut ? 1 : 0;
    if (!request.face.empty()) setFontFace(font, request.face.c_str());
    return 1;
}
