// compiled_code.cpp - the function-name tables and the equation's lists.
//
// The three tables are lists of words searched in order for an exact match
// of the upper-case word; the code is the table's base plus the position.
// An empty entry keeps a position that no word maps to.
#include "expr/compiled_code.h"

#include "core/nobject.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "workfile/series.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr const char* PlainWords[] = {"LOG", "SQR", "ABS", "EXP", "SIN", "COS"};
constexpr int PlainBase = 26;

constexpr const char* OffsetWords[] = {"RNORM",   "REXTREME", "RLOGISTIC", "RLAPLACE", "YEAR",
                                       "QUARTER", "MONTH",    "DAY",       "WEEKDAY"};
constexpr int OffsetBase = 14;

// Positions 0 to 160 of the @-function table; "" holds a position.
constexpr const char* FunctionWords[] = {
    "SQRT", "PCH", "PCHA", "PCHY", "PC", "PCA", "PCY", "ASIN", "ACOS", "TAN", "ATAN", "FLOOR",
    "CEIL", "CEILING", "ROUND", "LOGIT", "INV", "CNORM", "DNORM", "QNORM", "CLOGISTIC", "DLOGISTIC",
    "QLOGISTIC", "CEXTREME", "DEXTREME", "QEXTREME", "CLOGLOG", "CLAPLACE", "DLAPLACE", "QLAPLACE",
    "FACT", "FACTLOG", "GAMMA", "GAMMALOG", "GAMMADER", "DIGAMMA", "ERF", "ERFC", "TRIGAMMA",
    "RTDIST", "REXP", "RPOISSON", "RCHISQ", "RGED", "LOG10",
    // positions 45 to 67 (codes 77 to 99)
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "MOVAV", "MOVSUM", "TDIST", "DTDIST", "CTDIST", "QTDIST", "CHISQ", "CCHISQ", "DCHISQ", "QCHISQ",
    "CPOISSON", "DPOISSON", "QPOISSON", "BINOMIAL", "BINOMIALLOG", "BETA", "BETALOG", "GAMMAINC",
    "GAMMAINCINV", "NAN", "MODULUS", "MOD", "RFDIST", "RBETA", "RGAMMA", "RWEIB", "RBINOM",
    "RNEGBIN", "RLOGNORM", "RCAUCHY", "RPARETO", "CEXP", "DEXP", "QEXP", "RUNIF", "CGED", "DGED",
    "QGED", "DLOGGED", "LOGX",
    "", // code 140
    "FDIST", "DFDIST", "CFDIST", "QFDIST", "CWEIB", "DWEIB", "QWEIB", "CBINOM", "DBINOM", "QBINOM",
    "CNEGBIN", "DNEGBIN", "QNEGBIN", "CLOGNORM", "DLOGNORM", "QLOGNORM", "BETADER", "BETAINC",
    "BETAINCINV", "BETALOGDER", "DBETA", "CBETA", "QBETA", "GAMMAINCDER", "DGAMMA", "CGAMMA",
    "QGAMMA", "RECODE", "DUNIF", "CUNIF", "QUNIF", "CPARETO", "DPARETO", "QPARETO",
    "", // code 175
    "BETAINCDER",
    "", // code 177
    "OBS", "SUM", "MEAN", "MIN", "MAX", "MEDIAN", "VAR", "STDEV", "SUMSQ", "COV", "COR", "CROSS",
    "INNER", "ELEM", "QUANTILE"};
constexpr int FunctionBase = 32;
static_assert(sizeof FunctionWords / sizeof FunctionWords[0] == 161);

template <std::size_t N> int positionIn(const char* const (&table)[N], const char* word) {
    if (word[0] == '\0') return -1;
    for (std::size_t i = 0; i < N; ++i)
        if (std::strcmp(table[i], word) == 0) return static_cast<int>(i);
    return -1;
}

} // namespace

FunctionWord functionCode(const char* word, bool atWord) {
    if (!atWord) {
        const int i = positionIn(PlainWords, word);
        if (i >= 0) return {1, PlainBase + i};
        return {};
    }
    if (const int i = positionIn(FunctionWords, word); i >= 0) return {3, FunctionBase + i};
    if (const int i = positionIn(OffsetWords, word); i >= 0) return {2, OffsetBase + i};
    return {};
}

std::int32_t firstFunctionCode() {
    return FunctionBase;
}

std::int32_t lastFunctionCode() {
    return FunctionBase + static_cast<std::int32_t>(std::size(FunctionWords)) - 1;
}

const char* functionWordOf(std::int32_t code) {
    if (code < firstFunctionCode() || code > lastFunctionCode()) return "";
    return FunctionWords[code - FunctionBase];
}

RPNequation::RPNequation() {
    clear();
}

