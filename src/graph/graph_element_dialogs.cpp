// graph_element_dialogs.cpp - the edit operations of graph elements and the dialogs they run.
#include "graph/graph_element_dialogs.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/settings.h"
#include "graph/axis_elements.h"
#include "graph/date_axis.h"
#include "graph/draw_object.h"
#include "graph/graph_object.h"
#include "graph/graph_paint_thread.h"
#include "graph/graph_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

std::string recordText(const char* field, std::size_t n) {
    return std::string(field, strnlen(field, n));
}
template <std::size_t N> std::string recordText(const char (&field)[N]) {
    return recordText(field, N);
}

std::string numberText(double value, float format) {
    vstring v;
    assignNumber(v, value, format);
    return std::string(v.text(), static_cast<std::size_t>(v.length()));
}

void repaintPane(const GraphObject& element) {
    if (GraphPaintTarget* pane = paneOfGraph(element)) pane->invalidatePane();
}

// The root graph marked modified now, its layout to be done again.
void markRootChanged(GraphObject& element) {
    if (Graph* root = element.rootGraph()) root->markModified(0);
    element.invalidateLayout();
}

bool axisInUse(const Graph& graph, int side) {
    const GrAttributes& a = graph.attributes();
    if (a.axes[side].computed.seriesCount > 0) return true;
    for (int i = 0; i < graph.seriesCount; ++i) {
        const GrSeriesAttr* s = const_cast<GrAttributes&>(a).seriesAttr(i, 0);
        if (s != nullptr && s->axis == side) return true;
    }
    return false;
}

// Whether a line or band at dates reaches into the member's sample: one
// entirely before or after it (or at dates the member cannot read) gives
// that member nothing, where setting the position would pull it onto the
// sample's first or last observation.
bool coversSample(const Graph& member, const ShadeTransfer& r, const vstring& fromText,
                  const vstring& toText) {
    const sample* s = member.graphSample();
    if (r.axis != AxisBottom || s == nullptr || !hasObservationAxis(member)) return true;
    const int a = s->parseDate(fromText);
    const int b = r.isLine ? a : s->parseDate(toText);
    if (errorPending()) {
        clearError();
        return false;
    }
    return std::max(a, b) >= s->first && std::min(a, b) <= s->last;
}

// Takes the element out of its owner and destroys it; the last element
// (one just added) leaves no empty slot behind, so the graph's record is
// as it was before the element came.
void destroyElement(GraphObject& element) {
    GraphObject* owner = element.owner();
    if (owner != nullptr) {
        GrObArray& list = owner->children();
        const int last = list.count() - 1;
        if (last >= 0 && list.at(last) == &element) {
            list.removeAt(last);
            return;
        }
    }
    std::unique_ptr<GraphObject> gone = element.detach();
}

// Runs a dialog service, or raises not-available and answers Cancel.
template <class Service, class... Args> int runService(const Service& service, Args&&... args) {
    if (!service) {
        raiseErrorIfNone(err::NotYetImplemented);
        return ui::IdCancel;
    }
    return service(std::forward<Args>(args)...);
}

} // namespace

void setField(char* field, std::size_t n, std::string_view text) {
    if (n == 0) return;
    const std::size_t k = std::min(text.size(), n - 1);
    std::memcpy(field, text.data(), k);
    std::memset(field + k, 0, n - k);
}

GraphDialogServices& graphDialogServices() {
    static GraphDialogServices services;
    return services;
}

GraphPaintTarget* paneOfGraph(const GraphObject& element) {
    const Graph* root = element.rootGraph();
    const GraphDC* dc = root != nullptr ? root->dc() : element.dc();
    return dc != nullptr ? dc->window : nullptr;
}

int openGraphOptionsSheet(Graph& graph, int entry) {
    if (errorPending()) return 0;
    // A test puts its own sheet in place; otherwise the graph's options sheet.
    const auto& sheet = graphDialogServices().optionsSheet;
    if (sheet) return sheet(graph, paneOfGraph(graph), entry);
    return graph.showOptionsDialog(paneOfGraph(graph), entry);
}

// ---------------------------------------------------------------------------
// Positions

void formatElementPosition(const GraphObject& element, char (&x)[8], char (&y)[8]) {
    setField(x, numberText(element.x / static_cast<double>(LayoutUnitsPerInch), 5.2f));
    setField(y, numberText(element.y / static_cast<double>(LayoutUnitsPerInch), 5.2f));
}

bool applyElementPosition(GraphObject& element, const char* x, const char* y,
                          const std::string& openedX, const std::string& openedY) {
    if (openedX == x && openedY == y) return false;
    const auto apply = [](const char* text, std::int32_t& coordinate) {
        const double v = parseNumberWithCommas(text);
        if (isNA(v) || !(v > -50 && v < 50)) return;
        coordinate = static_cast<std::int32_t>(std::trunc(v * 100 * 72));
    };
    apply(x, element.x);
    apply(y, element.y);
    return true;
}

// ---------------------------------------------------------------------------
// Texts

