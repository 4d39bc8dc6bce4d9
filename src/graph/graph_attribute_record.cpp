// graph_attribute_record.cpp - the record of graph attributes (class 47) and the graph record services.
//
// The fixed part is 480 + 32 s bytes (s series attributes), in file order:
// the custom height and width texts (6 raw bytes each), the frame preset;
// twenty bytes (box frame, indent, legend shown, use colour, stacked, bar
// label above and inside, space bars, label pie, solid and pattern always,
// coloured background, frame line width index, crossing dual scale, label
// both axes, the three observation axis settings, the two observation axis
// switches); the two observation axis texts (32 raw bytes); the legend
// position, legend in box, the columns text (2) and the placement data
// (16); the legend font field; 16-bit special kind and connection style,
// 32-bit type code, the multiple byte; for the left, right and bottom axes
// the scale kind, range mode, tick mode, labels hidden, grid lines, zero
// line and inverted bytes, doubles lower and upper limit, the font field and
// the upper and lower limit texts (16 each); the 16-bit series attribute
// count and the synchronisation state; per series attribute the 32-bit line
// and fill colours, six bytes (line, symbol, width index, gray shade,
// hatch, axis) and the link of its legend text; the link of the next
// record of a member chain (written first).
//
// Older files: before 800427 a spare byte follows the frame line width
// index, which then reads as 3; up to 800421 label both axes and the two
// switches are absent (0); before 800424 width indexes count from 2 lower.
// A special kind of 3 is a histogram whatever type code is stored.
#include "core/engine_services.h"
#include "core/error_codes.h"
#include "core/nobject.h"
#include "core/nobject_services.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/work_io_file.h"
#include "graph/axis_elements.h"
#include "graph/draw_object.h"
#include "graph/graph_object.h"
#include "graph/graph_records.h"

#include <cstring>
#include <type_traits>

namespace {

void damaged() {
    raiseErrorIfNone(err::NotWorkfileFormat);
}

template <std::size_t N> void putRaw(diskBuffer& record, const char (&field)[N]) {
    record.putBytes(field, N);
}
template <std::size_t N> void getRaw(diskBuffer& record, char (&field)[N]) {
    record.getBytes(field, N);
}

std::int32_t signedByte(diskBuffer& record) {
    return static_cast<std::int8_t>(record.getByte());
}

// The reader of class-47 records in the object factory.
object* attributesReader(diskBuffer& record, workIOFile& file, object*) {
    auto made = std::make_unique<GrAttributes>(record, file);
    if (errorPending()) return nullptr;
    return new GrAttributesRecord(std::move(made));
}

object* graphReader(diskBuffer& record, workIOFile& file, object*) {
    auto* made = new Graph(record, file, nullptr);
    if (!errorPending()) return made;
    delete made;
    return nullptr;
}

// Attributes read from a named object's attached records become its own.
void attachAttributes(object& owner, object* built) {
    auto* holder = dynamic_cast<GrAttributesRecord*>(built);
    auto* named = owner.isNamedObject() ? dynamic_cast<nobject*>(&owner) : nullptr;
    if (holder == nullptr || named == nullptr || named->header() == nullptr) {
        delete built;
        return;
    }
    ObjectHeader* h = named->header();
    delete h->graphAttributes;
    h->graphAttributes = holder->attributes.release();
    delete holder;
}

int attributesState(const GrAttributes& a) {
    return a.syncState;
}

void setAttributesState(GrAttributes& a, int state) {
    a.syncState = state;
}

GrAttributes* copyDefaults() {
    return globalGraphDefaults().cloneInto(1, nullptr);
}

void destroyAttributes(GrAttributes* a) {
    delete a;
}

// The record and, as the object's first attached link, its link.
int writeAttached(GrAttributes& a, workIOFile& file) {
    if (errorPending()) return 0;
    DiskLink link;
    if (!a.writeRecord(file, link)) return 0;
    const std::int64_t at = file.appendLink(link);
    return errorPending() ? 0 : static_cast<int>(at);
}

void syncWithTemplate(nobject& item) {
    if (auto* g = dynamic_cast<Graph*>(&item)) g->syncWithTemplate(0);
}

} // namespace

