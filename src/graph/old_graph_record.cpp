// old_graph_record.cpp - graphs of the old record format (class 22, with its options block, class 24).
//
// Old graphs are read, never written: the next save writes a class-46 or
// -56 record. The old record holds, after the common element fields, the
// link of an options block and, unless the block marks a multiple graph
// (type index 99), the sample link, ten legend text links, the 16-bit
// series, plotted series and observation counts, the cumulated, log and
// standardised flags, a spare 16-bit value and the two band values as
// floats; then three 16-bit values for each of the left and right axes
// (single graphs), the 16-bit DPI base (files after 800002), and in files
// after 800010 the six alignment floats (multiple graphs) or three values
// for the bottom axis and, after 800020, a 32-bit observation count. The
// trailing block holds the data as floats: each series' minimum and
// maximum, each series' mean and standard deviation, then each series'
// observations (NA as the single nearest 1e-37).
//
// The options block (288 bytes of 32-bit fields in memory, addressed by
// byte offset) comes from a packed bit word, the axis limit texts and a
// run of 16-bit values; the graph's attributes are built from it. The data
// are stored transformed (standardised, logged, or cumulated across series)
// and are turned back before they are coded: a cumulated value minus an NA
// is NA. The legend element of an old single graph hands its font and its
// own box (position, frame, columns, placement) to the attributes, whose
// legend fields it uses from then on.
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/sample.h"
#include "core/work_io_file.h"
#include "graph/draw_object.h"
#include "graph/graph_object.h"
#include "graph/graph_records.h"
#include "graph/graph_series.h"
#include "graph/graph_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int OldOptionsBlockSize = 288;
constexpr int MultipleTypeIndex = 99;
constexpr int ScatterTypeIndex = 5;
// Files after these versions hold the fields named.
constexpr int LastVersionWithoutDpiBase = 800002;
constexpr int LastVersionWithoutAlignment = 800010;
constexpr int LastVersionWithoutScatterLines = 800013;
constexpr int LastVersionWithoutWideObservationCount = 800020;

void damaged() {
    raiseErrorIfNone(err::NotWorkfileFormat);
}

// The options block: 32-bit fields (and 16-bit colour slots from 268) by
// byte offset; every field not read is 0.
class OldGraphOptions {
  public:
    std::int32_t at(int offset) const {
        std::int32_t v;
        std::memcpy(&v, &bytes_[std::size_t(offset)], 4);
        return v;
    }
    void set(int offset, std::int32_t v) { std::memcpy(&bytes_[std::size_t(offset)], &v, 4); }
    bool flag(int offset) const { return at(offset) != 0; }
    std::int16_t colourIndex(int i) const {
        std::int16_t v;
        std::memcpy(&v, &bytes_[std::size_t(268 + 2 * i)], 2);
        return v;
    }
    void setColourIndex(int i, std::int16_t v) {
        std::memcpy(&bytes_[std::size_t(268 + 2 * i)], &v, 2);
    }
    // The 16 text bytes at an offset.
    const char* text(int offset) const { return reinterpret_cast<const char*>(&bytes_[std::size_t(offset)]); }
    unsigned char* raw(int offset) { return &bytes_[std::size_t(offset)]; }

  private:
    std::array<unsigned char, OldOptionsBlockSize> bytes_{};
};

void expandOptionBits(std::uint32_t bits, OldGraphOptions& o) {
    const unsigned b0 = bits & 0xFF, b1 = (bits >> 8) & 0xFF, b2 = (bits >> 16) & 0xFF;
    o.set(b0 & 1 ? 4 : b0 & 2 ? 8 : 0, 1);
    o.set(b0 & 4 ? 16 : b0 & 8 ? 20 : b0 & 16 ? 24 : 12, 1);
    if (b0 & 32) o.set(128, 1);
    if (b0 & 64) o.set(136, 1);
    if (b0 & 128) o.set(140, 1);
    if (b1 & 1) o.set(144, 1);
    if (b1 & 2) o.set(152, 1);
    if (b1 & 64) o.set(148, 1);
    o.set(b1 & 4 ? 168 : b1 & 8 ? 172 : 164, 1);
    o.set(b1 & 32 ? 252 : b1 & 16 ? 256 : 248, 1);
    if (b1 & 128) o.set(132, 1);
    o.set(b2 & 4 ? 176 : b2 & 8 ? 180 : 184, 1);
    if (b2 & 16) o.set(188, 1);
    if (b2 & 32) o.set(156, 1);
    if (b2 & 64) o.set(160, 1);
    if (b2 & 128) o.set(192, 1);
    o.set(208, static_cast<std::int32_t>(bits >> 24));
}

