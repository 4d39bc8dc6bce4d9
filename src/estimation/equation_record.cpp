// equation_record.cpp - the workfile records of equations (19), their estimates (17) and statistics
// (18).
//
// Equation (class 19), a fixed part of 568 bytes: the links of the
// specification and sample texts, the instruments, the coefficient names
// and mean-equation coefficient names, the dependent variable as written
// (a plain string), the specification as estimated (empty when it is the
// specification text itself) and the representation (empty when it is the
// specification as estimated), the estimates; the 32-bit method code, the
// 16-bit estimated flag, the 32-bit count n of options before the first
// empty one and their n links; then, without a gap, the variance
// coefficient names and the ARCH variance regressors. The bytes after the
// last field are zero.
//
// Estimates (class 17), a fixed part of 114 + 18 m bytes: the links of the
// sample text, the statistics, the covariance (a symmetric matrix), the
// unweighted statistics, the PDL results and the auxiliary matrix, the
// 32-bit estimation time, the 16-bit message count m and m message links;
// the trailing block holds the coefficient values as doubles.
//
// Statistics (class 18): one label link per extra statistic as the fixed
// part, and the 20 + k values as the trailing block (NA as 1e-37).
//
// Readers take every count from an untrusted file: a count that does not
// fit in the record's fixed part, a block that is not the size the fixed
// part announces, or a block that runs past the end of the file is error
// 51, before anything of that size is allocated.
#include "estimation/equation.h"

#include "core/disk_buffer.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/work_io_file.h"
#include "estimation/estimation_results.h"
#include "numeric/matrix.h"

#include <cstring>
#include <vector>

namespace {

constexpr double StoredNA = 1e-37;
constexpr int EstimatesRecordHeadSize = 114;

void putOptionalText(diskBuffer& record, const vstring* text, int recordClass) {
    if (text != nullptr && !text->empty())
        record.putString(*text, recordClass);
    else
        record.putLink(DiskLink{});
}

std::unique_ptr<vstring> optionalText(diskBuffer& record) {
    vstring text = record.getString();
    if (errorPending() || text.empty()) return nullptr;
    return std::make_unique<vstring>(text);
}

void damaged() {
    raiseErrorIfNone(err::NotWorkfileFormat);
}

// The trailing block of a record as doubles: its size must be a multiple
// of 8 and lie inside the file.
bool readDoubleBlock(diskBuffer& record, workIOFile& file, std::vector<double>& out,
                     std::int64_t expected) {
    const DiskLink& link = record.link();
    const std::int64_t bytes = link.blockSize;
    if (bytes < 0 || bytes % 8 != 0 || (expected >= 0 && bytes != expected * 8)) {
        damaged();
        return false;
    }
    const std::int64_t start = std::int64_t(link.position) + record.size();
    if (!recordBytesInFile(file, start, bytes)) return false;
    try {
        out.resize(static_cast<std::size_t>(bytes / 8));
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return false;
    }
    if (bytes > 0 && !file.readAt(start, bytes, out.data())) return false;
    if (reversedOnHost(file)) {
        for (double& v : out) {
            unsigned char b[8];
            std::memcpy(b, &v, 8);
            for (int i = 0; i < 4; ++i)
                std::swap(b[i], b[7 - i]);
            std::memcpy(&v, b, 8);
        }
    }
    return true;
}

} // namespace

// ---- statistics (class 18) ----

int summary_stat::save(workIOFile& file) {
    if (errorPending()) return 0;
    DiskLink& target = file.saveTarget();
    const int k = extraCount();
    diskBuffer record(file, RecordClassEstimationStats, std::int64_t(RecordLinkSize) * k);
    for (const vstring& label : labels)
        putOptionalText(record, &label, RecordClassString);
    std::vector<double> stored(values);
    for (double& v : stored) {
        if (isNA(v)) v = StoredNA;
    }
    if (errorPending()) return 0;
    record.writeRecord(target, stored.data(), std::int64_t(stored.size()) * 8);
    return errorPending() ? 0 : 1;
}

