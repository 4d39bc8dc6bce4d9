// axis_elements.cpp - value axes, the numbered observation axis, and the records of all three axis
// kinds.
//
// A value axis draws from its AxisScale record: ticks from firstTick by
// tickStep up to axisMax (geometric steps on a log axis, where tickRatio
// says the ratio and a negative ratio labels every other tick), each
// placed through AxisScale::position. Labels use the record's labelFormat;
// on an axis that lies within (-0.99, 0.99) the leading zero of a
// fraction is dropped, so a tick at -0.5 reads "-.5". Tick loops are
// bounded so that a damaged scale draws a short axis, never a hang.
#include "graph/axis_elements.h"

#include "core/disk_buffer.h"
#include "core/error_codes.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_utils.h"
#include "core/work_io_file.h"
#include "graph/graph_pens.h"
#include "graph/graph_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int TickLoopLimit = 10000;

// trunc(v) toward zero. Device scales are floats, so a length of whole
// points can come out a few units of the eighth digit short of its whole
// number; a value within 1e-6 of a whole number counts as that number.
int truncated(double v) {
    if (!(v > -2147483647.0 && v < 2147483647.0)) return 0;
    return static_cast<int>(v >= 0 ? v + 1e-6 : v - 1e-6);
}

void damaged() {
    raiseErrorIfNone(err::NotWorkfileFormat);
}

} // namespace

// ---------------------------------------------------------------------------
// Helpers

void normalizeDecade(double v, double& mantissa, int& exponent) {
    mantissa = 0;
    exponent = 0;
    if (!std::isfinite(v) || v == 0) return;
    const double a = std::fabs(v);
    int e = static_cast<int>(std::floor(std::log10(a)));
    double m = a / std::pow(10.0, e);
    // log10 can land one off at exact powers of ten.
    if (m >= 10 - 1e-12) {
        m /= 10;
        ++e;
    } else if (m < 1 - 1e-12) {
        m *= 10;
        --e;
    }
    mantissa = m;
    exponent = e;
}

std::string valueAxisLabel(double v, double step, double labelFormat, bool trimZero) {
    if (std::fabs(v) <= 5e-6 * std::fabs(step)) return "0";
    std::string s = blankTrimmed(formatNumber(v, static_cast<float>(labelFormat)));
    if (trimZero) {
        const auto digitAt = [&](std::size_t i) {
            return i < s.size() && s[i] >= '0' && s[i] <= '9';
        };
        if (s.size() > 2 && s[0] == '0' && s[1] == '.' && digitAt(2))
            s.erase(0, 1);
        else if (s.size() > 3 && s[0] == '-' && s[1] == '0' && s[2] == '.' && digitAt(3))
            s.erase(1, 1);
    }
    return s;
}

// ---------------------------------------------------------------------------
// Value axes

DataScaleObject::DataScaleObject(GraphObject* owner, int axisIndex) : GraphObject(owner) {
    displayFlags = 0;
    axis = axisIndex;
}

Graph* DataScaleObject::graph() const {
    return owner() ? owner()->owningGraph() : nullptr;
}

AxisScale* DataScaleObject::resolvedScale() const {
    Graph* g = graph();
    return g ? &g->axisScale(axis, 1) : nullptr;
}

int DataScaleObject::side() const {
    if (axis == AxisLeft || axis == AxisRight) return axis;
    const Graph* g = graph();
    if (axis == AxisTop) return AxisTop;
    if (g && g->attributes().axes[AxisBottom].computed.axisSide == AxisTop) return AxisTop;
    return AxisBottom;
}

const LogFont* DataScaleObject::font() const {
    const Graph* g = graph();
    if (g) {
        const LogFont& f = g->attributes().axes[std::clamp(int(axis), 0, 2)].font;
        if (f.height != 0) return &f;
    }
    return GraphObject::font();
}

void DataScaleObject::removeFromGraph() {
    Graph* g = graph();
    if (!g) return;
    AxisScale& a = g->attributes().axes[std::clamp(int(axis), 0, 2)];
    a.tickMode = 3;
    a.labelsHidden = 1;
    g->measured = false;
}

