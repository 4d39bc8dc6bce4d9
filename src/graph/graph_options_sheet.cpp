// graph_options_sheet.cpp - the "Graph Options" sheet: opening, the page protocol, closing.
//
// The pages themselves are in graph_options_pages.cpp; this file holds what
// every page shares (the apply and edited bits, "Undo Edits", Apply, the
// font button), the sheet's opening and closing steps, and the sheet's side
// of the window layer's property-sheet model.
#include "graph/graph_options_sheet.h"

#include "core/pending_error.h"
#include "core/session.h"
#include "graph/graph_attributes.h"
#include "graph/graph_dc.h"
#include "graph/graph_font_chooser.h"
#include "graph/graph_object.h"
#include "graph/graph_options_pages.h"
#include "graph/graph_paint_thread.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t PageBits = 0x3F3F;

int groupIndex(int group) {
    const int index = groupPageIndex(group);
    return index < 0 || index > 5 ? 0 : index;
}

} // namespace

int optionsStartPage(int graphType) {
    switch (graphType) {
    case GraphTypeAnyXY:
    case GraphTypeLine:
    case GraphTypeSpike:
    case GraphTypeSpikeLines:
    case GraphTypeStackedLine:
        return 4;
    case GraphTypePie:
    case GraphTypeBar:
    case GraphTypeStackedBar:
    case GraphTypeHistogram:
        return 5;
    default:
        return 0;
    }
}

MetafileSettingsRecord readMetafileSettings(const TQuarixIni* s) {
    // The same settings the metafile export and its dialog read; without a
    // settings object, their defaults.
    MetafileSettingsRecord r;
    // The type setting is 1 for an enhanced metafile.
    const int type = s != nullptr ? s->metafileType : 1;
    r.enhanced = type == 1 ? 1 : 0;
    r.standard = r.enhanced ? 0 : 1;
    r.kern = s != nullptr ? (s->metafileKern ? 1 : 0) : 1;
    r.singleBlock = r.kern ? 0 : 1;
    r.colour = s != nullptr ? (s->metafileColor ? 1 : 0) : 0;
    r.showDialog = s != nullptr ? (s->metafileDialog ? 1 : 0) : 1;
    return r;
}

void writeMetafileSettings(const MetafileSettingsRecord& r, TQuarixIni& s) {
    s.metafileType = r.enhanced ? 1 : 0;
    s.metafileKern = r.kern ? 1 : 0;
    s.metafileColor = r.colour ? 1 : 0;
    s.metafileDialog = r.showDialog ? 1 : 0;
}

LogFont& globalDefaultTextFont() {
    return graphLabelFont;
}

// ---------------------------------------------------------------------------
// GrOptPage

GrOptPage::GrOptPage(GraphPropertySheet& sheet, int group, std::string resource,
                     std::string caption)
    : sheet_(sheet), group_(group), resource_(std::move(resource)), caption_(std::move(caption)) {}

GrAttributes& GrOptPage::attrs() {
    return sheet_.attributes();
}

Graph* GrOptPage::graph() {
    return &sheet_.graph();
}

bool GrOptPage::isGlobal() const {
    return sheet_.global();
}

bool GrOptPage::isMultiple() {
    return attrs().multiple != 0;
}

int GrOptPage::applyBoxId() const {
    return 1000 + groupIndex(group_);
}

int GrOptPage::undoButtonId() const {
    return 1020 + groupIndex(group_);
}

void GrOptPage::setItems(int id, std::vector<std::string> items, int selection) {
    ui::SheetControlState& c = control(id);
    c.items = std::move(items);
    c.state = selection >= 0 && selection < static_cast<int>(c.items.size()) ? selection : -1;
}

int GrOptPage::seriesCount() {
    if (isGlobal()) return GlobalSeriesAttrCount;
    Graph* g = graph();
    if (isMultiple()) return g->maxMemberSeries();
    return g->seriesCount;
}

void GrOptPage::setupWindow() {
    created_ = true;
    transferToControls();
    loadControls();
    if (!hasGroupControls()) return;
    attrs().setGroupMask(static_cast<std::uint32_t>(group_ | group_ << 8), false);
    check(applyBoxId(), false);
    updateGroupControls();
}

void GrOptPage::updateGroupControls() {
    if (!hasGroupControls()) return;
    show(applyBoxId(), isMultiple());
    enable(undoButtonId(), attrs().groupMask(static_cast<std::uint32_t>(group_) << 8));
}

void GrOptPage::markEdited() {
    if (!hasGroupControls()) return;
    attrs().setGroupMask(static_cast<std::uint32_t>(group_), true);
    check(applyBoxId(), true);
    attrs().setGroupMask(static_cast<std::uint32_t>(group_) << 8, true);
    graph()->invalidateLayout();
    updateGroupControls();
}

