// graph_records.cpp - the records of graphs, their series, their lines and bands, and the common element fields.
//
// Layouts, in file order (16- and 32-bit integers little-endian, a link 18
// bytes):
//   common element fields: 16-bit child count n, 32-bit x and y (16-bit
//     before 800040), 16-bit width, height and display flags, the 50-byte
//     font field, n child links;
//   graph (46, or 56 above 10 series), 136 + 18 (n + series) bytes: the
//     common fields, the attributes link (written without the member
//     chain), the sample link, 16-bit DPI base, series count and plotted
//     series count, 32-bit observation count, six float alignment values
//     and one link per series;
//   series (48), 40 bytes: 32-bit range length and value count c, doubles
//     minimum, maximum, mean and standard deviation; c 16-bit codes as
//     the trailing block;
//   line or band (28), 95 + 18 n bytes: the common fields, doubles from and
//     to, bytes onObservationAxis, axis, isLine, dashed and widthIndex,
//     32-bit band and line colours. Up to 800041 two 32-bit positions
//     follow the common fields instead; up to 800424 the dash, width and
//     colours are absent.
// Widths and heights are stored as their low 16 bits, so one above 32767
// reads back sign-extended; layout computes sizes again when it next
// measures the tree.
#include "graph/graph_records.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/nobject.h"
#include "core/nobject_services.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/sample.h"
#include "core/work_io_file.h"
#include "graph/draw_object.h"
#include "graph/graph_object.h"
#include "graph/graph_series.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

namespace {

void damaged() {
    raiseErrorIfNone(err::NotWorkfileFormat);
}

// Whether the record has count links (or items of size bytes) left.
bool roomFor(const diskBuffer& record, std::int64_t count, std::int64_t size) {
    if (count >= 0 && count * size <= record.size() - record.position()) return true;
    damaged();
    return false;
}

// A count of a 16-bit field; error 501 when it does not fit.
std::int16_t storedCount(std::size_t n) {
    if (n > 32767) {
        raiseErrorIfNone(err::RecordOverflow);
        return 0;
    }
    return static_cast<std::int16_t>(n);
}


// The nesting of element records being read and the element reads left
// for the record at the top.
int elementNesting = 0;
std::int64_t elementBudget = 0;
bool budgetArmed = false;

// Arms the budget of element reads for the outermost record being read and
// disarms it when that record is done.
class ElementBudgetScope {
  public:
    explicit ElementBudgetScope(const workIOFile& file) : owner_(!budgetArmed) {
        if (!owner_) return;
        budgetArmed = true;
        elementBudget = file.fileSize() / RecordLinkSize + 1;
    }
    ~ElementBudgetScope() {
        if (owner_) budgetArmed = false;
    }
    ElementBudgetScope(const ElementBudgetScope&) = delete;
    ElementBudgetScope& operator=(const ElementBudgetScope&) = delete;

  private:
    bool owner_;
};

std::unique_ptr<GraphObject> readGraphChild(diskBuffer& record, workIOFile& file,
                                            GraphObject* owner) {
    return std::make_unique<Graph>(record, file, owner);
}

std::unique_ptr<GraphObject> readDrawing(diskBuffer& record, workIOFile& file,
                                         GraphObject* owner) {
    return std::make_unique<DrawObj>(owner, record, file);
}

std::array<ElementReader, 64>& elementReaders() {
    static std::array<ElementReader, 64> readers = [] {
        std::array<ElementReader, 64> built{};
        built[RecordClassGraph] = readGraphChild;
        built[RecordClassGraphLarge] = readGraphChild;
        built[RecordClassDrawing] = readDrawing;
        built[RecordClassGraphOld] = readGraphChild;
        return built;
    }();
    return readers;
}

bool isElementClass(int recordClass) {
    switch (recordClass) {
    case RecordClassGraphText:
    case RecordClassGraphLegend:
    case RecordClassGraphOld:
    case RecordClassValueAxis:
    case RecordClassObservationAxis:
    case RecordClassUserAxis:
    case RecordClassDrawing:
    case RecordClassGraph:
    case RecordClassGraphLarge:
        return true;
    default:
        return false;
    }
}

} // namespace

