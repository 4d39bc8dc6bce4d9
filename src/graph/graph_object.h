// graph_object.h - the element tree of a graph page and the graph object at its root.
//
// A graph page is a tree of GraphObject elements. Its root is a Graph,
// which is at once a workfile object (type code 4, "GRAPH") and the root
// element. Under a single graph hang, in its standard slots (LeftAxisSlot
// ... LeftTitleSlot, below), the three axes, the legend and the two axis
// titles (slots a graph kind leaves empty stay empty), and from
// StandardSlotCount on what the user or a procedure added (texts, lines,
// shadings). A multiple graph has no standard slots: its children
// are its member graphs, each a Graph whose owner is the page.
//
// Geometry is kept in layout units of 1/(100 x DPI base) inch; the DPI base
// of every graph built here is 72, so a unit is a hundredth of a point and a
// 12-point font is -1200 high (heights are stored negative). An element's
// position is relative to its owner's. Elements own their children and
// their font record; a root owns its drawing context and every other
// element shares its owner's.
//
// The tree follows the pending-error style: clones and copies return early
// (or return null) while an error is pending, leaving a consistent, partly
// filled tree that the caller destroys.
#pragma once

#include "core/nobject.h"
#include "core/sample.h"
#include "core/settings.h"
#include "graph/graph_attributes.h"
#include "graph/graph_dc.h"
#include "graph/graph_series.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Graph;
class GraphPaintTarget;
class GraphObject;
class diskBuffer;
class graphPaintThread;
class nvMatrix;
class object;
class workIOFile;
struct DiskLink;

// Element kinds.
constexpr int KindGraph = 0;
constexpr int KindLegend = 1;
constexpr int KindText = 2;
constexpr int KindValueAxis = 3;
constexpr int KindObservationAxis = 4;
constexpr int KindUserAxis = 5;
constexpr int KindDrawing = 6;

// Display flags.
constexpr std::uint16_t PaintInFront = 1;
constexpr std::uint16_t PaintBehind = 2;

constexpr int GraphDpiBase = 72;
constexpr int StandardSlotCount = 6;
// The standard child slots of a single graph. A value axis stands in the slot
// of its axis number (AxisLeft, AxisRight; AxisBottom for the bottom axis of
// an XY graph), an observation axis in the bottom axis's slot. An XY graph
// puts the name of its X series along the bottom and that of its Y series
// (or a legend, when it draws lines or symbols) along the left.
constexpr int LeftAxisSlot = 0;
constexpr int RightAxisSlot = 1;
constexpr int BottomAxisSlot = 2;
constexpr int LegendSlot = 3;
constexpr int BottomTitleSlot = 4;
constexpr int LeftTitleSlot = 5;
constexpr int LayoutUnitsPerInch = 7200;
// The graph type of a multiple graph's page.
constexpr int MaxDrawnSeries = 30;

// Integer multiply-divide, rounded half away from zero, as the platform's.
std::int32_t mulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

// The owned children of an element; slots may be empty.
class GrObArray {
  public:
    int count() const { return static_cast<int>(items_.size()); }
    GraphObject* at(int i) const {
        return i >= 0 && i < count() ? items_[static_cast<std::size_t>(i)].get() : nullptr;
    }
    void append(std::unique_ptr<GraphObject> item) { items_.push_back(std::move(item)); }
    // Puts an element into a slot (growing the list with empty slots).
    void setAt(int i, std::unique_ptr<GraphObject> item);
    // Takes the element out of its slot, leaving the slot empty.
    std::unique_ptr<GraphObject> release(GraphObject* item);
    void removeAt(int i);
    // n slots: owned items beyond n are deleted, new slots are empty.
    void setCount(int n);
    void clear() { setCount(0); }

  private:
    std::vector<std::unique_ptr<GraphObject>> items_;
};

