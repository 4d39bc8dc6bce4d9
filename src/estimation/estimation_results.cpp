// estimation_results.cpp - summary statistics and EqEstimates: construction, copies, messages.
#include "estimation/estimation_results.h"

#include "core/engine_clock.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "estimation/equation.h"

#include <utility>

summary_stat::summary_stat(int extraCount)
    : values(static_cast<std::size_t>(StandardStatisticCount + (extraCount > 0 ? extraCount : 0)),
             NA),
      labels(static_cast<std::size_t>(extraCount > 0 ? extraCount : 0)) {}

double summary_stat::value(int i) const {
    if (i < 0 || i >= static_cast<int>(values.size())) return NA;
    return values[static_cast<std::size_t>(i)];
}

void summary_stat::setValue(int i, double v) {
    if (i >= 0 && i < static_cast<int>(values.size())) values[static_cast<std::size_t>(i)] = v;
}

void summary_stat::resizeExtra(int m) {
    if (m <= 0) return;
    labels.assign(static_cast<std::size_t>(m), vstring());
    values.resize(static_cast<std::size_t>(StandardStatisticCount));
    values.resize(static_cast<std::size_t>(StandardStatisticCount + m), NA);
}

void summary_stat::setExtra(int i, double v, const vstring& label) {
    if (i < 0 || i > StandardStatisticCount) {
        raiseError(err::SilentStop);
        return;
    }
    // The caller keeps i below m; an index past the extras made is dropped.
    if (i >= extraCount()) return;
    values[static_cast<std::size_t>(StandardStatisticCount + i)] = v;
    labels[static_cast<std::size_t>(i)] = label;
}

summary_stat* copySummaryStat(const summary_stat* source) {
    if (source == nullptr || errorPending()) return nullptr;
    return new summary_stat(*source);
}

namespace {

Matrix* copyMatrix(const Matrix* source) {
    if (source == nullptr || errorPending()) return nullptr;
    auto* made = new Matrix(*static_cast<const nobject*>(source));
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return made;
}

} // namespace

EqEstimates::EqEstimates(Equation* owner, int coefficientCount, int vectorSize)
    : Vector(vectorSize > 0 ? vectorSize : 0), equation(owner) {
    estimationTime = static_cast<std::uint32_t>(engineTimeSeconds());
    statistics = new summary_stat();
    const int k = coefficientCount > 0 ? coefficientCount : 0;
    covariance = new TriangularMatrix(k);
    if (!errorPending()) covariance->fill(0.0);
}

EqEstimates::EqEstimates(const EqEstimates& other) : Vector(static_cast<const nobject&>(other)) {
    equation = other.equation;
    estimationTime = other.estimationTime;
    sampleText = other.sampleText;
    messageCount = other.messageCount;
    for (int i = 0; i < EstimationMessageSlots; ++i)
        messages[i] = other.messages[i];
    statistics = copySummaryStat(other.statistics);
    if (other.covariance != nullptr && !errorPending()) {
        covariance = new TriangularMatrix(*static_cast<const nobject*>(other.covariance));
    }
    unweightedStatistics = copySummaryStat(other.unweightedStatistics);
    pdlResults = copyMatrix(other.pdlResults);
    auxiliaryMatrix = copyMatrix(other.auxiliaryMatrix);
}

EqEstimates::~EqEstimates() {
    deleteResults();
}

void EqEstimates::deleteResults() {
    delete std::exchange(statistics, nullptr);
    delete std::exchange(covariance, nullptr);
    delete std::exchange(unweightedStatistics, nullptr);
    delete std::exchange(pdlResults, nullptr);
    delete std::exchange(auxiliaryMatrix, nullptr);
}

void EqEstimates::clear() {
    messageCount = FirstEstimationMessage;
    for (vstring& message : messages)
        message.clear();
    deleteResults();
}

void EqEstimates::addMessage(const vstring& message) {
    if (messageCount >= EstimationMessageSlots) return;
    messages[messageCount] = message;
    ++messageCount;
}

void EqEstimates::takeCoefficientValues() {
    if (errorPending() || equation == nullptr) return;
    const std::vector<double> current = equation->coefficientValues();
    if (errorPending()) return;
    const int n = std::min(length(), static_cast<int>(current.size()));
    double* cells = elements();
    for (int i = 0; i < n; ++i)
        cells[i] = current[static_cast<std::size_t>(i)];
}