int GrAttributesRecord::save(workIOFile& file) {
    if (errorPending() || !attributes) return 0;
    return attributes->writeRecord(file, file.saveTarget());
}

int GrAttributes::writeRecord(workIOFile& file, DiskLink& out) {
    if (errorPending()) return 0;
    DiskLink chainLink;
    if (next_ != nullptr && !next_->writeRecord(file, chainLink)) return 0;
    const int count = seriesAttrCount_;
    diskBuffer record(file, RecordClassGraphAttributes,
                      AttributesRecordBaseSize + 32 * std::int64_t(count));
    putRaw(record, customHeightText);
    putRaw(record, customWidthText);
    record.putByte(framePreset);
    for (std::uint8_t b : {boxFrame, indent, legendShown, useColour, stacked, barLabelAbove,
                           barLabelInside, spaceBars, labelPie, solidAlways, patternAlways,
                           colouredBackground, frameLineWidthIndex, crossingDualScale,
                           labelBothAxes})
        record.putByte(b);
    for (std::int32_t setting : obsAxisSettings)
        record.putByte(static_cast<std::uint8_t>(setting));
    for (std::uint8_t b : obsAxisSwitches)
        record.putByte(b);
    putRaw(record, obsAxisTexts[0]);
    putRaw(record, obsAxisTexts[1]);
    record.putByte(static_cast<std::uint8_t>(legendPosition));
    record.putByte(legendInBox);
    putRaw(record, legendColumns);
    putRaw(record, legendPlacement[0]);
    putRaw(record, legendPlacement[1]);
    record.putFont(&legendFont);
    record.putShort(static_cast<std::int16_t>(specialKind));
    record.putShort(static_cast<std::int16_t>(connectionStyle));
    record.putInt(typeCode);
    record.putByte(static_cast<std::uint8_t>(multiple));
    for (const AxisScale& axis : axes) {
        for (std::int32_t b : {axis.scaleKind, axis.rangeMode, axis.tickMode})
            record.putByte(static_cast<std::uint8_t>(b));
        for (std::uint8_t b : {axis.labelsHidden, axis.gridLines, axis.zeroLine, axis.inverted})
            record.putByte(b);
        record.putDouble(axis.lowerLimit);
        record.putDouble(axis.upperLimit);
        record.putFont(&axis.font);
        putRaw(record, axis.upperText);
        putRaw(record, axis.lowerText);
    }
    record.putShort(static_cast<std::int16_t>(count));
    record.putByte(static_cast<std::uint8_t>(syncState));
    for (const GrSeriesAttr* s = seriesAttrs_.get(); s && !errorPending(); s = s->next.get()) {
        record.putInt(static_cast<std::int32_t>(s->lineColour));
        record.putInt(static_cast<std::int32_t>(s->fillColour));
        for (std::uint8_t b : {s->lineByte, s->symbolByte, s->widthIndex,
                               static_cast<std::uint8_t>(s->grayShade),
                               static_cast<std::uint8_t>(s->hatch), s->axis})
            record.putByte(b);
        record.putString(s->legendText, RecordClassString);
    }
    record.putLink(chainLink);
    if (errorPending()) return 0;
    record.writeRecord(out);
    return errorPending() ? 0 : 1;
}

