// johansen.h - one run of the Johansen cointegration test of a VAR or a group.
//
// A `Johansen` run lives for one COINT command. It takes its settings from
// the VAR (and the VAR's stored `JohansenSpec`), reads the COINT options,
// lays out three sets of columns for the trend case (the differences
// D(y), the levels y(-1) with the deterministic terms the relations carry,
// and the short-run regressors: lagged differences, unrestricted
// deterministic terms, exogenous series), and solves the eigen problem of
// the reduced-rank regression:
//
//   S10 S00^-1 S01 v = lambda S11 v,   v' S11 v = 1,
//
// where S00, S11 and S01 are the moments of the residuals R0 of the
// differences and R1 of the first p levels after the short-run regressors
// are partialled out (divided by T). The residual moments come from one
// Householder fold of the rows [X | D | L] over the sample: with R the
// triangular factor, the trailing block R22 gives R'MR = R22'R22, so no
// T-row residual matrix is ever made.
//
// Statistics matrix Z (3 columns, n + 1 rows): row i < n is the hypothesis
// of at most j = n - 1 - i relations, with the maximum-eigenvalue
// statistic in column 0, the trace in column 1 and the log likelihood of
// rank n - i in column 2; Z(n, 2) is the log likelihood of rank 0.
#pragma once

#include "core/vstring.h"
#include "var/var_johansen_spec.h"

#include <memory>
#include <string>
#include <vector>

class DenseTable;
class Matrix;
class TextObject;
class VAR;
class VARhandler;
class nobject;
class sample;
class series_list;

// One column of the test data at observation t: a series at a shift, the
// first difference of one, the constant or the trend (t itself).
struct JohansenColumn {
    enum Kind { Level, Difference, Constant, Trend } kind = Constant;
    const double* base = nullptr;
    int shift = 0;
    int length = 0;
    std::string name;
    double at(int t) const {
        switch (kind) {
        case Level: return base[t + shift];
        case Difference: return base[t + shift] - base[t + shift - 1];
        case Constant: return 1.0;
        default: return double(t);
        }
    }
};

// A free form of restricted coefficients: vec(x) = m phi + h, m of rows x
// columns (column-major). No column means no free parameter (x = h).
struct FreeForm {
    int rows = 0;
    int columns = 0;
    std::vector<double> m;
    std::vector<double> h;
};

// The result of a restricted estimate of one rank.
struct RestrictedResult {
    int converged = 0;
    int iterations = 0;
    int identified = 0;
    int degrees = 0;
    double lrStatistic = 0;
    double logDet = 0;
};

// The critical value of the trace (statistic 1) or maximum-eigenvalue
// (statistic 0) test at level 5 or 1 for trend code 0 .. 4 and i = n - r - 1
// below 11, in single precision; NA otherwise.
float johansenCriticalValue(int trendCode, int i, int level, int statistic);
// The stars of a rank-test statistic in the table: 2 above its 1% value, 1
// above its 5% value, else 0. A statistic equal to a value gets no star
// (the indicated rank still counts it as a rejection).
int rejectionStars(double statistic, float fivePercent, float onePercent);

// True for a word of an optional sign and digits only (a lag count).
bool isIntegerWord(const std::string& word);
// The exogenous list without the word C, upper-cased, one blank apart.
std::string exogenousWithoutConstant(const std::string& text);

// The "Trend assumption: " text of a trend code.
const char* johansenTrendText(int trendCode);

struct CointTestTransfer;

// The run keeps the settings it works on as JohansenSettings, the same
// fields the VAR's spec stores.
class Johansen : public JohansenSettings {
  public:
    Johansen(VAR* owner, int restrictionsAllowed);
    ~Johansen();
    Johansen(const Johansen&) = delete;
    Johansen& operator=(const Johansen&) = delete;

    void loadSpec(const JohansenSpec& spec);
    void storeSpec(JohansenSpec& spec);

    // The options and argument text; 1 when the run may go on.
    int parseOptions(const vstring& arguments, const vstring* options);
    // 1 when a trend case was supplied.
    int parseRestrictOptions(const vstring& arguments, const vstring* options);
    int validateOptions();
    // The test sheet's record from the settings (false with error 998 when
    // the restriction text does not fit its field) and back (error 500 when
    // no trend case is set); coint_test_sheet.cpp.
    bool fillDialogRecord(CointTestTransfer& record, const TextObject* restrictions) const;
    void readDialogRecord(const CointTestTransfer& record);

    // The result table, or null with the error pending.
    nobject* run();