summary_stat::summary_stat(diskBuffer& record, workIOFile& file)
    : values(static_cast<std::size_t>(StandardStatisticCount), NA) {
    if (errorPending()) return;
    const std::int64_t fixed = record.size();
    if (fixed % RecordLinkSize != 0) {
        damaged();
        return;
    }
    const std::int64_t k = fixed / RecordLinkSize;
    std::vector<double> stored;
    if (!readDoubleBlock(record, file, stored, k + StandardStatisticCount)) return;
    labels.resize(static_cast<std::size_t>(k));
    record.setPosition(0);
    for (vstring& label : labels) {
        label = record.getString();
        if (errorPending()) return;
    }
    for (double& v : stored) {
        if (v == StoredNA) v = NA;
    }
    values = std::move(stored);
}

// ---- estimates (class 17) ----

int EqEstimates::save(workIOFile& file) {
    if (errorPending()) return 0;
    DiskLink& target = file.saveTarget();
    const int m = std::min(messageCount, EstimationMessageSlots);
    diskBuffer record(file, RecordClassEqEstimates,
                      EstimatesRecordHeadSize + std::int64_t(RecordLinkSize) * m);
    putOptionalText(record, &sampleText, RecordClassCommandString);
    record.putObject(statistics);
    record.putObject(covariance);
    record.putObject(unweightedStatistics);
    record.putObject(pdlResults);
    record.putObject(auxiliaryMatrix);
    record.putInt(static_cast<std::int32_t>(estimationTime));
    record.putShort(static_cast<std::int16_t>(m));
    for (int i = 0; i < m; ++i)
        putOptionalText(record, &messages[i], RecordClassString);
    if (errorPending()) return 0;
    // The values as they are: the coefficients travel without NA coding.
    record.writeRecord(target, elements(), std::int64_t(length()) * 8);
    return errorPending() ? 0 : 1;
}

namespace {

template <class T> T* takeAs(object* item) {
    auto* typed = dynamic_cast<T*>(item);
    if (typed == nullptr) delete item;
    return typed;
}

} // namespace

EqEstimates::EqEstimates(diskBuffer& record, workIOFile& file) : Vector(0) {
    if (errorPending()) return;
    const std::int64_t fixed = record.size();
    if (fixed < EstimatesRecordHeadSize) {
        damaged();
        return;
    }
    std::vector<double> stored;
    if (!readDoubleBlock(record, file, stored, -1)) return;
    record.setPosition(0);
    sampleText = record.getString();
    statistics = takeAs<summary_stat>(record.getObject());
    covariance = takeAs<TriangularMatrix>(record.getObject());
    unweightedStatistics = takeAs<summary_stat>(record.getObject());
    pdlResults = takeAs<Matrix>(record.getObject());
    auxiliaryMatrix = takeAs<Matrix>(record.getObject());
    estimationTime = static_cast<std::uint32_t>(record.getTime());
    const int m = record.getShort();
    if (errorPending()) return;
    // The estimates hold ten message slots: a record that announces more,
    // or more links than its fixed part holds, is damaged.
    if (m < 0 || m > EstimationMessageSlots ||
        fixed < EstimatesRecordHeadSize + std::int64_t(RecordLinkSize) * m) {
        damaged();
        return;
    }
    for (int i = 0; i < m && !errorPending(); ++i)
        messages[i] = record.getString();
    messageCount = std::max(m, FirstEstimationMessage);
    if (errorPending()) return;
    if (statistics == nullptr) statistics = new summary_stat();
    resize(1, static_cast<int>(stored.size()), 0.0, 0);
    if (errorPending()) return;
    std::copy(stored.begin(), stored.end(), elements());
}

// ---- equation (class 19) ----

int Equation::save(workIOFile& file) {
    if (errorPending()) return 0;
    DiskLink& target = file.saveTarget();
    diskBuffer record(file, RecordClassEquation, EquationRecordSize);
    writeRecordBody(record);
    putOptionalText(record, varianceCoefficientNames.get(), RecordClassString);
    putOptionalText(record, varianceText.get(), RecordClassCommandString);
    if (errorPending()) return 0;
    record.writeRecord(target);
    return errorPending() ? 0 : 1;
}