void GrOptPage::applyBoxClicked() {
    const bool on = checked(applyBoxId());
    if (!on && isMultiple()) {
        // The members go back to what they were at opening.
        GrAttributes* a = attrs().next();
        GrAttributes* s = sheet_.snapshot().next();
        for (; a != nullptr && s != nullptr; a = a->next(), s = s->next())
            a->copyGroups(*s, group_);
    }
    attrs().setGroupMask(static_cast<std::uint32_t>(group_), on);
}

void GrOptPage::undoEdits() {
    GrAttributes* a = &attrs();
    GrAttributes* s = &sheet_.snapshot();
    for (; a != nullptr && s != nullptr; a = a->next(), s = s->next())
        a->copyGroups(*s, group_);
    transferToControls();
    loadControls();
    attrs().setGroupMask(static_cast<std::uint32_t>(group_) << 8, false);
    updateGroupControls();
    graph()->invalidateLayout();
}

void GrOptPage::setActive() {
    if (!created_) setupWindow();
    if (!announced_) {
        sheet_.pageChanged();
        announced_ = true;
    }
    loadControls();
}

void GrOptPage::apply() {
    transferToAttributes();
    graph()->spreadGroups();
    graph()->invalidateLayout();
    sheet_.repaintPane();
    announced_ = false;
    canClose();
}

void GrOptPage::queryCancel() {
    sheet_.cancelPressed();
}

void GrOptPage::clicked(int id) {
    if (hasGroupControls() && id == applyBoxId()) {
        applyBoxClicked();
        return;
    }
    if (hasGroupControls() && id == undoButtonId()) {
        undoEdits();
        return;
    }
    onClick(id);
}

void GrOptPage::selected(int id, int index) {
    // A notification while nothing is selected changes nothing.
    if (index < 0) return;
    onSelect(id, index);
}

void GrOptPage::textChanged(int id) {
    onText(id);
}

void GrOptPage::colourChosen(int id, std::uint32_t colour) {
    onColour(id, colour & 0xFFFFFFu);
}

void GrOptPage::chooseFont(LogFont& font) {
    const int dpi = graph() != nullptr ? graph()->dpiBase() : GraphDpiBase;
    if (chooseGraphFont(font, dpi)) markEdited();
}

// ---------------------------------------------------------------------------
// GrOptSerSelectPage

bool GrOptSerSelectPage::selectsEntry(int id, int list, int index) {
    if (id != list) return false;
    current_ = index;
    loadControls();
    return true;
}

void GrOptSerSelectPage::fetchRecord(int offset) {
    record_ = attrs().seriesAttr(current_ + offset, 1);
}

void GrOptSerSelectPage::showSeriesName(int g) {
    if (current_ >= seriesCount()) {
        setText(443, "None in this Graph");
        return;
    }
    setText(443, seriesNameText(current_, g));
}

std::string GrOptSerSelectPage::seriesNameText(int entry, int g) {
    std::string name;
    Graph* gr = graph();
    if (gr != nullptr && g >= 0 && g < gr->seriesCount) {
        if (const GrSeriesAttr* a = attrs().seriesAttr(g, 0))
            name.assign(a->legendText.c_str(), static_cast<std::size_t>(a->legendText.length()));
    }
    if (name.empty()) name = "Series " + std::to_string(g + 1);
    std::string text = "#" + std::to_string(entry + 1) + "  " + name;
    if (text.size() > 20) text = text.substr(0, 18) + " ..";
    return text;
}

// ---------------------------------------------------------------------------
// GraphPropertySheet

GraphPropertySheet::GraphPropertySheet(Graph& graph, GraphPaintTarget* pane, int entry)
    : graph_(graph), pane_(pane), attrs_(graph.attributes()), entry_(entry),
      global_(entry == OptionsEntryGlobal) {
    if (attrs_.multiple) {
        graph_.linkMemberAttributes();
        Graph* first = graph_.firstMember();
        if (first != nullptr) attrs_.copyGroups(first->attributes(), GroupAll);
    } else {
        const bool owned = attrs_.ownsChain();
        GrAttributes* chain = attrs_.detachChain();
        if (owned) delete chain;
    }
    snapshot_.reset(attrs_.cloneInto(1, nullptr));
    snapshot_->syncState = attrs_.syncState;
    attrs_.setGroupMask(PageBits, false);
    workingFont_ = globalDefaultTextFont();
    metafile_ = readMetafileSettings(quarixIni);

    if (entry == OptionsEntryLegend) {
        startPage_ = 3;
    } else if (entry >= OptionsEntryAxis && entry <= OptionsEntryAxis + 2) {
        startPage_ = 2;
        startAxis_ = entry - OptionsEntryAxis;
    } else if (global_) {
        startPage_ = 0;
    } else {
        startPage_ = optionsStartPage(attrs_.graphType());
    }
    makeOptionPages(*this, pages_);
}

GraphPropertySheet::~GraphPropertySheet() = default;

GrOptPage* GraphPropertySheet::page(int index) {
    return index >= 0 && index < pageCount() ? pages_[static_cast<std::size_t>(index)].get()
                                             : nullptr;
}