void fillTextTransfer(const GrTextObject& t, GrTextTransfer& r) {
    r = GrTextTransfer{};
    r.left = t.leftAligned;
    r.right = t.rightAligned;
    r.centre = t.centred;
    r.boxed = t.boxed;
    r.above = t.above;
    r.below = t.below;
    r.alongLeft = t.alongLeft;
    r.alongRight = t.alongRight;
    r.userPosition = t.freeLayout;
    setField(r.text, std::string_view(t.text.text(), static_cast<std::size_t>(t.text.length())));
    formatElementPosition(t, r.x, r.y);
}

int GrTextObject::edit() {
    if (fromLegendFont) {
        if (Graph* g = owningGraph()) openGraphOptionsSheet(*g, 9);
        return 1;
    }
    GrTextTransfer record;
    fillTextTransfer(*this, record);
    const std::string openedX = recordText(record.x), openedY = recordText(record.y);
    const int answer = runService(graphDialogServices().textDialog, record, paneOfGraph(*this));
    if (answer == ui::IdOk) {
        markRootChanged(*this);
        text = vstring(recordText(record.text).c_str());
        leftAligned = record.left;
        rightAligned = record.right;
        centred = record.centre;
        boxed = record.boxed;
        above = record.above;
        below = record.below;
        alongLeft = record.alongLeft;
        alongRight = record.alongRight;
        freeLayout = record.userPosition;
        textWidth = 0;
        applyElementPosition(*this, recordText(record.x).c_str(), recordText(record.y).c_str(),
                             openedX, openedY);
        repaintPane(*this);
        if (!text.empty()) return 1;
    } else if (!text.empty()) {
        return 0;
    } else if (Graph* root = rootGraph()) {
        root->markModified(0);
    }
    // An empty text does not stay in the graph.
    invalidateLayout();
    destroyElement(*this);
    return 0;
}

void Graph::addTextInteractive() {
    if (errorPending()) return;
    invalidateLayout();
    auto made = std::make_unique<GrTextObject>(this, false);
    made->setOwnFont(graphLabelFont);
    GrTextObject* text = made.get();
    GraphPaintTarget* pane = paneOfGraph(*this);
    if (pane != nullptr) pane->selectElement(text);
    children().append(std::move(made));
    text->edit();
    if (pane != nullptr) pane->selectElement(nullptr);
}

// ---------------------------------------------------------------------------
// The legend and the axes open the options sheet on their page.

int Legend::edit() {
    if (Graph* g = owningGraph()) openGraphOptionsSheet(*g, 9);
    return 1;
}

int TimeScaleObject::edit() {
    if (Graph* g = owningGraph()) openGraphOptionsSheet(*g, 12);
    return 1;
}

int DataScaleObject::edit() {
    if (Graph* g = owningGraph()) openGraphOptionsSheet(*g, std::min(10 + axis, 12));
    return 1;
}

int Graph::edit() {
    openGraphOptionsSheet(*this, 1);
    return 1;
}

// ---------------------------------------------------------------------------
// Lines and shades

ShadeDialogModel::ShadeDialogModel(DrawObj& e) : element(e) {
    record.axis = e.axis;
    record.isLine = e.isLine;
    record.onObservationAxis = e.onObservationAxis;
    record.shadeColour = e.shadeColour;
    record.lineColour = e.lineColour;
    record.dashed = e.dashed;
    record.widthIndex = e.widthIndex;
    const Graph* g = e.owningGraph();
    const sample* s = g != nullptr ? g->graphSample() : nullptr;
    const auto endText = [&](double v) -> std::string {
        if (isNA(v)) return std::string();
        if (s != nullptr && e.onObservationAxis) {
            const vstring& date = s->formatObs(static_cast<int>(v));
            return std::string(date.text(), static_cast<std::size_t>(date.length()));
        }
        return numberText(v, -9);
    };
    setField(record.from, endText(e.from));
    setField(record.to, endText(e.to));
    if (g != nullptr) {
        leftScaleEnabled = axisInUse(*g, AxisLeft);
        rightScaleEnabled = axisInUse(*g, AxisRight);
    }
    updateLabels();
}

void ShadeDialogModel::choose(int control) {
    switch (control) {
    case 441:
        record.axis = AxisBottom;
        break;
    case 430:
        record.axis = AxisLeft;
        break;
    case 440:
        record.axis = AxisRight;
        break;
    case 486:
        record.isLine = 0;
        break;
    case 487:
        record.isLine = 1;
        break;
    default:
        return;
    }
    updateLabels();
}

void ShadeDialogModel::updateLabels() {
    const bool vertical = record.axis == AxisBottom;
    const std::string first = vertical ? "Left" : "Top", second = vertical ? "Right" : "Bottom";
    const Graph* g = element.owningGraph();
    const bool observations = vertical && g != nullptr && g->hasObservationAxis();
    record.onObservationAxis = observations ? 1 : 0;
    const char* kind = observations ? " obs:" : " value:";
    if (record.isLine) {
        startLabel = observations ? "Observation:" : "Data value:";
        endLabel.clear();
    } else {
        startLabel = first + kind;
        endLabel = second + kind;
    }
    endEnabled = !record.isLine;
}

