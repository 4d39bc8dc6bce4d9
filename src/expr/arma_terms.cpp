// arma_terms.cpp - the ARMA error terms: expansion, the AR and MA filters, backcast, roots, the
// bracketed form.
#include "expr/arma_terms.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "expr/compiled_code.h"
#include "expr/expression_compiler.h"
#include "numeric/matrix.h"
#include "numeric/polynomial_roots.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// A number as the bracketed form writes one: signs, digits, one point, an
// exponent, or NA.
bool isNumberText(const std::string& s, double& value) {
    if (upperCased(s) == "NA") {
        value = NA;
        return true;
    }
    if (s.empty()) return false;
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    bool digits = false, point = false;
    for (; i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.'); ++i) {
        if (s[i] == '.') {
            if (point) return false;
            point = true;
        } else {
            digits = true;
        }
    }
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (i == s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i;
    }
    if (i != s.size()) return false;
    value = std::strtod(s.c_str(), nullptr);
    return std::isfinite(value);
}

// "NAME(k)" naming element k (from 1) of a coefficient vector of the
// active workfile; error 14 when it does not.
bool coefficientElement(const std::string& text, ArmaCoefRef& ref) {
    const std::size_t open = text.find('(');
    if (open == std::string::npos || open == 0 || text.back() != ')') return false;
    const std::string name = blankTrimmed(text.substr(0, open));
    const std::string index = blankTrimmed(text.substr(open + 1, text.size() - open - 2));
    if (name.empty() || index.empty() || index.size() > 9) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    for (char c : index)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    const int k = std::atoi(index.c_str());
    workfile* wf = currentWorkfile();
    if (wf == nullptr || k < 1) return false;
    nobject* found = wf->findObject(upperCased(name).c_str(), 0, false);
    if (errorPending()) clearError();
    if (found == nullptr || found->typeCode() != TypeCoef) return false;
    if (k > static_cast<coefficient*>(found)->length()) return false;
    ref.object = found;
    ref.index = k - 1;
    return true;
}

// The tokens of the bracketed form: words (letters, digits, "_", ".", "@"),
// and single other characters; blanks separate.
struct TermScanner {
    const std::string& text;
    std::size_t pos = 0;
    void skipBlanks() {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
    }
    bool atEnd() {
        skipBlanks();
        return pos >= text.size();
    }
    std::string next() {
        skipBlanks();
        if (pos >= text.size()) return std::string();
        const std::size_t start = pos;
        auto wordChar = [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '@';
        };
        if (wordChar(text[pos])) {
            while (pos < text.size() && wordChar(text[pos]))
                ++pos;
        } else {
            ++pos;
        }
        return text.substr(start, pos - start);
    }
    // The value text: everything up to the next "," outside parentheses.
    std::string value() {
        int depth = 0;
        const std::size_t start = pos;
        while (pos < text.size()) {
            const char c = text[pos];
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (c == ',' && depth <= 0) break;
            ++pos;
        }
        return blankTrimmed(text.substr(start, pos - start));
    }
};

// The position of the ")" that closes the "(" at open; npos when none does.
std::size_t closingParenthesis(const std::string& text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) return i;
    }
    return std::string::npos;
}

int kindOf(const std::string& word) {
    if (word == "AR") return 0;
    if (word == "SAR") return 1;
    if (word == "MA") return 2;
    if (word == "SMA") return 3;
    return -1;
}

} // namespace

double* ArmaCoefRef::cell() const {
    if (object == nullptr || object->typeCode() != TypeCoef) return nullptr;
    auto* vector = static_cast<coefficient*>(object);
    if (index < 0 || index >= vector->length()) return nullptr;
    return vector->elements() + index;
}

double ArmaCoefRef::value() const {
    if (own != nullptr) {
        const auto k = static_cast<std::size_t>(ownIndex);
        return k < own->size() && !isNA((*own)[k]) ? ownSign * (*own)[k] : NA;
    }
    if (object == nullptr) return fixed;
    const double* c = cell();
    return c != nullptr ? *c : NA;
}

