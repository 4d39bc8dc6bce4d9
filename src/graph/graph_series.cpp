// graph_series.cpp - loading, coding, binding and reading back the series of a graph.
#include "graph/graph_series.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "graph/graph_object.h"
#include "numeric/numeric_container.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// 1 / 61439 as the coding step uses it.
constexpr double CodeScale = 0.00001627630658051075;

bool codable(double x) {
    return !isNA(x) && std::isfinite(x);
}

// base + code * step, taken in halves when the whole range overflows.
double decode(std::uint16_t code, double step, double base) {
    const double v = code * step + base;
    if (std::isfinite(v)) return v;
    return 2 * (code * (step * 0.5) + base * 0.5);
}

} // namespace

double codeStep(double minimum, double maximum) {
    const double step = (maximum - minimum) / MaxCode;
    if (std::isfinite(step)) return step;
    return maximum / MaxCode - minimum / MaxCode;
}

GrSeries::GrSeries() = default;

void GrSeries::makeEmpty() {
    minimum = maximum = mean = EmptySeriesMarker;
    standardDeviation = 1;
    for (int k = 0; k < valueCount; ++k)
        codes_[static_cast<std::size_t>(k)] = NACode;
}

void GrSeries::bindTo(Graph& g) {
    graph = &g;
    range = g.graphSample();
    cursorObservation = NewCursor;
    cursorIndex = 0;
}

void GrSeries::loadData(Graph& g, const vmatrix& matrix, int column, const sample* dataSample) {
    bindTo(g);
    const sample* s = range;
    rangeLength = s ? s->last - s->first + 1 : 0;
    valueCount = std::max(0, g.observationCount);
    // Every code is written below, NACode where there is no value.
    codes_.reset(new std::uint16_t[static_cast<std::size_t>(std::max(valueCount, 1))]);
    minimum = 1e200;
    maximum = -1e200;

    // The data: the column's cells, its lag and its length; the data sample
    // and the offset o of the graph sample's observation 0 in it.
    const bool wasPending = errorPending();
    double** table = (s && !wasPending) ? matrix.columnTable(0) : nullptr;
    const double* cells =
        table && column >= 0 && column < matrix.columnCount() ? table[column] : nullptr;
    const int rows = cells ? matrix.rowCount() : 0;
    const int lag = cells ? matrix.columnRowOffset(column) : 0;
    const sample* data = dataSample ? dataSample : s;
    int offset = 0;
    if (cells && dataSample && dataSample != s) offset = data->obsOfDate(s->dateOfObs(0));
    if (!wasPending && errorPending()) {
        // Loading raises no error: data that cannot be placed are missing.
        clearError();
        cells = nullptr;
    }
    // The observations j of the graph sample whose data lie inside the data
    // sample and the column: readFirst..readLast; there each is read when
    // the data sample includes it. The loops below run over the part of the
    // graph sample's span inside that range, so that no range is tested per
    // value.
    long long readFirst = 0, readLast = -1;
    const std::int16_t* dataFlags = cells ? data->flags() : nullptr;
    if (dataFlags != nullptr) {
        readFirst = std::max<long long>(-static_cast<long long>(offset),
                                        -static_cast<long long>(offset) - lag);
        readLast = std::min<long long>(static_cast<long long>(data->obsCount) - 1 - offset,
                                       static_cast<long long>(rows) - 1 - lag - offset);
    }
    const int spanFirst = s ? s->first : 0, spanLast = s ? s->last : -1;
    const int from = static_cast<int>(std::max<long long>(spanFirst, readFirst));
    const int to = static_cast<int>(std::min<long long>(spanLast, readLast));

    int n = 0;
    double sum = 0;
    if (cells) {
        // In locals: the column's cells could alias the members.
        double low = minimum, high = maximum;
        for (int j = from; j <= to; ++j) {
            if (dataFlags[offset + j] == 0) continue;
            const double x = cells[offset + j];
            if (!codable(x)) continue;
            low = std::min(low, x);
            high = std::max(high, x);
            sum += x;
            ++n;
        }
        minimum = low;
        maximum = high;
    }
    if (n == 0) {
        makeEmpty();
        bind();
        return;
    }
    if (std::isfinite(sum)) {
        mean = sum / n;
    } else {
        // The plain sum overflowed: sum the shares instead.
        mean = 0;
        for (int j = from; j <= to; ++j)
            if (dataFlags[offset + j] != 0 && codable(cells[offset + j]))
                mean += cells[offset + j] / n;
    }
    double step = (maximum - minimum) * CodeScale;
    if (!std::isfinite(step)) step = maximum * CodeScale - minimum * CodeScale;
    if (isNA(step) || !(step > 0)) step = 1;

    // The deviations are summed relative to a scale, so that values near
    // the ends of the double range cannot overflow the sum of squares.
    const double largest = std::max(std::fabs(minimum), std::fabs(maximum));
    const double scale = largest > 1e150 ? largest : 1.0;
    // Dividing by a scale of 1 changes nothing, so that division is left out.
    const bool unscaled = scale == 1.0;
    const double meanScaled = mean / scale;
    const double low = minimum;
    double squares = 0;
    // Codes go to the graph sample's included observations in order, k the
    // next; those without a readable value are NACode.
    const std::int16_t* own = s->flags();
    std::uint16_t* codes = codes_.get();
    const int ownLast = own != nullptr ? std::min(spanLast, s->obsCount - 1) : -1;
    int k = 0;
    for (int j = std::max(spanFirst, 0); j <= ownLast && k < valueCount; ++j) {
        if (own[j] == 0) continue;
        std::uint16_t code = NACode;
        if (j >= from && j <= to && dataFlags[offset + j] != 0 && codable(cells[offset + j])) {
            const double x = cells[offset + j];
            const double dev = (unscaled ? x : x / scale) - meanScaled;
            squares += dev * dev;
            double q = (x - low) / step;
            if (!std::isfinite(q)) q = (x * 0.5 - low * 0.5) / (step * 0.5);
            // The code is floor(q) kept to 0..MaxCode; on that range the
            // conversion, which truncates, is the floor.
            code = 0;
            if (q >= MaxCode)
                code = MaxCode;
            else if (q >= 0)
                code = static_cast<std::uint16_t>(q);
        }
        codes[k++] = code;
    }
    std::fill(codes + k, codes + std::max(valueCount, 0), NACode);
    if (squares == 0) {
        standardDeviation = 1;
    } else {
        const double sd = scale * std::sqrt(squares / (n > 1 ? n - 1 : 1));
        standardDeviation = std::isfinite(sd) ? sd : DBL_MAX;
    }
}

