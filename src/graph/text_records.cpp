// text_records.cpp - the records of graph texts (class 20) and of the legend (class 21).
//
// Layouts, after the common element fields (graph_records.cpp), in file
// order, every value a 16-bit integer:
//   text (20), 108 + 18 n bytes: the link of the text's string record; the
//     reserved value, the width and the justification; the nine placement
//     and frame values (left-aligned, right-aligned, centred, boxed, above,
//     below, along the left side, along the right side, free layout);
//   legend (21), 74 + 18 n bytes: rows, columns and sample length, then two
//     reserved bytes, written as 0 and ignored on reading. Records of files
//     up to 800039 carry instead of the reserved bytes the legend's own box:
//     six position choices, a value whose low byte is the frame byte and
//     two bytes of column settings.
// Values wider than 16 bits in memory (the width, the legend settings) are
// stored as their low 16 bits and read back sign-extended; measuring
// computes them again. The legend writes no font of its own: it uses the
// attributes' legend font, so its font field is normally 50 zero bytes; a
// stored one is kept so that the record saves back as it was read.
#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/work_io_file.h"
#include "graph/graph_records.h"
#include "graph/graph_text.h"

#include <cstring>

namespace {

constexpr int TextRecordBaseSize = 108;
constexpr int LegendRecordBaseSize = 74;
constexpr int LastVersionWithLegendBox = 800039;
// The box position that each of the six old position choices selects.
constexpr int OldBoxPositions[6] = {1, 2, 0, 3, 4, 5};

std::int16_t low16(std::int32_t v) {
    return static_cast<std::int16_t>(v);
}

std::unique_ptr<GraphObject> readText(diskBuffer& record, workIOFile& file, GraphObject* owner) {
    return std::make_unique<GrTextObject>(owner, record, file);
}

std::unique_ptr<GraphObject> readLegend(diskBuffer& record, workIOFile& file, GraphObject* owner) {
    return std::make_unique<Legend>(owner, record, file);
}

} // namespace

void installTextRecordReaders() {
    setElementReader(RecordClassGraphText, readText);
    setElementReader(RecordClassGraphLegend, readLegend);
}

// ---------------------------------------------------------------------------
// Texts

GrTextObject::GrTextObject(GraphObject* owner, diskBuffer& record, workIOFile& file)
    : GraphObject(owner) {
    if (!readCommonFields(record, file)) return;
    text = record.getString();
    reserved = record.getShort();
    textWidth = record.getShort();
    justification = record.getShort();
    std::int32_t* placement[9] = {&leftAligned, &rightAligned, &centred,  &boxed,     &above,
                                  &below,       &alongLeft,    &alongRight, &freeLayout};
    for (std::int32_t* field : placement)
        *field = record.getShort();
}

void GrTextObject::save(workIOFile& file, DiskLink& out) {
    if (errorPending()) return;
    diskBuffer record(file, RecordClassGraphText, elementRecordSize(*this, TextRecordBaseSize));
    writeCommonFields(record);
    if (errorPending()) return;
    record.putString(text);
    for (std::int32_t v : {reserved, textWidth, justification, leftAligned, rightAligned, centred,
                           boxed, above, below, alongLeft, alongRight, freeLayout})
        record.putShort(low16(v));
    if (errorPending()) return;
    record.writeRecord(out);
}

// ---------------------------------------------------------------------------
// The legend

Legend::Legend(GraphObject* owner, diskBuffer& record, workIOFile& file) : GraphObject(owner) {
    if (!readCommonFields(record, file)) return;
    rows = record.getShort();
    columns = record.getShort();
    sampleLength = record.getShort();
    if (file.version() > LastVersionWithLegendBox) return;
    auto box = std::make_unique<OldBox>();
    for (int position : OldBoxPositions)
        if (record.getShort() != 0) box->position = position;
    box->frame = static_cast<std::uint8_t>(record.getShort() & 0xFF);
    record.getBytes(box->columns, 2);
    if (errorPending()) return;
    oldBox = std::move(box);
}

void Legend::save(workIOFile& file, DiskLink& out) {
    if (errorPending()) return;
    diskBuffer record(file, RecordClassGraphLegend, elementRecordSize(*this, LegendRecordBaseSize));
    writeCommonFields(record);
    if (errorPending()) return;
    record.putShort(low16(rows));
    record.putShort(low16(columns));
    record.putShort(low16(sampleLength));
    record.putShort(0);
    if (errorPending()) return;
    record.writeRecord(out);
}

void Legend::moveOldFieldsToAttributes() {
    Graph* g = graph();
    if (!g) return;
    GrAttributes& a = g->attributes();
    if (const LogFont* own = ownFont()) {
        a.legendFont = *own;
        clearOwnFont();
    }
    const OldBox box = oldBox ? *oldBox : OldBox{};
    a.legendPosition = box.position;
    a.legendInBox = box.frame;
    std::memcpy(a.legendColumns, box.columns, sizeof a.legendColumns);
    std::memcpy(a.legendPlacement, box.placement, sizeof a.legendPlacement);
    oldBox.reset();
    legendAttributes_ = &a;
}