ARMAstruct::ARMAstruct(int backcast) : backcastRequested(backcast), backcastUsed(backcast) {
    allocate(ArmaMaxTerms);
    fill(0.0);
    coefRefs.reserve(30);
    rebasePointers();
}

ARMAstruct::ARMAstruct(const ARMAstruct& other)
    : dblArray(), maFilterPasses(0), coefRefs(other.coefRefs), maCount(other.maCount),
      smaCount(other.smaCount), maTermCount(other.maTermCount),
      maExpandedCount(other.maExpandedCount), arCount(other.arCount), sarCount(other.sarCount),
      arTermCount(other.arTermCount), arExpandedCount(other.arExpandedCount),
      termCount(other.termCount), maxARLag(other.maxARLag), maxMALag(other.maxMALag),
      backcastRequested(other.backcastRequested), backcastUsed(other.backcastUsed),
      firstObservation(other.firstObservation), historyFirst(other.historyFirst),
      historyLast(other.historyLast) {
    allocate(ArmaMaxTerms);
    std::copy(other.elements(), other.elements() + ArmaMaxTerms, elements());
    std::copy(std::begin(other.lags), std::end(other.lags), std::begin(lags));
    rebasePointers();
    if (other.history != nullptr) history.reset(other.history->duplicate());
}

ARMAstruct::~ARMAstruct() {
    releaseHistory();
}

ARMAstruct* ARMAstruct::clone() const {
    return new ARMAstruct(*this);
}

void ARMAstruct::rebasePointers() {
    sarLags = lags + arCount;
    maLags = lags + arExpandedCount;
    smaLags = lags + arExpandedCount + maCount;
}

void ARMAstruct::setLags(int ar, int ma, int sar, int sma, const int* lagTable, int firstCoef,
                         nobject* coefVector) {
    if (errorPending()) return;
    if (ar < 0 || ma < 0 || sar < 0 || sma < 0 || ar > 25 || ma > 25 || sar > 25 || sma > 25) {
        raiseError(err::TooManyArmaTerms);
        return;
    }
    const int maExpanded = ma + sma + ma * sma;
    const int arExpanded = ar + sar + ar * sar;
    if (maExpanded + arExpanded >= ArmaMaxTerms) {
        raiseError(err::TooManyArmaTerms);
        return;
    }
    for (int i = 0; i < 100; ++i) {
        const int block = i / 25, k = i % 25;
        const int count = block == 0 ? ar : block == 1 ? ma : block == 2 ? sar : sma;
        if (k < count && (lagTable[i] < 1 || lagTable[i] > ArmaLagLimit)) {
            raiseError(err::SyntaxError);
            return;
        }
    }
    // Seasonal terms alone are the part's nonseasonal terms.
    const int* arSource = lagTable;
    const int* sarSource = lagTable + 50;
    if (ar == 0) {
        std::swap(ar, sar);
        std::swap(arSource, sarSource);
    }
    const int* maSource = lagTable + 25;
    const int* smaSource = lagTable + 75;
    if (ma == 0) {
        std::swap(ma, sma);
        std::swap(maSource, smaSource);
    }
    std::fill(std::begin(lags), std::end(lags), 0);
    arCount = ar;
    sarCount = sar;
    maCount = ma;
    smaCount = sma;
    std::copy(arSource, arSource + ar, lags);
    std::copy(sarSource, sarSource + sar, lags + ar);
    arExpandedCount = arExpanded;
    std::copy(maSource, maSource + ma, lags + arExpanded);
    std::copy(smaSource, smaSource + sma, lags + arExpanded + ma);
    rebasePointers();
    expandLags();
    if (errorPending()) return;
    coefRefs.clear();
    for (int k = 0; k < termCount; ++k) {
        ArmaCoefRef ref;
        ref.object = coefVector;
        ref.index = firstCoef + k;
        coefRefs.push_back(ref);
    }
}