std::unique_ptr<GraphObject> DataScaleObject::clone(GraphObject* newOwner) const {
    if (errorPending()) return nullptr;
    auto copy = std::make_unique<DataScaleObject>(newOwner, axis);
    copyInto(copy.get());
    return copy;
}

void DataScaleObject::measure() {
    Graph* g = graph();
    AxisScale* a = resolvedScale();
    if (!g || !a || !dc()) return;
    createFont(0);
    const double hs = g->horizontalScale, vs = g->verticalScale;
    const double w = hs > 0 ? std::trunc(dc()->averageCharWidth / hs) : 0;
    const double h = vs > 0 ? std::trunc(dc()->lineHeight / vs) : 0;
    releaseFont();
    const double k = a->computed.labelWidth >= 4 ? a->computed.labelWidth : 3;
    switch (side()) {
    case AxisLeft:
    case AxisRight:
        x = side() == AxisLeft ? truncated(-k * w) : g->width;
        width = truncated(k * w);
        y = truncated(-0.6 * h);
        height = truncated(g->height + h);
        break;
    default:
        x = truncated(-2 * w);
        width = truncated(g->width + 4 * w);
        y = side() == AxisTop ? truncated(-1.5 * h) : g->height;
        height = truncated(1.5 * h);
        break;
    }
}

void DataScaleObject::paint() {
    Graph* g = graph();
    AxisScale* a = resolvedScale();
    if (!g || !a || errorPending() || !dc() || !dc()->painter()) return;
    createFont(0);
    drawAxis(*a, *g, side());
    releaseFont();
}