std::string GraphPropertySheet::pageCaption(int index) {
    GrOptPage* p = page(index);
    return p != nullptr ? p->caption() : std::string();
}

std::string GraphPropertySheet::pageResource(int index) {
    GrOptPage* p = page(index);
    return p != nullptr ? p->resource() : std::string();
}

std::vector<ui::SheetControlSpec> GraphPropertySheet::pageControls(int index) {
    GrOptPage* p = page(index);
    return p != nullptr ? p->controls() : std::vector<ui::SheetControlSpec>();
}

void GraphPropertySheet::pageShown(int index) {
    if (GrOptPage* p = page(index)) p->setActive();
}

void GraphPropertySheet::controlClicked(int index, int id, int state) {
    GrOptPage* p = page(index);
    if (p == nullptr || !p->created()) return;
    p->control(id).state = state;
    p->clicked(id);
}

void GraphPropertySheet::controlSelected(int index, int id, int selection) {
    GrOptPage* p = page(index);
    if (p == nullptr || !p->created()) return;
    ui::SheetControlState& c = p->control(id);
    if (selection >= static_cast<int>(c.items.size())) return;
    c.state = selection;
    p->selected(id, selection);
}

void GraphPropertySheet::controlTextChanged(int index, int id, const std::string& text) {
    GrOptPage* p = page(index);
    if (p == nullptr || !p->created()) return;
    ui::SheetControlState& c = p->control(id);
    if (c.text == text) return;
    c.text = text;
    p->textChanged(id);
}

void GraphPropertySheet::controlColourChosen(int index, int id, std::uint32_t colour) {
    GrOptPage* p = page(index);
    if (p == nullptr || !p->created()) return;
    p->colourChosen(id, colour);
}

std::vector<std::pair<int, ui::SheetControlState>> GraphPropertySheet::pageStates(int index) {
    std::vector<std::pair<int, ui::SheetControlState>> out;
    if (GrOptPage* p = page(index))
        for (const auto& [id, state] : p->states())
            out.emplace_back(id, state);
    return out;
}

int GraphPropertySheet::listEntryHeight(int index, int id) {
    GrOptPage* p = page(index);
    return p != nullptr ? p->listEntryHeight(id) : 0;
}

void GraphPropertySheet::paintListEntry(int index, int id, int entry, ui::GraphPainter& painter,
                                        const ui::Rect& rect, bool selected) {
    GrOptPage* p = page(index);
    if (p == nullptr || entry < 0 || p->listEntryHeight(id) <= 0) return;
    GraphDC dc(&painter);
    p->paintListEntry(id, entry, dc, rect, selected);
    dc.releaseDC();
}

void GraphPropertySheet::applyPressed() {
    for (auto& p : pages_)
        if (p->created()) p->apply();
    changed_ = false;
}

void GraphPropertySheet::okPressed() {
    applyPressed();
    ok_ = true;
}

void GraphPropertySheet::cancelPressed() {
    cancelled_ = 1;
}

void GraphPropertySheet::repaintPane() {
    if (pane_ != nullptr) {
        pane_->invalidatePane();
        ++paneRepaints;
    } else {
        ui::current().repaintFrame();
        ++frameRepaints;
    }
}

int GraphPropertySheet::close(int answer) {
    const int result = answer == ui::IdOk && cancelled_ == 0 ? 1 : answer;
    if (result != 1) {
        snapshot_->cloneInto(1, &attrs_);
        // The copy leaves the synchronisation state, which a type change
        // moves; the restored records keep no page bits, so nothing is spread.
        const GrAttributes* s = snapshot_.get();
        for (GrAttributes* a = &attrs_; a != nullptr; a = a->next()) {
            if (s != nullptr) {
                a->syncState = s->syncState;
                s = s->next();
            }
            a->setGroupMask(PageBits, false);
        }
    } else {
        graph_.markModified(0);
        graph_.pushToTemplate();
        if (global_) {
            if (quarixIni != nullptr) writeMetafileSettings(metafile_, *quarixIni);
            globalDefaultTextFont() = workingFont_;
        }
    }
    graph_.spreadGroups();
    graph_.invalidateLayout();
    if (pane_ != nullptr) {
        pane_->invalidatePane();
        ++paneRepaints;
    }
    // The member chain was linked for the sheet alone.
    for (GrAttributes* a = &attrs_; a != nullptr;)
        a = a->ownsChain() ? nullptr : a->detachChain();
    return result;
}

// ---------------------------------------------------------------------------
// The graph's entry points

int Graph::showOptionsDialog(GraphPaintTarget* pane, int entry) {
    if (programRunning()) return 0;
    stopPaint(1);
    GraphPropertySheet sheet(*this, pane, entry);
    const int answer = ui::current().runPropertySheet(sheet);
    return sheet.close(answer);
}

int Graph::editGraph(GraphPaintTarget* pane) {
    showOptionsDialog(pane, OptionsEntryEdit);
    return 1;
}