int ARMAstruct::expandLags() {
    if (errorPending()) return 0;
    // The AR group holds AR then SAR lags; the products follow.
    arTermCount = arCount + sarCount;
    int at = arTermCount;
    const int maStart = arExpandedCount;
    int maTerms[ArmaMaxTerms];
    const int maTotal = maCount + smaCount;
    if (maTotal > ArmaMaxTerms || arTermCount > ArmaMaxTerms) {
        raiseError(err::TooManyArmaTerms);
        return 0;
    }
    std::copy(lags + maStart, lags + std::min(ArmaMaxTerms, maStart + maTotal), maTerms);
    for (int i = 0; i < sarCount; ++i)
        for (int j = 0; j < arCount; ++j) {
            if (at >= ArmaMaxTerms) {
                raiseError(err::TooManyArmaTerms);
                return 0;
            }
            lags[at++] = lags[arCount + i] + lags[j];
        }
    arExpandedCount = at;
    maxARLag = 0;
    for (int k = 0; k < arExpandedCount; ++k)
        maxARLag = std::max(maxARLag, lags[k]);
    // The MA group after the AR group.
    maTermCount = maTotal;
    if (arExpandedCount + maTermCount > ArmaMaxTerms) {
        raiseError(err::TooManyArmaTerms);
        return 0;
    }
    std::copy(maTerms, maTerms + maTotal, lags + arExpandedCount);
    at = arExpandedCount + maTermCount;
    for (int i = 0; i < smaCount; ++i)
        for (int j = 0; j < maCount; ++j) {
            if (at >= ArmaMaxTerms) {
                raiseError(err::TooManyArmaTerms);
                return 0;
            }
            lags[at++] = lags[arExpandedCount + maCount + i] + lags[arExpandedCount + j];
        }
    maExpandedCount = at - arExpandedCount;
    maxMALag = 0;
    for (int k = arExpandedCount; k < at; ++k)
        maxMALag = std::max(maxMALag, lags[k]);
    rebasePointers();
    termCount = arTermCount + maTermCount;
    if (termCount > ArmaMaxTerms) {
        raiseError(err::TooManyArmaTerms);
        return 0;
    }
    return termCount;
}

void ARMAstruct::expandCoefficients() {
    if (errorPending() || coefRefs.empty()) return;
    if (static_cast<int>(coefRefs.size()) < termCount) return;
    double* c = elements();
    int at = 0;
    for (int k = 0; k < arTermCount; ++k)
        c[at++] = coefRefs[static_cast<std::size_t>(k)].value();
    for (int i = 0; i < sarCount; ++i)
        for (int j = 0; j < arCount; ++j)
            c[at++] = -c[arCount + i] * c[j];
    const int ma0 = arExpandedCount;
    for (int k = 0; k < maTermCount; ++k)
        c[ma0 + k] = coefRefs[static_cast<std::size_t>(arTermCount + k)].value();
    at = ma0 + maTermCount;
    for (int i = 0; i < smaCount; ++i)
        for (int j = 0; j < maCount; ++j)
            c[at++] = c[ma0 + maCount + i] * c[ma0 + j];
}

void ARMAstruct::applyARFilter(double* const* columns, int columnCount, const sample& over) {
    if (errorPending() || arExpandedCount == 0) return;
    expandCoefficients();
    const double* c = elements();
    const int low = std::max(0, over.first - maxARLag);
    // Backwards, so that the lags are read before they are filtered.
    for (int col = 0; col < columnCount; ++col) {
        double* x = columns[col];
        for (int t = over.last; t >= low; --t)
            x[t] = t >= over.first && over.isIncluded(t)
                       ? arFilteredValue(c, lags, arExpandedCount, x, t)
                       : NA;
    }
}

