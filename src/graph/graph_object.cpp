// graph_object.cpp - the element tree: ownership, copies, rescaling, members and templates.
#include "graph/graph_object.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "graph/line_widths.h"

#include <algorithm>
#include <cmath>

namespace {
// The shared position of the member iteration.
int memberPosition = 0;
constexpr int SyncGroups = GroupAll | GroupNoLegendTexts;
} // namespace

float floatNA() {
    return static_cast<float>(NA);
}

std::int32_t mulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) return -1;
    const std::int64_t p = std::int64_t(a) * b;
    const std::int64_t half = std::abs(std::int64_t(c)) / 2;
    const bool negative = (p < 0) != (c < 0);
    const std::int64_t q = (std::abs(p) + half) / std::abs(std::int64_t(c));
    const std::int64_t r = negative ? -q : q;
    if (r > INT32_MAX || r < INT32_MIN) return -1;
    return static_cast<std::int32_t>(r);
}

// ---------------------------------------------------------------------------
// The child list

void GrObArray::setAt(int i, std::unique_ptr<GraphObject> item) {
    if (i < 0) return;
    if (i >= count()) items_.resize(static_cast<std::size_t>(i) + 1);
    items_[static_cast<std::size_t>(i)] = std::move(item);
}

std::unique_ptr<GraphObject> GrObArray::release(GraphObject* item) {
    for (auto& slot : items_)
        if (slot.get() == item) return std::move(slot);
    return nullptr;
}

void GrObArray::removeAt(int i) {
    if (i >= 0 && i < count()) items_.erase(items_.begin() + i);
}

void GrObArray::setCount(int n) {
    if (n < 0) n = 0;
    // Items beyond n go one at a time from the end, so that an item that
    // looks at its owner's list meets a consistent one.
    while (count() > n)
        items_.pop_back();
    items_.resize(static_cast<std::size_t>(n));
}

// ---------------------------------------------------------------------------
// Elements

GraphObject::GraphObject(GraphObject* owner) : owner_(owner) {
    if (owner_) {
        dc_ = owner_->dc_;
    } else {
        ownDC_ = std::make_unique<GraphDC>();
        dc_ = ownDC_.get();
    }
}

GraphObject::~GraphObject() = default;

double GraphObject::hPointScale() const {
    return owner_ ? owner_->hPointScale() : 1.0;
}

double GraphObject::vPointScale() const {
    return owner_ ? owner_->vPointScale() : 1.0;
}

int GraphObject::dpiBase() const {
    return owner_ ? owner_->dpiBase() : GraphDpiBase;
}

void GraphObject::rescaleRect(int base, int current) {
    x = mulDiv(x, base, current);
    y = mulDiv(y, base, current);
    width = mulDiv(width, base, current);
    height = mulDiv(height, base, current);
}

int GraphObject::rescale(int base) {
    const int current = dpiBase();
    if (base == current) return base;
    if (base <= 0 || current <= 0) return 0;
    rescaleRect(base, current);
    if (!font_) return 0;
    font_->height = mulDiv(font_->height, base, current);
    return font_->height;
}

const LogFont* GraphObject::font() const {
    if (font_) return font_.get();
    return owner_ ? owner_->font() : nullptr;
}

void GraphObject::setOwnFont(const LogFont& font) {
    if (font_)
        *font_ = font;
    else
        font_ = std::make_unique<LogFont>(font);
}

void GraphObject::removeFromGraph() {
    std::unique_ptr<GraphObject> self = detach();
    // self (this element) is destroyed here when it had an owner.
}

std::unique_ptr<GraphObject> GraphObject::clone(GraphObject*) const {
    return nullptr;
}

std::unique_ptr<GraphObject> GraphObject::detach() {
    return owner_ ? owner_->children_.release(this) : nullptr;
}

void GraphObject::copyInto(GraphObject* target) const {
    if (errorPending() || !target) return;
    target->x = x;
    target->y = y;
    target->width = width;
    target->height = height;
    target->displayFlags = displayFlags;
    if (font_) target->setOwnFont(*font_);
    target->children_.clear();
    for (int i = 0; i < children_.count(); ++i) {
        const GraphObject* child = children_.at(i);
        target->children_.append(child ? child->clone(target) : nullptr);
        if (errorPending()) return;
    }
}

