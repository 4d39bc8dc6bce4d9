// series_group.cpp - the group's own operations: members by name, data members, covariance.
//
// The statistics walk the runs of included observations of a sample with
// plain pointers into the member series (the member's lag added to the
// observation), with no virtual call and no allocation per observation.
// Listwise exclusion is a pass over a copy of the sample that clears the
// flag of every observation where a member is missing; the copy then drives
// the sums. The covariance matrix takes the means member by member (the
// mean, then the sum of the deviations from it as a correction), then the
// cross products of all pairs in one blocked pass: the deviations of a block
// of observations are gathered for every member, so each value is read from
// memory once, not once per pair.
#include "workfile/series_group.h"

#include "core/eval_value.h"
#include "core/keyword_table.h"
#include "core/na.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/sample_runs.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "core/views.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "platform/lane_dot.h"
#include "workfile/object_records.h"
#include "workfile/report_spec.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr const char* ConstantLabel = "C";

const KeywordEntry groupMemberTable[] = {
    {"@COUNT", GroupMemberScalarToken, GroupMemberCount},
    {"COUNT", GroupMemberScalarToken, GroupMemberCount},
    {"@NAME", GroupMemberStringToken, GroupMemberName},
    {"@SERIESNAME", GroupMemberScalarToken, GroupMemberSeriesName},
    {"@MAXOBS", GroupMemberScalarToken, GroupMemberMaxObs},
    {"@MINOBS", GroupMemberScalarToken, GroupMemberMinObs},
    {"@COMOBS", GroupMemberScalarToken, GroupMemberCommonObs},
    {nullptr, 0, 0},
};

// A member as the kernels read it: the values and how many there are, and
// the lag. Observation t reads values[t + lag] when 0 <= t + lag < n.
struct MemberColumn {
    const double* values = nullptr;
    std::int64_t n = 0;
    int lag = 0;
    // The observations t whose lagged position lies inside the data.
    std::int64_t low() const { return -std::int64_t(lag); }
    std::int64_t high() const { return n - lag; }
    // The value of observation t, which lies in low()..high()-1.
    const double* at(std::int64_t t) const { return values + (t + lag); }
};

// Observations per block of the covariance kernel: the deviations of a
// block for all members stay in the first-level cache for moderate groups.
constexpr int CovarianceBlock = 256;

// The sum of x[k] - centre over k < n, in four partial sums.
double sumOfDeviations(const double* x, std::int64_t n, double centre) {
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    std::int64_t k = 0;
    for (; k + 4 <= n; k += 4) {
        s0 += x[k] - centre;
        s1 += x[k + 1] - centre;
        s2 += x[k + 2] - centre;
        s3 += x[k + 3] - centre;
    }
    for (; k < n; ++k)
        s0 += x[k] - centre;
    return (s0 + s1) + (s2 + s3);
}


MemberColumn memberColumn(const var_list& list, int i) {
    MemberColumn column;
    column.lag = list.memberLag(i);
    const auto* numeric = dynamic_cast<const BaseMatrix*>(list.memberAt(i));
    if (numeric != nullptr && numeric->cells() != nullptr) {
        column.values = numeric->cells();
        column.n = numeric->cellCount();
    }
    return column;
}

const sample* currentSampleOrNone() {
    workfile* wf = currentWorkfile();
    return wf != nullptr ? wf->currentSample() : nullptr;
}

const sample* currentSampleOrError() {
    const sample* s = currentSampleOrNone();
    if (s == nullptr) raiseErrorIfNone(err::NoWorkfile);
    return s;
}

// The included observations of the sample at which member i is not missing.
std::int64_t countPresent(const sample& s, const MemberColumn& column) {
    std::int64_t count = 0;
    if (column.values == nullptr) return 0;
    forEachRun(sampleSpan(s), column.low(), column.high(), [&](std::int64_t b, std::int64_t e) {
        const double* x = column.at(b);
        for (std::int64_t k = 0; k < e - b; ++k)
            if (!isNA(x[k])) ++count;
        return true;
    });
    return count;
}