void ARMAstruct::applyMAFilter(const double* w, const sample& over, double* output,
                               std::vector<double>* work) {
    if (errorPending()) return;
    ++maFilterPasses;
    backcastUsed = backcastRequested;
    const int f = over.first;
    const int n = over.includedCount;
    if (n != over.last - over.first + 1 || (n > 0 && !over.isIncluded(f))) {
        raiseError(err::MaNeedsContinuousSample);
        return;
    }
    if (backcastUsed) backcastUsed = maBackcastAllowed(n) ? 1 : 0;
    expandCoefficients();
    const int q = maxMALag;
    std::vector<double> local;
    std::vector<double>& e = work != nullptr ? *work : local;
    e.resize(static_cast<std::size_t>(n) + 2 * static_cast<std::size_t>(q));
    double* E = e.data() + q; // E[j], j from -q to n + q - 1
    std::fill(E - q, E, 0.0);
    std::fill(E + n, E + n + q, 0.0);
    // The expanded MA polynomial in locals, so that the loops keep it in
    // registers.
    const int m = maExpandedCount;
    double d[ArmaMaxTerms];
    int L[ArmaMaxTerms];
    for (int k = 0; k < m; ++k) {
        d[k] = elements()[arExpandedCount + k];
        L[k] = lags[arExpandedCount + k];
    }
    const double* in = w + f;
    if (backcastUsed) {
        // Backward: the innovations of the reversed process, zero after the
        // sample.
        if (m == 1 && L[0] == 1) {
            // MA(1): the previous innovation stays in a register.
            const double d0 = d[0];
            double next = 0.0;
            for (int j = n - 1; j >= 0; --j) {
                const double v = in[j] - d0 * next;
                next = isNA(v) ? 0.0 : v;
                E[j] = next;
            }
        } else if (m == 1) {
            const double d0 = d[0];
            const int l0 = L[0];
            for (int j = n - 1; j >= 0; --j) {
                const double v = in[j] - d0 * E[j + l0];
                E[j] = isNA(v) ? 0.0 : v;
            }
        } else {
            for (int j = n - 1; j >= 0; --j) {
                double v = in[j];
                for (int k = 0; k < m; ++k)
                    v -= d[k] * E[j + L[k]];
                E[j] = isNA(v) ? 0.0 : v;
            }
        }
        // The backcast of w before the sample.
        for (int k = -1; k >= -q; --k) {
            double v = 0.0;
            for (int i = 0; i < m; ++i)
                if (k + L[i] >= 0) v += d[i] * E[k + L[i]];
            E[k] = v;
        }
        // The presample innovations from the backcast values.
        for (int k = -q; k <= -1; ++k) {
            double v = E[k];
            for (int i = 0; i < m; ++i)
                if (k - L[i] >= -q) v -= d[i] * E[k - L[i]];
            E[k] = v;
        }
        bool bad = false;
        for (int k = -q; k <= -1; ++k)
            bad = bad || !std::isfinite(E[k]);
        if (bad) {
            std::fill(E - q, E, 0.0);
            backcastUsed = 0;
        }
    }
    double* out = output != nullptr ? output + f : nullptr;
    if (m == 1 && L[0] == 1) {
        const double d0 = d[0];
        double previous = E[-1];
        for (int j = 0; j < n; ++j) {
            double v = in[j] - d0 * previous;
            if (isNA(v)) v = NA;
            previous = v;
            E[j] = v;
            if (out != nullptr) out[j] = v;
        }
    } else if (m == 1) {
        const double d0 = d[0];
        const int l0 = L[0];
        for (int j = 0; j < n; ++j) {
            double v = in[j] - d0 * E[j - l0];
            if (isNA(v)) v = NA;
            E[j] = v;
            if (out != nullptr) out[j] = v;
        }
    } else {
        for (int j = 0; j < n; ++j) {
            double v = in[j];
            for (int k = 0; k < m; ++k)
                v -= d[k] * E[j - L[k]];
            if (isNA(v)) v = NA;
            E[j] = v;
            if (out != nullptr) out[j] = v;
        }
    }
}

bool ARMAstruct::maBackcastAllowed(int n) {
    if (!backcastRequested || n < 1) return false;
    std::vector<double> ar, ma;
    if (!factorRoots(true, ar, ma)) return false;
    for (std::size_t i = 0; i + 1 < ma.size(); i += 2)
        if (ma[i] * ma[i] + ma[i + 1] * ma[i + 1] > 0.995) return false;
    return true;
}

