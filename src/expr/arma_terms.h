// arma_terms.h - the ARMA error terms of an equation: lag expansion, filters, backcast, roots.
//
// An equation's error u may follow an ARMA model given by its terms: AR(p)
// and seasonal SAR(s) terms for the autoregressive part, MA(q) and SMA(s)
// for the moving-average part. The seasonal factors multiply with the
// nonseasonal ones, so that AR(1) with SAR(4) is the polynomial
// (1 - phi L)(1 - Phi L^4) = 1 - phi L - Phi L^4 + Phi phi L^5:
//
//     u(t) = sum c(k) u(t - lag k) + w(t),   w(t) = e(t) + sum d(k) e(t - lag k)
//
// over the expanded lags. The first coefficients of each part are the
// terms' own (AR then SAR, MA then SMA); each product term of SAR i with AR
// j has lag s(i) + a(j) and coefficient -Phi(i) phi(j), each product of SMA
// i with MA j the coefficient +Theta(i) theta(j).
//
// `ARMAstruct` holds the terms of one equation (the estimation handler's,
// or the bracket term "[AR(1)=C(3),MA(1)=C(4),BACKCAST=1991Q1]" of a
// compiled expression), filters residual series through the AR polynomial
// and inverts the MA polynomial into innovations, backcasting the
// presample innovations when asked, and computes the inverted roots factor
// by factor (the product polynomial is never formed).
//
// The element array (the `dblArray` part, 24 cells) holds the expanded
// coefficients in the order of `lags`: the AR ones from element 0, the MA
// ones from element `arExpandedCount`.
#pragma once

#include "core/na.h"
#include "core/vstring.h"
#include "numeric/numeric_container.h"

#include <memory>
#include <vector>

class Matrix;
class nobject;
class RPNequation;
class sample;

// At most 24 ARMA terms, and at most 23 expanded lags of both parts.
inline constexpr int ArmaMaxTerms = 24;
// The largest lag a term may have: the workfile's observation limit.
inline constexpr int ArmaLagLimit = 4000000;

// The own parameter vector of a compiled expression (the values of its
// @COEF(i) references), shared by reference count between an equation, its
// copies and its residual form.
using OwnParameters = std::vector<double>;

// The coefficient a term takes its value from: an element of a coefficient
// vector, or (object null) a fixed value: a number given in the bracketed
// form, or an element of the expression's own parameters ("@COEF(i)"),
// which estimation holds fixed like a number.
struct ArmaCoefRef {
    nobject* object = nullptr;
    int index = 0; // 0-based element
    double fixed = 0.0;
    // The own parameter vector and its 0-based element, with the sign
    // written before "@COEF"; null for any other coefficient.
    std::shared_ptr<OwnParameters> own;
    int ownIndex = 0;
    double ownSign = 1.0;
    // The cell of the element; null for a fixed value or a vanished object.
    double* cell() const;
    double value() const;
};

// The expanded polynomials of a set of terms as plain arrays, for
// forecasting: u(t) = sum arCoefs[k] u(t - arLags[k]) + w(t) and
// w(t) = e(t) + sum maCoefs[k] e(t - maLags[k]).
struct ArmaPolynomials {
    std::vector<int> arLags;
    std::vector<double> arCoefs;
    std::vector<int> maLags;
    std::vector<double> maCoefs;
    int maxARLag = 0;
    int maxMALag = 0;
    // Presample innovations are backcast (else they start at zero).
    bool backcast = false;
    // The observation of the date after "BACKCAST=" or "INITMA=" (the first
    // observation of the estimation sample); 0 when none was given.
    int firstObservation = 0;
};

class ARMAstruct : public dblArray {
  public:
    // An empty set of terms; backcast 1 asks for backcast presample MA
    // innovations.
    explicit ARMAstruct(int backcast);
    ARMAstruct(const ARMAstruct& other);
    ARMAstruct& operator=(const ARMAstruct&) = delete;
    ~ARMAstruct() override;
    ARMAstruct* clone() const;

    // The terms of a specification: lagTable holds 100 lags in four blocks of
    // 25 (AR, MA, SAR, SMA). The coefficients are elements firstCoef to
    // firstCoef + termCount - 1 (0-based) of the coefficient vector. Seasonal
    // terms without nonseasonal ones of their part are taken as nonseasonal.
    // Error 30 when the expanded lags come to 24 or more.
    void setLags(int arTerms, int maTerms, int sarTerms, int smaTerms, const int* lagTable,
                 int firstCoef, nobject* coefVector);
    // Reads the bracketed form (the text inside the brackets), such as
    // "AR(1)=C(3),SAR(4)=0.2,MA(1)=C(5),BACKCAST=1985Q2". Error 14 for a
    // malformed item, 30 for too many terms; a date that does not read
    // leaves its error pending.
    void parseTerms(const vstring& text, RPNequation* expression);
    // Recomputes the counts, the product lags and the largest lags from the
    // term lags; termCount, or error 30 above 24 terms.
    int expandLags();
    // Refills the expanded coefficients from the terms' coefficients.
    void expandCoefficients();