class GraphObject {
  public:
    // An element with zero position and size, display flags 1, no font, the
    // owner's drawing context (a new one of its own for a root).
    explicit GraphObject(GraphObject* owner);
    virtual ~GraphObject();
    GraphObject(const GraphObject&) = delete;
    GraphObject& operator=(const GraphObject&) = delete;

    virtual int kindCode() const = 0;
    virtual void paint() {}
    virtual void measure() {}
    virtual void layout() {}
    // Device units per point of the owning graph.
    virtual double hPointScale() const;
    virtual double vPointScale() const;
    // Changes the DPI base: the rectangle (and the font height, when the
    // element has a font record) by base / current; returns the new font
    // height (0 without a font), or base when it is the current one.
    virtual int rescale(int base);
    virtual int dpiBase() const;
    virtual void resetLayout() {}
    virtual bool hasOwner() const { return owner_ != nullptr; }
    // The element's font record, else its owner's; null when none has one.
    virtual const LogFont* font() const;
    virtual void fontChanged() {}
    virtual int edit() { return 0; }
    // Detaches the element from its owner and destroys it.
    virtual void removeFromGraph();
    // A copy for a new owner; null in the base and while an error is pending.
    virtual std::unique_ptr<GraphObject> clone(GraphObject* newOwner) const;

    // ---- records (graph_records.cpp) ----
    // Writes the element's record (its children's first) and fills out; the
    // base writes nothing and leaves out empty.
    virtual void save(workIOFile& file, DiskLink& out);
    // The head of every element record: child count, rectangle, display
    // flags, the font field and one link per child (their records are
    // written here). Reading starts at the head of the record and builds
    // each child by its record class; false when an error is pending (also
    // one pending before).
    void writeCommonFields(diskBuffer& record);
    bool readCommonFields(diskBuffer& record, workIOFile& file);

    // Copies the rectangle, display flags, font record and (as clones) the
    // children into target.
    void copyInto(GraphObject* target) const;
    // Takes the element out of its owner's child list (its slot stays empty).
    std::unique_ptr<GraphObject> detach();
    // The graph at the root of the tree.
    Graph* rootGraph();
    const Graph* rootGraph() const;
    // The nearest graph at or above this element.
    Graph* owningGraph();
    const Graph* owningGraph() const;

    // The element's device font: a copy of its font record at the owning
    // graph's vertical scale (at least one unit high) with the character
    // width given (0 the default), selected into the drawing context and
    // measured there. Nothing while that scale is 0.
    void createFont(int width);
    // Releases the font createFont made.
    void releaseFont();
    // The element's position summed up its owner chain, in layout units.
    void absolutePosition(std::int32_t& ax, std::int32_t& ay) const;
    // Before the element or its tree changes: stops the root graph's
    // painter (graph_paint_thread.cpp) and clears the root's measured flag.
    void invalidateLayout();

    GraphObject* owner() const { return owner_; }
    GraphDC* dc() const { return dc_; }
    GrObArray& children() { return children_; }
    const GrObArray& children() const { return children_; }
    LogFont* ownFont() const { return font_.get(); }
    void setOwnFont(const LogFont& font);
    void clearOwnFont() { font_.reset(); }

    std::int32_t x = 0, y = 0, width = 0, height = 0;
    GraphFont createdFont;
    std::uint16_t displayFlags = PaintInFront;

    // The Graph behind an element of kind 0 (null for other kinds).
    virtual Graph* asGraph() { return nullptr; }
    virtual const Graph* asGraph() const { return nullptr; }

  protected:
    void rescaleRect(int base, int current);

  private:
    std::unique_ptr<LogFont> font_;
    GraphObject* owner_;
    std::unique_ptr<GraphDC> ownDC_;
    GraphDC* dc_;
    GrObArray children_;
};