GrAttributes::GrAttributes(diskBuffer& record, workIOFile& file) {
    static_assert(std::is_trivially_copyable_v<BaseGrAttributes>);
    // Every field that is not stored is 0, the computed axis parts and the
    // copy-group mask included.
    std::memset(static_cast<void*>(static_cast<BaseGrAttributes*>(this)), 0, sizeof(BaseGrAttributes));
    if (errorPending()) return;
    const int version = file.version();
    record.setPosition(0);
    getRaw(record, customHeightText);
    getRaw(record, customWidthText);
    framePreset = record.getByte();
    for (std::uint8_t* b : {&boxFrame, &indent, &legendShown, &useColour, &stacked, &barLabelAbove,
                            &barLabelInside, &spaceBars, &labelPie, &solidAlways, &patternAlways,
                            &colouredBackground, &frameLineWidthIndex})
        *b = record.getByte();
    if (version < FirstVersionWithoutSpareFrameByte) {
        record.getByte();
        frameLineWidthIndex = 3;
    }
    crossingDualScale = record.getByte();
    const bool newer = version > LastVersionWithoutLabelBothAxes;
    if (newer) labelBothAxes = record.getByte();
    for (std::int32_t& setting : obsAxisSettings)
        setting = signedByte(record);
    if (newer)
        for (std::uint8_t& b : obsAxisSwitches)
            b = record.getByte();
    getRaw(record, obsAxisTexts[0]);
    getRaw(record, obsAxisTexts[1]);
    legendPosition = signedByte(record);
    legendInBox = record.getByte();
    getRaw(record, legendColumns);
    getRaw(record, legendPlacement[0]);
    getRaw(record, legendPlacement[1]);
    record.getFont(legendFont);
    specialKind = record.getShort();
    connectionStyle = record.getShort();
    typeCode = record.getInt();
    multiple = record.getByte();
    if (specialKind == 3) typeCode = GraphTypeHistogram;
    for (AxisScale& axis : axes) {
        axis.scaleKind = signedByte(record);
        axis.rangeMode = signedByte(record);
        axis.tickMode = signedByte(record);
        for (std::uint8_t* b : {&axis.labelsHidden, &axis.gridLines, &axis.zeroLine, &axis.inverted})
            *b = record.getByte();
        axis.lowerLimit = record.getDouble();
        axis.upperLimit = record.getDouble();
        if (!record.getFont(axis.font)) {
            if (!errorPending()) raiseError(err::DirectoryIndex); // 504: no axis font
            return;
        }
        getRaw(record, axis.upperText);
        getRaw(record, axis.lowerText);
    }
    const int count = record.getShort();
    syncState = signedByte(record);
    if (errorPending()) return;
    if (count < 0 || 32 * std::int64_t(count) > record.size() - record.position()) {
        damaged();
        return;
    }
    for (int i = 0; i < count && !errorPending(); ++i) {
        GrSeriesAttr* s = seriesAttr(i, 1);
        s->lineColour = static_cast<std::uint32_t>(record.getInt());
        s->fillColour = static_cast<std::uint32_t>(record.getInt());
        s->lineByte = record.getByte();
        s->symbolByte = record.getByte();
        s->widthIndex = record.getByte();
        if (version < FirstVersionWithCurrentWidthIndex)
            s->widthIndex = static_cast<std::uint8_t>(s->widthIndex + 2);
        s->grayShade = static_cast<std::int8_t>(record.getByte());
        s->hatch = static_cast<std::int8_t>(record.getByte());
        s->axis = s->requestedAxis = record.getByte();
        s->legendText = record.getString();
    }
    if (errorPending()) return;
    // The chain's records nest through the factory, which bounds the depth.
    const DiskLink chainLink = record.getLink();
    if (errorPending() || chainLink.isEmpty()) return;
    if (chainLink.recordClass != RecordClassGraphAttributes) {
        damaged();
        return;
    }
    object* built = file.readObject(chainLink, nullptr);
    auto* holder = dynamic_cast<GrAttributesRecord*>(built);
    if (errorPending() || holder == nullptr || !holder->attributes) {
        delete built;
        damaged();
        return;
    }
    setNext(holder->attributes.release(), true);
    delete holder;
}

void installGraphRecordServices() {
    setRecordReader(RecordClassGraph, graphReader);
    setRecordReader(RecordClassGraphLarge, graphReader);
    setRecordReader(RecordClassGraphOld, graphReader);
    setRecordReader(RecordClassGraphAttributes, attributesReader);
    installAxisElementReaders();
    installTextRecordReaders();
    graphAttributeServices() = {attributesState, setAttributesState, copyDefaults,
                                destroyAttributes, writeAttached, syncWithTemplate,
                                attachAttributes};
}
