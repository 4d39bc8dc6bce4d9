// var_residual_dialogs.cpp - the dialogs of the VAR residual correlograms and normality tests.
#include "var/var_residual_dialogs.h"

#include "core/pending_error.h"
#include "var/var.h"
#include "var/var_svar.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

void fillCorrelogramTransfer(CorrelogramTransfer& record, int form, int lags) {
    if (errorPending()) return;
    record = CorrelogramTransfer{};
    const std::string text = std::to_string(lags);
    const std::size_t n = std::min(text.size(), std::size_t(CorrelogramLagFieldSize - 1));
    std::memcpy(record.lags, text.data(), n);
    record.lags[n] = '\0';
    if (form == 0) record.byLag = 1;
    else if (form == 1) record.byVariable = 1;
    else record.graph = 1;
}

int correlogramFormOf(const CorrelogramTransfer& record) {
    if (record.byLag != 0) return 0;
    if (record.byVariable != 0) return 1;
    return 2;
}

int correlogramLagsOf(const CorrelogramTransfer& record) {
    // The field may be full without its null: read at most its size.
    std::size_t i = 0;
    const std::size_t n = sizeof record.lags;
    while (i < n && record.lags[i] != '\0' && std::isspace(static_cast<unsigned char>(record.lags[i])))
        ++i;
    bool negative = false;
    if (i < n && (record.lags[i] == '+' || record.lags[i] == '-')) negative = record.lags[i++] == '-';
    long value = 0;
    for (; i < n && std::isdigit(static_cast<unsigned char>(record.lags[i])); ++i)
        value = value * 10 + (record.lags[i] - '0');
    return int(negative ? -value : value);
}

MultCorrelDialog::MultCorrelDialog(CorrelogramTransfer& record)
    : ResourceDialog(ui::NoWindow, "MultCorrelogram"), record_(record) {
    title = "Correlogram Specification";
}

int MultCorrelDialog::execute() {
    setupWindow();
    const int answer = ui::current().runDialog(resource().text());
    record_.lags[CorrelogramLagFieldSize - 1] = '\0';
    return answer;
}

MultJBeraDialog::MultJBeraDialog(NormalityTransfer& record, const VAR& v)
    : ResourceDialog(ui::NoWindow, "MultJBera"), record_(record) {
    title = "Multivariate Normality Tests";
    structuralAllowed_ = v.svarResults != nullptr && v.svarResults->aMatrix != nullptr &&
                         v.svarResults->bMatrix != nullptr;
}

int MultJBeraDialog::execute() {
    setupWindow();
    return ui::current().runDialog(resource().text());
}

void VAR::normalityFactorToTransfer(NormalityTransfer& record) const {
    record = NormalityTransfer{};
    switch (normalityFactor) {
    case 2: record.correlation = 1; break;
    case 1: record.covariance = 1; break;
    case 3: record.structural = 1; break;
    default: record.cholesky = 1; break;
    }
}

void VAR::normalityFactorFromTransfer(const NormalityTransfer& record) {
    normalityFactor = record.correlation != 0  ? 2
                      : record.covariance != 0 ? 1
                      : record.structural != 0 ? 3
                                               : 0;
}