namespace {

// The forward MA(1) recursions of C chains side by side, from the presample
// innovations in previous: y(j) = x(j) - theta previous, previous = y(j).
// C is a constant, so the chains' last values stay in registers (each
// chain waits on its own last value only); they end in previous.
template <int C>
void forwardMA1(const double* const* x, double* const* y, const double* d, double* start, int n) {
    double previous[C];
    double theta[C];
    const double* in[C];
    double* out[C];
    for (int i = 0; i < C; ++i) {
        previous[i] = start[i];
        theta[i] = d[i];
        in[i] = x[i];
        out[i] = y[i];
    }
    for (int j = 0; j < n; ++j)
#pragma GCC unroll 8
        for (int i = 0; i < C; ++i) {
            double v = in[i][j] - theta[i] * previous[i];
            if (isNA(v)) v = NA;
            previous[i] = v;
            out[i][j] = v;
        }
    for (int i = 0; i < C; ++i)
        start[i] = previous[i];
}

// The backward recursions of C chains: the innovations of the reversed
// process from those after the piece in next (zero after the sample; a
// missing value restarts from zero); their values at the first value end
// in next.
template <int C>
void backwardMA1(const double* const* x, const double* d, double* next, int n) {
    double last[C];
    double theta[C];
    const double* in[C];
    for (int i = 0; i < C; ++i) {
        last[i] = next[i];
        theta[i] = d[i];
        in[i] = x[i];
    }
    for (int j = n - 1; j >= 0; --j)
#pragma GCC unroll 8
        for (int i = 0; i < C; ++i) {
            const double v = in[i][j] - theta[i] * last[i];
            last[i] = isNA(v) ? 0.0 : v;
        }
    for (int i = 0; i < C; ++i)
        next[i] = last[i];
}

template <int C>
void chainsOf(const double* const* x, double* const* y, const double* d, double* state, int n,
              bool backward) {
    if (backward)
        backwardMA1<C>(x, d, state, n);
    else
        forwardMA1<C>(x, y, d, state, n);
}

constexpr int MostChains = 8;

// The chains in groups of up to eight.
void runChains(int count, const double* const* x, double* const* y, const double* d,
               double* state, int n, bool backward) {
    for (int first = 0; first < count; first += MostChains) {
        const double* const* in = x + first;
        double* const* out = y != nullptr ? y + first : nullptr;
        switch (std::min(MostChains, count - first)) {
        case 1: chainsOf<1>(in, out, d + first, state + first, n, backward); break;
        case 2: chainsOf<2>(in, out, d + first, state + first, n, backward); break;
        case 3: chainsOf<3>(in, out, d + first, state + first, n, backward); break;
        case 4: chainsOf<4>(in, out, d + first, state + first, n, backward); break;
        case 5: chainsOf<5>(in, out, d + first, state + first, n, backward); break;
        case 6: chainsOf<6>(in, out, d + first, state + first, n, backward); break;
        case 7: chainsOf<7>(in, out, d + first, state + first, n, backward); break;
        default: chainsOf<8>(in, out, d + first, state + first, n, backward); break;
        }
    }
}

} // namespace

void ARMAstruct::ma1ChainsForward(const double* const* in, double* const* out, const double* theta,
                                  double* previous, int count, int n) {
    runChains(count, in, out, theta, previous, n, false);
}

void ARMAstruct::ma1ChainsBackward(const double* const* in, const double* theta, double* last,
                                   int count, int n) {
    runChains(count, in, nullptr, theta, last, n, true);
}