void readOldOptions(diskBuffer& record, int version, OldGraphOptions& o) {
    record.setPosition(0);
    expandOptionBits(static_cast<std::uint32_t>(record.getInt()), o);
    record.getBytes(o.raw(28), 64);
    o.set(124, record.getShort());
    for (int offset : {208, 212, 216, 220, 224})
        o.set(offset, record.getShort());
    o.set(232, record.getShort());
    for (int offset : {248, 252, 256, 260, 264})
        o.set(offset, record.getShort());
    for (int i = 0; i < 10; ++i)
        o.setColourIndex(i, record.getShort());
    if (version > LastVersionWithoutScatterLines) {
        o.set(228, record.getShort());
        o.set(244, record.getShort());
    }
}

// A stored float; the NA code becomes NA.
double oldValue(float stored) {
    if (std::bit_cast<std::uint32_t>(stored) == LegacyNASingleBits) return NA;
    return stored;
}

// The three 16-bit values of an axis: the first means nothing, the second
// hides the labels, the third sets tick mode 3 and hides them too.
struct OldAxisFields {
    std::int16_t values[3] = {};
    void read(diskBuffer& record) {
        for (std::int16_t& v : values)
            v = record.getShort();
    }
    void applyTo(AxisScale& axis) const {
        if (values[2] != 0) axis.tickMode = 3;
        if (values[1] != 0 || values[2] != 0) axis.labelsHidden = 1;
    }
};

// The attributes the options block describes for n series.
GrAttributes* attributesFromOptions(const OldGraphOptions& o, int n, const LogFont& graphFont,
                                    double band2, double band1) {
    auto* a = new GrAttributes();
    a->colouredBackground = 1;
    a->legendFont = graphLabelFont;
    for (int i = 0; i < n; ++i) {
        GrSeriesAttr* s = a->seriesAttr(i, 1);
        const int k = o.colourIndex(i % 10);
        s->lineByte = static_cast<std::uint8_t>(k);
        s->lineColour = seriesDefaultColor(k);
        s->symbolByte = static_cast<std::uint8_t>(0x80 | (i % 12));
        s->widthIndex = 2;
        s->fillColour = seriesDefaultColor(i % 10);
        s->hatch = 0;
        s->axis = s->requestedAxis = AxisLeft;
    }
    a->crossingDualScale = o.flag(8);
    a->boxFrame = o.flag(128);
    a->indent = o.flag(132);
    a->legendShown = o.flag(136);
    a->useColour = o.flag(152);
    a->solidAlways = o.flag(168);
    a->patternAlways = o.flag(172);
    a->barLabelAbove = o.flag(176);
    a->barLabelInside = o.flag(180);
    a->spaceBars = o.flag(188);
    a->labelPie = o.flag(192);
    a->stacked = o.flag(212);
    a->connectionStyle = o.at(228);
    for (int k = 0; k < 3; ++k) {
        AxisScale& axis = a->axes[k];
        axis.clearLimits();
        axis.font = graphFont;
        axis.tickMode = 2 * o.at(256) + o.at(252);
        axis.scaleKind = 2 * o.at(20) + o.at(16) + 3 * o.at(24);
        axis.rangeMode = 2 * o.at(124);
        std::memcpy(axis.upperText, o.text(28 + 32 * k), 16);
        std::memcpy(axis.lowerText, o.text(44 + 32 * k), 16);
    }
    a->axes[AxisLeft].zeroLine = o.flag(148);
    a->axes[AxisLeft].gridLines = a->axes[AxisRight].gridLines = o.flag(144);
    a->axes[AxisBottom].gridLines = o.flag(140);

    const int index = o.at(208);
    if (index == MultipleTypeIndex) {
        a->multiple = 1;
        a->typeCode = GraphTypeLine;
    } else {
        a->setGraphType(graphTypeFromIndex(index));
    }
    if (index == ScatterTypeIndex) {
        a->setFrameSize(3, 3, -1);
        for (int i = 0; i < n; ++i) {
            GrSeriesAttr* s = a->seriesAttr(i, 1);
            s->lineByte |= 0x80;
            s->symbolByte &= 0x7F;
        }
        const int firstLine = o.at(244);
        if (firstLine >= 0)
            for (int i = std::max(0, firstLine - 1); i < n; ++i) {
                GrSeriesAttr* s = a->seriesAttr(i, 1);
                s->lineByte = static_cast<std::uint8_t>(i);
                s->lineColour = seriesDefaultColor(i);
                s->symbolByte |= 0x80;
            }
    }
    a->specialKind = o.at(260) == 1 ? 0 : o.at(260);
    if (o.flag(4) || o.flag(8))
        for (int i = 1; i < n; ++i) {
            GrSeriesAttr* s = a->seriesAttr(i, 1);
            s->axis = s->requestedAxis = AxisRight;
        }
    a->framePreset = index == ScatterTypeIndex ? 3 : 2;
    if (o.flag(264)) {
        a->axes[AxisLeft].lowerLimit = band2;
        a->axes[AxisLeft].upperLimit = band1;
        a->axes[AxisLeft].rangeMode = RangeNumbers;
    }
    a->syncState = 2;
    return a;
}

