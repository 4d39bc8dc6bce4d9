// graph_options_sheet.h - the "Graph Options" sheet: its pages, their controls and what they write.
//
// One sheet edits the attributes of one graph (or, for the global sheet,
// the global graph defaults through a sample graph). The sheet is a
// ui::PropertySheetModel: the window layer lays each page out from its
// control descriptions and hands every user action here; the pages keep
// the state of their controls (texts, check states, selections, items,
// greyed and hidden controls) the way the platform's controls would, so
// the whole behaviour runs and is tested without a window.
//
// Each page edits one copy group of GrAttributes. The copy-group mask of
// the edited attributes holds the page's apply bit (the group code: spread
// the page to every member of a multiple graph) and its edited bit (the
// group code times 256). The snapshot taken at opening (a deep copy, the
// member chain included) is what Cancel and "Undo Edits" go back to.
//
// Life of a sheet: construct (links the members, loads a multiple graph
// from its first member, takes the snapshot, clears the page bits), run
// (pageShown / control actions / applyPressed / okPressed / cancelPressed),
// then close(answer), which keeps or reverts, spreads the groups to the
// members and repaints. Graph::showOptionsDialog does the three steps.
#pragma once

#include "core/settings.h"
#include "ui/ui.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Graph;
class GrAttributes;
class GrSeriesAttr;
class GraphDC;
class GraphPaintTarget;
class GraphPropertySheet;
struct AxisScale;

// Entry codes of the sheet.
constexpr int OptionsEntryEdit = 1;      // the graph's edit operation
constexpr int OptionsEntryWindow = -1;   // the graph window's commands
constexpr int OptionsEntryGlobal = 2;    // the global defaults
constexpr int OptionsEntryLegend = 9;    // the legend or a legend text
constexpr int OptionsEntryAxis = 10;     // 10, 11, 12: left, right, bottom axis

// The start page of a graph sheet for a graph type (GrAttributes::graphType).
int optionsStartPage(int graphType);

// The metafile settings record of the Metafiles page, word by word.
struct MetafileSettingsRecord {
    std::int32_t standard = 0;   // 580 "WMF - ..."
    std::int32_t enhanced = 1;   // 581 "EMF - ..."
    std::int32_t kern = 1;       // 582
    std::int32_t singleBlock = 0; // 583
    std::int32_t colour = 0;     // 578
    std::int32_t showDialog = 1; // 584
};
// The record from the settings object (the settings the metafile export
// reads: type, kern, colour, dialog), and back into it (in memory).
MetafileSettingsRecord readMetafileSettings(const TQuarixIni* settings);
void writeMetafileSettings(const MetafileSettingsRecord& record, TQuarixIni& settings);

// The working copy of the global default text font (the font of text added
// by the user), which the global General page edits.
LogFont& globalDefaultTextFont();

class GrOptPage {
  public:
    GrOptPage(GraphPropertySheet& sheet, int group, std::string resource, std::string caption);
    virtual ~GrOptPage() = default;
    GrOptPage(const GrOptPage&) = delete;
    GrOptPage& operator=(const GrOptPage&) = delete;

    int group() const { return group_; }
    const std::string& resource() const { return resource_; }
    const std::string& caption() const { return caption_; }
    bool created() const { return created_; }

    // The page's controls, in their order on the page.
    virtual std::vector<ui::SheetControlSpec> controls() const = 0;
    // The state of a control (made on first use).
    ui::SheetControlState& control(int id) { return states_[id]; }
    const std::map<int, ui::SheetControlState>& states() const { return states_; }

    // ---- the protocol ----
    void setupWindow();
    void setActive();
    void apply();
    void queryCancel();
    // User actions (the control's state is already set by the sheet).
    void clicked(int id);
    void selected(int id, int index);
    void textChanged(int id);
    // A colour confirmed in the chooser of the colour picker id.
    void colourChosen(int id, std::uint32_t colour);

    virtual int seriesCount();
    virtual void loadControls() {}
    // A list of the page drawn entry by entry: the height of its entries
    // (0: a plain list of texts) and the drawing of one entry.
    virtual int listEntryHeight(int id) {
        (void)id;
        return 0;
    }
    virtual void paintListEntry(int id, int index, GraphDC& dc, const ui::Rect& rect,
                                bool selected) {
        (void)id;
        (void)index;
        (void)dc;
        (void)rect;
        (void)selected;
    }
    void markEdited();
    void undoEdits();
    void updateGroupControls();
    void applyBoxClicked();

  protected:
    virtual void onClick(int id) { (void)id; }
    virtual void onSelect(int id, int index) {
        (void)id;
        (void)index;
    }
    virtual void onText(int id) { (void)id; }
    virtual void onColour(int id, std::uint32_t colour) {
        (void)id;
        (void)colour;
    }
    // The edit fields read by transfer, into the attributes and back.
    virtual void transferToAttributes() {}
    virtual void transferToControls() {}
    // Asked by the platform's Apply: may the page close.
    virtual bool canClose() {
        transferToAttributes();
        return true;
    }
    // The font button: the page font edited in the font chooser.
    void chooseFont(LogFont& font);
    virtual bool hasGroupControls() const { return true; }

