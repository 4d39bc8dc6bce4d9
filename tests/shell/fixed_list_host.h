// fixed_list_host.h - a list pane host of fixed measures for the pane tests.
//
// Every character is 7 pixels wide and lines are 16 high; the client is
// 400 x 200 with a 16-pixel scroll bar. The canvas records the texts drawn
// and the icons, so a test reads what a paint put where.
#pragma once

#include "ui/ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace windowtest {

class FixedCanvas : public ui::ListCanvas {
  public:
    int textHeight() override { return 16; }
    int internalLeading() override { return 0; }
    int textWidth(std::string_view text) override { return 7 * static_cast<int>(text.size()); }
    void fillRect(const ui::Rect&, ui::ListColour) override {}
    void drawText(int x, int y, std::string_view text, unsigned) override {
        texts.push_back({x, y, std::string(text)});
    }
    void drawIcon(int code, int, int) override { icons.push_back(code); }
    void drawLine(int, int, int, int) override {}
    unsigned colourOf(ui::ListColour c) override { return static_cast<unsigned>(c); }

    struct Text {
        int x, y;
        std::string text;
    };
    std::vector<Text> texts;
    std::vector<int> icons;
};

class FixedHost : public ui::ListViewHost {
  public:
    int clientWidth() override { return 400; }
    int clientHeight() override { return 200; }
    int scrollBarHeight() override { return 16; }
    void invalidate(const ui::Rect* r) override {
        if (r == nullptr)
            ++wholeInvalidations;
        else
            ++cellInvalidations;
    }
    void repaintNow() override {}
    void captureMouse(bool on) override { captured = on; }
    void startTimer(int ms) override { timerMs = ms; }
    void stopTimer() override { timerMs = 0; }
    void setScrollRanges(int h, int v) override {
        hMax = h;
        vMax = v;
    }
    void setScrollPositions(int, int) override {}
    void mousePosition(int& x, int& y) override {
        x = mouseX;
        y = mouseY;
    }
    ui::ListCanvas& measuringCanvas() override { return canvas; }

    FixedCanvas canvas;
    int mouseX = 0, mouseY = 0;
    int timerMs = 0, hMax = 0, vMax = 0;
    int wholeInvalidations = 0, cellInvalidations = 0;
    bool captured = false;
};

} // namespace windowtest
