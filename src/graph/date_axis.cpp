// date_axis.cpp - the date axis: observation positions, level and style choice, anchors, tick
// tiers.
//
// The axis works in units of a level: a year (level 0), a period of the
// frequency or, for weekly and daily data, a month (level 1), and an
// observation (level 2). u below is always the device width of `step`
// units of the level being considered, so a label style fits when its
// estimated width is at most u. Boundaries of levels 0 and 1 are dates that
// move by whole steps (a linear count of units: the year, or year x units
// per year + period - 1); boundaries of level 2 are observation numbers.
//
// Every loop that walks units is bounded by the sample's length or by a
// fixed count, so a damaged setting (a step of a million, an anchor in the
// year 30000) gives a sparse axis, never a hang.
#include "graph/date_axis.h"

#include "core/pending_error.h"
#include "core/sample.h"
#include "graph/graph_pens.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// Bounds the loops that choose steps and find boundaries.
constexpr int StepLoopLimit = 64;
constexpr int BoundaryLoopLimit = 100000;

std::int64_t floorDivision(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

bool isCalendarFrequency(int f) {
    return f == FreqWeekly || f == FreqDaily5 || f == FreqDaily7;
}

// Month lengths as the anchors use them: February has 29 days in every
// year divisible by 4.
int anchorMonthLength(int year, int month) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    month = std::clamp(month, 1, 12);
    if (month == 2 && year % 4 == 0) return 29;
    return lengths[month - 1];
}

int commonMonthLength(int month) {
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return lengths[std::clamp(month, 1, 12) - 1];
}

// trunc(v) toward zero. Device scales are floats, so a length of whole
// points can come out a few units of the eighth digit short of its whole
// number; a value within 1e-6 of a whole number counts as that number.
int truncated(double v) {
    if (!(v > -2147483647.0 && v < 2147483647.0)) return 0;
    return static_cast<int>(v >= 0 ? v + 1e-6 : v - 1e-6);
}

// The units of a level: a year in level-1 units, a level-1 unit in observations.
int unitsOfLevel(int frequency, int level) {
    return level == 0 ? unitsPerYear(frequency) : obsPerPeriodUnit(frequency);
}

// The linear unit count of a boundary date at level 0 or 1.
std::int64_t unitIndex(const CalendarDate& d, int level, int frequency) {
    if (level == 0) return d.year;
    return std::int64_t(d.year) * unitsPerYear(frequency) + (d.period - 1);
}

CalendarDate dateOfUnit(std::int64_t p, int level, int frequency, const CalendarDate& like) {
    CalendarDate d = like;
    if (level == 0) {
        d.year = static_cast<int>(std::clamp<std::int64_t>(p, -1000000, 1000000));
        return d;
    }
    const int u = std::max(1, unitsPerYear(frequency));
    d.year = static_cast<int>(std::clamp<std::int64_t>(floorDivision(p, u), -1000000, 1000000));
    d.period = static_cast<int>(p - floorDivision(p, u) * u) + 1;
    return d;
}

bool isBarLike(const Graph& g) {
    if (g.isBarGraph()) return true;
    if (g.isMultiple()) return false;
    const int t = g.attributes().typeCode;
    return t == GraphTypeSpike || t == GraphTypeSpikeLines || t == GraphTypeHighLow ||
           t == GraphTypeErrorBar;
}

// The weight of a label text: 1 a digit, 1.2 a capital, 0.65 anything else.
double textWeight(const std::string& text) {
    double w = 0;
    for (unsigned char c : text) {
        if (std::isdigit(c))
            w += 1;
        else if (std::isupper(c))
            w += 1.2;
        else
            w += 0.65;
    }
    return w;
}

} // namespace

// ---------------------------------------------------------------------------
// Frequencies

int frequencyLevels(int frequency) {
    switch (frequency) {
    case FreqQuarterly:
    case FreqMonthly:
    case FreqSemiannual:
        return 1;
    case FreqWeekly:
    case FreqDaily5:
    case FreqDaily7:
        return 2;
    default:
        return 0;
    }
}

int unitsPerYear(int frequency) {
    if (isCalendarFrequency(frequency)) return 12;
    if (frequency == FreqUndated) return 25;
    return std::max(1, frequencyPeriods(frequency));
}

int obsPerPeriodUnit(int frequency) {
    switch (frequency) {
    case FreqWeekly:
        return 4;
    case FreqDaily5:
        return 22;
    case FreqDaily7:
        return 30;
    case FreqUndated:
        return 5;
    default:
        return 1;
    }
}