// The index argument of a data member, 0-based: the number's integer part
// minus 1 when the argument reads as a number, else 0.
int memberArgumentIndex(vstring& word) {
    std::vector<vstring> parts;
    if (!member_list_detail::splitTrailingOptions(word, parts, 2) || parts.empty()) return 0;
    if (!isNumberText(parts[0].text())) return 0;
    const double x = parts[0].toDouble();
    if (!(x > -2147483648.0 && x < 2147483648.0)) return x > 0 ? 2147483647 : -2147483647;
    return static_cast<int>(x) - 1;
}

} // namespace

// ---------------------------------------------------------------------------
// Listwise exclusion

void excludeMissingMembers(sample& s, const var_list& list, int first, int end) {
    if (errorPending()) return;
    first = std::max(first, 0);
    end = std::min(end, list.count());
    std::int16_t* flags = s.flags();
    if (flags == nullptr || first >= end) return;
    const SampleSpan span = sampleSpan(s);
    for (int i = first; i < end; ++i) {
        const MemberColumn column = memberColumn(list, i);
        const bool present = column.values != nullptr;
        const std::int64_t lo = present ? column.low() : span.count;
        const std::int64_t hi = present ? column.high() : span.count;
        forEachRun(span, 0, span.count, [&](std::int64_t b, std::int64_t e) {
            const std::int64_t inLo = std::clamp(lo, b, e);
            const std::int64_t inHi = std::clamp(hi, inLo, e);
            for (std::int64_t t = b; t < inLo; ++t)
                flags[t] = 0;
            for (std::int64_t t = inLo; t < inHi; ++t)
                if (isNA(*column.at(t))) flags[t] = 0;
            for (std::int64_t t = inHi; t < e; ++t)
                flags[t] = 0;
            return true;
        });
    }
    s.recount();
}

void excludeMissingMembers(sample& s, const var_list& list) {
    excludeMissingMembers(s, list, 0, list.count());
}

// ---------------------------------------------------------------------------
// Construction

series_list::series_list(int capacity) : var_list(TypeSeries, capacity) {
    setDisplayOption(0, quarixIni != nullptr ? quarixIni->groupTable : 1);
}

series_list::series_list(const var_list& list, bool materialise) : series_list(list.count()) {
    if (errorPending()) return;
    if (!materialise) {
        copyFrom(list);
        return;
    }
    for (int i = 0; i < list.count() && !errorPending(); ++i) {
        nobject* item = list.memberAt(i);
        const int lag = list.memberLag(i);
        const auto* source = dynamic_cast<const series*>(item);
        if (lag == 0 || source == nullptr) {
            addMember(item, lag, 0, AtListEnd, 1, nullptr);
            continue;
        }
        auto* shifted = new series(*source, lag);
        if (errorPending()) {
            delete shifted;
            return;
        }
        const vstring label = list.memberName(i);
        addMember(shifted, 0, 1, i, 1, &label);
    }
}

int series_list::save(workIOFile& file) {
    return saveGroupRecord(*this, file);
}

int series_list::rename(const vstring& newName, int check, int listed) {
    // Through the placeholder type test: a group may not take the name of a
    // missing series that other objects wait for, or those objects would
    // find the group under that name when they are read again.
    const int renamed = nobject::rename(newName, check, listed);
    if (renamed) updateGroupDependencySpec(*this, *this);
    return renamed;
}

nobject* series_list::copy(const vstring& newName) {
    if (errorPending()) return nullptr;
    auto* made = new series_list(capacity());
    made->copyFrom(*this);
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return storeNamedResult(this, made, newName);
}