void RPNequation::clear() {
    code.assign(5, 0);
    seriesList.clear();
    coefList.clear();
    statistics.clear();
    targetName.clear();
    targetKind = 0;
    targetIndex = 0;
    usesFirstSeries = 0;
    rhsFromDependent = 0;
    stackDepth = 0;
    armaTerms.reset();
    seriesData.clear();
    seriesLag.clear();
    coefData.clear();
    targetData = nullptr;
    residual.reset();
}

int RPNequation::addSeries(nobject* object, int lag, const vstring& name) {
    for (std::size_t i = 0; i < seriesList.size(); ++i)
        if (seriesList[i].object == object && seriesList[i].lag == lag) return static_cast<int>(i);
    seriesList.push_back({object, lag, name});
    return static_cast<int>(seriesList.size() - 1);
}

int RPNequation::addCoefficient(nobject* object, int index) {
    for (std::size_t i = 0; i < coefList.size(); ++i)
        if (coefList[i].object == object && coefList[i].index == index) return static_cast<int>(i);
    coefList.push_back({object, index});
    return static_cast<int>(coefList.size() - 1);
}

bool RPNequation::readsTarget() const {
    if (targetKind != 1 || seriesList.empty()) return false;
    const nobject* target = seriesList[0].object;
    const int end = endIndex();
    for (int i = 5; i < end; i += operationWords(code[i])) {
        if (code[i] != op::Series) continue;
        if (seriesList[static_cast<std::size_t>(code[i + 1])].object == target) return true;
    }
    return false;
}

SubexpressionSlots subexpressionSlots;

bool RPNequation::usesSubexpressions() const {
    const int end = endIndex();
    for (int i = 5; i < end; i += operationWords(code[i]))
        if (code[i] == op::Store) return true;
    return false;
}

namespace {

// The codes that draw random numbers (RND, NRND, @RTDIST, ...).
bool isRandomDraw(std::int32_t c) {
    return c == op::Rnd || c == op::Nrnd || (c >= op::Rextreme && c <= op::Rlaplace) ||
           (c >= op::Rtdist && c <= op::Rged) || (c >= op::Rfdist && c <= op::Rpareto) ||
           c == op::Runif;
}

} // namespace

bool RPNequation::drawsRandomNumbers() const {
    const int end = endIndex();
    for (int i = 5; i < end; i += operationWords(code[i]))
        if (isRandomDraw(code[i])) return true;
    return false;
}

int RPNequation::minLag() const {
    int lowest = 0;
    const int end = endIndex();
    for (int i = 5; i < end; i += operationWords(code[i]))
        if (code[i] == op::Series)
            lowest = std::min(lowest, seriesList[static_cast<std::size_t>(code[i + 1])].lag);
    return lowest;
}

void RPNequation::bindData() {
    observationCount = activeObservationCount();
    seriesData.resize(seriesList.size());
    seriesLag.resize(seriesList.size());
    for (std::size_t i = 0; i < seriesList.size(); ++i) {
        auto* s = dynamic_cast<series*>(seriesList[i].object);
        seriesData[i] =
            s != nullptr && s->observationCount() >= observationCount ? s->values() : nullptr;
        seriesLag[i] = seriesList[i].lag;
    }
    coefData.resize(coefList.size());
    for (std::size_t i = 0; i < coefList.size(); ++i) {
        auto* m = dynamic_cast<nvMatrix*>(coefList[i].object);
        coefData[i] = m != nullptr ? m->cellAddress(0, coefList[i].index) : nullptr;
    }
    targetData = targetKind == 1 && !seriesData.empty() ? seriesData[0] : nullptr;
    if (targetKind == 3 && !coefData.empty()) targetData = coefData[0];
}

void RPNequation::setOwnParams(std::shared_ptr<OwnParameters> vector, int count) {
    const std::shared_ptr<OwnParameters> previous = std::move(params);
    params = std::move(vector);
    const int size = params != nullptr ? static_cast<int>(params->size()) : 0;
    paramCount = std::clamp(count, 0, size);
    // The bracket term's @COEF coefficients read the equation's vector.
    if (armaTerms)
        for (ArmaCoefRef& ref : armaTerms->coefRefs)
            if (ref.own != nullptr && ref.own == previous) ref.own = params;
    if (residual != nullptr && residual.get() != this) residual->setOwnParams(params, count);
}

void RPNequation::makeRoomForParam(int k, double start) {
    if (k < 0) return;
    if (params == nullptr) {
        params = std::make_shared<OwnParameters>(static_cast<std::size_t>(std::max(k, 8)), NA);
        paramCount = 0;
    }
    if (static_cast<std::size_t>(k) >= params->size())
        params->resize(static_cast<std::size_t>(std::max(k + 1, k + std::min(k, 64))), NA);
    paramCount = std::max(paramCount, k + 1);
    if (!isNA(start)) (*params)[static_cast<std::size_t>(k)] = start;
}