// The members an axis element (DataScaleObject, TimeScaleObject) overrides:
// an axis has no owner of its own to draw for; it measures its box, paints
// its ticks and labels, takes the axis font of its record, hides itself on
// removal, opens the axes page of the options sheet, copies itself, and
// writes and reads its record.
#define GRAPH_AXIS_ELEMENT_OVERRIDES                                                               \
    void measure() override;                                                                       \
    void paint() override;                                                                         \
    bool hasOwner() const override { return false; }                                               \
    const LogFont* font() const override;                                                          \
    void removeFromGraph() override;                                                               \
    int edit() override;                                                                           \
    std::unique_ptr<GraphObject> clone(GraphObject* newOwner) const override;                      \
    void save(workIOFile& file, DiskLink& out) override;                                           \
    void readRecord(diskBuffer& record, workIOFile& file);

class Graph : public viewObject, public GraphObject {
  public:
    // A graph of the type code under an owner (null for a root page), with
    // attributes copied from the template (the global defaults when null),
    // the default graph font and the six standard slots (single graphs).
    // Only a template given here is synchronised with: a graph made
    // without one has none, so its kind and options never flow back into
    // the global defaults that every later graph starts from.
    explicit Graph(int type = GraphTypeLine, GraphObject* owner = nullptr,
                   GrAttributes* templateAttributes = nullptr);
    ~Graph() override;
    // A graph read from a record of class 46 or 56 (graph_records.cpp);
    // the error is pending when the record is damaged.
    Graph(diskBuffer& record, workIOFile& file, GraphObject* owner);

    // ---- workfile object ----
    int typeCode() const override { return TypeGraph; }
    virtual int graphKindCode() const { return 0; }

    // ---- records ----
    int save(workIOFile& file) override;
    void save(workIOFile& file, DiskLink& out) override { saveGraph(file, out); }
    // The class-46 record (56 above 10 series); nothing while an error is pending.
    void saveGraph(workIOFile& file, DiskLink& out);

    // ---- element protocol ----
    int kindCode() const override { return KindGraph; }
    double hPointScale() const override { return 100.0 * horizontalScale; }
    double vPointScale() const override { return 100.0 * verticalScale; }
    int rescale(int base) override { return rescaleAll(base); }
    int dpiBase() const override { return dpiBase_; }
    std::unique_ptr<GraphObject> clone(GraphObject* newOwner) const override {
        return cloneGraph(newOwner);
    }
    Graph* asGraph() override { return this; }
    const Graph* asGraph() const override { return this; }
    void measure() override { measureGraph(); }
    // The graph options sheet on the graph (entry 1); 1.
    int edit() override;
    void layout() override { layoutGraph(); }
    // A member graph paints itself as a child of its page.
    void paint() override { paintGraph(); }

    virtual std::unique_ptr<Graph> cloneGraph(GraphObject* newOwner) const;
    virtual int rescaleAll(int base);

    // ---- freezing ----
    // Binds the attributes to the template once, then drops the link to it
    // (the members' too): the graph no longer follows, nor changes, the
    // defaults of the object it was made from.
    void standAlone();
    // A stand-alone copy, as FREEZE keeps a graph; what the output
    // redirection freezes a printed graph into.
    viewObject* freezeCopy() override;

    // ---- members of a multiple graph ----
    // The member iteration shares one global position, so iterations do
    // not nest; a single graph yields itself once.
    Graph* firstMember();
    Graph* nextMember();
    bool isMultiple() const { return attributes_->multiple != 0; }
    // Appends a member graph (for a multiple graph).
    Graph* addMember(std::unique_ptr<Graph> member);
    // Chains the members' attribute records behind the page's (forwarded
    // to the owner by a member).
    void linkMemberAttributes();