void ARMAstruct::applyMA1Chains(const double* const* in, double* const* out, const double* theta,
                                const unsigned char* backcast, int count, int n) {
    if (errorPending() || count <= 0) return;
    maFilterPasses += count;
    for (int first = 0; first < count; first += MostChains) {
        const int c = std::min(MostChains, count - first);
        const double* const* x = in + first;
        double* const* y = out + first;
        const double* d = theta + first;
        // Backward: the innovations of the reversed process, zero after the
        // sample; the presample innovation is theta times the first one.
        double next[MostChains] = {}, previous[MostChains] = {};
        bool any = false;
        for (int i = 0; i < c; ++i)
            any = any || backcast[first + i];
        if (any) {
            runChains(c, x, y, d, next, n, true);
            for (int i = 0; i < c; ++i) {
                const double pre = backcast[first + i] ? d[i] * next[i] : 0.0;
                previous[i] = std::isfinite(pre) ? pre : 0.0;
                if (i + first == count - 1)
                    backcastUsed = backcast[first + i] && std::isfinite(pre) ? 1 : 0;
            }
        } else if (first + c == count) {
            backcastUsed = 0;
        }
        runChains(c, x, y, d, previous, n, false);
    }
}

bool ARMAstruct::factorRoots(bool maOnly, std::vector<double>& ar, std::vector<double>& ma) {
    ar.clear();
    ma.clear();
    if (errorPending()) return false;
    expandCoefficients();
    const double* c = elements();
    // One factor: the lags and coefficients (negated for AR) of its terms,
    // its inverted roots merged into out sorted by descending real part.
    auto solve = [&](const int* factorLags, const double* coefs, int count, double sign,
                     std::vector<double>& out) -> bool {
        int degree = 0;
        for (int k = 0; k < count; ++k)
            degree = std::max(degree, factorLags[k]);
        if (degree < 1) return true;
        if (degree >= 100) return false;
        std::vector<complexNumber> a(static_cast<std::size_t>(degree) + 1);
        a[0] = makeComplex(1.0, 0.0);
        for (int k = 0; k < count; ++k) {
            const double v = coefs[k];
            if (!std::isfinite(v)) return false;
            a[static_cast<std::size_t>(factorLags[k])].re += sign * v;
        }
        // A zero leading coefficient: the roots at infinity invert to 0.
        int m = degree;
        while (m > 0 && a[static_cast<std::size_t>(m)].re == 0.0)
            --m;
        std::vector<complexNumber> inverted;
        if (m > 0) {
            std::vector<complexNumber> r(static_cast<std::size_t>(m) + 1);
            polynomialRoots(a.data(), m, r.data(), 1);
            if (errorPending()) {
                clearError();
                return false;
            }
            for (int i = 1; i <= m; ++i) {
                const complexNumber z = r[static_cast<std::size_t>(i)];
                if (!std::isfinite(z.re) || !std::isfinite(z.im)) return false;
                if (z.re == 0.0 && z.im == 0.0) {
                    inverted.push_back(makeComplex(NA, NA));
                    continue;
                }
                const double s = z.re * z.re + z.im * z.im;
                inverted.push_back(makeComplex(z.re / s, -z.im / s));
            }
        }
        for (int i = m; i < degree; ++i)
            inverted.push_back(makeComplex(0.0, 0.0));
        for (const complexNumber& z : inverted) {
            std::size_t at = 0;
            while (at < out.size() && out[at] > z.re)
                at += 2;
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), {z.re, z.im});
        }
        return true;
    };
    bool ok = true;
    if (!maOnly && arTermCount > 0) {
        ok = solve(lags, c, arCount, -1.0, ar);
        if (ok && sarCount > 0) ok = solve(lags + arCount, c + arCount, sarCount, -1.0, ar);
    }
    if (ok && maTermCount > 0) {
        const int m0 = arExpandedCount;
        ok = solve(lags + m0, c + m0, maCount, 1.0, ma);
        if (ok && smaCount > 0)
            ok = solve(lags + m0 + maCount, c + m0 + maCount, smaCount, 1.0, ma);
    }
    if (errorPending()) {
        clearError();
        ok = false;
    }
    if (!ok) {
        ar.clear();
        ma.clear();
        setStatusLineText("Unable to compute ARMA roots");
    }
    return ok;
}