int series_list::checkIndex(int column, int row, int report) const {
    const sample* s = currentSampleOrNone();
    const int rows = s != nullptr ? s->obsCount : 0;
    if (column >= 0 && column < count() && row >= 0 && row < rows) return 1;
    if (report) {
        vstring where;
        where.appendIndexPair(row + 1, column + 1);
        vstring what("group ");
        what.append(name());
        raiseErrorArgs(err::NotValidIndex, where, what);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Members by name

void series_list::redefine(const vstring& text) {
    if (errorPending()) return;
    series_list fresh(30);
    fresh.addNames(text, 0, 1, 1, 1, 0);
    if (errorPending()) return;
    if (const GrpReportSpec* report = getReportSpec()) {
        // Each new member takes the settings of the first old member of the
        // same series and lag that still has some (which loses them, so a
        // repeated member does not take them twice); the others get defaults.
        fresh.setReportSpec(new GrpReportSpec(*report));
        for (int i = 0; i < fresh.count(); ++i) {
            const MemberEntry& member = fresh.entryAt(i);
            ReportEntrySpec* kept = nullptr;
            for (int j = 0; j < count() && kept == nullptr; ++j) {
                const MemberEntry& old = entryAt(j);
                if (old.report == nullptr || old.object != member.object || old.offset != member.offset)
                    continue;
                kept = new ReportEntrySpec(*old.report);
                setEntryReportSpec(j, nullptr);
            }
            fresh.setEntryReportSpec(i, kept != nullptr ? kept : new ReportEntrySpec());
        }
    }
    copyFrom(fresh);
    markModified();
}

void series_list::dropNames(const vstring& text) {
    if (errorPending()) return;
    int position = 0;
    for (vstring word = member_list_detail::nextListWord(text, position);
         !word.empty() && !errorPending();
         word = member_list_detail::nextListWord(text, position)) {
        word.removeBlanks();
        const int at = indexOfName(word);
        if (at >= 0) var_list::removeAt(at);
    }
}

int series_list::addSeries(const vstring& name, int mustGrow) {
    if (errorPending()) return 0;
    workfile* wf = currentWorkfile();
    if (wf != nullptr) {
        const nobject* found = wf->findObject(name.text(), 0, false);
        if (found != nullptr && found->typeCode() != TypeSeries) {
            raiseErrorArgs(err::ExistsWithWrongType, name, vstring());
            return 0;
        }
    }
    const int before = count();
    AddNameOptions options;
    options.create = true;
    options.allowC = false;
    options.allowRanges = false;
    const int at = addName(name, options);
    if (!errorPending() && mustGrow && count() == before)
        raiseError(err::DestinationSameAsSource);
    return errorPending() ? 0 : at;
}

void series_list::addEmptySeries(int n) {
    for (int k = 0; k < n && !errorPending(); ++k) {
        auto* made = new series(false);
        if (errorPending()) {
            delete made;
            return;
        }
        addMember(made, 0, 1, AtListEnd, 1, nullptr);
    }
}

void series_list::replaceMember(nobject* oldItem, nobject* newItem, int onlyUnlagged,
                                int firstOnly) {
    if (oldItem == nullptr || newItem == nullptr) return;
    const int examined = firstOnly ? std::min(count(), 1) : count();
    for (int i = 0; i < examined; ++i) {
        if (memberAt(i) != oldItem || (onlyUnlagged && memberLag(i) != 0)) continue;
        // The list's entry changes first, so that releasing the old object
        // (which may destroy it) finds no entry pointing at it.
        setOperandObject(i, newItem);
        oldItem->release();
    }
}

int series_list::indexOfConstant() const {
    for (int i = count() - 1; i >= 0; --i)
        if (std::strcmp(entryAt(i).label.text(), ConstantLabel) == 0) return i;
    return 0;
}

// ---------------------------------------------------------------------------
// Data members

const KeywordEntry* series_list::memberTable() const {
    return groupMemberTable;
}

EvalValue series_list::evalMember(const vstring& word) {
    if (errorPending()) return {};
    vstring key(word);
    const int i = memberArgumentIndex(key);
    if (errorPending()) return {};
    int value = 0;
    lookupKeyword(groupMemberTable, key, &value);
    switch (value) {
    case GroupMemberName:
        return {new vstring(nameText()), true};
    case GroupMemberSeriesName:
        if (i < 0 || i >= count()) {
            raiseErrorArgs(err::InvalidCoefficientOrMatrixIndex, vstring(),
                           vstring(std::to_string(std::int64_t(i) + 1).c_str()));
            return {};
        }
        return {new vstring(memberName(i)), true};
    case GroupMemberCount:
        return scalarValue(count());
    case GroupMemberCommonObs: {
        const sample* current = currentSampleOrError();
        if (current == nullptr) return {};
        sample common(*current);
        if (errorPending()) return {};
        excludeMissingMembers(common, *this);
        return errorPending() ? EvalValue{} : scalarValue(common.includedCount);
    }
    case GroupMemberMaxObs:
    case GroupMemberMinObs: {
        const sample* current = currentSampleOrError();
        if (current == nullptr) return {};
        const bool largest = value == GroupMemberMaxObs;
        std::int64_t m = largest ? -1 : current->includedCount;
        for (int k = 0; k < count(); ++k) {
            const std::int64_t present = countPresent(*current, memberColumn(*this, k));
            m = largest ? std::max(m, present) : std::min(m, present);
        }
        return scalarValue(double(m));
    }
    default:
        raiseErrorArgs(err::NotMemberOrProcedure, word, name());
        return {};
    }
}

// ---------------------------------------------------------------------------
// Covariance

TriangularMatrix* series_list::covarianceMatrix(const sample* s) const {
    if (pumpMessages() != 0 || errorPending()) return nullptr;
    if (s == nullptr) s = currentSampleOrError();
    if (s == nullptr) return nullptr;
    const int m = count();
    auto result = std::make_unique<TriangularMatrix>(m);
    if (errorPending()) return nullptr;
    result->fill(NA);
    sample common(*s);
    if (errorPending()) return nullptr;
    excludeMissingMembers(common, *this);
    if (errorPending()) return nullptr;
    const std::int64_t n = common.includedCount;
    if (n == 0) return result.release();
    const SampleSpan span = sampleSpan(common);
    const double dn = double(n);

    // Every included observation lies inside every member's data now.
    std::vector<MemberColumn> x;
    std::vector<double> mean, correction;
    try {
        x.resize(std::size_t(m));
        mean.resize(std::size_t(m));
        correction.resize(std::size_t(m));
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return nullptr;
    }
    for (int i = 0; i < m; ++i) {
        const MemberColumn column = memberColumn(*this, i);
        x[std::size_t(i)] = column;
        double total = 0;
        forEachRun(span, 0, span.count, [&](std::int64_t b, std::int64_t e) {
            total += sumOfDeviations(column.at(b), e - b, 0.0);
            return true;
        });
        const double first = total / dn;
        double c = 0;
        forEachRun(span, 0, span.count, [&](std::int64_t b, std::int64_t e) {
            c += sumOfDeviations(column.at(b), e - b, first);
            return true;
        });
        mean[std::size_t(i)] = first + c / dn;
        correction[std::size_t(i)] = c;
    }
    // The cross products of the deviations, block by block: the deviations
    // of a block of observations are gathered for all members at once, so
    // each value is read from its series once however many pairs it is in.
    std::vector<double> deviations, products;
    try {
        deviations.resize(std::size_t(m) * CovarianceBlock);
        products.assign(std::size_t(m) * std::size_t(m + 1) / 2, 0.0);
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return nullptr;
    }
    forEachRun(span, 0, span.count, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t t0 = b; t0 < e; t0 += CovarianceBlock) {
            const int len = int(std::min<std::int64_t>(CovarianceBlock, e - t0));
            for (int i = 0; i < m; ++i) {
                const double* xi = x[std::size_t(i)].at(t0);
                const double mi = mean[std::size_t(i)];
                double* d = deviations.data() + std::size_t(i) * CovarianceBlock;
                for (int k = 0; k < len; ++k)
                    d[k] = xi[k] - mi;
            }
            std::size_t cell = 0;
            for (int i = 0; i < m; ++i)
                for (int j = i; j < m; ++j)
                    products[cell++] +=
                        laneDot(deviations.data() + std::size_t(i) * CovarianceBlock,
                                   deviations.data() + std::size_t(j) * CovarianceBlock, len);
        }
        return true;
    });
    std::size_t cell = 0;
    for (int i = 0; i < m; ++i) {
        for (int j = i; j < m; ++j) {
            const double value =
                (products[cell++] - correction[std::size_t(i)] * correction[std::size_t(j)] / dn) /
                dn;
            // Cell (i, j) of the lower triangle: column i, row j.
            if (double* p = result->cellAddress(i, j)) *p = value;
        }
    }
    if (errorPending()) return nullptr;
    return result.release();
}

