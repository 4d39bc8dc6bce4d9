// table_bench.cpp - painting one screen of a group spreadsheet, and copying a big selection.
//
// A group of 10 series over N observations (1,000 and 1,000,000) is shown
// in a table pane on a stand-in widget of 1000 x 700 pixels whose canvas
// only measures (a fixed 8-pixel metric); one screen is painted per
// iteration, scrolled to the middle of the sheet. Goal: 5 ms per screen at
// both sizes. The copy renders a selection of 100,000 rows x 10 columns of
// the 1,000,000-observation sheet as rich text and as plain text (the two
// clipboard formats), as the copy command does. Goal: 250 ms for both. Each is checked once first.
#include "bench_check.h"
#include "quiet_engine.h"

#include "core/engine_services.h"
#include "shell/table_window.h"
#include "table/output_filters.h"
#include "table/table.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using benchsupport::check;

class CountingCanvas : public ui::TableCanvas {
  public:
    void setBold(bool) override {}
    int fontHeight() override { return 16; }
    int textWidth(std::string_view text) override { return 8 * static_cast<int>(text.size()); }
    void setClip(const ui::Rect&) override {}
    void fillRect(const ui::Rect&, ui::TableColour) override {}
    void frameRect(const ui::Rect&, ui::TableColour) override {}
    void drawLine(int, int, int, int, ui::TableColour) override {}
    void drawText(int, int, std::string_view text, ui::TableColour, bool) override {
        ++texts;
        bytes += text.size();
    }
    void fillEllipse(const ui::Rect&, ui::TableColour) override {}
    void drawButton(const ui::Rect&) override {}
    void drawSunkenFrame(const ui::Rect&) override {}
    long texts = 0;
    std::size_t bytes = 0;
};

class ScreenHost : public ui::TableViewHost {
  public:
    int clientWidth() override { return 1000; }
    int clientHeight() override { return 700; }
    int scrollBarSize() override { return 16; }
    void setTableFont(const ui::FontRequest&) override {}
    ui::TableCanvas& measuringCanvas() override { return canvas; }
    void invalidate(const ui::Rect*) override {}
    void captureMouse(bool) override {}
    void startTimer(int) override {}
    void stopTimer() override {}
    void mousePosition(int& x, int& y) override { x = y = 0; }
    void placeScrollBars(bool, const ui::Rect&, int, bool, const ui::Rect&, int) override {}
    void setScrollPositions(int, int) override {}
    void placeEditField(const ui::Rect*) override {}
    void setEditText(std::string_view, bool) override {}
    std::string editText() override { return std::string(); }
    void setEditCaretToEnd() override {}
    void focusEditField() override {}
    CountingCanvas canvas;
};

// The group sheet of ten series over n observations (the caller owns it).
Table* groupSheet(int n) {
    startQuietEngine();
    closeWorkfiles();
    std::string lines = "create u " + std::to_string(n) + "\nrndseed 1\n";
    for (int k = 0; k < 10; ++k)
        lines += "series s" + std::to_string(k) + " = nrnd\n";
    lines += "group g s0 s1 s2 s3 s4 s5 s6 s7 s8 s9\n";
    check(runLines(lines), "the group");
    nobject* group = currentWorkfile()->findObject("G", 0, false);
    check(group != nullptr && tableServices().makeSpreadsheet != nullptr, "the group object");
    auto* table = dynamic_cast<Table*>(tableServices().makeSpreadsheet(*group));
    check(table != nullptr && !errorPending(), "the sheet");
    table->listRows();
    return table;
}

void BM_PaintGroupSheetScreen(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Table* table = groupSheet(n);
    {
        ScreenHost host;
        TTableWindow pane(nullptr, table, false);
        pane.attachHost(&host);
        pane.scrollTo(0, pane.layout().yRange / 2);
        CountingCanvas canvas;
        const ui::Rect screen{0, 0, 1000, 700};
        pane.paint(canvas, screen);
        // About 40 rows of 11 cells and the headers.
        check(canvas.texts > 300, "the screen shows its cells");
        for (auto _ : state) {
            pane.paint(canvas, screen);
            benchmark::DoNotOptimize(canvas.texts);
        }
        pane.attachHost(nullptr);
    }
    table->discard();
    closeWorkfiles();
}
BENCHMARK(BM_PaintGroupSheetScreen)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CopySelection(benchmark::State& state) {
    Table* table = groupSheet(1000000);
    const int rows = 100000, first = 400000;
    std::string rtf, text;
    std::string oneRtf, oneText;
    renderTableSelection(*table, OutputKindRtf, first, rows, 1, 10, true, oneRtf);
    renderTableSelection(*table, OutputKindText, first, rows, 1, 10, true, oneText);
    check(oneRtf.size() > 1000000 && oneText.size() > 1000000, "the copy holds the cells");
    // The copy command renders both at once, each cell's text worked out once.
    renderTableSelectionRtfAndText(*table, first, rows, 1, 10, true, rtf, text);
    check(rtf == oneRtf && text == oneText, "both at once give the same bytes");
    for (auto _ : state) {
        renderTableSelectionRtfAndText(*table, first, rows, 1, 10, true, rtf, text);
        benchmark::DoNotOptimize(rtf.data());
        benchmark::DoNotOptimize(text.data());
    }
    table->discard();
    closeWorkfiles();
}
BENCHMARK(BM_CopySelection)->Unit(benchmark::kMillisecond);

} // namespace