// The minimum and maximum of the valid values; false when there are none.
bool valueRange(const double* v, int count, double& lo, double& hi) {
    bool any = false;
    for (int t = 0; t < count; ++t) {
        if (isNA(v[t])) continue;
        lo = any ? std::min(lo, v[t]) : v[t];
        hi = any ? std::max(hi, v[t]) : v[t];
        any = true;
    }
    return any;
}

} // namespace

void GrSeries::fromOldData(Graph& g, const double* values, int count) {
    bindTo(g);
    rangeLength = range ? range->last - range->first + 1 : 0;
    valueCount = std::max(count, 0);
    try {
        codes_.reset(new std::uint16_t[std::size_t(std::max(valueCount, 1))]);
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        valueCount = 0;
        return;
    }
    std::fill(codes_.get(), codes_.get() + valueCount, NACode);
    double lo = 0, hi = 0, sum = 0;
    int n = 0;
    for (int t = 0; t < valueCount; ++t) {
        const double v = values[t];
        if (isNA(v) || !std::isfinite(v)) continue;
        lo = n ? std::min(lo, v) : v;
        hi = n ? std::max(hi, v) : v;
        sum += v;
        ++n;
    }
    if (n == 0) {
        minimum = -1;
        maximum = 1;
        mean = 0;
        standardDeviation = 1;
        bind();
        return;
    }
    minimum = lo;
    maximum = hi;
    mean = sum / n;
    double squares = 0;
    for (int t = 0; t < valueCount; ++t) {
        const double v = values[t];
        if (!isNA(v) && std::isfinite(v)) squares += (v - mean) * (v - mean);
    }
    // The square root of the variance: the statistic the series keeps is a
    // standard deviation, which standardised axes divide by.
    standardDeviation = std::sqrt(squares / (n > 1 ? n - 1 : 1));
    double step = (maximum - minimum) / MaxCode;
    if (!(step > 0)) step = 1;
    for (int t = 0; t < valueCount; ++t) {
        const double v = values[t];
        if (isNA(v) || !std::isfinite(v)) continue;
        const double c = std::floor((v - minimum) / step);
        codes_[std::size_t(t)] = static_cast<std::uint16_t>(std::clamp(c, 0.0, double(MaxCode)));
    }
    bind();
}