void DataScaleObject::drawAxis(AxisScale& scale, Graph& g, int drawSide) {
    drawn_.clear();
    if (errorPending() || !dc()->painter()) return;
    ui::GraphPainter& p = *dc()->painter();
    const AxisScale::Computed& c = scale.computed;
    const ui::Rect B = g.plotRect, O = g.frameRect;
    const double hp = g.hPointScale(), vp = g.vPointScale();
    const int halfPen = (g.framePenWidth + 1) / 2;
    const int e = truncated(3.5 * vp + halfPen);
    const int cw = truncated(3.5 * hp + halfPen);
    const int q = dc()->averageCharWidth / 4;
    const int H = dc()->lineHeight;
    const int mode = scale.tickMode;
    const bool horizontal = drawSide == AxisBottom || drawSide == AxisTop;

    // Tick ends (t1 to t2) and the label edge for this side.
    int t1 = 0, t2 = 0, labelEdge = 0;
    switch (drawSide) {
    case AxisBottom:
        if (mode == 1) {
            t1 = B.bottom;
            t2 = B.bottom - e - 1;
            labelEdge = truncated(O.bottom + q + 1.5 * vp);
        } else {
            t1 = mode == 2 ? B.bottom - e : O.bottom;
            t2 = O.bottom + e + 1;
            labelEdge = truncated(O.bottom + e + 1 + 1.1 * vp);
        }
        break;
    case AxisTop:
        if (mode == 1) {
            t1 = B.top + e;
            t2 = B.top - 1;
            labelEdge = truncated(O.top - q - 1.5 * vp - H);
        } else {
            t1 = truncated(O.top - e - 0.75 * vp);
            t2 = mode == 2 ? B.top + e : O.top;
            labelEdge = truncated(O.top - e - 0.75 * vp - 0.35 * vp - H);
        }
        break;
    case AxisLeft:
        if (mode == 1) {
            t1 = B.left - 1;
            t2 = B.left + cw - 1;
            labelEdge = O.left - q - cw + 1;
        } else {
            t1 = mode == 2 ? B.left + cw - 1 : (O.left + B.left) / 2;
            t2 = O.left - cw;
            labelEdge = truncated(O.left - cw - q - 0.75 * hp);
        }
        break;
    default:
        if (mode == 1) {
            t1 = B.right;
            t2 = B.right - cw - 1;
            labelEdge = truncated(O.right + cw + q + 1 - 2 * hp);
        } else {
            t1 = mode == 2 ? B.right - cw - 1 : (O.right + B.right + 1) / 2;
            t2 = O.right + cw + 1;
            labelEdge = truncated(O.right + cw + q + 2 + 1.5 * hp);
        }
        break;
    }

    TGPen pen(dc(), ui::PenStyle::Solid, std::max(1, g.framePenWidth), ui::rgb(0, 0, 0));
    const ui::Pen axisPen = pen.pen();
    const double margin = std::max(2.0, 1.5 * (horizontal ? hp : vp));
    const double low = horizontal ? B.left - margin : B.top - margin;
    const double high = horizontal ? B.right + margin : B.bottom + margin;
    const int boxLow = horizontal ? B.left : B.top;
    const int boxHigh = horizontal ? B.right : B.bottom;
    const bool trim = std::fabs(c.firstTick) < 0.99 && std::fabs(c.axisMax) < 0.99;
    bool sawExponent = false;
    const double ratio = std::fabs(c.tickRatio);
    const bool logTicks = c.tickRatio != 0;
    bool suppress = logTicks && c.skipFirstLabel != 0;
    double step = c.tickStep;
    double v = c.firstTick;
    bool handledAny = false;
    int lastHandled = 0;
    if (!std::isfinite(step) || step <= 0 || !std::isfinite(v) || (logTicks && !(ratio > 1))) {
        pen.restore();
        return;
    }
    for (int i = 0; i < TickLoopLimit; ++i) {
        if (errorPending() || g.paintStopRequested()) break;
        if (!(v <= c.axisMax + 5e-6 * step)) break;
        const std::string label = valueAxisLabel(v, step, c.labelFormat, trim && !sawExponent);
        if (label.find_first_of("Ee") != std::string::npos) sawExponent = true;
        const std::int32_t pos = scale.position(v);
        const bool within = !isNoPosition(pos) && pos >= low && pos <= high;
        const bool handle =
            within && (horizontal || !handledAny || std::abs(pos - lastHandled) > H);
        if (handle) {
            handledAny = true;
            lastHandled = pos;
            if (!scale.labelsHidden && !suppress) {
                if (horizontal) {
                    dc()->drawText(label, pos, labelEdge, 2);
                } else {
                    const int top = pos - (2 * H / 3 - 1);
                    dc()->drawText(label, labelEdge, top, drawSide == AxisLeft ? 1 : 0);
                }
                drawn_.push_back(AxisLabel{pos, label});
            }
            const bool clearOfEnds = pos - boxLow > 3 && boxHigh - pos > 3;
            if (mode != 3 && (mode != 1 || clearOfEnds)) {
                if (horizontal) {
                    p.moveTo(pos, t1);
                    p.lineTo(pos, t2);
                } else {
                    p.moveTo(t1, pos);
                    p.lineTo(t2, pos);
                }
            }
            if (scale.gridLines) {
                if (horizontal)
                    g.paintGuideLine(pos, 0);
                else
                    g.paintGuideLine(0, pos);
                p.selectPen(axisPen);
            }
        }
        if (logTicks) {
            const double next = v - step + ratio * step;
            step *= ratio;
            v = next;
            if (c.tickRatio < 0) suppress = !suppress;
            if (!std::isfinite(v)) break;
        } else {
            v = c.firstTick + double(i + 1) * step;
        }
    }
    if (scale.zeroLine && scale.scaleKind != ScaleLog && !c.isLog && !errorPending()) {
        const std::int32_t zero = scale.position(0);
        if (!isNoPosition(zero) && zero > boxLow + 2 && zero < boxHigh - 2) {
            if (horizontal) {
                p.moveTo(zero, B.top);
                p.lineTo(zero, B.bottom);
            } else {
                p.moveTo(B.left, zero);
                p.lineTo(B.right, zero);
            }
        }
    }
    pen.restore();
}

// ---------------------------------------------------------------------------
// The numbered observation axis

UserScaleObject::UserScaleObject(GraphObject* owner, double start, double step, int extra)
    : TimeScaleObject(owner), startValue(start), valueStep(step), extraObs(extra) {}

std::unique_ptr<GraphObject> UserScaleObject::clone(GraphObject* newOwner) const {
    if (errorPending()) return nullptr;
    auto copy = std::make_unique<UserScaleObject>(newOwner, startValue, valueStep, extraObs);
    copyInto(copy.get());
    return copy;
}