// ---------------------------------------------------------------------------
// Projection of the unit vector

double series_list::regressionQuadForm(const sample& s) {
    if (errorPending()) return NA;
    AddNameOptions options;
    options.position = 0;
    options.allowDuplicates = true;
    options.formulaMode = 1;
    addName(vstring(ConstantLabel), options);
    if (errorPending()) return NA;
    TriangularMatrix moments(count());
    if (errorPending()) return NA;
    BaseMatrix::momentMatrix(moments, *this, s);
    if (errorPending()) return NA;
    moments.choleskyDropCollinear(1, this, QuadFormCollinearTolerance);
    if (errorPending()) return NA;
    const int k = moments.rowCount() - 1;
    if (k <= 0) return 0;
    TriangularMatrix inverse(k);
    if (errorPending()) return NA;
    moments.choleskyInverse(inverse, 1);
    if (errorPending()) return NA;
    // v: the border column, the sums of the remaining members.
    std::vector<double> v(static_cast<std::size_t>(k));
    for (int i = 0; i < k; ++i)
        v[std::size_t(i)] = moments.cellValueOrNA(0, i + 1);
    double total = 0;
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            total += v[std::size_t(i)] * inverse.cellValueOrNA(i, j) * v[std::size_t(j)];
    return errorPending() ? NA : total;
}