Graph* GraphObject::rootGraph() {
    GraphObject* top = this;
    while (top->owner_)
        top = top->owner_;
    return top->asGraph();
}

const Graph* GraphObject::rootGraph() const {
    return const_cast<GraphObject*>(this)->rootGraph();
}

Graph* GraphObject::owningGraph() {
    for (GraphObject* e = this; e; e = e->owner_)
        if (Graph* g = e->asGraph()) return g;
    return nullptr;
}

const Graph* GraphObject::owningGraph() const {
    return const_cast<GraphObject*>(this)->owningGraph();
}

// ---------------------------------------------------------------------------
// Graphs

Graph::Graph(int type, GraphObject* owner, GrAttributes* templateAttributes) : GraphObject(owner) {
    // The object header: a graph is a named workfile object.
    allocData(0);
    GrAttributes& from = templateAttributes ? *templateAttributes : globalGraphDefaults();
    attributes_ = new GrAttributes(from);
    if (templateAttributes) {
        // A template gives its options, never its kind.
        const GrAttributes& defaults = globalGraphDefaults();
        attributes_->specialKind = defaults.specialKind;
        attributes_->typeCode = defaults.typeCode;
        attributes_->multiple = defaults.multiple;
    }
    template_ = templateAttributes;
    attributes_->setGraphType(type);
    if (graphLabelFont.height == 0 && graphLabelFont.faceName[0] == 0) setDefaultGraphFont();
    LogFont font = graphLabelFont;
    font.height = mulDiv(font.height, dpiBase_, GraphDpiBase);
    setOwnFont(font);
    if (!attributes_->multiple) children().setCount(StandardSlotCount);
    std::fill(std::begin(alignment), std::end(alignment), floatNA());
}

Graph::~Graph() {
    // A painter still running would go on reading the tree being destroyed
    // (only a root graph has one).
    if (!owner()) stopPaint(0);
    if (!owner()) {
        // Member records were chained only while copied or saved; make sure
        // no record still points at another graph's.
        for (int i = 0; i < children().count(); ++i)
            if (Graph* g = children().at(i) ? children().at(i)->asGraph() : nullptr)
                g->attributes().detachChain();
    }
    // A record frees only a chain made for it (GrAttributes), never the
    // records of member graphs linked behind it.
    if (ownsAttributes_) delete attributes_;
    attributes_ = nullptr;
    series_.clear();
    sample_.reset();
}

void Graph::replaceAttributes(GrAttributes* attributes, bool owned) {
    if (!attributes || attributes == attributes_) return;
    if (ownsAttributes_) delete attributes_;
    attributes_ = attributes;
    ownsAttributes_ = owned;
    linkSeriesToAttributes();
    measured = false;
}

Graph* Graph::firstMember() {
    memberPosition = 0;
    return nextMember();
}

Graph* Graph::nextMember() {
    if (!isMultiple()) return memberPosition++ == 0 ? this : nullptr;
    if (memberPosition >= children().count()) return nullptr;
    GraphObject* child = children().at(memberPosition);
    Graph* member = child ? child->asGraph() : nullptr;
    if (!member) return nullptr;
    ++memberPosition;
    return member;
}

Graph* Graph::addMember(std::unique_ptr<Graph> member) {
    if (!member || member->owner() != this || !isMultiple()) return nullptr;
    Graph* g = member.get();
    children().append(std::move(member));
    measured = false;
    return g;
}

void Graph::linkMemberAttributes() {
    if (owner()) {
        if (Graph* g = owner()->owningGraph()) g->linkMemberAttributes();
        return;
    }
    if (!isMultiple()) return;
    GrAttributes* last = attributes_;
    for (Graph* m = firstMember(); m; m = nextMember()) {
        last->setNext(&m->attributes(), false);
        last = &m->attributes();
    }
    last->setNext(nullptr, false);
}

namespace {
// Undoes linkMemberAttributes on a page.
void unlinkMembers(Graph& page) {
    GrAttributes* a = &page.attributes();
    while (a) {
        GrAttributes* next = a->detachChain();
        a = next;
    }
}
} // namespace

std::int32_t Graph::frameWidth() {
    return static_cast<std::int32_t>(
        std::lround(attributes_->frameWidthInches() * LayoutUnitsPerInch));
}

