// var_data.h - the data of one VAR computation: expanded lists, regressor columns and sample.
//
// `buildVarData` is the handler's road shared by the estimation and every
// view that needs the data again (residuals); the data live for one
// operation and own the expanded groups, so formula members stay alive
// while their columns are read.
#pragma once

#include "core/sample.h"
#include "workfile/series_group.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class VAR;

// A column read in place: the value at observation t is base[t + shift],
// or its first difference; the constant and the trend (t itself) have no
// data.
struct VarColumn {
    const double* base = nullptr;
    int shift = 0;
    int length = 0;
    bool constant = false;
    bool difference = false;
    bool trend = false;
    double at(int t) const {
        if (constant) return 1.0;
        if (trend) return double(t);
        if (difference) return base[t + shift] - base[t + shift - 1];
        return base[t + shift];
    }
};

struct VarData {
    std::unique_ptr<series_list> endogenous;
    std::unique_ptr<series_list> exogenous;
    std::vector<int> lags;
    std::vector<VarColumn> regressors;
    std::vector<std::string> regressorNames;
    std::vector<VarColumn> dependents;
    std::vector<std::string> dependentNames;
    std::unique_ptr<sample> estSample;
    // A VEC: the lagged levels and the deterministic terms of the relations
    // (the cointegration variables), and the values of the relations over
    // the workfile (NA outside the sample), which the first r regressors read.
    std::vector<VarColumn> levels;
    std::vector<std::string> levelNames;
    std::vector<std::vector<double>> relationValues;
    // The runs of consecutive included observations.
    std::vector<std::pair<int, int>> runs() const;
};

// Copies rows t0 .. t0 + count - 1 of the columns into a column-major
// block: column j at into + j * ld.
void gatherVarColumns(const std::vector<VarColumn>& columns, int t0, int count, double* into,
                      int ld);

// Builds the data of the VAR's stored specification; with writeBack the
// endogenous text becomes the expanded names. False with the error pending
// (28 lag text, 78 no endogenous series, 1114 more than 30, list and sample
// errors, 92 for a VEC rank outside 0 .. n - 1). For a VEC with writeBack
// the cointegration stage runs first and stores the relations; without it
// the stored relations serve.
bool buildVarData(VAR& owner, VarData& data, bool writeBack);
// Copies the specification of v (type, lists, sample, lags, rank, trend
// case and normalized relations) into a scratch VAR for the data road,
// which rewrites counts.
void copySpecification(const VAR& v, VAR& scratch);

// The least squares of the data into the VAR's result fields (error 29 when
// T <= k, 15 for collinear regressors).
void estimateVarByOLS(VAR& owner, VarData& data);

// (X'X)^-1 of the VAR's regressors over its estimation sample: a copy of
// the stored one, or recomputed from the stored specification when the VAR
// has none (a workfile of an older version). Null with the error pending.
class TriangularMatrix;
std::unique_ptr<TriangularMatrix> regressorInverseMoments(const VAR& owner);

// The lag-order criteria of the data built for lags 1 to maxLag: m (6
// columns, one row per order from 0 with exogenous regressors, else from
// 1, and a last row of selections) receives the log likelihood, modified
// LR, FPE, AIC, SC and HQ. False with error 29 (too few observations for
// the largest order) or 15 (collinear regressors) pending.
class Matrix;
bool computeLagOrderCriteria(VarData& data, int n, int exogenousCount, int maxLag, Matrix& m);