    GrAttributes& attrs();
    Graph* graph();
    GraphPropertySheet& sheet() { return sheet_; }
    bool isGlobal() const;
    bool isMultiple();
    void setItems(int id, std::vector<std::string> items, int selection);
    void check(int id, bool on) { control(id).state = on ? 1 : 0; }
    bool checked(int id) { return control(id).state != 0; }
    void enable(int id, bool on) { control(id).enabled = on; }
    void show(int id, bool on) { control(id).visible = on; }
    void setText(int id, const std::string& text) { control(id).text = text; }
    int applyBoxId() const;
    int undoButtonId() const;

    GraphPropertySheet& sheet_;

  private:
    int group_;
    std::string resource_, caption_;
    std::map<int, ui::SheetControlState> states_;
    bool created_ = false;
    bool announced_ = false;
};

// A page that keeps a current series (lines, bars, legend, axes).
class GrOptSerSelectPage : public GrOptPage {
  public:
    using GrOptPage::GrOptPage;
    int currentSeries() const { return current_; }
    GrSeriesAttr* currentRecord() { return record_; }

  protected:
    // The record of the current series (offset added), made when missing.
    void fetchRecord(int offset = 0);
    // Static 443 for graph series number g.
    void showSeriesName(int g);
    // The name of entry `entry` (graph series g) as static 443 shows it:
    // "#", the entry's number, two blanks and the name, cut to 18
    // characters and " .." when longer than 20.
    std::string seriesNameText(int entry, int g);
    // A choice in the page's series list (control list) makes the chosen
    // entry current and loads the controls for it; false for other controls.
    bool selectsEntry(int id, int list, int index);
    int current_ = 0;
    GrSeriesAttr* record_ = nullptr;
};

class GraphPropertySheet : public ui::PropertySheetModel {
  public:
    // Opens the sheet on the graph (null pane: the main frame owns it).
    GraphPropertySheet(Graph& graph, GraphPaintTarget* pane, int entry);
    ~GraphPropertySheet() override;

    // The closing step for the sheet's answer; returns the result (1 OK).
    int close(int answer);

    // ---- ui::PropertySheetModel ----
    std::string sheetTitle() override { return "Graph Options"; }
    int pageCount() override { return static_cast<int>(pages_.size()); }
    std::string pageCaption(int page) override;
    std::string pageResource(int page) override;
    std::vector<ui::SheetControlSpec> pageControls(int page) override;
    int startPage() override { return startPage_; }
    bool hasApplyButton() override { return !global_; }
    void pageShown(int page) override;
    void controlClicked(int page, int id, int state) override;
    void controlSelected(int page, int id, int index) override;
    void controlTextChanged(int page, int id, const std::string& text) override;
    void controlColourChosen(int page, int id, std::uint32_t colour) override;
    std::vector<std::pair<int, ui::SheetControlState>> pageStates(int page) override;
    int listEntryHeight(int page, int id) override;
    void paintListEntry(int page, int id, int index, ui::GraphPainter& painter,
                        const ui::Rect& rect, bool selected) override;
    bool applyEnabled() override { return changed_; }
    void applyPressed() override;
    void okPressed() override;
    void cancelPressed() override;

    // ---- what the pages share ----
    GrAttributes& attributes() { return attrs_; }
    GrAttributes& snapshot() { return *snapshot_; }
    Graph& graph() { return graph_; }
    bool global() const { return global_; }
    int entry() const { return entry_; }
    int startAxis() const { return startAxis_; }
    bool cancelled() const { return cancelled_ != 0; }
    bool okPressedFlag() const { return ok_; }
    GrOptPage* page(int index);
    // Tells the sheet that a page changed (Apply enabled).
    void pageChanged() { changed_ = true; }
    // Repaints the pane (the main frame when there is none).
    void repaintPane();
    LogFont& workingFont() { return workingFont_; }
    MetafileSettingsRecord& metafileRecord() { return metafile_; }
    // Repaints counted, for the owner checks: of a pane, of the frame.
    int paneRepaints = 0;
    int frameRepaints = 0;

  private:
    Graph& graph_;
    GraphPaintTarget* pane_;
    GrAttributes& attrs_;
    std::unique_ptr<GrAttributes> snapshot_;
    std::vector<std::unique_ptr<GrOptPage>> pages_;
    int entry_;
    bool global_;
    int startPage_ = 0;
    int startAxis_ = 0;
    int cancelled_ = 0;
    bool changed_ = false;
    bool ok_ = false;
    LogFont workingFont_;
    MetafileSettingsRecord metafile_;
};
