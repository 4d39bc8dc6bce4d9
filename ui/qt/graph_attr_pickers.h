// graph_attr_pickers.h - drop-down pickers of graph attributes whose items are painted as graphs draw.
//
// An AttrPicker is a combo box of one of six kinds: line pattern, colour,
// gray shade, hatch, line width and symbol. Its items hold no text; an
// item's index is the value it stands for. Each item (and the closed
// box's face) is painted through a ui::GraphPainter over the widget's
// QPainter by the item painter the program installs, which draws with the
// graph's own pens and fills, so each item looks as it will in the graph.
// The item counts and heights come from the same place.
//
// The colour picker has one item showing the colour being edited: its
// own colour, or the colour of a link (a getter and a setter, say the
// current series of an options page). A left press opens the colour
// chooser ("colourChooser") on that colour instead of the list; the
// chooser's sixteen custom colours are one table for the run, whose eighth
// entry holds the colour being edited. OK stores the colour and calls the
// changed handler; Cancel changes nothing.
//
// Object names: the program's dialogs name a picker after its control
// ("ctl2002"); the list's delegate counts the items it paints (tests).
#pragma once

#include "ui/ui.h"

#include <QComboBox>
#include <QListWidget>

#include <functional>

namespace ui::qt {

enum class AttrPickerKind { LinePattern, Colour, GrayShade, Hatch, LineWidth, Symbol };

struct AttrPickerPainting {
    std::function<int(AttrPickerKind)> itemCount;
    // The height of the kind's items; 0 keeps the list's default.
    std::function<int(AttrPickerKind)> itemHeight;
    // Paints item index over rect; colour is the colour being edited (the
    // colour picker) or the series colour (the symbol picker).
    std::function<void(AttrPickerKind, int index, GraphPainter&, const Rect&, bool selected,
                       Colour colour)>
        paintItem;
    // The sixteen custom colours of the chooser (null: the picker's own).
    Colour* customColours = nullptr;
};
// Installs the painting of every picker made afterwards and shown later.
void setAttrPickerPainting(AttrPickerPainting painting);
const AttrPickerPainting& attrPickerPainting();

class AttrPicker : public QComboBox {
  public:
    explicit AttrPicker(AttrPickerKind kind, QWidget* parent = nullptr);

    AttrPickerKind kind() const { return kind_; }
    // The chosen index (-1 none); setValue selects it without calling the handler.
    int value() const { return currentIndex(); }
    void setValue(int value);
    // The colour being edited (the colour picker) or the series colour that
    // the symbol picker draws in.
    Colour colour() const;
    void setColour(Colour colour);
    // The colour picker edits the colour behind the link instead of its own.
    void setColourLink(std::function<Colour()> get, std::function<void(Colour)> set);
    // Called with the new value (the index, or the colour) after the user's change.
    void setChangedHandler(std::function<void(long long)> handler) { changed_ = std::move(handler); }
    // Items painted since the picker was made.
    int itemsPainted() const { return painted_; }
    void countPaint() { ++painted_; }
    // The colour chooser, as a left press opens it; true after OK.
    bool chooseColour();
    // The colour picker opens the chooser instead of its list.
    void showPopup() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    AttrPickerKind kind_;
    Colour colour_ = 0;
    std::function<Colour()> get_;
    std::function<void(Colour)> set_;
    std::function<void(long long)> changed_;
    int painted_ = 0;
    bool userChange_ = true;
};

// An owner-drawn list of the series of a graph: one entry per series,
// painted through a ui::GraphPainter by the entry painter its page gives
// (the line samples, fills, axis or legend text of each series), on a
// white background, light gray when selected.
class SeriesDisplayList : public QListWidget {
  public:
    using EntryPainter = std::function<void(int index, GraphPainter&, const Rect&, bool selected)>;
    explicit SeriesDisplayList(QWidget* parent = nullptr);
    // n entries of the height (0: the list's default).
    void setEntries(int n, int height);
    void setEntryPainter(EntryPainter painter) { painter_ = std::move(painter); }
    const EntryPainter& entryPainter() const { return painter_; }
    int entryHeight() const { return height_; }
    int itemsPainted() const { return painted_; }
    void countPaint() { ++painted_; }

  private:
    EntryPainter painter_;
    int height_ = 0;
    int painted_ = 0;
};

} // namespace ui::qt
