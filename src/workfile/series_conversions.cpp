// series_conversions.cpp - conversions between matrices and series or groups.
//
// The numeric layer's `assignFrom` hands every pair of kinds that involves a
// series or a group to `convertWithSeries`, installed by `installSeriesServices`:
// a matrix or vector goes into a series over the included observations of a
// sample (a run at a time), a series becomes a vector of its values, a
// matrix fills a group's member series; series targets receive the
// conversion history line.
#include "workfile/series_conversions.h"

#include "core/labels.h"
#include "core/na.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/sample_runs.h"
#include "core/vstring.h"
#include "numeric/matrix.h"
#include "workfile/member_list.h"
#include "workfile/series.h"

#include <algorithm>
#include <cstring>


// The conversions that involve series and groups; false for any other pair.
bool convertWithSeries(nobject& target, const nobject& source, const sample* s,
                       const int* sourceLag, const int* targetLag, int dropNA) {
    const int from = source.typeCode();
    const int to = target.typeCode();
    if (from == TypeMatrix && to == TypeGroup) {
        const sample* over = conversionSample(s);
        if (over == nullptr) return true;
        static_cast<var_list&>(target).assignFromMatrix(static_cast<const Matrix&>(source), *over);
        appendConversionHistory(&source, &target, over);
        return true;
    }
    if ((from == TypeMatrix || from == TypeVector) && to == TypeSeries) {
        const sample* over = conversionSample(s);
        if (over == nullptr) return true;
        toSeries(static_cast<const BaseMatrix&>(source), over, targetLag,
                 static_cast<series*>(&target));
        appendConversionHistory(&source, &target, over);
        return true;
    }
    if (from == TypeSeries && (to == TypeVector || to == TypeMatrix)) {
        const sample* over = conversionSample(s);
        if (over == nullptr) return true;
        Vector* values = static_cast<const series&>(source).valuesInSample(
            *over, dropNA ? 0 : 1, sourceLag != nullptr ? *sourceLag : 0);
        if (values == nullptr) return true;
        assignFrom(&target, values, 1, activeSample(), nullptr, nullptr, 1);
        delete values;
        return true;
    }
    return false;
}

series* toSeries(const BaseMatrix& source, const sample* s, const int* targetLag, series* target) {
    if (errorPending()) return target;
    if (source.columnCount() > 1 && source.rowCount() > 1) {
        raiseError(err::NotOneDimensional);
        return target;
    }
    if (targetLag != nullptr) {
        raiseError(err::LagInConversion);
        return target;
    }
    s = conversionSample(s);
    if (s == nullptr) return target;
    const std::int64_t count = source.cellCount();
    if (count > s->includedCount) {
        raiseErrorArgs(err::NotSampleLength, vstring(source.nameText()), vstring());
        return target;
    }
    series* made = nullptr;
    if (target == nullptr) {
        made = target = new series(false);
        if (errorPending()) {
            delete made;
            return nullptr;
        }
    }
    const double* from = source.cells();
    double* to = target->values();
    std::int64_t i = 0;
    forEachRun(sampleSpan(*s), 0, target->rowCount(), [&](std::int64_t b, std::int64_t e) {
        const std::int64_t take = std::min(e - b, count - i);
        if (take <= 0) return false;
        std::memcpy(to + b, from + i, std::size_t(take) * sizeof(double));
        i += take;
        return i < count;
    });
    target->markModified();
    return target;
}

void appendConversionHistory(const nobject* source, nobject* target, const sample* s) {
    if (!autoLabelOn() || errorPending() || target == nullptr || s == nullptr) return;
    vstring text(ConversionHistoryText);
    if (source != nullptr && source->nameText()[0] != '\0') {
        text.appendText("the matrix/vector ");
        text.appendText(source->nameText());
    } else {
        text.appendText("a matrix or vector");
    }
    if (target->typeCode() == TypeSeries) {
        appendLabelHistory(*target, text, s);
        return;
    }
    if (target->typeCode() != TypeGroup) return;
    const auto& group = static_cast<const var_list&>(*target);
    for (int i = 0; i < group.count() && !errorPending(); ++i) {
        nobject* member = group.memberAt(i);
        if (member != nullptr && member->typeCode() == TypeSeries)
            appendLabelHistory(*member, text, s);
    }
}