bool monthlyGroupingPossible(int frequency) {
    return frequencyLevels(frequency) >= 1 && frequency != FreqQuarterly &&
           frequency != FreqSemiannual;
}

// ---------------------------------------------------------------------------
// Observation positions

void Graph::observationSpacing(int extra, float& firstX, float& spacing) {
    const sample* s = graphSample();
    const double left = plotRect.left, right = plotRect.right;
    double g = 0, r = 0, x0 = left;
    double n = s ? double(s->includedCount) - s->gaps - 1 : 0;
    if (attributes().indent) {
        r = std::floor(0.02 * (right - left));
        x0 = left + r;
    }
    if (isBarLike(*this)) {
        const BarGeometry b = barGeometry();
        g = b.gap;
        r = b.indent;
        x0 = left + (1 - 0.5 * extra) * g + r;
        if (extra == 0 && observationCount > 0)
            x0 += 0.5 * double(b.slotCount / observationCount) * b.width;
        n = observationCount;
    }
    const double room = right + (framePenWidth % 2 == 0 ? 1 : 0) - left - g - 2 * r;
    firstX = static_cast<float>(x0);
    // A single point (or none) spans the whole plot.
    spacing = static_cast<float>(n > 0 ? room / n : room);
}

// ---------------------------------------------------------------------------
// The element

TimeScaleObject::TimeScaleObject(GraphObject* owner) : GraphObject(owner) {
    displayFlags = 0;
    for (TickTier& t : tiers)
        t.axis = this;
    tiers[2].level = LevelsNotChosen;
}

Graph* TimeScaleObject::graph() const {
    return owner() ? owner()->owningGraph() : nullptr;
}

const sample* TimeScaleObject::graphSample() const {
    const Graph* g = graph();
    return g ? g->graphSample() : nullptr;
}

AxisScale* TimeScaleObject::axisScale() const {
    Graph* g = graph();
    return g ? &g->attributes().axes[AxisBottom] : nullptr;
}

const LogFont* TimeScaleObject::font() const {
    const AxisScale* a = axisScale();
    if (a && a->font.height != 0) return &a->font;
    return GraphObject::font();
}

void TimeScaleObject::removeFromGraph() {
    if (AxisScale* a = axisScale()) {
        a->tickMode = 3;
        a->labelsHidden = 1;
    }
    if (Graph* g = graph()) g->measured = false;
}

std::unique_ptr<GraphObject> TimeScaleObject::clone(GraphObject* newOwner) const {
    if (errorPending()) return nullptr;
    auto copy = std::make_unique<TimeScaleObject>(newOwner);
    copyInto(copy.get());
    return copy;
}

void TimeScaleObject::measure() {
    Graph* g = graph();
    tiers[2].level = LevelsNotChosen;
    if (!g || !dc()) return;
    createFont(0);
    const double hs = g->horizontalScale, vs = g->verticalScale;
    const std::int32_t w = hs > 0 ? truncated(dc()->averageCharWidth / hs) : 0;
    const std::int32_t h = vs > 0 ? truncated(dc()->lineHeight / vs) : 0;
    releaseFont();
    x = -2 * w;
    width = g->width + 4 * w;
    y = g->height;
    height = truncated(1.5 * h);
}

void TimeScaleObject::paint() {
    Graph* g = graph();
    if (!g || errorPending() || !dc() || !dc()->painter() || !graphSample()) return;
    createFont(0);
    g->observationSpacing(0, firstObsX, obsSpacing);
    if (tiers[2].level == LevelsNotChosen) chooseLevels();
    setAnchors();
    drawn_.clear();
    TGPen pen(dc(), ui::PenStyle::Solid, std::max(1, g->framePenWidth), ui::rgb(0, 0, 0));
    axisPen_ = pen.pen();
    for (int i = 0; i < 3 && !errorPending() && !g->paintStopRequested(); ++i)
        drawTier(tiers[i], i == 2);
    pen.restore();
    releaseFont();
}

// ---------------------------------------------------------------------------
// Labels

std::string TimeScaleObject::labelOf(int obs) const {
    const sample* s = graphSample();
    const Graph* g = graph();
    if (!s || !g || errorPending()) return std::string();
    const int style = std::clamp(labelStyle, 0, 9);
    const int separatorMode = g->attributes().obsAxisSettings[1];
    return std::string(s->formatObsAs(obs, style, separatorMode, dayFirstSetting()).text());
}

