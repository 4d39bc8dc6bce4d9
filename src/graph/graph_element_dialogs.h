// graph_element_dialogs.h - the dialogs that edit the elements of a graph, as records and rules.
//
// A graph in a pane is edited element by element: a double click calls the
// element's edit operation (GraphObject::edit), and the pane's commands add
// a text, add shading, align the members of a multiple graph or apply a
// template. This file holds what those dialogs exchange (one record per
// dialog, with the texts at their fixed sizes, the terminating zero
// included) and the rules around them: what a record starts with, what OK
// does to the graph, how the shading dialog relabels itself. The dialogs
// themselves belong to the window layer, which installs one function per
// dialog in graphDialogServices(); while a function is not installed the
// operation that needs it raises not-available (400) and changes nothing.
//
// The graph options sheet is reached the same way, through
// graphDialogServices().optionsSheet (the graph, its pane, the entry code:
// 1 a graph's own edit, -1 the window's options commands, 9 the legend, 10
// to 12 the left, right and bottom axis).
#pragma once

#include "core/vstring.h"
#include "ui/ui.h"

#include <cstdint>
#include <functional>
#include <string>

class DrawObj;
class Graph;
class GraphObject;
class GraphPaintTarget;
class GrTextObject;

// "GrText", caption "Text Labels".
struct GrTextTransfer {
    char x[8] = {};          // 428 "&X", inches
    char y[8] = {};          // 429 "&Y", inches
    std::int32_t left = 1;   // 501 "Left"
    std::int32_t right = 0;  // 502 "Right"
    std::int32_t centre = 0; // 503 "Center"
    std::int32_t boxed = 0;  // 509 "Text in &Box"
    std::int32_t above = 0;  // 504 "Top"
    std::int32_t below = 0;  // 505 "Bottom"
    std::int32_t alongLeft = 0;  // 506 "Left - Rotated"
    std::int32_t alongRight = 0; // 507 "Right - Rotated"
    std::int32_t userPosition = 1; // 508 "User:"
    char text[512] = {};     // 500, lines separated by carriage return and line feed
};

// "ShadeDlg", caption "Lines & Shading": the two position texts and the
// element's fields; the labels and enabled states are the dialog's own.
struct ShadeTransfer {
    char from[24] = {};      // 420
    char to[24] = {};        // 421
    std::int32_t isLine = 1; // 487 "Line" / 486 "Shaded Area"
    std::int32_t onObservationAxis = 0;
    std::int32_t axis = 2;   // 441 "Vertical" 2, 430 "Horizontal - &left scale" 0, 440 ... right 1
    std::uint32_t shadeColour = 0;
    std::uint32_t lineColour = 0;
    std::int32_t dashed = 0;     // 2002, the pattern index
    std::int32_t widthIndex = 1; // 2005
};

// "MultAlign", caption "Multiple Graph Alignment".
struct AlignTransfer {
    char columns[8] = {};    // 425 "Number of &columns:"
    char horizontal[8] = {}; // 427 "&Horizontal spacing:"
    char vertical[8] = {};   // 426 "&Verical spacing:"
};

// "GrTemplate", caption "Graph Template".
struct TemplateTransfer {
    std::int32_t copyOptions = 1; // 441 "Copy &options"
    std::int32_t copyTexts = 0;   // 442 "Copy options, &text"
    char name[17] = {};           // 440
};

// Copies text into a field of n bytes, cut to n - 1 and zero-terminated.
void setField(char* field, std::size_t n, std::string_view text);
template <std::size_t N> void setField(char (&field)[N], std::string_view text) {
    setField(field, N, text);
}

// ---- positions of an element (the X and Y fields)

// The element's x and y in inches, in the number format 5.2.
void formatElementPosition(const GraphObject& element, char (&x)[8], char (&y)[8]);
// OK in a position dialog: when either text differs from the one it
// opened with, both are read again; a value that is a number strictly
// between -50 and 50 inches sets its coordinate to trunc(value x 7200).
// True when something changed.
bool applyElementPosition(GraphObject& element, const char* x, const char* y,
                          const std::string& openedX, const std::string& openedY);

// ---- the text-label dialog

// The record of a text: its position, its nine placement values, its text.
void fillTextTransfer(const GrTextObject& text, GrTextTransfer& record);

// ---- the shading dialog

// The dialog's state over a line or shade: its record, and what the labels
// and controls show.
class ShadeDialogModel {
  public:
    // The record from the element: its fields, and its ends as dates of
    // the graph's sample on the observation axis, else as numbers (an NA
    // end stays empty).
    explicit ShadeDialogModel(DrawObj& element);

    // A click: 441 vertical, 430 left scale, 440 right scale, 486 shade,
    // 487 line; each relabels the dialog.
    void choose(int control);
    // The labels, the end field's state and which colour the colour list edits.
    void updateLabels();
    // The colour the colour list shows and edits.
    std::uint32_t& editedColour() { return record.isLine ? record.lineColour : record.shadeColour; }

    DrawObj& element;
    ShadeTransfer record;
    std::string startLabel, endLabel; // 483, 485
    bool endEnabled = true;           // 485 and 421
    bool leftScaleEnabled = true;     // 430
    bool rightScaleEnabled = true;    // 440
};

// Copies the record's fields (not the texts) into a line or shade.
void applyShadeFields(const ShadeTransfer& record, DrawObj& element);

// ---- the alignment dialog

// The record for a multiple graph: the stored columns and spacings when
// the column count is valid, else trunc(sqrt(n)) columns and 1.25 inches.
void fillAlignTransfer(const Graph& graph, AlignTransfer& record);
// OK: the columns and spacings (in hundredths of an inch) handed to
// Graph::alignMembers; spacings that are no numbers change nothing.
// True when the members were aligned.
bool applyAlignTransfer(Graph& graph, const AlignTransfer& record);

// ---- the dialogs of the window layer

struct GraphDialogServices {
    // Each runs its dialog modally over the record and answers ui::IdOk or
    // ui::IdCancel; pane is the pane showing the graph (null when none),
    // whose font chooser the dialog's "&Font" button runs.
    std::function<int(GrTextTransfer&, GraphPaintTarget* pane)> textDialog;
    std::function<int(ShadeDialogModel&, GraphPaintTarget* pane)> shadeDialog;
    std::function<int(AlignTransfer&, GraphPaintTarget* pane)> alignDialog;
    std::function<int(TemplateTransfer&)> templateDialog;
    // The graph options sheet on a graph with an entry code; its result.
    std::function<int(Graph&, GraphPaintTarget* pane, int entry)> optionsSheet;
};
GraphDialogServices& graphDialogServices();

// The options sheet on the graph with the entry code, through the service;
// not-available (400) while it is not installed.
int openGraphOptionsSheet(Graph& graph, int entry);
// The pane showing the graph's tree (the root's drawing context's window).
GraphPaintTarget* paneOfGraph(const GraphObject& element);
// The template dialog for TEMPLATE without a name; true with a name chosen.
bool askTemplate(vstring& name, bool& copyTexts);