void UserScaleObject::measure() {
    TimeScaleObject::measure();
    Graph* g = graph();
    if (!g || !dc()) return;
    const double step = std::isfinite(valueStep) ? valueStep : 0;
    double mantissa;
    int r;
    normalizeDecade(step, mantissa, r);
    if (mantissa != std::floor(mantissa) && r <= 0) r -= 1;
    double format = r < 0 ? 1 + 1.1 * std::abs(r) : 0;
    int e = r < 0 ? std::abs(r) : 0;

    const int extra = std::max(0, int(extraObs));
    const double observations = double(g->observationCount) + extra;
    const double start = std::isfinite(startValue) ? startValue : 0;
    const double lastValue = start + observations * step;
    double m1, m2;
    int e1, e2;
    normalizeDecade(start, m1, e1);
    normalizeDecade(lastValue, m2, e2);
    const int f = std::max({e1, e2, 0});
    format = f + 1.001 + (start < 0 ? 1 : 0) + format;
    if (std::trunc(format) > 8) {
        format = -8;
        e = 0;
    }

    createFont(0);
    const double charWidth = dc()->averageCharWidth;
    releaseFont();
    const double device = double(g->frameWidth()) * g->horizontalScale;
    int u = 1;
    if (device > 0) {
        const double whole = std::trunc(std::fabs(format));
        u = truncated((whole * 1.05 + 1) * charWidth * observations / device) + 1;
    }
    if (u > 1) {
        if (mantissa > 0.99 && mantissa < 1.01) {
            if (u > 5) {
                u = (u + 9) / 10 * 10;
                if (e > 0) format -= 1.1;
            } else if (u >= 3) {
                u = 5;
            }
        } else if (u != 5) {
            u = (u + 1) / 2 * 2;
            if (u > 5) u = (u + 9) / 10 * 10;
            if (e > 0) {
                const bool five = mantissa > 4.99 && mantissa < 5.01;
                const bool twoAndHalf = mantissa > 2.49 && mantissa < 2.51;
                if (five || twoAndHalf) format -= 1.1;
                if (twoAndHalf && e > 1 && u % 4 == 0) format -= 1.1;
            }
        }
    }
    if (format - std::floor(format) < 0.01 && format > 0 && e > 0) format -= 1;
    labelFormat = static_cast<float>(format);
    labelInterval = u * step;
}

void UserScaleObject::paint() {
    Graph* g = graph();
    const sample* s = graphSample();
    AxisScale* axis = axisScale();
    if (!g || !s || !axis || errorPending() || !dc() || !dc()->painter()) return;
    ui::GraphPainter& p = *dc()->painter();
    createFont(0);
    const int extra = std::max(0, int(extraObs));
    g->observationSpacing(extra, firstObsX, obsSpacing);
    drawn_.clear();
    TGPen pen(dc(), ui::PenStyle::Solid, std::max(1, g->framePenWidth), ui::rgb(0, 0, 0));
    const double vp = g->vPointScale();
    const int mode = axis->tickMode;
    const int length = truncated(3 * vp + (g->framePenWidth + 1) / 2);
    const int labelledLength = mode == 1 ? length : length + truncated(2.5 * vp) + 1;
    const int frameBottom = g->frameRect.bottom;
    const int start = mode == 2 ? truncated(g->plotRect.bottom - 1.5 * vp) : frameBottom;
    const int labelTop =
        mode == 1 ? truncated(frameBottom + 2 * vp) : truncated(frameBottom + length + 3 * vp);
    const double step = std::isfinite(valueStep) ? valueStep : 0;
    const double interval = labelInterval;
    const bool canLabel = std::isfinite(interval) && interval != 0 && !axis->labelsHidden;
    const double begin = std::isfinite(startValue) ? startValue : 0;
    double x = firstObsX;
    bool firstDrawn = true;
    for (int i = s->first; i <= s->last + extra; ++i) {
        if (errorPending() || g->paintStopRequested()) break;
        if (i <= s->last && !s->isIncluded(i)) continue;
        if (!firstDrawn) x += obsSpacing;
        firstDrawn = false;
        const double v = begin + double(i - s->first) * step;
        bool labelled = false;
        if (canLabel) {
            const double ratio = (v + 0.1 * std::fabs(step)) / interval;
            const double fraction = ratio - std::floor(ratio);
            labelled = fraction < 0.2 * std::fabs(step) / std::fabs(interval);
        }
        const int ix = truncated(x);
        if (mode != 3) {
            const int len = labelled ? labelledLength : length;
            p.moveTo(ix, start);
            if (mode == 1)
                p.lineTo(ix, frameBottom - len);
            else
                p.lineTo(ix, frameBottom + len);
        }
        if (labelled) {
            const std::string text = blankTrimmed(formatNumber(v, labelFormat));
            dc()->drawText(text, ix, labelTop, 2);
            drawn_.push_back(AxisLabel{ix, text});
        }
    }
    pen.restore();
    releaseFont();
}