    // Filters the arrays (indexed by observation) in place through the AR
    // polynomial at the current coefficients: x(t) - sum c(k) x(t - lag k)
    // over the sample, NA at the
    // excluded observations and at the maxARLag observations before it.
    void applyARFilter(double* const* columns, int columnCount, const sample& over);
    void applyARFilter(double* x, const sample& over) { applyARFilter(&x, 1, over); }
    // The filtered value at t of the unfiltered x (indexed by observation)
    // through the m expanded AR coefficients c at their lags: NA when a lag
    // falls before observation 0 or any term is NA.
    static double arFilteredValue(const double* c, const int* lag, int m, const double* x, int t) {
        double v = x[t];
        for (int k = 0; k < m; ++k) {
            const int s = t - lag[k];
            v = s >= 0 ? v - c[k] * x[s] : NA;
        }
        return isNA(v) ? NA : v;
    }
    // The MA innovations of w (indexed by observation) over the sample into
    // output (indexed by observation; may be null). work, when given,
    // receives the innovations with their margins: element q* + j is
    // innovation j of the sample, elements 0 to q* - 1 the presample ones.
    // Error 32 for a sample with gaps.
    void applyMAFilter(const double* w, const sample& over, double* output,
                       std::vector<double>* work = nullptr);
    // Whether the MA filter at the current coefficients backcasts over n
    // observations: asked for, n at least 1 and every inverted MA root
    // inside the 0.995 bound of its squared modulus.
    bool maBackcastAllowed(int n);
    // Several filterings of a single MA term at lag 1 at once (the MA(1)
    // error alone, maExpandedCount 1 and lag 1): chain i filters in[i] into
    // out[i], both indexed from the sample's first observation over n
    // values (out[i] may be in[i]), with the coefficient theta[i] and the
    // backcast where backcast[i] is set, as applyMAFilter does. The chains'
    // recursions run interleaved, so that their latencies overlap. Each
    // chain counts as one filtering; backcastUsed is the last chain's.
    void applyMA1Chains(const double* const* in, double* const* out, const double* theta,
                        const unsigned char* backcast, int count, int n);
    bool singleMA1() const { return maExpandedCount == 1 && lags[arExpandedCount] == 1; }
    // The recursions of applyMA1Chains over a piece of n values, for a
    // caller that runs them piece by piece: forward, chain i from the
    // previous innovation previous[i] (left at its last value); backward
    // over in[i] from its last value down, from the innovation last[i]
    // after the piece (left at the innovation of its first value). Pieces
    // taken in order give the bits of one run over them all. No filtering
    // is counted.
    static void ma1ChainsForward(const double* const* in, double* const* out, const double* theta,
                                 double* previous, int count, int n);
    static void ma1ChainsBackward(const double* const* in, const double* theta, double* last,
                                  int count, int n);

    // The inverted roots: 4 columns (real and imaginary parts of the AR
    // roots, then of the MA roots, each pair sorted by descending real
    // part) and max(maxARLag, maxMALag) + 1 rows, zero where unused. Null
    // (with "Unable to compute ARMA roots" on the status line, no error
    // pending) when they cannot be computed. maOnly leaves the AR columns 0.
    std::unique_ptr<Matrix> invertedRoots(bool maOnly);
    // The number of inverted AR and MA roots: the sum of the degrees of the
    // part's factors (maxARLag and maxMALag).
    int arRootCount() const { return maxARLag; }
    int maRootCount() const { return maxMALag; }

    // The expanded coefficient k (its lag is lags[k]).
    double expandedCoefficient(int k) const { return elements()[k]; }
    // The expanded polynomials at the current coefficient values.
    ArmaPolynomials polynomials();

    // The forecast of the error over first..first + size - 1, read by the
    // bracket term of a compiled expression.
    void setHistory(const std::vector<double>& values, int first);
    void releaseHistory();
    // 0 without a history; NA outside its range; else the stored value.
    double historyValue(int obs) const;

    // The number of MA filterings run (for the estimator's accounting).
    long maFilterPasses = 0;

    int lags[ArmaMaxTerms] = {};
    int* sarLags = lags;
    int* maLags = lags;
    int* smaLags = lags;
    std::vector<ArmaCoefRef> coefRefs;
    int maCount = 0;
    int smaCount = 0;
    int maTermCount = 0;
    int maExpandedCount = 0;
    int arCount = 0;
    int sarCount = 0;
    int arTermCount = 0;
    int arExpandedCount = 0;
    int termCount = 0;
    int maxARLag = 0;
    int maxMALag = 0;
    int backcastRequested = 0;
    int backcastUsed = 0;
    int firstObservation = 0;
    std::unique_ptr<dblArray> history;
    int historyFirst = 0;
    int historyLast = -1;

  private:
    // The inverted roots of the factors into ar and ma (empty on failure);
    // false when they cannot be computed (no error left pending).
    bool factorRoots(bool maOnly, std::vector<double>& ar, std::vector<double>& ma);
    void rebasePointers();
};

// The holder of a compiled expression's bracket term: copies clone it.
class ArmaTermsHolder {
  public:
    ArmaTermsHolder() = default;
    ArmaTermsHolder(const ArmaTermsHolder& other);
    ArmaTermsHolder& operator=(const ArmaTermsHolder& other);
    ArmaTermsHolder(ArmaTermsHolder&&) noexcept = default;
    ArmaTermsHolder& operator=(ArmaTermsHolder&&) noexcept = default;
    ~ArmaTermsHolder();
    ARMAstruct* get() const { return terms_.get(); }
    ARMAstruct* operator->() const { return terms_.get(); }
    explicit operator bool() const { return terms_ != nullptr; }
    void reset(ARMAstruct* terms = nullptr);

  private:
    std::unique_ptr<ARMAstruct> terms_;
};
