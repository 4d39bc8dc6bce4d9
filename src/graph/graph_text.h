// graph_text.h - free and attached texts of a graph, and its legend.
//
// A GrTextObject is a block of up to 20 text lines, either at a free
// position or attached to one side of its graph: above it (a title), below
// it, or turned a quarter along its left or right side (an axis title). Its
// size is measured in the graph's font at the graph's scale and kept in
// layout units; a stored width above 0 is a fixed width the lines are
// squeezed or stretched to, one below 0 the natural width of the last
// measure.
//
// The Legend lists one entry per series (per x,y pair of an XY-pairs
// graph) with a sample and the series' legend text, in one to five
// columns, at one of six positions (0 below centred, 1 below left, 2 below
// right, 3 left, 4 right, 5 where the user put it). It never owns a font:
// it uses the legend font of the graph's attributes. Its layout is redone
// on every measure and whenever it is laid out at a new horizontal scale.
#pragma once

#include "core/vstring.h"
#include "graph/graph_object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class diskBuffer;
class workIOFile;
struct DiskLink;

// Legend positions.
constexpr int LegendBelowCentre = 0, LegendBelowLeft = 1, LegendBelowRight = 2,
              LegendLeft = 3, LegendRight = 4, LegendAtUserPosition = 5;
constexpr int MaxTextLines = 20;
constexpr int MaxLegendColumns = 5;

class GrTextObject : public GraphObject {
  public:
    // Left-aligned, free, justification 8; the font record is a copy of the
    // graph's legend font when useLegendFont is set, else of the owner's.
    GrTextObject(GraphObject* owner, bool useLegendFont);
    // Reads a record of class 20 (text_records.cpp); the error is pending
    // when it is damaged. The font is the stored one, none when none is.
    GrTextObject(GraphObject* owner, diskBuffer& record, workIOFile& file);

    int kindCode() const override { return KindText; }
    // The record of class 20: the common fields, the text's string record,
    // the three text settings and the nine placement values.
    void save(workIOFile& file, DiskLink& out) override;
    void measure() override { layoutText(false); }
    // Lays the text out again and draws it (its box first when boxed).
    void paint() override;
    void resetLayout() override;
    void fontChanged() override { textWidth = 0; }
    void removeFromGraph() override;
    std::unique_ptr<GraphObject> clone(GraphObject* newOwner) const override;
    // A text of the legend opens the options sheet on the legend page; any
    // other the "GrText" dialog (graph_element_dialogs.cpp): 1 when the text
    // stays, 0 when it was cancelled or, emptied, removed and destroyed.
    int edit() override;

    // The lines the text lays out: split at carriage returns (a line feed
    // after one is skipped), trailing blanks removed, at most 20.
    std::vector<std::string> lines() const;
    // The layout of measure: escapement, size, margins and place.
    void layoutText(bool painting);

    vstring text;
    std::int32_t leftAligned = 1, rightAligned = 0, centred = 0, boxed = 0;
    std::int32_t above = 0, below = 0, alongLeft = 0, alongRight = 0;
    // 1 for a text that keeps its place (made by the constructor or
    // dropped by the user), 0 for one made by Graph::addText.
    std::int32_t freeLayout = 1;
    std::int32_t reserved = 0;
    // > 0 a fixed width, < 0 the natural width found last, 0 not measured.
    std::int32_t textWidth = 0;
    std::int32_t justification = 8;
    bool fromLegendFont = false;
    // The squeeze of the last painted layout (1 for none).
    double squeeze = 1;

  private:
    // What the last layout measured, for painting: the widest line in
    // device units, the line step, the rotation and the box margins (in
    // layout units, across and down as drawn).
    double widest_ = 0, lineStep_ = 0;
    int rotation_ = 0;
    std::int32_t marginAcross_ = 0, marginDown_ = 0;
    bool laidOut_ = false;
};

class Legend : public GraphObject {
  public:
    // A legend with the automatic settings for its graph.
    explicit Legend(GraphObject* owner);
    // Reads a record of class 21 (text_records.cpp); the error is pending
    // when it is damaged. Records of files up to 800039 carry a legend box
    // of their own, kept in oldBox for the old graph reader.
    Legend(GraphObject* owner, diskBuffer& record, workIOFile& file);

    int kindCode() const override { return KindLegend; }
    // The record of class 21: the common fields, the three legend settings
    // and two reserved bytes.
    void save(workIOFile& file, DiskLink& out) override;
    const LogFont* font() const override;
    void measure() override { layoutLegend(true); }
    // Draws the box, a sample and the text of every entry, then stores
    // the position; lays out again first at a new horizontal scale.
    void paint() override;
    void resetLayout() override;
    void removeFromGraph() override;
    std::unique_ptr<GraphObject> clone(GraphObject* newOwner) const override;
    // Opens the options sheet on the legend page; 1.
    int edit() override;

    // The automatic columns and the position rules of a new legend.
    void applyDefaults();
    void layoutLegend(bool measuring);
    // Writes x and y in inches into the legend placement texts.
    void storePosition();

    std::int32_t rows = 0, columns = 0, sampleLength = 0;
    std::int32_t columnWidths[MaxLegendColumns] = {};
    float layoutScale = 0;

    // The box an old legend record carries: what the old graph reader moves
    // into the attributes' legend fields.
    struct OldBox {
        std::int32_t position = 0;
        std::uint8_t frame = 1;
        char columns[2] = {};
        unsigned char placement[16] = {};
    };
    std::unique_ptr<OldBox> oldBox;
    // Moves the legend's own font and its old box into the graph's
    // attributes; afterwards the legend uses the attributes' copies.
    void moveOldFieldsToAttributes();

  private:
    Graph* graph() const;
    GrAttributes* legendAttributes_ = nullptr;
};