void setElementReader(int recordClass, ElementReader reader) {
    if (recordClass >= 0 && recordClass < static_cast<int>(elementReaders().size()))
        elementReaders()[static_cast<std::size_t>(recordClass)] = reader;
}

std::unique_ptr<GraphObject> readGraphElement(const DiskLink& link, workIOFile& file,
                                              GraphObject* owner) {
    if (errorPending() || link.isEmpty() || !isElementClass(link.recordClass)) return nullptr;
    ElementReader reader = elementReaders()[static_cast<std::size_t>(link.recordClass)];
    if (reader == nullptr) return nullptr;
    ElementBudgetScope scope(file);
    if (elementNesting >= MaxElementDepth || --elementBudget < 0) {
        damaged();
        return nullptr;
    }
    diskBuffer record;
    record.openRecord(link, file, -1);
    if (errorPending()) return nullptr;
    ++elementNesting;
    std::unique_ptr<GraphObject> made = reader(record, file, owner);
    --elementNesting;
    if (errorPending()) return nullptr;
    return made;
}

// ---------------------------------------------------------------------------
// Common element fields

void GraphObject::save(workIOFile&, DiskLink& out) {
    clearDiskLink(out);
}

void GraphObject::writeCommonFields(diskBuffer& record) {
    if (errorPending()) return;
    const int n = children().count();
    record.putShort(storedCount(static_cast<std::size_t>(n)));
    record.putInt(x);
    record.putInt(y);
    record.putShort(static_cast<std::int16_t>(width));
    record.putShort(static_cast<std::int16_t>(height));
    record.putShort(static_cast<std::int16_t>(displayFlags));
    record.putFont(ownFont());
    for (int i = 0; i < n && !errorPending(); ++i) {
        DiskLink link;
        if (GraphObject* child = children().at(i)) child->save(*record.file(), link);
        record.putLink(link);
    }
}

std::int64_t elementRecordSize(const GraphObject& element, std::int64_t fixedPart) {
    return fixedPart + RecordLinkSize * std::int64_t(element.children().count());
}

bool GraphObject::readCommonFields(diskBuffer& record, workIOFile& file) {
    if (errorPending()) return false;
    record.setPosition(0);
    ElementBudgetScope scope(file);
    const int n = record.getShort();
    if (file.version() >= FirstVersionWithWidePositions) {
        x = record.getInt();
        y = record.getInt();
    } else {
        x = record.getShort();
        y = record.getShort();
    }
    width = record.getShort();
    height = record.getShort();
    displayFlags = static_cast<std::uint16_t>(record.getShort());
    LogFont font;
    if (record.getFont(font)) setOwnFont(font);
    if (errorPending() || !roomFor(record, n, RecordLinkSize)) return false;
    children().setCount(n);
    for (int i = 0; i < n && !errorPending(); ++i) {
        const DiskLink link = record.getLink();
        children().setAt(i, readGraphElement(link, file, this));
    }
    return !errorPending();
}

// ---------------------------------------------------------------------------
// Series

void GrSeries::writeRecord(workIOFile& file, DiskLink& out) const {
    if (errorPending()) return;
    const std::int32_t c = codes_ ? std::max(valueCount, 0) : 0;
    std::vector<unsigned char> block;
    try {
        block.resize(std::size_t(c) * 2);
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return;
    }
    for (std::int32_t k = 0; k < c; ++k)
        filebytes::store16(&block[std::size_t(k) * 2], static_cast<std::int16_t>(codes_[std::size_t(k)]));
    diskBuffer record(file, RecordClassGraphSeries, GraphSeriesRecordSize);
    record.putInt(rangeLength);
    record.putInt(c);
    record.putDouble(minimum);
    record.putDouble(maximum);
    record.putDouble(mean);
    record.putDouble(standardDeviation);
    record.writeRecord(out, block.data(), std::int64_t(block.size()));
}