int TimeScaleObject::labelWidth(int style, bool padded) {
    const sample* s = graphSample();
    const Graph* g = graph();
    if (!s || !g) return 0;
    const int format = g->attributes().obsAxisSettings[0];
    if (format > 0) style = format - 1;
    style = std::clamp(style, 0, 9);
    if (isCalendarFrequency(s->frequency) && style < 2) style += 8;
    double weight;
    if (style == 8)
        weight = 7.3;
    else if (style == 9)
        weight = 5.3;
    else
        weight = textWeight(std::string(
            s->formatObsAs(s->last, style, g->attributes().obsAxisSettings[1], dayFirstSetting())
                .text()));
    const double w = dc()->averageCharWidth;
    return padded ? truncated((weight * 0.9 + 2) * w) : truncated(weight * w);
}

// ---------------------------------------------------------------------------
// Choosing levels, steps and style

void TimeScaleObject::chooseLevels() {
    Graph* g = graph();
    const sample* s = graphSample();
    AxisScale* axis = axisScale();
    if (!g || !s || !axis) return;
    const GrAttributes& attrs = g->attributes();
    const int freq = s->frequency;
    const int levels = frequencyLevels(freq);
    const bool grouping = monthlyGroupingPossible(freq);
    for (TickTier& t : tiers) {
        t.level = levels;
        t.levels = levels;
        t.step = 1;
        t.endOfMonth = 0;
        t.axis = this;
    }
    TickTier& labelled = tiers[2];
    const int interval = attrs.obsAxisSettings[2];
    const int format = attrs.obsAxisSettings[0];
    int style = format > 0 ? format - 1 : -1;
    double u = obsSpacing;
    auto W = [&](int st) { return double(labelWidth(st, true)); };

    if (interval == IntervalAuto || interval == IntervalEnds) {
        int t = W(0) > u ? 1 : 0;
        int m = 0, o = 1;
        if (labelled.level == 2 && W(t) > u) {
            if (W(t) >= 3 * u) {
                if (W(t) >= 6 * u) {
                    labelled.level = 1;
                    u *= unitsOfLevel(freq, 1);
                    m = t = 6;
                    o = 7;
                } else {
                    labelled.step = 5;
                    u *= 5;
                }
            } else {
                labelled.step = 2;
                u *= 2;
            }
            if (W(t) > u) t = o;
        }
        if (labelled.level > 0 && W(t) > u) {
            if (W(t) >= 3.2 * u) {
                if (W(t) >= 6.2 * u || !grouping) {
                    labelled.level -= 1;
                    u *= unitsOfLevel(freq, labelled.level);
                    m = 2;
                    t = 3;
                } else {
                    labelled.step = 6;
                    u *= 6;
                }
            } else if (!grouping) {
                labelled.step = 2;
                u *= 2;
            } else {
                labelled.step *= 3;
                u *= 3;
                m = 6;
                t = 7;
            }
        }
        if (W(m) < u) t = m;
        if (W(t) > u) {
            t = W(2) > u ? 3 : 2;
            for (int guard = 0; guard < StepLoopLimit; ++guard) {
                const double wt = W(t);
                const int k = wt < 2 * u    ? 2
                              : wt < 5 * u  ? 5
                              : wt < 10 * u ? 10
                              : wt < 25 * u ? 25
                                            : 10;
                labelled.step *= k;
                u *= k;
                t = W(2) > u ? 3 : 2;
                if (!(W(t) > u) || labelled.step > 1000000) break;
            }
        }
        if (style < 0) style = interval == IntervalEnds ? 0 : t;
    } else {
        // The step text as an integer, at most a million units.
        const long stored = std::strtol(fieldText(attrs.obsAxisTexts[1]).c_str(), nullptr, 10);
        int step = static_cast<int>(std::clamp(stored, 1L, 1000000L));
        if (interval == IntervalAll) step = 1;
        labelled.step = step;
        if (interval == IntervalYear) labelled.level = 0;
        if (interval == IntervalMonth) labelled.level = std::min(1, levels);
        if (interval == IntervalQuarter) {
            labelled.level = std::min(1, levels);
            if (grouping) labelled.step *= 3;
        }
        // The width of one unit of a level above the observations.
        if (labelled.level < levels) {
            if (labelled.level == 0)
                u *= double(unitsPerYear(freq)) * obsPerPeriodUnit(freq);
            else
                u *= obsPerPeriodUnit(freq);
        }
        if (style < 0) {
            const int b = labelled.level == 0 ? 2 : (labelled.level == 1 && grouping ? 6 : 0);
            style = b + (W(b) > labelled.step * u ? 1 : 0);
        }
    }
    labelStyle = style;

    // Tick lengths.
    const double pt = g->vPointScale();
    const int half = (g->framePenWidth + 1) / 2;
    int shortLength = truncated(half + 1.6 + 1.8 * pt);
    int longLength = truncated(half + 1.6 + 4 * pt);
    tickTop = g->frameRect.bottom - 1;
    labelY = tickTop + longLength;
    if (axis->tickMode == 1) {
        tickTop = g->plotRect.bottom;
        labelY -= truncated(pt);
        longLength = truncated(shortLength + 1 + 2 * pt);
    } else if (axis->tickMode == 2) {
        tickTop += shortLength;
        shortLength = g->frameRect.bottom + 2 * shortLength - g->plotRect.bottom;
        longLength = truncated(shortLength + 1 + 2 * pt);
    }
    tiers[0].tickLength = attrs.obsAxisSwitches[0] ? 0 : shortLength;
    tiers[1].tickLength = longLength;
    tiers[2].tickLength = longLength;

    // Minor and major tiers.
    if (axis->tickMode == 3) {
        tiers[0].tickLength = tiers[1].tickLength = 0;
    } else {
        TickTier& minor = tiers[0];
        TickTier& major = tiers[1];
        const bool screen = dc()->deviceKind == DeviceScreen && !dc()->printing;
        const double f = screen ? 0 : 1;
        double E = screen ? 4 : 6;
        E = std::max(E, double(truncated(2 * (g->framePenWidth + g->hPointScale() + f) + 1)));
        u = obsSpacing;
        bool tripled = false;
        if (labelled.level == 2) {
            major.tickLength = 0;
            for (int guard = 0; guard < StepLoopLimit && E > u && minor.step < labelled.step;
                 ++guard) {
                const int k = labelled.step % 2 != 0 ? 5 : 2;
                minor.step *= k;
                u *= k;
            }
            if (minor.step >= labelled.step) {
                minor.tickLength = 0;
                u = E;
            }
        }
        if (E > u && minor.level == 2) {
            minor.level = 1;
            u *= unitsOfLevel(freq, 1);
        }
        if (E > u && minor.level != 0) {
            if (!grouping || E >= 3 * u) {
                minor.level -= 1;
                u *= unitsOfLevel(freq, minor.level);
            } else {
                minor.step *= 3;
                u *= 3;
                tripled = true;
            }
        }
        int R = labelled.step;
        for (int guard = 0; guard < StepLoopLimit && E > u; ++guard) {
            int M = R < 11 ? 10 : R;
            for (int k = 0; k < 4 && M > 10; ++k) {
                if (M % 10 == 0)
                    M /= 10;
                else if (M % 5 == 0)
                    M /= 5;
                else if (M % 2 == 0)
                    M /= 2;
                else
                    break;
            }
            R = M > 0 ? R / M : 0;
            if (minor.step > 100000000 / std::max(M, 1)) break;
            minor.step *= M;
            u *= M;
        }
        if (major.tickLength > 0) {
            if (minor.level == 2) {
                major.level = 1;
            } else if (minor.level == 1) {
                if (grouping && !tripled) {
                    major.level = 1;
                    major.step = 3;
                    major.tickLength = minor.tickLength;
                } else {
                    major.level = 0;
                }
            } else if (labelled.step < 3) {
                major.level = 0;
                minor.tickLength = 0;
            } else {
                major.tickLength = 0;
            }
        }
    }

    // Label span.
    labelSpan = 0;
    const bool spanOn = attrs.obsAxisSwitches[1] == 0;
    const int unit = labelStyle / 2;
    if (spanOn && unit != 0 && unit != 4) {
        if (unit == 1 && labelled.level == 0 && labelled.step <= 2 && levels > 0) {
            const int perYear = unitsPerYear(freq) * obsPerPeriodUnit(freq);
            if (perYear >= 2) labelSpan = perYear;
        } else if (unit == 2 && labelled.level == 1 && labelled.step == 3) {
            labelSpan = 3 * obsPerPeriodUnit(freq);
        } else if (unit == 3 && isCalendarFrequency(freq) && labelled.level == 1 &&
                   labelled.step == 1) {
            labelSpan = obsPerPeriodUnit(freq);
        }
    }
}