void Graph::readOldFormat(diskBuffer& record, workIOFile& file) {
    if (!readCommonFields(record, file)) return;
    dpiBase_ = GraphDpiBase;
    sample_.reset();
    seriesCount = plottedSeriesCount = observationCount = 0;
    measured = false;
    const int version = file.version();

    const DiskLink optionsLink = record.getLink();
    if (errorPending()) return;
    if (optionsLink.recordClass != RecordClassLegacyGraphLayout) {
        damaged();
        return;
    }
    OldGraphOptions options;
    {
        diskBuffer block;
        block.openRecord(optionsLink, file, -1);
        readOldOptions(block, version, options);
        if (errorPending()) return;
    }
    const bool multiple = options.at(208) == MultipleTypeIndex;

    vstring legends[10];
    int n = 0, plotted = 0, cumulated = 0, logged = 0, standardised = 0;
    std::int32_t observations = 0;
    double band1 = NA, band2 = NA;
    if (!multiple) {
        std::unique_ptr<sample> stored(record.getSample());
        if (errorPending()) return;
        if (stored) setSample(*stored);
        for (vstring& text : legends)
            text = record.getString();
        n = record.getShort();
        plotted = record.getShort();
        observations = record.getShort();
        cumulated = record.getShort();
        logged = record.getShort();
        standardised = record.getShort();
        record.getShort();
        band1 = oldValue(record.getFloat());
        band2 = oldValue(record.getFloat());
    }
    OldAxisFields leftAxis, rightAxis, bottomAxis;
    if (!multiple) {
        leftAxis.read(record);
        rightAxis.read(record);
    }
    int base = GraphDpiBase;
    if (version > LastVersionWithoutDpiBase) base = record.getShort();
    float align[6];
    std::fill(std::begin(align), std::end(align), floatNA());
    if (version > LastVersionWithoutAlignment) {
        if (multiple) {
            for (float& a : align)
                a = record.getFloat();
        } else {
            bottomAxis.read(record);
            if (version > LastVersionWithoutWideObservationCount) observations = record.getInt();
        }
    }
    if (errorPending()) return;
    if (base <= 0 || n < 0 || observations < 0) {
        damaged();
        return;
    }
    dpiBase_ = base;
    std::copy(std::begin(align), std::end(align), std::begin(alignment));

    const LogFont* own = font();
    replaceAttributes(attributesFromOptions(options, n, own ? *own : graphLabelFont, band2, band1),
                      true);
    GrAttributes& a = *attributes_;
    if (!multiple) {
        leftAxis.applyTo(a.axes[AxisLeft]);
        rightAxis.applyTo(a.axes[AxisRight]);
        bottomAxis.applyTo(a.axes[AxisBottom]);
    }
    if (options.at(260) == 1) {
        if (checkBandValue(band1)) {
            addValueLine(*this, AxisLeft, band1, -1, 1, 0.25);
            addValueLine(*this, AxisLeft, -band1, -1, 1, 0.25);
        }
        if (errorPending()) return;
        addValueLine(*this, AxisLeft, 0, -1, 0, 0.5);
    }
    for (int i = 0; i < std::min(n, 10); ++i)
        a.seriesAttr(i, 1)->legendText = legends[i];

    if (!multiple) {
        const DiskLink& link = record.link();
        if (version <= LastVersionWithoutWideObservationCount && n > 0)
            observations = static_cast<std::int32_t>(link.blockSize / (std::int64_t(n) * 4) - 4);
        const std::int64_t floats = std::int64_t(n) * (4 + std::int64_t(observations));
        if (observations < 0 || floats * 4 > link.blockSize) {
            damaged();
            return;
        }
        const std::int64_t start = std::int64_t(link.position) + record.size();
        if (!recordBytesInFile(file, start, floats * 4)) return;
        std::vector<unsigned char> bytes;
        std::vector<double> data;
        try {
            bytes.resize(std::size_t(floats) * 4);
            data.resize(std::size_t(floats));
        } catch (const std::bad_alloc&) {
            raiseError(err::OutOfMemory);
            return;
        }
        if (floats > 0 && !file.readAt(start, floats * 4, bytes.data())) return;
        for (std::int64_t k = 0; k < floats; ++k)
            data[std::size_t(k)] = oldValue(
                std::bit_cast<float>(filebytes::load32u(&bytes[std::size_t(k) * 4], file.swapped())));
        const std::size_t obs = std::size_t(observations);
        double* minMax = data.data();
        double* moments = minMax + 2 * std::size_t(n);
        double* values = moments + 2 * std::size_t(n);
        const auto seriesValues = [&](int i) { return values + std::size_t(i) * obs; };
        if (standardised) {
            for (int i = 0; i < n; ++i) {
                const double mean = moments[2 * i], sd = moments[2 * i + 1];
                double* v = seriesValues(i);
                for (std::size_t t = 0; t < obs; ++t)
                    if (!isNA(v[t])) v[t] = mean + sd * v[t];
                for (int e = 0; e < 2; ++e)
                    if (!isNA(minMax[2 * i + e])) minMax[2 * i + e] = mean + sd * minMax[2 * i + e];
            }
        }
        if (logged)
            for (int i = 0; i < n; ++i) {
                double* v = seriesValues(i);
                for (std::size_t t = 0; t < obs; ++t)
                    if (!isNA(v[t])) v[t] = std::exp(v[t]);
            }
        if (cumulated)
            for (int i = n - 1; i >= 1; --i) {
                double* v = seriesValues(i);
                const double* below = seriesValues(i - 1);
                for (std::size_t t = 0; t < obs; ++t)
                    v[t] = isNA(v[t]) || isNA(below[t]) ? NA : v[t] - below[t];
                if (!valueRange(v, observations, minMax[2 * i], minMax[2 * i + 1])) {
                    minMax[2 * i] = minMax[2 * i + 1] = NA;
                    raiseError(err::SeriesHasTooFewObservations);
                    return;
                }
            }
        setSeriesCount(n);
        for (int i = 0; i < n && !errorPending(); ++i)
            series_[std::size_t(i)]->fromOldData(*this, seriesValues(i), observations);
        if (errorPending()) return;
        plottedSeriesCount = std::clamp(plotted, 0, n);
        observationCount = observations;
        // The legend's font and box live in the attributes today.
        for (int i = 0; i < children().count(); ++i)
            if (auto* legend = dynamic_cast<Legend*>(children().at(i)))
                legend->moveOldFieldsToAttributes();
    }
    rescaleAll(GraphDpiBase);
}