// ---------------------------------------------------------------------------
// Records

void DataScaleObject::save(workIOFile& file, DiskLink& out) {
    if (errorPending()) return;
    diskBuffer record(file, RecordClassValueAxis,
                      elementRecordSize(*this, CommonElementFieldsSize + 2));
    writeCommonFields(record);
    record.putShort(static_cast<std::int16_t>(axis));
    if (errorPending()) return;
    record.writeRecord(out);
}

void DataScaleObject::readRecord(diskBuffer& record, workIOFile& file) {
    if (!readCommonFields(record, file)) return;
    const int stored = record.getShort();
    if (errorPending()) return;
    if (stored < AxisLeft || stored > AxisTop) {
        damaged();
        return;
    }
    axis = stored;
}

void TimeScaleObject::save(workIOFile& file, DiskLink& out) {
    if (errorPending()) return;
    const int recordClass =
        kindCode() == KindUserAxis ? RecordClassUserAxis : RecordClassObservationAxis;
    const std::int64_t size =
        kindCode() == KindUserAxis ? CommonElementFieldsSize + 30 : CommonElementFieldsSize;
    diskBuffer record(file, recordClass, elementRecordSize(*this, size));
    writeCommonFields(record);
    if (const auto* user = dynamic_cast<const UserScaleObject*>(this)) {
        record.putShort(static_cast<std::int16_t>(user->extraObs));
        record.putDouble(user->startValue);
        record.putDouble(user->valueStep);
        record.putDouble(user->labelInterval);
        record.putFloat(user->labelFormat);
    }
    if (errorPending()) return;
    record.writeRecord(out);
}

void UserScaleObject::save(workIOFile& file, DiskLink& out) {
    TimeScaleObject::save(file, out);
}

void TimeScaleObject::readRecord(diskBuffer& record, workIOFile& file) {
    if (!readCommonFields(record, file)) return;
    if (file.version() < FirstVersionWithWidePositions)
        for (int i = 0; i < 3; ++i)
            record.getShort();
}

void UserScaleObject::readUserRecord(diskBuffer& record, workIOFile& file) {
    readRecord(record, file);
    if (errorPending()) return;
    extraObs = record.getShort();
    startValue = record.getDouble();
    valueStep = record.getDouble();
    labelInterval = record.getDouble();
    labelFormat = record.getFloat();
}

namespace {

std::unique_ptr<GraphObject> readValueAxis(diskBuffer& record, workIOFile& file,
                                           GraphObject* owner) {
    auto made = std::make_unique<DataScaleObject>(owner, 0);
    made->readRecord(record, file);
    if (errorPending()) return nullptr;
    return made;
}

std::unique_ptr<GraphObject> readDateAxis(diskBuffer& record, workIOFile& file,
                                          GraphObject* owner) {
    auto made = std::make_unique<TimeScaleObject>(owner);
    made->readRecord(record, file);
    if (errorPending()) return nullptr;
    return made;
}

std::unique_ptr<GraphObject> readUserAxis(diskBuffer& record, workIOFile& file,
                                          GraphObject* owner) {
    auto made = std::make_unique<UserScaleObject>(owner, 0, 1, 0);
    made->readUserRecord(record, file);
    if (errorPending()) return nullptr;
    return made;
}

} // namespace

void installAxisElementReaders() {
    setElementReader(RecordClassValueAxis, readValueAxis);
    setElementReader(RecordClassObservationAxis, readDateAxis);
    setElementReader(RecordClassUserAxis, readUserAxis);
}