int Graph::widthHundredths() {
    return static_cast<int>(std::lround(attributes_->frameWidthInches() * 100));
}

int Graph::heightHundredths() {
    return static_cast<int>(std::lround(attributes_->frameHeightInches() * 100));
}

std::int32_t Graph::frameHeight() {
    return static_cast<std::int32_t>(
        std::lround(attributes_->frameHeightInches() * LayoutUnitsPerInch));
}

void Graph::setSeriesLine(int n, std::uint32_t colour, int lineByte, double widthPoints,
                          int symbolByte) {
    if (n < 0 || n >= seriesCount) return;
    GrSeriesAttr* a = attributes_->seriesAttr(n, 1);
    if (!a) return;
    a->lineColour = colour;
    a->lineByte = static_cast<std::uint8_t>(lineByte);
    a->widthIndex = static_cast<std::uint8_t>(lineWidthIndex(widthPoints));
    a->symbolByte = static_cast<std::uint8_t>(symbolByte);
    measured = false;
}

void Graph::setSeriesStyle(int n, int k) {
    if (n < 0 || n >= seriesCount) return;
    GrSeriesAttr* a = attributes_->seriesAttr(n, 1);
    if (!a) return;
    a->lineColour = seriesDefaultColor(k);
    a->lineByte = static_cast<std::uint8_t>(k);
    a->widthIndex = 2;
    a->symbolByte = 128;
    measured = false;
}

int Graph::applyTypeDefaults() {
    const int type = attributes_->typeCode;
    if (attributes_->multiple) return 0;
    if (type == GraphTypeScatter || type == GraphTypeScatterPairs) {
        attributes_->setFrameSize(3, 3, -1);
        for (int i = 0; i < seriesCount; ++i)
            if (GrSeriesAttr* a = attributes_->seriesAttr(i, 1)) {
                a->lineByte |= 0x80;
                a->symbolByte &= 0x7F;
            }
        return 0;
    }
    if (type == GraphTypeXYLine || type == GraphTypeSpike || type == GraphTypeSpikeLines) {
        for (int i = 0; i < seriesCount; ++i)
            if (GrSeriesAttr* a = attributes_->seriesAttr(i, 1)) {
                a->symbolByte |= 0x80;
                a->lineByte &= 0x7F;
            }
        return seriesCount;
    }
    return 0;
}

void Graph::linkSeriesToAttributes() {
    for (std::size_t i = 0; i < series_.size(); ++i)
        series_[i]->attributes = attributes_->seriesAttr(static_cast<int>(i), 1);
}

// Step 4 of the synchronisation for one graph and its template record.
void Graph::syncOne(Graph& graph, GrAttributes& with, int force, bool chainRecord) {
    GrAttributes& own = graph.attributes();
    if (force || (with.typeCode == own.typeCode && with.stacked == own.stacked)) {
        own.copyGroups(with, SyncGroups);
    } else {
        graph.applyTypeDefaults();
        with.copyGroups(own, SyncGroups);
        if (!chainRecord) with.syncState = 1;
    }
}

void Graph::syncWithTemplate(int force) {
    linkSeriesToAttributes();
    if (attributes_->syncState == 2) return;
    attributes_->syncState = 2;
    if (!template_) {
        applyTypeDefaults();
        return;
    }
    syncOne(*this, *template_, force, false);
    if (!isMultiple()) return;
    GrAttributes* chain = template_;
    for (Graph* m = firstMember(); m; m = nextMember()) {
        if (!chain->next()) chain->setNext(globalGraphDefaults().cloneInto(0, nullptr), true);
        chain = chain->next();
        m->linkSeriesToAttributes();
        syncOne(*m, *chain, force, true);
        m->attributes().syncState = 2;
    }
    measured = false;
}

void Graph::pushToTemplate() {
    if (owner()) {
        if (Graph* g = owner()->owningGraph()) g->pushToTemplate();
        return;
    }
    if (!template_ || template_->syncState == 0) return;
    linkMemberAttributes();
    attributes_->cloneInto(0, template_);
    template_->syncState = 2;
    unlinkMembers(*this);
}

