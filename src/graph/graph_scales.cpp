// graph_scales.cpp - the value axes of a graph: which axis a series uses, ranges, ticks, labels.
//
// updateScales runs whenever the series or the attributes of a graph
// change: every series is given its effective axis, each value axis with
// series gets a range from its data and its limits, the tick chooser picks
// steps of 1, 2, 4 or 5 times a power of ten (geometric ticks on log axes)
// and the label format, and a left and a right axis shown together are
// reconciled. computeAxisTransforms runs after the layout has fixed the
// plot rectangle and maps values to device positions.
//
// Every step is guarded against values near the ends of the double range:
// spans are taken in halves when the plain difference overflows, and every
// loop that scales by ten is bounded, so a graph of extreme data lays out
// with a plain axis instead of looping or dividing by zero.
#include "core/na.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "graph/axis_elements.h"
#include "graph/draw_object.h"
#include "graph/graph_object.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Bounds every loop that scales a value by a factor of ten.
constexpr int ScaleLoopLimit = 700;

bool horizontalSide(int side) {
    return side == AxisBottom || side == AxisTop;
}

// max - min, or the largest double when the difference overflows.
double span(double max, double min) {
    const double d = max - min;
    return std::isfinite(d) ? d : DBL_MAX;
}

// 10^k.
double power10(int k) {
    return std::pow(10.0, k);
}

// mult * 10^-k, divided rather than multiplied where 10^k is exact.
double tickUnit(double mult, int k) {
    return k > 0 ? mult / power10(k) : mult * power10(-k);
}

// Whether a and b are both positive or both negative (a * b > 0 without
// the product's overflow or underflow).
bool sameSign(double a, double b) {
    return (a > 0 && b > 0) || (a < 0 && b < 0);
}

double numberOfText(const std::string& text) {
    if (text.empty()) return NA;
    const char* end = nullptr;
    const double v = readDouble(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v)) return NA;
    return v;
}

// The record index of an effective axis: the top axis shares the bottom one.
int recordOf(int side) {
    return std::clamp(side, 0, 2);
}

// The distance from max up to the next multiple of step plus that from min
// down to the previous one.
double tickSlack(double min, double max, double step) {
    return (step * std::ceil(max / step) - max) + (min - step * std::floor(min / step));
}

// The label digits of a value: integer digits I and decimals D.
void countDigits(double v, int& integers, int& decimals) {
    if (!(v > 0) || !std::isfinite(v)) return;
    const double x = std::log10(v) + 2.5e-8;
    if (x >= 0)
        integers = std::max(integers, static_cast<int>(std::trunc(x)) + 2);
    else
        decimals = std::max(decimals, static_cast<int>(std::fabs(std::trunc(x) - 1)));
}

// The span scaled by 10^k: with auto, from the rounded ends.
double scaledSpan(double min, double max, int k, bool autoRange) {
    const double p = power10(k);
    if (autoRange) {
        const double d = std::ceil(max * p) - std::floor(min * p);
        if (std::isfinite(d)) return d;
    }
    const double d = span(max, min) * p;
    return std::isfinite(d) ? d : DBL_MAX;
}

// The decade count k at which the span, times 10^k, first reaches four
// times the axis length (an empty span counts as 1); `d` the span so
// scaled, or with an automatic range the rounded span at k.
int spanDecades(double min, double max, double length, bool autoRange, double& d) {
    int k = 0;
    d = span(max, min);
    if (!(d > 0)) d = 1;
    while (d < 4 * length && k < ScaleLoopLimit) {
        d *= 10;
        ++k;
    }
    if (autoRange) d = scaledSpan(min, max, k, true);
    return k;
}

// Sets an axis transform mapping its low end to a and its high end to b
// (the other way round when inverted).
void setTransform(AxisScale& axis, double a, double b) {
    AxisScale::Computed& c = axis.computed;
    const double from = axis.inverted ? c.axisMax : c.axisMin;
    double d = (b - a) * 1.00000001;
    if (axis.inverted) d = -d;
    double denominator;
    double origin = from;
    if (c.isLog) {
        denominator = (c.axisMax > 0 && c.axisMin > 0) ? std::log(c.axisMax) - std::log(c.axisMin) : 0;
        origin = from > 0 ? std::log(from) : 0;
    } else {
        denominator = c.axisMax - c.axisMin;
        if (!std::isfinite(denominator)) {
            // Halves: the quotient is the same and stays finite.
            denominator = c.axisMax * 0.5 - c.axisMin * 0.5;
            d *= 0.5;
        }
    }
    if (!(denominator > 0) || !std::isfinite(denominator)) {
        c.scaleFactor = 0;
        c.scaleOffset = a;
        return;
    }
    c.scaleFactor = d / denominator;
    c.scaleOffset = a - origin * c.scaleFactor;
}

} // namespace