// ---------------------------------------------------------------------------
// Anchors and boundaries

int TimeScaleObject::obsOfBoundary(const TickTier& tier, const CalendarDate& date) const {
    const sample* s = graphSample();
    if (!s) return 0;
    (void)tier;
    const bool hadError = errorPending();
    if (hadError) return 0;
    CalendarDate d = date;
    int obs;
    if (isCalendarFrequency(s->frequency)) {
        d.period = std::clamp(d.period, 1, 12);
        d.day = std::clamp(d.day, 1, anchorMonthLength(d.year, d.period));
        obs = s->obsOfDate(d);
        // The first observation in the boundary's month.
        for (int k = 0; k < 40 && !errorPending() && s->dateOfObs(obs).period != d.period; ++k)
            ++obs;
    } else {
        obs = s->obsOfDate(d);
    }
    if (errorPending()) {
        clearError();
        return s->last + 1;
    }
    return obs;
}

int TimeScaleObject::advanceBoundary(TickTier& tier) const {
    const sample* s = graphSample();
    if (!s) return 0;
    const int before = tier.nextObs;
    if (tier.level == 2) {
        tier.nextObs = before + std::max(1, tier.step);
        return tier.nextObs;
    }
    const int freq = s->frequency;
    const std::int64_t p = unitIndex(tier.boundary, tier.level, freq) + std::max(1, tier.step);
    tier.boundary = dateOfUnit(p, tier.level, freq, tier.boundary);
    if (tier.endOfMonth)
        tier.boundary.day = anchorMonthLength(tier.boundary.year, tier.boundary.period);
    int next = obsOfBoundary(tier, tier.boundary);
    if (next <= before) next = before + 1;
    tier.nextObs = next;
    return next;
}