void Graph::spreadGroups() {
    if (!isMultiple()) return;
    const int groups = static_cast<int>(attributes_->copyGroupMask & GroupAll);
    for (Graph* m = firstMember(); m; m = nextMember()) {
        m->attributes().copyGroups(*attributes_, groups);
        m->measured = false;
    }
    measured = false;
}

AxisScale& Graph::axisScale(int axis, int remap) {
    const int index = std::clamp(axis, 0, 2);
    if (remap && attributes_->labelBothAxes && index < 2) {
        const auto onAxis = [&](int side) {
            for (int i = 0; i < seriesCount; ++i) {
                const GrSeriesAttr* a = attributes_->seriesAttr(i, 0);
                if (a && a->axis == side) return true;
            }
            return false;
        };
        if (!onAxis(index)) return attributes_->axes[1 - index];
    }
    return attributes_->axes[index];
}

void Graph::setSample(const sample& s) {
    sample_ = std::make_unique<sample>(s);
    observationCount = sample_->includedCount;
    for (auto& g : series_)
        g->range = sample_.get();
    measured = false;
}

void Graph::setSeriesCount(int n) {
    n = std::max(0, n);
    series_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& g = series_[static_cast<std::size_t>(i)];
        if (!g) g = std::make_unique<GrSeries>();
        g->index = i;
        g->graph = this;
        g->range = sample_.get();
        g->attributes = attributes_->seriesAttr(i, 1);
    }
    seriesCount = plottedSeriesCount = n;
    measured = false;
}

std::unique_ptr<Graph> Graph::cloneGraph(GraphObject* newOwner) const {
    if (errorPending()) return nullptr;
    auto copy = std::make_unique<Graph>(attributes_->graphType(), newOwner, template_);
    if (sample_) copy->sample_ = std::make_unique<sample>(*sample_);
    // The source's member chain is detached while its record is copied:
    // the copy's members bring their own records.
    GrAttributes* chain = attributes_->next();
    const bool ownsChain = attributes_->ownsChain();
    attributes_->detachChain();
    attributes_->cloneInto(1, copy->attributes_);
    attributes_->setNext(chain, ownsChain);
    copy->attributes_->syncState = 2;
    copy->seriesCount = seriesCount;
    copy->plottedSeriesCount = plottedSeriesCount;
    copy->observationCount = observationCount;
    std::copy(std::begin(alignment), std::end(alignment), std::begin(copy->alignment));
    copy->dpiBase_ = dpiBase_;
    copy->measured = false;
    if (!isMultiple()) {
        copy->series_.resize(series_.size());
        for (std::size_t i = 0; i < series_.size(); ++i) {
            copy->series_[i] = std::make_unique<GrSeries>();
            copy->series_[i]->attributes = copy->attributes_->seriesAttr(static_cast<int>(i), 1);
            copy->series_[i]->copyFrom(*copy, *series_[i]);
        }
    }
    copyInto(copy.get());
    return copy;
}

void Graph::standAlone() {
    syncWithTemplate(0);
    setTemplate(nullptr);
    for (Graph* member = firstMember(); member != nullptr; member = nextMember())
        member->setTemplate(nullptr);
}

viewObject* Graph::freezeCopy() {
    if (errorPending()) return nullptr;
    std::unique_ptr<Graph> copy = cloneGraph(nullptr);
    if (copy == nullptr || errorPending()) return nullptr;
    copy->standAlone();
    if (errorPending()) return nullptr;
    return copy.release();
}

int Graph::rescaleAll(int base) {
    for (int i = 0; i < children().count(); ++i)
        if (GraphObject* child = children().at(i)) child->rescale(base);
    const int old = dpiBase_;
    if (base == old || base <= 0 || old <= 0) return base == old ? base : 0;
    attributes_->legendFont.height = mulDiv(attributes_->legendFont.height, base, old);
    for (AxisScale& axis : attributes_->axes)
        axis.font.height = mulDiv(axis.font.height, base, old);
    rescaleRect(base, old);
    int result = 0;
    if (LogFont* f = ownFont()) result = f->height = mulDiv(f->height, base, old);
    dpiBase_ = base;
    measured = false;
    return result;
}

bool Graph::isColourOutput() const {
    return dc() && dc()->colour != 0 && attributes_->useColour != 0;
}