void GrSeries::readRecord(diskBuffer& record, workIOFile& file) {
    codes_.reset();
    rangeLength = valueCount = 0;
    minimum = maximum = mean = standardDeviation = 0;
    if (errorPending()) return;
    record.setPosition(0);
    const std::int32_t length = record.getInt();
    const std::int32_t c = record.getInt();
    const double lo = record.getDouble(), hi = record.getDouble();
    const double m = record.getDouble(), sd = record.getDouble();
    if (errorPending()) return;
    const DiskLink& link = record.link();
    if (c < 0 || std::int64_t(c) * 2 > link.blockSize) {
        damaged();
        return;
    }
    const std::int64_t start = std::int64_t(link.position) + record.size();
    if (c > 0 && !recordBytesInFile(file, start, std::int64_t(c) * 2)) return;
    std::unique_ptr<std::uint16_t[]> codes;
    if (c > 0) {
        std::vector<unsigned char> bytes;
        try {
            bytes.resize(std::size_t(c) * 2);
            codes.reset(new std::uint16_t[std::size_t(c)]);
        } catch (const std::bad_alloc&) {
            raiseError(err::OutOfMemory);
            return;
        }
        if (!file.readAt(start, std::int64_t(c) * 2, bytes.data())) return;
        for (std::int32_t k = 0; k < c; ++k)
            codes[std::size_t(k)] = filebytes::load16u(&bytes[std::size_t(k) * 2], file.swapped());
    }
    rangeLength = length;
    valueCount = c;
    minimum = lo;
    maximum = hi;
    mean = m;
    standardDeviation = sd;
    codes_ = std::move(codes);
}

// ---------------------------------------------------------------------------
// Graphs

Graph::Graph(diskBuffer& record, workIOFile& file, GraphObject* owner) : GraphObject(owner) {
    allocData(0);
    attributes_ = new GrAttributes();
    template_ = nullptr;
    std::fill(std::begin(alignment), std::end(alignment), floatNA());
    if (errorPending()) return;
    if (record.recordClass() == RecordClassGraphOld) {
        readOldFormat(record, file);
        return;
    }
    if (!readCommonFields(record, file)) return;

    const DiskLink attributesLink = record.getLink();
    if (!attributesLink.isEmpty()) {
        if (attributesLink.recordClass != RecordClassGraphAttributes) {
            damaged();
            return;
        }
        object* built = file.readObject(attributesLink, nullptr);
        auto* holder = dynamic_cast<GrAttributesRecord*>(built);
        if (errorPending() || holder == nullptr || holder->attributes == nullptr) {
            delete built;
            damaged();
            return;
        }
        replaceAttributes(holder->attributes.release(), true);
        delete holder;
    }
    std::unique_ptr<sample> stored(record.getSample());
    if (errorPending()) return;
    if (stored) setSample(*stored);
    const int base = record.getShort();
    const int count = record.getShort();
    const int plotted = record.getShort();
    const std::int32_t observations = record.getInt();
    float align[6];
    for (float& a : align)
        a = record.getFloat();
    if (errorPending()) return;
    if (base <= 0 || !roomFor(record, count, RecordLinkSize)) {
        damaged();
        return;
    }
    dpiBase_ = base;
    std::copy(std::begin(align), std::end(align), std::begin(alignment));
    setSeriesCount(count);
    for (int i = 0; i < count && !errorPending(); ++i) {
        const DiskLink link = record.getLink();
        if (link.isEmpty()) continue;
        if (link.recordClass != RecordClassGraphSeries) {
            damaged();
            return;
        }
        diskBuffer seriesRecord;
        seriesRecord.openRecord(link, file, -1);
        GrSeries loaded;
        loaded.readRecord(seriesRecord, file);
        if (errorPending()) return;
        GrSeries& target = *series_[static_cast<std::size_t>(i)];
        target.attributes = attributes_->seriesAttr(i, 1);
        target.copyFrom(*this, loaded);
        target.index = i;
        target.bind();
    }
    if (errorPending()) return;
    plottedSeriesCount = std::clamp(plotted, 0, count);
    observationCount = observations;
    measured = false;
}