std::unique_ptr<Matrix> ARMAstruct::invertedRoots(bool maOnly) {
    std::vector<double> ar, ma;
    if (!factorRoots(maOnly, ar, ma)) return nullptr;
    const int rows = std::max(maxARLag, maxMALag) + 1;
    auto roots = std::make_unique<Matrix>(4, rows);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < rows; ++r)
            *roots->cellAddress(c, r) = 0.0;
    for (std::size_t i = 0; i + 1 < ar.size() && static_cast<int>(i / 2) < rows; i += 2) {
        *roots->cellAddress(0, static_cast<int>(i / 2)) = ar[i];
        *roots->cellAddress(1, static_cast<int>(i / 2)) = ar[i + 1];
    }
    for (std::size_t i = 0; i + 1 < ma.size() && static_cast<int>(i / 2) < rows; i += 2) {
        *roots->cellAddress(2, static_cast<int>(i / 2)) = ma[i];
        *roots->cellAddress(3, static_cast<int>(i / 2)) = ma[i + 1];
    }
    return roots;
}

ArmaPolynomials ARMAstruct::polynomials() {
    expandCoefficients();
    ArmaPolynomials p;
    for (int k = 0; k < arExpandedCount; ++k) {
        p.arLags.push_back(lags[k]);
        p.arCoefs.push_back(elements()[k]);
    }
    for (int k = arExpandedCount; k < arExpandedCount + maExpandedCount; ++k) {
        p.maLags.push_back(lags[k]);
        p.maCoefs.push_back(elements()[k]);
    }
    p.maxARLag = maxARLag;
    p.maxMALag = maxMALag;
    p.backcast = backcastRequested != 0;
    p.firstObservation = firstObservation;
    return p;
}

void ARMAstruct::setHistory(const std::vector<double>& values, int first) {
    releaseHistory();
    if (values.empty()) return;
    history = std::make_unique<dblArray>(static_cast<std::int64_t>(values.size()));
    if (errorPending()) {
        history.reset();
        return;
    }
    std::copy(values.begin(), values.end(), history->elements());
    historyFirst = first;
    historyLast = first + static_cast<int>(values.size()) - 1;
}

void ARMAstruct::releaseHistory() {
    history.reset();
    historyFirst = 0;
    historyLast = -1;
}

double ARMAstruct::historyValue(int obs) const {
    if (history == nullptr) return 0.0;
    if (obs < historyFirst || obs > historyLast) return NA;
    return history->elements()[obs - historyFirst];
}