    // ---- attributes ----
    GrAttributes& attributes() { return *attributes_; }
    const GrAttributes& attributes() const { return *attributes_; }
    // Replaces the graph's own record (owned unless told otherwise).
    void replaceAttributes(GrAttributes* attributes, bool owned);
    GrAttributes* templateAttributes() const { return template_; }
    void setTemplate(GrAttributes* t) { template_ = t; }
    // The frame in layout units.
    std::int32_t frameWidth();
    std::int32_t frameHeight();
    // The frame in hundredths of an inch (a 6.5-inch frame answers 650).
    virtual int widthHundredths();
    virtual int heightHundredths();
    void setSeriesLine(int n, std::uint32_t colour, int lineByte, double widthPoints,
                       int symbolByte);
    void setSeriesStyle(int n, int k);
    int applyTypeDefaults();
    void syncWithTemplate(int force);
    void pushToTemplate();
    void spreadGroups();
    AxisScale& axisScale(int axis, int remap);

    // ---- sample and series ----
    // Copies the sample; the observation count becomes its included count.
    void setSample(const sample& s);
    const sample* graphSample() const { return sample_.get(); }
    // n empty series, each linked to its series attribute.
    void setSeriesCount(int n);
    GrSeries* series(int i) const {
        return i >= 0 && i < static_cast<int>(series_.size())
                   ? series_[static_cast<std::size_t>(i)].get()
                   : nullptr;
    }
    bool isStacked() const { return attributes_->stacked != 0; }

    // ---- graph kinds as the axes and legend see them ----
    bool isXY() const;
    // An XY graph of x,y pairs: types 2 and 0x20002 with more than 3 series.
    bool isXYPairs() const;
    bool isBarGraph() const;
    bool isPie() const;
    bool hasObservationAxis() const;
    bool sharesOneAxis() const;

    // ---- value axes (graph_scales.cpp) ----
    // Rebuilds the value axes: series axes, ranges, ticks, dual scales.
    void updateScales();
    void assignSeriesAxes(bool writeBack, int keep);
    // The range of one value axis before and after its ticks are chosen.
    struct AxisRange {
        double minimum = 0, maximum = 0;
        bool autoRange = true;
        bool logarithmic = false;
        int stepMode = 0;
    };
    AxisRange axisDataRange(int axis);
    void computeAxisRange(int axis);
    double linearTicks(double& min, double& max, double& firstTick, AxisScale& axis,
                       bool autoRange);
    double logTicks(double& min, double& max, double& firstTick, AxisScale& axis,
                    bool autoRange);
    void chooseLabelFormat(double a, double b, double step, int k, AxisScale& axis);
    // The label format of a horizontal axis chosen at decade k (one fewer
    // when the density rho passes 10); the length the labels leave: halved
    // for labels wider than 7 characters, times 0.625 from 5.
    double fitHorizontalLabels(double min, double max, int k, double rho, AxisScale& axis,
                               double length);
    void alignDualScales();
    void computeAxisTransforms();
    void separateDualScales();
    bool canUseLogScale(int axis) const;
    int xSeriesIndex() const;
    // The axis length in inches that the tick choosers plan for.
    double axisLength(const AxisScale& axis) const;

    // ---- observation axis (date_axis.cpp) ----
    // The x of the first observation and the distance between observations
    // in device units, with `extra` observations appended after the sample.
    void observationSpacing(int extra, float& firstX, float& spacing);

    // ---- layout (graph_layout.cpp) ----
    void measureGraph();
    void layoutGraph();
    void scaleToDevice();
    void fitToMembers();
    int layoutMembers(int columns);
    // Spacings in hundredths of an inch.
    void alignMembers(int columns, int horizontal, int vertical);
    int memberColumns(int members);
    int memberCount() const;