// ---------------------------------------------------------------------------
// Results of procedures

void addResultSeries(series_list& group, workfile& wf, int count, const std::vector<std::string>& names,
                     const std::vector<std::string>& labels, bool temporary, const char* base) {
    for (int i = 0; i < count && !errorPending(); ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        if (temporary) {
            series* s = series::makeUnnamed(wf.observationCount(), NA);
            if (errorPending() || s == nullptr) break;
            const vstring label(at < labels.size() ? labels[at].c_str() : "");
            group.addMember(s, 0, 1, AtListEnd, 1, &label);
            continue;
        }
        vstring name;
        if (at < names.size()) {
            name = names[at].c_str();
        } else {
            vstring stem(base);
            name = wf.newUniqueName(stem, nullptr);
        }
        AddNameOptions options;
        options.create = true;
        options.allowDuplicates = true;
        options.allowC = false;
        options.allowRanges = false;
        group.addName(name, options);
    }
}

void keepMadeGroup(series_list* group, const vstring& name) {
    vstring trimmed(name);
    trimTextBlanks(trimmed);
    if (!trimmed.empty()) {
        if (!group->rename(trimmed, 1, 1)) {
            delete group;
            return;
        }
        if (programRunning()) return;
    } else if (programRunning()) {
        delete group;
        return;
    }
    group->show(0, 1);
}

void showNamedResult(nobject* item, const vstring& name) {
    if (item == nullptr || errorPending()) return;
    if (!name.empty() && !item->rename(name, 1, 1)) {
        reportError();
        item->show(0, 1);
        return;
    }
    if (!programRunning()) item->show(0, 1);
}
