// arma_forecast.cpp - the ARMA error forecast and its variance weights.
#include "estimation/arma_forecast.h"

#include "core/na.h"

#include <algorithm>
#include <cstddef>

int ExpandedArma::maxArLag() const {
    int largest = 0;
    for (int lag : arLags)
        largest = std::max(largest, lag);
    return largest;
}

int ExpandedArma::maxMaLag() const {
    int largest = 0;
    for (int lag : maLags)
        largest = std::max(largest, lag);
    return largest;
}

namespace {

double valueAt(const double* v, int count, int t) {
    return t >= 0 && t < count ? v[t] : NA;
}

void forecastOne(const ExpandedArma& arma, double* u, double* innovation, int count, int t) {
    double value = 0.0;
    for (std::size_t k = 0; k < arma.arLags.size(); ++k)
        value += arma.arCoefficients[k] * valueAt(u, count, t - arma.arLags[k]);
    if (!arma.maLags.empty()) {
        innovation[t] = 0.0;
        for (std::size_t k = 0; k < arma.maLags.size(); ++k)
            value += arma.maCoefficients[k] * valueAt(innovation, count, t - arma.maLags[k]);
    }
    u[t] = value;
}

} // namespace

void forecastArmaErrors(const ExpandedArma& arma, double* u, double* innovation, int count,
                        const std::int16_t* included, int first, int last, bool dynamic) {
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    if (first > last) return;
    const int start = arma.maxArLag();
    auto step = [&](int t) {
        if (included[t] == 0 || t < start)
            u[t] = NA;
        else
            forecastOne(arma, u, innovation, count, t);
    };
    if (dynamic)
        for (int t = first; t <= last; ++t)
            step(t);
    else
        for (int t = last; t >= first; --t)
            step(t);
}

std::vector<double> forecastErrorWeights(const std::vector<double>& phi, const ExpandedArma& arma,
                                         int steps) {
    std::vector<double> a(static_cast<std::size_t>(std::max(steps, 0)), 0.0);
    const int depth = static_cast<int>(phi.size()) - 1;
    for (int h = 0; h < steps; ++h) {
        double value = h == 0 ? 1.0 : 0.0;
        if (h > 0)
            for (std::size_t k = 0; k < arma.maLags.size(); ++k)
                if (arma.maLags[k] == h) value += arma.maCoefficients[k];
        for (int j = 1; j <= std::min(h, depth); ++j)
            value += phi[static_cast<std::size_t>(j)] * a[static_cast<std::size_t>(h - j)];
        a[static_cast<std::size_t>(h)] = value;
    }
    return a;
}

std::vector<double> forecastErrorVariance(const std::vector<double>& weights, double v) {
    std::vector<double> out(weights.size());
    double sum = 0.0;
    for (std::size_t h = 0; h < weights.size(); ++h) {
        sum += weights[h] * weights[h];
        out[h] = v * sum;
    }
    return out;
}