    // ---- kinds and their data (graph_kinds.cpp) ----
    // A page of the graphs of a list: each multiple graph gives clones of
    // its members, any other graph its clone. Error 73 for an object that is
    // no graph (the page keeps the members made before it).
    explicit Graph(const std::vector<object*>& graphList);
    // The series of a list, a group or a matrix (at most 30 columns) over
    // the sample, named from names (one per series, or null) or the list.
    virtual void setSeries(const nvMatrix* list, const vstring* names, const sample* s);
    // The observation sample and count of the data: here an undated sample
    // of the object's rows; series graphs take the sample's dates.
    virtual void setObservationAxis(const nvMatrix& data, const sample* s);
    // The values of every series from the columns of the data.
    virtual void setMatrixData(const nvMatrix& data, const sample* s);
    // Whether a view of this kind is rebuilt when the workfile sample changes.
    virtual bool dependsOnSample() const { return false; }
    // One new GrSeries per series, bound to its attributes and the sample.
    void createGrSeries();
    // The type checked against the data (measuring): too few series or
    // observations change the type, with a note on the status line.
    void validateType();
    // The legend and the axis titles (LegendSlot to LeftTitleSlot) built again
    // (measuring).
    void updateLegendAndTitles();

    // ---- texts and legend (graph_text.cpp) ----
    GraphObject* addText(const char* text, double sizePoints, bool boxed, bool keep);
    GraphObject* addTextAt(const char* text, std::int32_t x, std::int32_t y, double sizePoints,
                           bool boxed, int justification, bool keep);
    std::string legendText(int i) const;
    int legendEntryCount(int& lineEntries, int& symbolEntries) const;

    // ---- option commands and setters (graph_options.cpp) ----
    // The procedures of the graph class: its keyword table and the dispatch
    // of OPTION, SCALE, DATES, LEGEND, ELEM and TYPE.
    const NobAttr& viewProcTable() const override;
    int runProc(int& code, const vstring* options, const vstring& arguments) override;
    // View 0 (GRAPH) is the graph itself; view 80 its label.
    nobject* makeView(int n, int report) override;
    // A numbered option in the attributes and, for a multiple graph, in
    // every member (stopping at the first that rejects it); 1, or 0 when
    // rejected.
    int setAttributeOption(int code, int value);
    void optionCommand(const vstring& text, const vstring* options);
    void applyOptionLetters(const vstring* options);
    void setAxisAssignment(char letter);
    void scaleCommand(const vstring& words, const vstring& axisText);
    void datesCommand(const vstring& text, const vstring* options);
    void legendCommand(const vstring& text, const vstring* options);
    void elemCommand(const vstring& text, const vstring& seriesNumber);
    void typeCommand(const vstring& word, const vstring& option);
    // ---- procedures (graph_procs.cpp) ----
    // A type word (30 to 50) with its variant, template and scale letters,
    // on every member of a page and on the page itself.
    void changeType(int code, const vstring* options);
    // The first of the first ten options that begins with T or O and names
    // a graph applies it as template (its texts too for T).
    void applyTemplateOption(const vstring* options);
    void applyTemplate(const vstring& name, bool copyTexts, bool refresh);
    void addTextCommand(const vstring& text, const vstring* options);
    void nameSeriesCommand(const vstring& text, const vstring* options);
    void shadeCommand(const vstring& text, const vstring* options);
    void alignCommand(const vstring* options);
    void metafileCommand(const vstring& text, const vstring* options);
    // ---- element dialogs (graph_element_dialogs.cpp) ----
    // A new text on the graph, edited in its dialog (Cancel removes it).
    void addTextInteractive();
    // The shading dialog for the pane's selected member graph, or the graph
    // itself; for a page without data, one element per member.
    void addShadeDialog();
    // The alignment dialog of a multiple graph.
    void alignDialog();
    // ---- metafiles (metafile_export.cpp) ----
    // The graph as an enhanced metafile (at most 10 inches wide) or as a
    // placeable standard metafile (at most 8, its 22-byte header first);
    // the extent in inches when asked. False when the graph has no drawing
    // context or an error is pending.
    bool enhancedMetafileBytes(int colour, std::string& bytes, double* widthInches = nullptr,
                               double* heightInches = nullptr);
    bool placeableMetafileBytes(int colour, std::string& bytes, double* widthInches = nullptr,
                                double* heightInches = nullptr);
    // Writes the file whole (error 46 when it cannot be), or puts the
    // picture on the clipboard when name is null; 1 when done.
    int writeEnhancedMetafile(const vstring* name, int colour);
    int writePlaceableMetafile(const vstring* name, int colour);
    // The graph as a vector picture of the window layer ("svg" or "pdf") at
    // the enhanced metafile's extent, written whole to the file; error 400
    // when the layer makes no such pictures.
    int writeVectorPicture(const vstring& name, const char* kind, int colour);
    void setScaleType(int axis, int kind, int inverted);
    void setTickMode(int axis, int mode);
    void setAxisLabels(int axis, bool show);
    void setZeroLine(int axis, bool on);
    void setScaleRange(int axis, int mode, double lo, double hi);