void applyShadeFields(const ShadeTransfer& r, DrawObj& e) {
    e.isLine = r.isLine;
    e.onObservationAxis = r.onObservationAxis;
    e.axis = r.axis;
    e.shadeColour = r.shadeColour;
    e.lineColour = r.lineColour;
    e.dashed = r.dashed;
    e.widthIndex = r.widthIndex;
}

int DrawObj::edit() {
    ShadeDialogModel model(*this);
    for (;;) {
        const int answer = runService(graphDialogServices().shadeDialog, model, paneOfGraph(*this));
        if (answer != ui::IdOk) return 0;
        markRootChanged(*this);
        applyShadeFields(model.record, *this);
        setPosition(vstring(recordText(model.record.from).c_str()),
                    vstring(recordText(model.record.to).c_str()), 1);
        if (!errorPending()) break;
        // The error is shown and the dialog opens again on what was typed.
        reportError();
        if (errorPending()) clearError();
    }
    repaintPane(*this);
    return 1;
}

void Graph::addShadeDialog() {
    if (errorPending()) return;
    // No painter may walk the tree (or the members) while it changes.
    invalidateLayout();
    GraphPaintTarget* pane = paneOfGraph(*this);
    Graph* target = this;
    if (pane != nullptr)
        if (GraphObject* chosen = pane->selectedElement())
            if (chosen != this && chosen->kindCode() == KindGraph && chosen->rootGraph() == this)
                target = chosen->asGraph();
    if (target->graphSample() != nullptr) {
        target->invalidateLayout();
        auto made = std::make_unique<DrawObj>(target);
        DrawObj* element = made.get();
        target->children().append(std::move(made));
        if (element->edit() == 0) destroyElement(*element);
        return;
    }
    std::vector<Graph*> members;
    for (int i = 0; i < children().count(); ++i)
        if (GraphObject* child = children().at(i); child != nullptr && child->kindCode() == KindGraph)
            members.push_back(child->asGraph());
    if (members.empty()) return;
    Graph* first = members.front();
    // The dialog runs on a temporary element of the first member; its
    // settings then go to a new element of every member.
    DrawObj temporary(first);
    ShadeDialogModel model(temporary);
    if (runService(graphDialogServices().shadeDialog, model, pane) != ui::IdOk) return;
    invalidateLayout();
    const vstring fromText(recordText(model.record.from).c_str());
    const vstring toText(recordText(model.record.to).c_str());
    for (Graph* m : members) {
        if (!coversSample(*m, model.record, fromText, toText)) {
            m->markModified(0);
            continue;
        }
        auto made = std::make_unique<DrawObj>(m);
        applyShadeFields(model.record, *made);
        made->setPosition(fromText, toText, 1);
        if (errorPending()) {
            // A member whose range misses the position gets no element.
            clearError();
        } else {
            m->children().append(std::move(made));
        }
        m->measured = false;
        m->markModified(0);
    }
    markModified(0);
    invalidateLayout();
    repaintPane(*this);
}

// ---------------------------------------------------------------------------
// Alignment

void fillAlignTransfer(const Graph& graph, AlignTransfer& r) {
    r = AlignTransfer{};
    const int n = graph.memberCount();
    const float c = graph.alignment[0];
    if (isFloatNA(c) || c < 1 || c > n) {
        setField(r.columns, std::to_string(static_cast<int>(std::trunc(std::sqrt(n)))));
        setField(r.horizontal, "1.25");
        setField(r.vertical, "1.25");
        return;
    }
    setField(r.columns, std::to_string(static_cast<int>(c)));
    const auto spacing = [](float v) {
        return numberText(isFloatNA(v) ? 1.25 : static_cast<double>(v), 5.2f);
    };
    setField(r.horizontal, spacing(graph.alignment[1]));
    setField(r.vertical, spacing(graph.alignment[2]));
}

bool applyAlignTransfer(Graph& graph, const AlignTransfer& r) {
    const long columns = vstring(recordText(r.columns).c_str()).toLong();
    const double h = parseNumberWithCommas(recordText(r.horizontal).c_str());
    const double v = parseNumberWithCommas(recordText(r.vertical).c_str());
    if (isNA(h) || isNA(v)) return false;
    graph.invalidateLayout();
    graph.alignMembers(static_cast<int>(columns), static_cast<int>(std::trunc(100 * h)),
                       static_cast<int>(std::trunc(100 * v)));
    graph.markModified(0);
    return true;
}

void Graph::alignDialog() {
    if (errorPending() || !isMultiple()) return;
    invalidateLayout();
    AlignTransfer record;
    fillAlignTransfer(*this, record);
    if (runService(graphDialogServices().alignDialog, record, paneOfGraph(*this)) != ui::IdOk) return;
    if (applyAlignTransfer(*this, record)) repaintPane(*this);
}

// ---------------------------------------------------------------------------
// Templates

bool askTemplate(vstring& name, bool& copyTexts) {
    TemplateTransfer record;
    if (runService(graphDialogServices().templateDialog, record) != ui::IdOk) return false;
    name = vstring(recordText(record.name).c_str());
    copyTexts = record.copyTexts != 0;
    return !name.empty();
}