void Equation::writeRecordBody(diskBuffer& record) {
    record.putString(specText, RecordClassCommandString);
    record.putString(sampleText, RecordClassCommandString);
    putOptionalText(record, instrumentText.get(), RecordClassCommandString);
    putOptionalText(record, coefficientNames.get(), RecordClassString);
    putOptionalText(record, meanCoefficientNames.get(), RecordClassString);
    putOptionalText(record, dependentText.get(), RecordClassString);
    putOptionalText(record, estimationSpecIsSpec_ ? nullptr : estimationSpec_.get(),
                    RecordClassCommandString);
    putOptionalText(record, representationIsEstimation_ ? nullptr : representationSpec_.get(),
                    RecordClassCommandString);
    record.putObject(hasEstimates ? estimates : nullptr);
    record.putInt(methodCode);
    record.putShort(static_cast<std::int16_t>(hasEstimates != 0 ? 1 : 0));
    int n = 0;
    while (n < EquationOptionCount && !options[n].empty())
        ++n;
    record.putInt(n);
    for (int i = 0; i < n; ++i)
        record.putString(options[i], RecordClassCommandString);
}

Equation::Equation(diskBuffer& record, workIOFile& file, int kind) {
    allocData(0);
    resetFields();
    if (!errorPending()) readRecord(record, file, kind);
}

void Equation::readRecord(diskBuffer& record, workIOFile& file, int kind) {
    const std::int64_t fixed = record.size();
    if (fixed < EquationRecordOptionsOffset) {
        damaged();
        return;
    }
    record.setPosition(0);
    specText = record.getString();
    sampleText = record.getString();
    instrumentText = optionalText(record);
    coefficientNames = optionalText(record);
    meanCoefficientNames = optionalText(record);
    dependentText = optionalText(record);
    std::unique_ptr<vstring> textB = optionalText(record);
    std::unique_ptr<vstring> textC = optionalText(record);
    auto* stored = takeAs<EqEstimates>(record.getObject());
    methodCode = record.getInt();
    const int estimated = record.getShort();
    if (errorPending()) {
        delete stored;
        return;
    }
    familyCode = methodFamily(methodCode);
    if (estimated != 0 && stored != nullptr) {
        estimates = stored;
        estimates->equation = this;
        hasEstimates = 1;
    } else {
        // Estimates without the flag (or the flag without estimates) are
        // dropped. The method stays: it is part of the specification the
        // user wrote, which an equation without estimates still holds.
        delete stored;
        hasEstimates = 0;
    }
    if (textB != nullptr)
        estimationSpec_ = std::move(textB);
    else
        estimationSpecIsSpec_ = true;
    if (textC != nullptr)
        representationSpec_ = std::move(textC);
    else
        representationIsEstimation_ = true;

    const int version = file.version();
    if (version < FirstVersionWithBackcastInRepresentation && representationSpec_ != nullptr &&
        estimates != nullptr) {
        const std::string text(representationSpec_->text());
        const std::size_t bracket = text.find('[');
        if (bracket != std::string::npos && text.find("MA", bracket) != std::string::npos &&
            !text.empty()) {
            std::string first(estimates->sampleText.text());
            while (!first.empty() && first[0] == ' ')
                first.erase(0, 1);
            first = first.substr(0, first.find(' '));
            const std::string rebuilt =
                text.substr(0, text.size() - 1) + ",BACKCAST=" + first + "]";
            representationSpec_ = std::make_unique<vstring>(rebuilt.c_str());
        }
    }

    const std::int32_t n = record.getInt();
    if (errorPending()) return;
    if (n < 0) {
        damaged();
        return;
    }
    const int count = std::min<std::int32_t>(n, EquationOptionCount);
    if (fixed < EquationRecordOptionsOffset + std::int64_t(RecordLinkSize) * count) {
        damaged();
        return;
    }
    for (int i = 0; i < count && !errorPending(); ++i)
        options[i] = record.getString();
    const bool pool = kind == TypePool;
    if (version >= FirstVersionWithEquationTextF && !(pool && version > 800017))
        varianceCoefficientNames = optionalText(record);
    if (!pool && version >= FirstVersionWithVarianceText) varianceText = optionalText(record);
}