    // ---- the options sheet (graph_options_sheet.cpp) ----
    // The "Graph Options" sheet on this graph, shown from the pane (null:
    // the main frame owns it) and opened on the page of the entry code
    // (graph_options_sheet.h); 1 after OK. Never opened while a program runs.
    int showOptionsDialog(GraphPaintTarget* pane, int entry);
    // The graph's edit operation from a pane: the options sheet, entry 1;
    // answers 1.
    int editGraph(GraphPaintTarget* pane = nullptr);

    // ---- drawing ----
    bool isColourOutput() const;
    void paintBackground();

    // ---- painting (graph_paint.cpp) ----
    // Measures, lays out and paints the tree on the drawing context.
    void paintGraph();
    void preparePaint();
    void paintContents();
    void paintFrame();
    // A 0.25-point dotted guide line across the plot at x (when not 0) or y.
    void paintGuideLine(std::int32_t x, std::int32_t y);
    // The frame line width in points.
    double frameLineWidth() const;
    int maxMemberSeries();
    bool isManyPairs() const;
    int lineSeriesCount();
    int barSeriesCount();
    // Prints on a page of the window layer (graph_paint.cpp); printGraph
    // answers the dialog's result less 1 when the print options dialog is
    // not confirmed, 0 when no job could start, else 1.
    void print(const vstring& title, int ask, TBaseWindow* window) override;
    using viewObject::print;
    int printGraph(const vstring& title, int ask, TBaseWindow* window);
    // Paints the whole graph over the painter's device, as a picture for a
    // document (graph_paint.cpp); the window's device is released after.
    void paintPicture(ui::GraphPainter& picture);
    // True when the background painter painting this tree has been told to
    // stop (graph_paint_thread.cpp); always false in the foreground.
    bool paintStopRequested() const;

    // ---- background painting (graph_paint_thread.cpp) ----
    // Stops the root's painter, then starts a new one for the pane; while a
    // program runs, returns only when the painting is done.
    void startPaint(GraphPaintTarget* pane);
    // Stops the root's painter and returns when its thread has ended; the
    // flag says whether a painter stopped half way invalidates its pane.
    void stopPaint(int invalidateOnStop);
    // The painter of the root of the owner chain, or null.
    graphPaintThread* rootPaintThread() const;
    // Returns when the root graph has no painter, looking every 100 ms.
    void waitForPainter();
    // A pass of the metafile writers on the rectangle: with output 0 the
    // tree is only laid out (measured), with 1 laid out and painted.
    void metafilePass(GraphDC& dc, const ui::Rect& rect, int output);
    // The measuring pass on the painter and rectangle; the graph's extent in
    // inches, scaled down together to at most maxWidth wide.
    void metafileExtent(GraphDC& dc, ui::GraphPainter& measure, const ui::Rect& rect,
                        double maxWidth, double& widthInches, double& heightInches);
    // The real pass painted on the picture; the context is left without a
    // painter and the layout is dropped for the next screen paint.
    void metafileFinalPass(GraphDC& dc, ui::GraphPainter& picture, const ui::Rect& rect);
    // The enhanced or the placeable standard metafile of the graph.
    bool metafileBytes(bool enhanced, int colour, std::string& bytes, double* widthInches,
                       double* heightInches);
    // Stamps the root graph object modified at time (0: now).
    void markModified(std::uint32_t time);
    using nobject::markModified;
    // The shared popup of the graph's views; for a multiple graph the
    // procedures' popup follows the selection in the pane that shows it.
    int viewMenuIndex() const override { return 21; }
    // The graph object's window (through the shell's service).
    TBaseWindow* makeWindow(TBaseWindow* parent) override;
    int procMenuIndex() const override;
    // The pane's numbered commands 0 to 8 (options, scaling, alignment,
    // shading, template, text, metafile): 8 saves the graph as a metafile
    // (copyGraphMetafile, metafile_dialog.h); 0, 1 and 7 open the options
    // sheet, 2 aligns, 3 and 6 shade, 4 applies a template, 5 adds a text
    // (graph_element_dialogs.h); other numbers do nothing. The pane answers
    // 7 itself when an element is selected (the element's own edit).
    void viewCommand(int command) override;
    // The painter running for this root graph (set by the painter's
    // constructor, cleared by the painter as its last step), or null.
    std::atomic<graphPaintThread*> paintThread{nullptr};