// ---------------------------------------------------------------------------
// Graph kinds

bool Graph::isXY() const {
    return attributes().isGraphType(GraphTypeAnyXY);
}

bool Graph::isXYPairs() const {
    const int t = attributes().typeCode;
    return !isMultiple() && (t == GraphTypeXYPairs || t == GraphTypeScatterPairs) &&
           seriesCount > 3;
}

bool Graph::isBarGraph() const {
    if (isMultiple()) return false;
    const int t = attributes().typeCode;
    return t == GraphTypeBar || t == GraphTypeStackedBar || t == GraphTypeBarLines ||
           t == GraphTypeHistogram || t == GraphTypeBarAlias;
}

bool Graph::isPie() const {
    return !isMultiple() && attributes().typeCode == GraphTypePie;
}

bool Graph::hasObservationAxis() const {
    return ::hasObservationAxis(*this);
}

bool Graph::sharesOneAxis() const {
    if (isMultiple()) return false;
    const int t = attributes().typeCode;
    if (t == GraphTypeHighLow || t == GraphTypeErrorBar || t == GraphTypeStackedLine ||
        t == GraphTypeStackedBar || t == GraphTypeHistogram)
        return true;
    return isStacked() && !isXY();
}

int Graph::xSeriesIndex() const {
    for (int i = 0; i < seriesCount; ++i) {
        const GrSeriesAttr* a = const_cast<GrAttributes&>(attributes()).seriesAttr(i, 0);
        if (a && horizontalSide(a->axis)) return i;
    }
    return -1;
}

double Graph::axisLength(const AxisScale& axis) const {
    GrAttributes& a = const_cast<GrAttributes&>(attributes());
    if (horizontalSide(axis.computed.axisSide))
        return std::max(0.01, std::trunc(a.frameWidthInches() * 100) * 0.01);
    double length = a.frameHeightInches();
    if (a.axes[0].computed.seriesCount && a.axes[1].computed.seriesCount && !a.crossingDualScale)
        length *= 0.75;
    return std::max(0.01, length);
}