    // ---- the computation ----
    void prepareData();
    void solveEigenproblem();
    void computeStatistics(std::vector<double>& z) const;
    int indicatedRank(const std::vector<double>& z, int level, int statistic) const;
    // The normalized estimate of rank r (beta with the identity on top,
    // alpha re-fitted, standard errors); false with the error pending.
    bool estimateNormalized(int r);

    // ---- restrictions (johansen_restrict.cpp) ----
    // The free forms vec(beta) = H phi + h and vec(alpha') = G psi of the
    // restriction text for d relations (d = the largest relation index the
    // text names); false with the error pending.
    bool buildRestrictionMatrices(FreeForm& betaForm, FreeForm& alphaForm, TextObject& text);
    // Widens both forms by k unrestricted relations.
    void extendRestrictions(FreeForm& betaForm, FreeForm& alphaForm, int k);
    // The switching estimate of rank r under the forms; the error is
    // pending when it failed.
    RestrictedResult estimateRestricted(int r, const FreeForm& betaForm,
                                        const FreeForm& alphaForm, int iterationLimit,
                                        double criterion);

    DenseTable* writeOutput(TextObject* restrictions);

    // ---- the relations as series (johansen_vec.cpp) ----
    // With the VAR's stored settings and relations (`normalizedRelations`,
    // one row per level term): count series of the relations over the
    // test sample, NA elsewhere. Named, the group grows to count members
    // with new workfile series named from "COINTEQ" and members 0 ..
    // count - 1 take the relations; unnamed, count new unnamed series are
    // appended and take them. The test sample is copied into over. False
    // with the error pending (998 without relations, 92 for a count
    // outside 1 .. their number).
    bool makeCointSeries(series_list& group, sample& over, int count, bool named);

    // ---- the cointegration stage of a VEC (johansen_vec.cpp) ----
    // The relations of rank cointRank (restricted or normalized), their
    // deterministic terms and the summary of the estimate into the VAR,
    // from the Johansen analysis of the VEC's handler.
    void estimateVec(VARhandler& handler);
    // The handler's analysis as the run's data and moments: its columns
    // and sample, and its sums turned into moments divided by T with the
    // eigenvectors scaled to match (eigenvectors' S11 eigenvectors = I).
    void takeHandlerAnalysis(const VARhandler& handler);
    // Rows (trend, C) or (C) by relation: minus the least-squares
    // coefficients of beta'y(-1) on the unrestricted deterministic terms;
    // empty in cases A and B.
    std::vector<double> estimateRelationDeterministics();
    void storeVecResults(const RestrictedResult& result, double logLikelihood,
                         const std::vector<double>& deterministics);

    // ---- settings beyond JohansenSettings ----
    VAR* var = nullptr;
    vstring endogenousText;
    int restrictionsAllowed = 0;

    // ---- data ----
    std::unique_ptr<series_list> endogenous;
    std::unique_ptr<series_list> exogenous;
    std::vector<JohansenColumn> diffColumns;
    std::vector<JohansenColumn> levelColumns;
    std::vector<JohansenColumn> shortRunColumns;
    std::unique_ptr<sample> testSample;
    int seriesCount = 0;            // n
    int levelCount = 0;             // p
    int observationCount = 0;       // T
    int regressorsPerEquation = 0;  // short-run regressors + cointRank

    // ---- results (column-major; s01 is n x p) ----
    std::vector<double> s00, s11, s01;
    std::vector<double> eigenvalues;      // p, largest first
    std::vector<double> eigenvectors;     // p x p
    std::vector<double> s01Eigenvectors;  // n x p
    double logDetS00 = 0;
    // The estimate of one rank: beta p x r, alpha n x r, omega n x n.
    std::vector<double> beta, alpha, betaSE, alphaSE, omega;
    double logDetOmega = 0;
    double logDetUnrestricted = 0;
    FreeForm restrictedBeta, restrictedAlpha;

  private:
    void writeRankTests(DenseTable& t, int& row, const std::vector<double>& z, int statistic);
    void writeUnrestrictedCoefs(DenseTable& t, int& row);
    void writeNormalizedCoefs(DenseTable& t, int& row, const std::vector<double>& z);
    void writeRestrictionTests(DenseTable& t, int& row, const std::vector<double>& z,
                               TextObject& text);
    void writeHeader(DenseTable& t, int& row);
    bool makeSaveMatrix(const std::vector<double>& z);
    // The SAVE= matrix of this run once named (the workfile owns it).
    Matrix* savedMatrix = nullptr;
};

// A run of the VAR with restrictions allowed, then `Johansen::makeCointSeries`.
bool makeCointSeriesForVAR(VAR& var, series_list& group, sample& over, int count, bool named);

// Installs the COINT view of VARs and of groups and the cointegration
// stage of VEC estimation.
void installCointServices();
void installVecCointegration();