void TimeScaleObject::setAnchors() {
    const Graph* g = graph();
    const sample* s = graphSample();
    if (!g || !s || errorPending()) return;
    const GrAttributes& attrs = g->attributes();
    const int freq = s->frequency;
    const int interval = attrs.obsAxisSettings[2];
    CalendarDate anchor{1900, 1, 1};
    int endOfMonth = 0;
    if (freq == FreqUndated) {
        anchor = CalendarDate{0, 0, 0};
    } else if (interval != IntervalAuto && interval != IntervalEnds && interval != IntervalAll) {
        // Up to three digit groups.
        const std::string text = fieldText(attrs.obsAxisTexts[0]);
        long numbers[3] = {1, 1, 1};
        int found = 0;
        for (std::size_t i = 0; i < text.size() && found < 3;) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
                ++i;
                continue;
            }
            long v = 0;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                v = std::min(v * 10 + (text[i] - '0'), 100000L);
                ++i;
            }
            numbers[found++] = v;
        }
        if (found > 0) {
            if (isCalendarFrequency(freq)) {
                const bool dayFirst = dayFirstSetting() != 0;
                const long month = dayFirst ? numbers[1] : numbers[0];
                const long day = dayFirst ? numbers[0] : numbers[1];
                if (month >= 1 && month <= 12 && day >= 1 && day <= 31) {
                    anchor = CalendarDate{int(numbers[2]), int(month), int(day)};
                    endOfMonth = day >= commonMonthLength(int(month)) ? 1 : 0;
                }
            } else {
                const int periods = std::max(1, frequencyPeriods(freq));
                if (numbers[1] >= 1 && numbers[1] <= periods)
                    anchor = CalendarDate{int(numbers[0]), int(numbers[1]), int(numbers[2])};
            }
            if (anchor.year < 999) anchor.year += 1900;
        }
    }
    const int first = s->first;
    const int year0 = s->dateOfObs(first).year;
    for (TickTier& tier : tiers) {
        tier.endOfMonth = endOfMonth;
        const int step = std::max(1, tier.step);
        if (tier.level == 2) {
            int a = obsOfBoundary(tier, anchor);
            std::int64_t b = a - floorDivision(a, step) * step;
            if (b < first) b += (floorDivision(first - b - 1, step) + 1) * step;
            tier.nextObs = static_cast<int>(b);
            continue;
        }
        // Back to the last boundary before the year of the first observation.
        const int level = std::clamp(tier.level, 0, 1);
        tier.level = level;
        std::int64_t p = unitIndex(anchor, level, freq);
        const std::int64_t target = level == 0 ? year0 : std::int64_t(year0) * unitsPerYear(freq);
        p += floorDivision(target - 1 - p, step) * step;
        tier.boundary = dateOfUnit(p, level, freq, anchor);
        if (endOfMonth)
            tier.boundary.day = anchorMonthLength(tier.boundary.year, tier.boundary.period);
        tier.nextObs = obsOfBoundary(tier, tier.boundary);
        for (int guard = 0; guard < BoundaryLoopLimit && tier.nextObs < first; ++guard) {
            const int before = tier.nextObs;
            advanceBoundary(tier);
            if (tier.nextObs <= before) break;
        }
    }
}