void GrSeries::copyFrom(Graph& g, const GrSeries& source) {
    bindTo(g);
    rangeLength = source.rangeLength;
    valueCount = source.valueCount;
    minimum = source.minimum;
    maximum = source.maximum;
    mean = source.mean;
    standardDeviation = source.standardDeviation;
    base = source.base;
    unit = source.unit;
    rawUnit = source.rawUnit;
    deviceFactor = source.deviceFactor;
    deviceOffset = source.deviceOffset;
    mode = source.mode;
    codes_.reset(new std::uint16_t[static_cast<std::size_t>(std::max(valueCount, 1))]);
    for (int k = 0; k < valueCount; ++k)
        codes_[static_cast<std::size_t>(k)] =
            source.codes_ ? source.codes_[static_cast<std::size_t>(k)] : NACode;
}

void GrSeries::bind() {
    if (!graph) return;
    const int side = attributes ? attributes->axis : AxisLeft;
    axis = &graph->axisScale(side, 0);
    base = minimum;
    unit = rawUnit = codeStep(minimum, maximum);
    mode = axis->scaleKind == ScaleLog ? SeriesOnLogAxis : 0;
    const int axisSide = axis->computed.axisSide;
    if (graph->isStacked() && axisSide != AxisBottom && axisSide != AxisTop) {
        mode |= SeriesStacked;
    } else if (axis->scaleKind == ScaleNorm) {
        base = (minimum - mean) / standardDeviation;
        unit = rawUnit / standardDeviation;
        mode = SeriesStandardised;
    }
    const double factor = axis->computed.scaleFactor;
    if (factor != 0) {
        deviceOffset = factor * base + axis->computed.scaleOffset;
        deviceFactor = unit * factor;
        if (deviceFactor == 0) deviceFactor = -1;
    }
}

std::uint16_t GrSeries::codeAt(int a) {
    if (!range || !codes_ || a < range->first || a > range->last || !range->isIncluded(a))
        return NACode;
    if (a < cursorObservation) {
        cursorObservation = range->first;
        cursorIndex = 0;
    }
    for (; cursorObservation < a; ++cursorObservation)
        if (range->isIncluded(cursorObservation)) ++cursorIndex;
    if (cursorIndex < 0 || cursorIndex >= valueCount) return NACode;
    return codes_[static_cast<std::size_t>(cursorIndex)];
}

double GrSeries::rawValue(int a) {
    const std::uint16_t c = codeAt(a);
    if (c == NACode) return NA;
    return decode(c, rawUnit, minimum);
}

bool GrSeries::stacksUnder(const GrSeries& other) const {
    if (other.index >= index) return false;
    const int mine = attributes ? attributes->axis : AxisLeft;
    const int theirs = other.attributes ? other.attributes->axis : AxisLeft;
    return mine == theirs;
}

double GrSeries::value(int a) {
    const std::uint16_t c = codeAt(a);
    if (c == NACode) return NA;
    double v = decode(c, unit, base);
    if ((mode & SeriesStacked) && graph) {
        for (int i = 0; i < index; ++i) {
            GrSeries* below = graph->series(i);
            if (!below || !stacksUnder(*below)) continue;
            const double r = below->rawValue(a);
            if (!isNA(r)) v += r;
        }
    }
    return v;
}

std::int32_t GrSeries::position(int a) {
    if ((mode & (SeriesStacked | SeriesOnLogAxis)) == 0) {
        const std::uint16_t c = codeAt(a);
        if (c == NACode) return NoPosition;
        const double p = c * deviceFactor + deviceOffset;
        if (!(p > -2147483647.0 && p < 2147483647.0)) return NoPosition;
        return static_cast<std::int32_t>(p);
    }
    const double v = value(a);
    if (isNA(v) || !axis) return NoPosition;
    return axis->position(v);
}

double GrSeries::rangeEnd(double GrSeries::*end) const {
    if (mode & SeriesStacked) {
        double m = this->*end;
        for (int i = 0; graph && i < index; ++i) {
            const GrSeries* below = graph->series(i);
            if (below && stacksUnder(*below) && !below->isEmpty()) m += below->*end;
        }
        return m;
    }
    if (mode & SeriesStandardised) return (this->*end - mean) / standardDeviation;
    return this->*end;
}

double GrSeries::rangeMin() const {
    return rangeEnd(&GrSeries::minimum);
}

double GrSeries::rangeMax() const {
    return rangeEnd(&GrSeries::maximum);
}