    // ---- series painters (line_painters.cpp, bar_painters.cpp) ----
    void paintLines(double offset);
    void paintXY();
    void paintXYPairs();
    struct BarGeometry {
        int slotCount = 0;   // n
        double width = 0;    // w
        double gap = 0;      // g
        std::int32_t indent = 0; // r
    };
    BarGeometry barGeometry();
    void paintBars();
    void paintSpikes();
    void paintErrorBars();
    void paintHighLow();
    void paintPies();

    std::int32_t seriesCount = 0;
    std::int32_t plottedSeriesCount = 0;
    std::int32_t observationCount = 0;
    std::int32_t viewToggle = 0;
    bool clipFlag = false;
    ui::Rect plotRect, frameRect;
    float horizontalScale = 1, verticalScale = 1;
    std::int32_t framePenWidth = 1;
    bool measured = false;
    float alignment[6];

  private:
    // The old graph record, class 22 (old_graph_record.cpp).
    void readOldFormat(diskBuffer& record, workIOFile& file);
    void linkSeriesToAttributes();
    void syncOne(Graph& graph, GrAttributes& with, int force, bool chainRecord);

    // The last painter made for this root graph, until stopPaint reaps it.
    graphPaintThread* ownedPainter_ = nullptr;
    std::unique_ptr<sample> sample_;
    std::vector<std::unique_ptr<GrSeries>> series_;
    GrAttributes* attributes_ = nullptr;
    bool ownsAttributes_ = true;
    GrAttributes* template_ = nullptr;
    std::int32_t dpiBase_ = GraphDpiBase;
};

// The float NA of the alignment values.
float floatNA();
bool isFloatNA(float value);

// The extent of an element and its subtree in its owner's coordinates; for
// a root graph the margins are added and the graph moved by them.
void measureGraphExtent(GraphObject* element, std::int32_t& minX, std::int32_t& minY,
                        std::int32_t& maxX, std::int32_t& maxY);
// Moves a position and grows an extent by a margin, keeping the 50-unit grid.
void fitMargin(std::int32_t& min, std::int32_t& max, std::int32_t& position, std::int32_t margin);
// (a - b) / 2 rounded toward zero.
inline std::int32_t halfDifference(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) - b) / 2);
}
// A position on the 50-unit grid: (v + 40) / 50 * 50.
inline std::int32_t snapToGrid(std::int32_t v) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(v) + 40) / 50 * 50);
}

// The print options of graphs (the print set-up): scale to the page, the
// size and the position on the page.
struct GraphPrintOptions {
    bool scaleToPage = true;
    int size = 0;     // 0 normal, 1 large, 2 small
    int position = 0; // 0 bottom, 1 top page, 2 centre page
};
GraphPrintOptions& graphPrintOptions();
