// arma_forecast.h - the forecast of an ARMA error and the weights of its forecast variance.
//
// Plain functions over the expanded AR and MA polynomials of an equation's
// ARMA terms (the seasonal products multiplied out: lags and coefficients
// with u(t) = sum c(k) u(t - lagAR(k)) + e(t) + sum d(k) e(t - lagMA(k)))
// and over arrays indexed by workfile observation. The equation's ARMA
// structure hands them its expanded polynomials, its residuals and its
// innovations; the forecast procedure adds the error forecast to the
// structural forecast and the weights to the variance of a dynamic
// forecast.
//
// The error forecast walks forward for a dynamic forecast, so that each
// step reads the forecasts made before it, and backward for a static one,
// so that every lag reads an actual residual and every lagged innovation
// an actual innovation (the innovation of a forecast observation is 0, its
// expectation, and is set to 0 only after the later observations have read
// it).
#pragma once

#include <cstdint>
#include <vector>

struct ExpandedArma {
    std::vector<int> arLags;
    std::vector<double> arCoefficients;
    std::vector<int> maLags;
    std::vector<double> maCoefficients;
    int maxArLag() const;
    int maxMaLag() const;
};

// Forecasts the error over first..last: at each observation t there that
// `included` marks (flags of the forecast sample, nonzero included) and
// with t >= the largest AR lag, u[t] = sum c(k) u[t - lag k] and, with MA
// terms, innovation[t] = 0 and u[t] += sum d(k) innovation[t - lag k];
// the other observations of the range get NA in u. u holds the residuals
// (NA where missing) before the call and the error forecast inside the
// range after it; innovation the innovations of the estimation sample.
// Both arrays hold count values; lags reaching before 0 read NA.
void forecastArmaErrors(const ExpandedArma& arma, double* u, double* innovation, int count,
                        const std::int16_t* included, int first, int last, bool dynamic);

// The weights of the forecast error h steps ahead on the innovations:
// A(0) = 1, A(h) = the MA coefficient of lag h (0 when none) + sum over
// j = 1 .. min(h, depth) of phi[j] A(h - j), phi[j] the response of the
// forecast to its own value j steps back (the AR coefficients of the error
// and the lagged dependent variables; phi[0] unused). steps values.
std::vector<double> forecastErrorWeights(const std::vector<double>& phi, const ExpandedArma& arma,
                                         int steps);

// The forecast variance h = 0 .. steps - 1 steps ahead with a constant
// innovation variance: v * sum over j <= h of A(j)^2.
std::vector<double> forecastErrorVariance(const std::vector<double>& weights, double v);