int Graph::save(workIOFile& file) {
    if (errorPending()) return 0;
    saveGraph(file, file.saveTarget());
    return errorPending() ? 0 : 1;
}

void Graph::saveGraph(workIOFile& file, DiskLink& out) {
    if (errorPending()) return;
    const std::size_t n = static_cast<std::size_t>(children().count());
    const std::size_t s = series_.size();
    storedCount(n);
    storedCount(s);
    if (errorPending()) return;
    const int recordClass = s > MaxSeriesOfSmallGraphRecord ? RecordClassGraphLarge : RecordClassGraph;
    diskBuffer record(file, recordClass,
                      GraphRecordBaseSize + std::int64_t(RecordLinkSize) * std::int64_t(n + s));
    writeCommonFields(record);
    if (errorPending()) return;
    // Only the graph's own attributes: each member of a page saves its own.
    GrAttributes* chain = attributes_->next();
    const bool ownsChain = attributes_->ownsChain();
    attributes_->detachChain();
    DiskLink attributesLink;
    attributes_->writeRecord(file, attributesLink);
    attributes_->setNext(chain, ownsChain);
    record.putLink(attributesLink);
    if (sample_)
        record.putSample(*sample_);
    else
        record.putLink(DiskLink{});
    record.putShort(static_cast<std::int16_t>(dpiBase_));
    record.putShort(static_cast<std::int16_t>(s));
    record.putShort(static_cast<std::int16_t>(std::clamp<std::int32_t>(plottedSeriesCount, 0, std::int32_t(s))));
    record.putInt(observationCount);
    for (float a : alignment)
        record.putFloat(a);
    for (std::size_t i = 0; i < s && !errorPending(); ++i) {
        DiskLink link;
        series_[i]->writeRecord(file, link);
        record.putLink(link);
    }
    if (errorPending()) return;
    record.writeRecord(out);
}

// ---------------------------------------------------------------------------
// Lines and bands

DrawObj::DrawObj(GraphObject* owner, diskBuffer& record, workIOFile& file) : GraphObject(owner) {
    if (!readCommonFields(record, file)) return;
    const int version = file.version();
    if (version <= LastVersionWithOldDrawingRecord) {
        from = record.getInt();
        to = record.getInt();
        onObservationAxis = 1;
        axis = AxisBottom;
        isLine = from == to ? 1 : 0;
    } else {
        from = record.getDouble();
        to = record.getDouble();
        onObservationAxis = record.getByte();
        axis = record.getByte();
        isLine = record.getByte();
        if (version > LastVersionWithoutLineStyle) {
            dashed = record.getByte();
            widthIndex = record.getByte();
            shadeColour = static_cast<std::uint32_t>(record.getInt());
            lineColour = static_cast<std::uint32_t>(record.getInt());
        } else {
            dashed = 0;
            widthIndex = 1;
            shadeColour = DefaultShadeColour;
            lineColour = 0;
        }
    }
    active = 1;
    valid = 1;
}

void DrawObj::save(workIOFile& file, DiskLink& out) {
    if (errorPending()) return;
    diskBuffer record(file, RecordClassDrawing, elementRecordSize(*this, DrawingRecordBaseSize));
    writeCommonFields(record);
    record.putDouble(from);
    record.putDouble(to);
    record.putByte(static_cast<std::uint8_t>(onObservationAxis));
    record.putByte(static_cast<std::uint8_t>(axis));
    record.putByte(static_cast<std::uint8_t>(isLine));
    record.putByte(static_cast<std::uint8_t>(dashed));
    record.putByte(static_cast<std::uint8_t>(widthIndex));
    record.putInt(static_cast<std::int32_t>(shadeColour));
    record.putInt(static_cast<std::int32_t>(lineColour));
    if (errorPending()) return;
    record.writeRecord(out);
}

// ---------------------------------------------------------------------------
// Band values

int checkBandValue(double value) {
    if (isNA(value)) return 0;
    if (std::fabs(value) > 1e37) {
        raiseError(err::GraphicsOverflow);
        return 0;
    }
    return 1;
}