void ARMAstruct::parseTerms(const vstring& given, RPNequation* expression) {
    if (errorPending()) return;
    const std::string text(given.text());
    const std::string upper = upperCased(text);
    int counts[4] = {0, 0, 0, 0};
    int termLags[4][ArmaMaxTerms] = {};
    std::vector<ArmaCoefRef> refs[4];
    for (int pass = 0; pass < 4; ++pass) {
        TermScanner scan{upper};
        for (;;) {
            if (scan.atEnd()) break;
            std::string word = scan.next();
            if (word == ",") continue;
            if (word == "BACKCAST" || word == "INITMA") break;
            const int kind = kindOf(word);
            if (kind < 0 || scan.next() != "(") {
                raiseError(err::SyntaxError);
                return;
            }
            const std::string lagText = scan.next();
            long lag = 0;
            if (!lagText.empty() && lagText.size() <= 9 &&
                std::all_of(lagText.begin(), lagText.end(),
                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                lag = std::atol(lagText.c_str());
            if (lag < 1 || lag > ArmaLagLimit || scan.next() != ")" || scan.next() != "=") {
                raiseError(err::SyntaxError);
                return;
            }
            scan.skipBlanks();
            double sign = 1.0;
            if (scan.pos < upper.size() && upper[scan.pos] == '-') {
                sign = -1.0;
                ++scan.pos;
                scan.skipBlanks();
            }
            if (scan.pos < upper.size() && upper[scan.pos] == '+') {
                ++scan.pos;
                scan.skipBlanks();
            }
            const std::string value = scan.value();
            if (value.empty()) {
                raiseError(err::SyntaxError);
                return;
            }
            if (kind != pass) continue;
            int& count = counts[kind];
            int total = counts[0] + counts[1] + counts[0] * counts[1] + counts[2];
            if (kind >= 2) total += counts[3];
            if (count >= ArmaMaxTerms || total >= ArmaMaxTerms) {
                raiseError(err::TooManyArmaTerms);
                return;
            }
            ArmaCoefRef ref;
            double number = 0.0;
            if (isNumberText(value, number)) {
                ref.fixed = isNA(number) ? NA : sign * number;
            } else if (value.rfind("@COEF(", 0) == 0 && expression != nullptr) {
                // An element of the expression's own parameters, registered
                // with its start value; the group must close the value.
                if (closingParenthesis(value, 5) != value.size() - 1) {
                    raiseError(err::SyntaxError);
                    return;
                }
                const int k = registerOwnParameter(*expression, value.substr(6, value.size() - 7));
                if (k < 0) return;
                ref.own = expression->params;
                ref.ownIndex = k;
                ref.ownSign = sign;
                ref.fixed = ref.value();
            } else if (!coefficientElement(value, ref)) {
                raiseError(err::SyntaxError);
                return;
            }
            termLags[kind][count] = static_cast<int>(lag);
            refs[kind].push_back(ref);
            ++count;
        }
    }
    if (counts[0] + counts[1] + counts[2] + counts[3] == 0) {
        // A bracket without a term.
        raiseError(err::SyntaxError);
        return;
    }
    const int arExpanded = counts[0] + counts[1] + counts[0] * counts[1];
    const int maExpanded = counts[2] + counts[3] + counts[2] * counts[3];
    if (arExpanded + maExpanded >= ArmaMaxTerms) {
        raiseError(err::TooManyArmaTerms);
        return;
    }
    // The date of the backcast, or of the zero presample innovations.
    std::string dateText;
    const std::size_t backcast = upper.find("BACKCAST");
    if (backcast != std::string::npos) {
        backcastRequested = 1;
        backcastUsed = 1;
        dateText = text.substr(std::min(text.size(), backcast + 9));
    } else {
        backcastUsed = 0;
        const std::size_t init = upper.find("INITMA");
        if (init != std::string::npos) {
            backcastRequested = 0;
            dateText = text.substr(std::min(text.size(), init + 7));
        }
    }
    firstObservation = 0;
    dateText = blankTrimmed(dateText.substr(0, dateText.find(',')));
    if (!dateText.empty()) {
        const basedate* base = activeDateBase();
        if (base == nullptr) {
            raiseError(err::NoWorkfile);
            return;
        }
        const int obs = base->parseDate(vstring(dateText.c_str()));
        if (errorPending()) return;
        firstObservation = obs >= 1 ? obs : 0;
    }
    // The terms into their groups.
    arCount = counts[0];
    sarCount = counts[1];
    maCount = counts[2];
    smaCount = counts[3];
    std::fill(std::begin(lags), std::end(lags), 0);
    std::copy(termLags[0], termLags[0] + arCount, lags);
    std::copy(termLags[1], termLags[1] + sarCount, lags + arCount);
    arExpandedCount = arExpanded;
    std::copy(termLags[2], termLags[2] + maCount, lags + arExpanded);
    std::copy(termLags[3], termLags[3] + smaCount, lags + arExpanded + maCount);
    coefRefs.clear();
    for (const auto& group : refs)
        coefRefs.insert(coefRefs.end(), group.begin(), group.end());
    rebasePointers();
    expandLags();
    expandCoefficients();
}

ArmaTermsHolder::ArmaTermsHolder(const ArmaTermsHolder& other)
    : terms_(other.terms_ != nullptr ? other.terms_->clone() : nullptr) {}

ArmaTermsHolder& ArmaTermsHolder::operator=(const ArmaTermsHolder& other) {
    if (this != &other) terms_.reset(other.terms_ != nullptr ? other.terms_->clone() : nullptr);
    return *this;
}

ArmaTermsHolder::~ArmaTermsHolder() = default;

void ArmaTermsHolder::reset(ARMAstruct* terms) {
    terms_.reset(terms);
}