// ---------------------------------------------------------------------------
// Drawing

void TimeScaleObject::drawTier(TickTier& tier, bool labelled) {
    Graph* g = graph();
    const sample* s = graphSample();
    AxisScale* axis = axisScale();
    if (!g || !s || !axis || errorPending() || !dc()->painter()) return;
    ui::GraphPainter& p = *dc()->painter();
    const GrAttributes& attrs = g->attributes();
    const bool noTicks = axis->tickMode == 3;
    if (!labelled && (noTicks || tier.tickLength == 0)) return;
    const bool ends = attrs.obsAxisSettings[2] == IntervalEnds;
    const bool labels = labelled && !axis->labelsHidden;
    const bool grid = labelled && axis->gridLines;
    const bool inside = axis->tickMode == 1 || axis->tickMode == 2;
    const bool indent = attrs.indent != 0;
    const bool barLike = isBarLike(*g);
    const bool calendar = isCalendarFrequency(s->frequency);
    const double spacing = obsSpacing;
    const int first = s->first, last = s->last;
    double h = labelSpan ? std::trunc((std::max(labelSpan - 1, 0) * spacing + 1) / 2) : 0;
    const double minDistance = 1.1 * dc()->textWidth(labelOf(first));
    double previousX = -1e300;

    auto drawLabel = [&](int obs, double centre) {
        const std::string text = labelOf(obs);
        const int cx = truncated(centre);
        dc()->drawText(text, cx, labelY, 2);
        drawn_.push_back(AxisLabel{cx, text});
    };

    if (labels && !ends && h > 0) {
        int before;
        if (tier.level == 2) {
            before = tier.nextObs - std::max(1, tier.step);
        } else {
            const std::int64_t u = unitIndex(tier.boundary, tier.level, s->frequency) - tier.step;
            CalendarDate d = dateOfUnit(u, tier.level, s->frequency, tier.boundary);
            if (tier.endOfMonth) d.day = anchorMonthLength(d.year, d.period);
            before = obsOfBoundary(tier, d);
        }
        const double centre = h + double(before - first) * spacing + firstObsX;
        if (centre > firstObsX) {
            drawLabel(before, centre);
            previousX = centre - h;
        }
    }

    double x = firstObsX;
    bool previousIncluded = true;
    for (int obs = first; obs <= last; ++obs) {
        if (errorPending() || g->paintStopRequested()) return;
        const bool included = s->isIncluded(obs);
        if (obs > first && included && (barLike || previousIncluded)) x += spacing;
        previousIncluded = included;
        if (obs != tier.nextObs) continue;
        const int b = obs;
        const int next = advanceBoundary(tier);
        if (calendar && labelSpan)
            h = std::trunc(double(next - b - 1) * spacing / (2.0 * std::max(1, tier.step)));
        if (!included) continue;
        if (labels && !ends) {
            const int end = std::min(next, last + 1);
            int k = b;
            while (k < end && s->isIncluded(k))
                ++k;
            const int n = k - b;
            const bool reaches = k == next;
            const double back =
                reaches ? 0 : -(std::max(h, double(next - b) * spacing * 10 / 23) + spacing + 2);
            const double limit =
                std::min(x + (n + 0.5) * spacing + back + 1, double(g->frameRect.right)) - h + 1;
            if (x < limit && x > previousX + minDistance) {
                drawLabel(b, x + h);
                previousX = x;
            }
        }
        const int ix = truncated(x);
        if (grid && ((b != first && b != last) || indent)) {
            g->paintGuideLine(ix, 0);
            p.selectPen(axisPen_);
        }
        if (!noTicks && tier.tickLength > 0) {
            p.moveTo(ix, tickTop);
            if ((b == first || b == last) && inside && !indent)
                p.lineTo(ix, g->frameRect.bottom - 1);
            else if (inside)
                p.lineTo(ix, tickTop - tier.tickLength);
            else
                p.lineTo(ix, tickTop + tier.tickLength);
        }
    }
    if (labels && ends) {
        drawLabel(first, firstObsX);
        drawLabel(last, x);
    }
}