bool Graph::canUseLogScale(int axis) const {
    for (int i = 0; i < seriesCount; ++i) {
        const GrSeries* s = series(i);
        if (!s || s->isEmpty() || !s->attributes || recordOf(s->attributes->axis) != axis) continue;
        if (!(s->minimum >= 1e-20) || !(s->maximum <= s->minimum * 1e20)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Which axis each series uses

void Graph::assignSeriesAxes(bool writeBack, int keep) {
    GrAttributes& attrs = attributes();
    const int n = seriesCount;
    std::vector<GrSeriesAttr*> a(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        a[static_cast<std::size_t>(i)] = attrs.seriesAttr(i, 1);
        if (!a[static_cast<std::size_t>(i)]) return;
        a[static_cast<std::size_t>(i)]->axis = a[static_cast<std::size_t>(i)]->requestedAxis;
    }
    const auto ax = [&](int i) -> std::uint8_t& { return a[static_cast<std::size_t>(i)]->axis; };
    const auto vertical = [](int side) { return side == AxisLeft || side == AxisRight; };

    if (isXYPairs()) {
        const int x0 = (keep > 0 && keep % 2 == 1) ? 1 : 0;
        const int partner = 1 - x0;
        if (horizontalSide(ax(x0)) && ax(partner) != AxisRight)
            ax(partner) = AxisLeft;
        else if (vertical(ax(x0)) && ax(partner) != AxisTop)
            ax(partner) = AxisBottom;
        const int x = vertical(ax(0)) ? 1 : 0;
        for (int j = x + 2; j < n; j += 2)
            ax(j) = ax(j - 2);
        for (int j = (1 - x) + 2; j < n; j += 2)
            if (horizontalSide(ax(j))) ax(j) = AxisLeft;
    } else if (!isXY()) {
        for (int i = 0; i < n; ++i)
            if (horizontalSide(ax(i))) ax(i) = AxisLeft;
    } else {
        int horizontals = 0;
        for (int i = 0; i < n; ++i)
            if (horizontalSide(ax(i))) ++horizontals;
        if (horizontals == 0) {
            const int x = keep == 0 ? 1 : 0;
            if (x < n) ax(x) = AxisBottom;
        } else if (horizontals > 1) {
            int retained = -1;
            for (int i = 0; i < n; ++i) {
                if (!horizontalSide(ax(i))) continue;
                if (retained < 0) {
                    retained = i;
                } else if (i == keep) {
                    ax(retained) = AxisLeft;
                    retained = i;
                } else {
                    ax(i) = AxisLeft;
                }
            }
        }
    }
    if (sharesOneAxis() && n > 0) {
        const int k = keep < 0 ? 0 : std::min(keep, n - 1);
        const std::uint8_t side = ax(k);
        for (int i = 0; i < n; ++i)
            ax(i) = side;
    }
    for (int r = 0; r < 3; ++r) {
        attrs.axes[r].computed.seriesCount = 0;
        attrs.axes[r].computed.axisSide = r;
    }
    for (int i = 0; i < n; ++i) {
        AxisScale& record = attrs.axes[recordOf(ax(i))];
        ++record.computed.seriesCount;
        record.computed.axisSide = ax(i);
        if (writeBack) a[static_cast<std::size_t>(i)]->requestedAxis = ax(i);
    }
    // A date-label interval finer than the frequency has goes back to AUTO:
    // annual and undated data label at most years, quarterly data quarters.
    if (const sample* s = graphSample()) {
        std::int32_t& interval = attrs.obsAxisSettings[2];
        const bool yearsOnly = s->frequency == FreqAnnual || s->frequency == FreqUndated;
        if ((yearsOnly && (interval == IntervalQuarter || interval == IntervalMonth)) ||
            (s->frequency == FreqQuarterly && interval == IntervalMonth))
            interval = IntervalAuto;
    }
}

// ---------------------------------------------------------------------------
// The range of a value axis

Graph::AxisRange Graph::axisDataRange(int axisIndex) {
    AxisRange r;
    AxisScale& axis = attributes().axes[axisIndex];
    bool log = axis.scaleKind == ScaleLog && canUseLogScale(axisIndex);
    double hi = 0, lo = 0;
    if (axis.rangeMode == RangeTexts) {
        hi = numberOfText(fieldText(axis.upperText));
        lo = numberOfText(fieldText(axis.lowerText));
        if (!(lo > 0)) log = false;
    }
    const bool validLimits = lo < hi;
    const int b = (isXY() && !validLimits) ? attributes().connectionStyle : 0;
    const bool minMax = axis.rangeMode == RangeMinMax;
    const bool autoRange = !(validLimits || minMax || b > 1);

    double min = axis.lowerLimit, max = axis.upperLimit;
    if (axis.scaleKind == ScaleLinearZero) {
        min = std::min(min, 0.0);
        max = std::max(max, 0.0);
    }
    for (int i = 0; i < seriesCount; ++i) {
        GrSeries* s = series(i);
        if (!s || !s->attributes || recordOf(s->attributes->axis) != axisIndex) continue;
        if ((s->attributes->symbolByte & 0x80) == 0 || s->attributes->widthIndex > 2)
            clipFlag = true;
        if (s->isEmpty()) continue;
        min = std::min(min, s->rangeMin());
        max = std::max(max, s->rangeMax());
    }
    for (int i = 0; i < children().count(); ++i) {
        GraphObject* child = children().at(i);
        if (!child || child->kindCode() != KindDrawing) continue;
        const auto* d = static_cast<const DrawObj*>(child);
        if (d->onObservationAxis || d->axis != axisIndex) continue;
        if (!isNA(d->from)) {
            min = std::min(min, d->from);
            max = std::max(max, d->from);
        }
        if (!isNA(d->to)) max = std::max(max, d->to);
    }
    if (min > max) {
        min = 0.9;
        max = 1.1;
    }
    if (minMax) {
        lo = min;
        hi = max;
    } else if (b > 1) {
        lo = 0;
        hi = 1;
    }

    double f;
    if (autoRange)
        f = isBarGraph() ? (attributes().barLabelAbove ? 0.1 : 0.01) : 0.008;
    else
        f = minMax ? 0 : 1e-5;
    double m = span(max, min) * f;
    if (!std::isfinite(m)) m = DBL_MAX * f;
    const double up = max + m;
    const bool carriesToOne = max <= 1 && up >= 1;
    const bool carriesToHundred = max <= 100 && up >= 100;
    const bool keepTop = (min >= 0 && (carriesToOne || carriesToHundred)) || !sameSign(max, up);
    if (!keepTop && std::isfinite(up)) max = up;
    double lowMargin = m;
    if (log && min > 0)
        lowMargin = std::min(lowMargin, min * (std::exp(std::fabs(std::log(min) * 0.008)) - 1));
    const double down = min - lowMargin;
    if (sameSign(min, down) && std::isfinite(down))
        min = down;
    else if (!log)
        min = 0;

    if (!autoRange && lo < hi) {
        if (hi < max || min < lo) clipFlag = true;
        max = hi;
        min = lo;
    }
    // A range too narrow to divide. The absolute floor of 1e-40 shrinks
    // with data smaller than 1e-32, which it would otherwise call
    // degenerate and move off their own axis.
    const double magnitude = std::max(std::fabs(min), std::fabs(max));
    if (std::fabs(span(max, min)) <= std::fabs(min) * 1e-8 + std::min(1e-40, magnitude * 1e-8)) {
        if (max == 0)
            min = -1;
        else if (max < 0)
            min = max * 1.05;
        else
            min = max * 0.95;
        max = max + (max - min);
    }
    r.minimum = min;
    r.maximum = max;
    r.autoRange = autoRange;
    r.logarithmic = log;
    r.stepMode = b;
    return r;
}

void Graph::computeAxisRange(int axisIndex) {
    if (errorPending()) return;
    AxisScale& axis = attributes().axes[axisIndex];
    const AxisRange r = axisDataRange(axisIndex);
    double min = r.minimum, max = r.maximum, first = min;
    axis.computed.isLog = r.logarithmic ? 1 : 0;
    const double step = linearTicks(min, max, first, axis, r.autoRange);
    if (isXY() && (attributes().indent || r.stepMode > 1)) {
        const double length = axisLength(axis);
        if (!axis.computed.isLog) {
            const double w = (r.stepMode > 1 && axis.rangeMode == RangeMinMax)
                                 ? 0.08 * span(max, min)
                                 : span(max, min) * 0.05 / length;
            min -= w;
            max += w;
            if (min < first - step) first -= step;
        } else if (min > 0 && max > 0) {
            const double w = (std::log(max) - std::log(min)) * 0.05 / length;
            min = std::exp(std::log(min) - w);
            max = std::exp(std::log(max) + w);
        }
    }
    if (axis.computed.tickRatio == 0 && first < min - step * 1e-5) first += step;
    axis.computed.axisMax = max;
    axis.computed.firstTick = first;
    axis.computed.axisMin = min;
    axis.computed.tickStep = step;
    if (axis.rangeMode == RangeNumbers) {
        axis.rangeMode = RangeTexts;
        const float format = static_cast<float>(axis.computed.labelFormat);
        setFieldText(axis.upperText, blankTrimmed(formatNumber(max, format)));
        setFieldText(axis.lowerText, blankTrimmed(formatNumber(first, format)));
        axis.clearLimits();
    }
}

// ---------------------------------------------------------------------------
// Ticks and labels

double Graph::linearTicks(double& min, double& max, double& firstTick, AxisScale& axis,
                          bool autoRange) {
    if (errorPending()) return 0;
    AxisScale::Computed& c = axis.computed;
    if (c.isLog && min > 0 && (max - min) / min > 2)
        return logTicks(min, max, firstTick, axis, autoRange);
    c.skipFirstLabel = 0;
    c.tickRatio = 0;
    double length = axisLength(axis);

    double d = 0;
    int k = spanDecades(min, max, length, autoRange, d);
    const double density = (c.isLog && min > 0 && (max - min) / min > 1) ? 1.25 : 1.0;
    double rho = density * d / length;
    if (horizontalSide(c.axisSide)) {
        length = fitHorizontalLabels(min, max, k, rho, axis, length);
        rho = density * d / length;
    }
    for (int guard = 0; rho > 12 && guard < 2 * ScaleLoopLimit; ++guard) {
        --k;
        d = autoRange ? scaledSpan(min, max, k, true) : d * 0.1;
        rho = density * d / length;
    }
    double multiplier;
    if (rho <= 3) {
        multiplier = 1;
    } else if (rho <= 5) {
        multiplier = 2;
    } else {
        const double s5 = tickSlack(min, max, tickUnit(5, k));
        const double s4 = tickSlack(min, max, tickUnit(4, k));
        if (s4 > 2 * s5)
            multiplier = 5;
        else if (s5 > 2 * s4)
            multiplier = 4;
        else
            multiplier = rho > 8 ? 5 : 4;
    }
    const double step = tickUnit(multiplier, k);
    double top = step * std::ceil(max / step);
    double first = step * std::floor(min / step);
    if (!std::isfinite(top)) top = max;
    if (!std::isfinite(first)) first = min;
    if (c.isLog && first < 1e-30) return logTicks(min, max, firstTick, axis, autoRange);
    chooseLabelFormat(top, first, step, k, axis);
    if (!autoRange) {
        if (first < min - step * 1e-5) first += step;
    } else {
        max = top;
        if (!c.isLog) {
            min = first;
        } else {
            const bool bar = isBarGraph();
            const double f = bar ? 0.09 : 0.04, g = bar ? 0.425 : 0.3;
            const double lnMin = std::log(min), lnMax = std::log(max);
            if (first <= std::exp((1 + g) * lnMin - g * lnMax) || first <= 0)
                min = std::exp((1 + f) * lnMin - f * lnMax);
            else
                min = first;
        }
    }
    firstTick = first;
    return step;
}

double Graph::logTicks(double& min, double& max, double& firstTick, AxisScale& axis,
                       bool autoRange) {
    if (errorPending()) return 0;
    AxisScale::Computed& c = axis.computed;
    if (!(min > 0) || !(max > min) || !std::isfinite(max)) {
        // Not a usable log range after all: a linear axis.
        c.isLog = 0;
        return linearTicks(min, max, firstTick, axis, autoRange);
    }
    c.skipFirstLabel = 0;
    double length = axisLength(axis);
    if (horizontalSide(c.axisSide)) {
        double d = 0;
        const int k = spanDecades(min, max, length, autoRange, d);
        length = fitHorizontalLabels(min, max, k, d / length, axis, length);
    }
    // min = m * 10^e with m in [1, 10).
    int e = static_cast<int>(std::floor(std::log10(min)));
    double mantissa = min / power10(e);
    if (mantissa >= 10) {
        mantissa /= 10;
        ++e;
    } else if (mantissa < 1) {
        mantissa *= 10;
        --e;
    }
    const double decade = power10(e);
    double t0 = (mantissa >= 5 ? 5 : mantissa >= 4 ? 4 : mantissa >= 2 ? 2 : 1) * decade;
    const double r = (max - min) / min;
    const double x = std::min(2.5 * length, 20.0) + 1;
    double q = r <= std::pow(2.0, x) ? 2 : r <= std::pow(10.0, x) ? 10 : 100;
    int n = 0;
    double top = t0;
    while (top < max && n < ScaleLoopLimit) {
        top *= q;
        ++n;
    }
    if (q != 2 || n > 4) {
        const double q2 = q == 2 ? std::sqrt(10.0) : q;
        int n2 = 0;
        double top2 = decade;
        while (top2 < max && n2 < ScaleLoopLimit) {
            top2 *= q2;
            ++n2;
        }
        if (n2 <= n - (q == 2 ? 1 : 0) || n2 > 5) {
            top = top2;
            t0 = decade;
            n = n2;
            q = (q == 2 && n2 > 1) ? -q2 : q2;
        }
    }
    if (q == std::floor(q) && (n < 3 || length / n > 0.6)) {
        q = std::sqrt(std::fabs(q));
        if (n >= 2) q = -q;
    }
    c.tickRatio = q;
    double labelLow = t0;
    if (std::fabs(q) * t0 < min && n > 2) {
        const double old = t0;
        t0 = std::fabs(q) * t0;
        labelLow = t0;
        if (q < 0) {
            c.skipFirstLabel = 1;
            labelLow = std::floor(q * q * 1.001) * old;
        }
    }
    chooseLabelFormat(top, labelLow, labelLow, e, axis);
    if (autoRange) {
        max = top;
        min = t0;
    }
    firstTick = t0;
    return t0;
}

double Graph::fitHorizontalLabels(double min, double max, int k, double rho, AxisScale& axis,
                                  double length) {
    const int kk = k - (rho > 10 ? 1 : 0);
    chooseLabelFormat(max, min, tickUnit(1, kk), kk, axis);
    if (axis.computed.labelWidth > 7) return length * 0.5;
    if (axis.computed.labelWidth >= 5) return length * 0.625;
    return length;
}

void Graph::chooseLabelFormat(double a, double b, double step, int k, AxisScale& axis) {
    double m = std::max(std::fabs(a), std::fabs(b));
    double s = 1;
    if (m > 1e7) {
        for (int guard = 0; m > 10 && guard < ScaleLoopLimit; ++guard) {
            m /= 10;
            s *= 10;
            k = 0;
        }
    } else if (m < 1e-6 || step < 1e-7) {
        for (int guard = 0; m < 1 && m > 0 && guard < ScaleLoopLimit; ++guard) {
            m *= 10;
            s /= 10;
            k = 0;
        }
    }
    int integers = 2, decimals = 0;
    countDigits(std::fabs(std::trunc(a / s)), integers, decimals);
    countDigits(std::fabs(std::trunc(b / s)), integers, decimals);
    double p = k >= 1 ? power10(k + 1) : 10;
    double e = 0;
    do {
        const double v = p * step / s;
        e = std::isfinite(v) ? (v - std::floor(v)) / p : 0;
        p /= 10;
    } while (e < 1e-12 && p >= 1);
    countDigits(e, integers, decimals);
    const int width = integers + decimals + (decimals > 0 ? 1 : 0);
    if (s != 1) {
        axis.computed.labelFormat = (decimals + 1) * 0.0100010001;
        axis.computed.labelWidth = decimals + 8;
    } else {
        axis.computed.labelFormat = width + 0.1 * decimals;
        axis.computed.labelWidth = width;
    }
}

// ---------------------------------------------------------------------------
// Dual axes

void Graph::alignDualScales() {
    if (errorPending()) return;
    AxisScale& left = attributes().axes[AxisLeft];
    AxisScale& right = attributes().axes[AxisRight];
    if (!left.computed.seriesCount || !right.computed.seriesCount) return;
    for (const AxisScale* a : {&left, &right})
        if (a->computed.isLog || a->rangeMode == RangeMinMax || a->rangeMode == RangeTexts)
            return;
    const auto steps = [](const AxisScale& a) {
        const AxisScale::Computed& c = a.computed;
        return c.tickStep > 0 ? span(c.axisMax, c.firstTick) * 1.00005 / c.tickStep : 0.0;
    };
    const double nl = steps(left), nr = steps(right);
    if (nl == nr) return;
    AxisScale& grow = nl < nr ? left : right;
    AxisScale::Computed& c = grow.computed;
    const double step = c.tickStep;
    const double extensions = std::trunc(std::fabs(nl - nr));
    double low = c.firstTick, high = c.axisMax;
    const double tolerance = 0.001 * step;
    bool atTop = true;
    for (int i = 0; i < extensions && i < ScaleLoopLimit; ++i) {
        bool top = atTop;
        if (!top && low >= -tolerance && low - step < -tolerance) top = true;
        else if (top && high <= tolerance && high + step > tolerance) top = false;
        if (top)
            high += step;
        else
            low -= step;
        atTop = !top;
    }
    c.axisMax = high;
    c.firstTick = low;
    c.axisMin = low;
}

void Graph::computeAxisTransforms() {
    if (isPie()) return;
    for (int i = 0; i < 3; ++i) {
        AxisScale& a = axisScale(i, 1);
        if (!a.computed.seriesCount) continue;
        if (horizontalSide(a.computed.axisSide))
            setTransform(a, plotRect.left, plotRect.right);
        else
            setTransform(a, plotRect.bottom, plotRect.top);
    }
    for (int i = 0; i < seriesCount; ++i)
        if (GrSeries* s = series(i)) s->bind();
    const GrAttributes& attrs = attributes();
    if (attrs.axes[AxisLeft].computed.seriesCount && attrs.axes[AxisRight].computed.seriesCount &&
        !attrs.crossingDualScale && !isBarGraph()) {
        separateDualScales();
        for (int i = 0; i < seriesCount; ++i)
            if (GrSeries* s = series(i)) s->bind();
    }
}

void Graph::separateDualScales() {
    const sample* s = graphSample();
    if (!s) return;
    const double g = 2 * vPointScale();
    // The series of each side. Plain series are read straight from their
    // codes (the k-th included observation holds code k), the others
    // through their positions.
    struct Side {
        GrSeries* series;
        bool direct;
    };
    std::vector<Side> lefts, rights;
    for (int i = 0; i < seriesCount; ++i) {
        GrSeries* gs = series(i);
        if (!gs || !gs->attributes || gs->isEmpty()) continue;
        const bool direct = (gs->mode & (SeriesStacked | SeriesOnLogAxis)) == 0 && gs->codes() &&
                            gs->range == s;
        if (gs->attributes->axis == AxisLeft) lefts.push_back({gs, direct});
        if (gs->attributes->axis == AxisRight) rights.push_back({gs, direct});
    }
    const auto positionAt = [](const Side& side, int j, int k) -> double {
        const GrSeries& gs = *side.series;
        if (!side.direct) {
            const std::int32_t p = side.series->position(j);
            return isNoPosition(p) ? NA : double(p);
        }
        if (k >= gs.valueCount) return NA;
        const std::uint16_t c = gs.codes()[k];
        if (c == NACode) return NA;
        const double p = c * gs.deviceFactor + gs.deviceOffset;
        if (!(p > -2147483647.0 && p < 2147483647.0)) return NA;
        return std::trunc(p);
    };
    double d = 0;
    double ePrev = 32000, fPrev = 0;
    int k = 0;
    for (int j = s->first; j <= s->last; ++j) {
        if (!s->isIncluded(j)) continue;
        double e = 32000, f = 0;
        for (const Side& side : lefts) {
            const double p = positionAt(side, j, k);
            if (p < e) e = p; // false for NA
        }
        for (const Side& side : rights) {
            const double p = positionAt(side, j, k);
            if (p > f) f = p;
        }
        d = std::max({d, f - e, fPrev - e - g, f - ePrev - g});
        ePrev = e;
        fPrev = f;
        ++k;
    }
    const double height = plotRect.bottom - plotRect.top;
    if (!(height > 0)) return;
    const double shift = std::trunc((7 * vPointScale() + d) / (d / height + 1));
    setTransform(attributes().axes[AxisLeft], plotRect.bottom, plotRect.top + shift);
    setTransform(attributes().axes[AxisRight], plotRect.bottom - shift, plotRect.top);
}

// ---------------------------------------------------------------------------
// The whole update

void Graph::updateScales() {
    // Detach and destroy: the axes' own remove only hides them.
    for (int slot = LeftAxisSlot; slot <= BottomAxisSlot && slot < children().count(); ++slot) {
        if (slot == BottomAxisSlot && attributes().typeCode == GraphTypeHistogram) continue;
        if (GraphObject* child = children().at(slot)) child->detach();
    }
    assignSeriesAxes(false, -1);
    for (int i = 0; i < seriesCount; ++i)
        if (GrSeries* s = series(i)) s->bind();
    clipFlag = false;
    if (isPie()) return;
    const int axes = hasObservationAxis() ? 2 : 3;
    for (int i = 0; i < axes; ++i)
        if (attributes().axes[i].computed.seriesCount) computeAxisRange(i);
    const bool left = attributes().axes[AxisLeft].computed.seriesCount != 0;
    const bool right = attributes().axes[AxisRight].computed.seriesCount != 0;
    if (left && right) alignDualScales();
    // One value axis element per axis in use; with label both axes on, an
    // empty left or right axis draws the other one's scale.
    for (int i = 0; i < axes; ++i) {
        bool used = attributes().axes[i].computed.seriesCount != 0;
        if (!used && i < 2 && attributes().labelBothAxes) used = i == 0 ? right : left;
        if (used) children().setAt(i, std::make_unique<DataScaleObject>(this, i));
    }
    if (hasObservationAxis())
        children().setAt(BottomAxisSlot, std::make_unique<TimeScaleObject>(this));
}
