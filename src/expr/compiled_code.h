// compiled_code.h - the compiled form of an expression: operation codes and RPNequation.
//
// Every formula (a series assignment, a sample condition, a scalar or
// integer argument written as an expression) is compiled once into a
// reverse-Polish program of 32-bit words held by an `RPNequation` and then
// evaluated over observations (expr/stack_evaluator.h). The code block is
// laid out as: word 0 the index of the end word (code 193), word 1 the
// number of words in use, words 2 to 4 zero, the program from word 5 on,
// then 193, the target kind and the target index. An operation code is
// followed by its operand words: three words in all for a constant (code 2,
// the double low word first), two for the operand kinds 1 and 3 to 8, the
// calendar codes 18 to 22 and the store code 197, one for every other code.
//
// The function words of the language map to codes through three tables
// (`functionCode`): three-letter plain words, @-words without arguments or
// with one offset, and @-words of one to four arguments.
#pragma once

#include "core/na.h"
#include "core/vstring.h"
#include "expr/arma_terms.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class ModSeries;
class nobject;
class sample;
class series;

namespace op {
enum : std::int32_t {
    MakeNA = 0,
    Series = 1,
    Constant = 2,
    Coefficient = 3,
    Param = 4,
    Statistic = 5,
    Subexpression = 6,
    Trend = 7,
    Seasonal = 8,
    Rnd = 10,
    Nrnd = 11,
    RnormWord = 14, // @RNORM, compiled as Nrnd
    Rextreme = 15,
    Rlogistic = 16,
    Rlaplace = 17,
    Bracket = 13,
    Year = 18,
    Quarter = 19,
    Month = 20,
    Day = 21,
    Weekday = 22,
    UnaryPlus = 24,
    Negate = 25,
    Log = 26,
    Sqr = 27,
    Abs = 28,
    Exp = 29,
    Sin = 30,
    Cos = 31,
    Sqrt = 32,
    Pch = 33,
    Pcha = 34,
    Pchy = 35,
    Pc = 36,
    Pca = 37,
    Pcy = 38,
    Asin = 39,
    Acos = 40,
    Tan = 41,
    Atan = 42,
    Floor = 43,
    Ceil = 44,
    Ceiling = 45,
    Round = 46,
    Logit = 47,
    Inv = 48,
    Cnorm = 49,
    Dnorm = 50,
    Qnorm = 51,
    Clogistic = 52,
    Dlogistic = 53,
    Qlogistic = 54,
    Cextreme = 55,
    Dextreme = 56,
    Qextreme = 57,
    Cloglog = 58,
    Claplace = 59,
    Dlaplace = 60,
    Qlaplace = 61,
    Fact = 62,
    FactLog = 63,
    Gamma = 64,
    GammaLog = 65,
    GammaDer = 66,
    Digamma = 67,
    Erf = 68,
    Erfc = 69,
    Trigamma = 70,
    Rtdist = 71,
    Rexp = 72,
    Rpoisson = 73,
    Rchisq = 74,
    Rged = 75,
    Log10 = 76,
    AddFactor1 = 77,
    SubFactor1 = 78,
    AddFactor2 = 79,
    SubFactor2 = 80,
    Add = 82,
    Subtract = 83,
    ReverseSubtract = 84,
    Multiply = 85,
    Divide = 86,
    ReverseDivide = 87,
    Power = 88,
    ReversePower = 89,
    ReverseLog = 90,
    And = 91,
    Or = 92,
    Equal = 93,
    Greater = 94,
    Less = 95,
    GreaterEqual = 96,
    LessEqual = 97,
    NotEqual = 98,
    Movav = 100,
    Movsum = 101,
    Tdist = 102,
    Dtdist = 103,
    Ctdist = 104,
    Qtdist = 105,
    Chisq = 106,
    Cchisq = 107,
    Dchisq = 108,
    Qchisq = 109,
    Cpoisson = 110,
    Dpoisson = 111,
    Qpoisson = 112,
    Binomial = 113,
    BinomialLog = 114,
    Beta = 115,
    BetaLog = 116,
    GammaInc = 117,
    GammaIncInv = 118,
    Nan = 119,
    Modulus = 120,
    Mod = 121,
    Rfdist = 122,
    Rbeta = 123,
    Rgamma = 124,
    Rweib = 125,
    Rbinom = 126,
    Rnegbin = 127,
    Rlognorm = 128,
    Rcauchy = 129,
    Rpareto = 130,
    Cexp = 131,
    Dexp = 132,
    Qexp = 133,
    Runif = 134,
    Cged = 135,
    Dged = 136,
    Qged = 137,
    Dlogged = 138,
    Logx = 139,
    Fdist = 141,
    Dfdist = 142,
    Cfdist = 143,
    Qfdist = 144,
    Cweib = 145,
    Dweib = 146,
    Qweib = 147,
    Cbinom = 148,
    Dbinom = 149,
    Qbinom = 150,
    Cnegbin = 151,
    Dnegbin = 152,
    Qnegbin = 153,
    Clognorm = 154,
    Dlognorm = 155,
    Qlognorm = 156,
    BetaDer = 157,
    BetaInc = 158,
    BetaIncInv = 159,
    BetaLogDer = 160,
    Dbeta = 161,
    Cbeta = 162,
    Qbeta = 163,
    GammaIncDer = 164,
    Dgamma = 165,
    Cgamma = 166,
    Qgamma = 167,
    Recode = 168,
    Dunif = 169,
    Cunif = 170,
    Qunif = 171,
    Cpareto = 172,
    Dpareto = 173,
    Qpareto = 174,
    BetaIncDer = 176,
    FirstStatistic = 178, // @OBS
    StatObs = 178,
    StatSum = 179,
    StatMean = 180,
    StatMin = 181,
    StatMax = 182,
    StatMedian = 183,
    StatVar = 184,
    StatStdev = 185,
    StatSumsq = 186,
    StatCov = 187,
    StatCor = 188,
    StatCross = 189,
    StatInner = 190,
    StatElem = 191,
    StatQuantile = 192,
    End = 193,
    Comma = 194,
    OpenParen = 195,
    CloseParen = 196,
    Store = 197,
    Dlog = 198,
    Difference = 199,
};
} // namespace op

// The number of words an operation takes, its code included.
inline int operationWords(std::int32_t code) {
    if (code == op::Constant) return 3;
    if ((code >= op::Series && code <= op::Seasonal) || (code >= op::Year && code <= op::Weekday) ||
        code == op::Store)
        return 2;
    return 1;
}

// The named subexpressions of the equation being compiled ("NAME = expr ->"
// before the main text) and the ten value slots, one set for the whole
// program: an evaluation stores into a slot and reads it back.
constexpr int MaxSubexpressions = 10;
struct SubexpressionSlots {
    vstring names[MaxSubexpressions];
    int count = 0;
    double values[MaxSubexpressions] = {};
};
extern SubexpressionSlots subexpressionSlots;

// The number of arguments a function code of table 3 takes.
inline int functionArity(std::int32_t code) {
    if (code < 100) return 1;
    if (code <= 140) return 2;
    if (code <= 175) return 3;
    return 4;
}

// Which table matched a word, and the code.
struct FunctionWord {
    int table = 0; // 0 none, 1 plain three-letter words, 2 @-words with an offset, 3 @-functions
    std::int32_t code = -1;
};
// Looks the upper-case word (without its "@") up in the tables: plain
// words in table 1 (atWord false), @-words in table 3 then table 2.
FunctionWord functionCode(const char* word, bool atWord);
// The @-function words of table 3 in code order: the word of a code from
// `firstFunctionCode()` to `lastFunctionCode()`, "" for a code no word maps
// to or one outside the table.
std::int32_t firstFunctionCode();
std::int32_t lastFunctionCode();
const char* functionWordOf(std::int32_t code);

// The largest number of values a program may hold on the stack at once.
constexpr int MaxStackValues = 199;

// A series the code reads: the object and the lag applied to it.
struct SeriesMember {
    nobject* object = nullptr;
    int lag = 0;
    vstring name;
};

// A coefficient element the code reads: the coefficient vector and the
// 0-based element.
struct CoefMember {
    nobject* object = nullptr;
    int index = 0;
};

class RPNequation {
  public:
    RPNequation();

    // Empties the lists and the code block (the header words stay zero).
    void clear();

    // Writing code.
    void emit(std::int32_t word) { code.push_back(word); }
    void emitConstant(double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        code.push_back(op::Constant);
        code.push_back(static_cast<std::int32_t>(bits & 0xFFFFFFFFu));
        code.push_back(static_cast<std::int32_t>(bits >> 32));
    }
    static double constantAt(const std::int32_t* word) {
        const std::uint64_t bits =
            static_cast<std::uint32_t>(word[1]) |
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(word[2])) << 32);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // The member index of the series at the lag, added when new.
    int addSeries(nobject* object, int lag, const vstring& name);
    int addCoefficient(nobject* object, int index);

    // The first program word and the end position.
    const std::int32_t* program() const { return code.data() + 5; }
    int endIndex() const { return code.empty() ? 0 : code[0]; }

    // True when any code word reads the target series (member 0) or
    // another member of the same series object.
    bool readsTarget() const;
    // True when the code draws random numbers: such an equation runs one
    // observation at a time, so the draws follow the observations in order.
    bool drawsRandomNumbers() const;
    // True when the code stores into subexpression slots.
    bool usesSubexpressions() const;
    // Draws and subexpressions make an observation's value depend on the
    // observations before it: such a program is evaluated one observation
    // at a time, in order.
    bool needsObservationOrder() const { return drawsRandomNumbers() || usesSubexpressions(); }
    // The most negative lag among the members read by the code (0 or below).
    int minLag() const;

    // Fills the bound pointers; call after compiling and whenever the data
    // may have moved.
    void bindData();

    // ---- operations on a compiled equation (expr/equation_operations.cpp) ----
    // Each returns at once (0, NA, null or nothing) while an error is pending.

    // The object an assignment writes: the first series member for a series
    // target, the first coefficient member for a coefficient target, else null.
    nobject* targetObject() const;
    // 1 when the value is not affine in the coefficient elements the code
    // reads (and when an error is pending); 0 without coefficients.
    int isNonlinearInCoefs() const;
    // The largest k for which the series of member 0 is read again with lag
    // -k by another member; 0 when it is not.
    int maxLagOfDependent() const;
    // Central-difference derivative of the value at obs by the coefficient
    // element named like "C(2)", or by the element that series member
    // `member` reads at obs. Step h = |v| * relativeStep, at least
    // minimumStep. With onePass the result is (f(v+h) - f(v-h)) / 2h; else
    // it is refined by Richardson extrapolation with h/2. NA for an NA value
    // or a coefficient the code does not read; the variable form also raises
    // 704 for an NA value. The element gets its value back.
    double numericDerivative(const vstring& coefName, int obs, double relativeStep,
                             double minimumStep, bool onePass);
    double numericDerivativeByVariable(int member, int obs, double relativeStep, double minimumStep,
                                       bool onePass);
    // The residual (target value minus value) over the sample into out;
    // NA elsewhere and where either is NA.
    void residualSeries(series& out, const sample& over);
    // The residual form: "left-(right)" compiled without a target, made by
    // compileResidualForm; an equation without "=" is its own.
    RPNequation& residualForm() { return residual ? *residual : *this; }
    // The text with blanks around the operators and commas (not inside
    // double quotes), runs of blanks collapsed.
    vstring spacedText() const;
    // The text for the symbolic algebra layer: without own parameters the
    // text itself; otherwise rebuilt word by word with each "@COEF(i)"
    // written as the value of parameter i ("%.15g", "NA" for NA, "0" for
    // an index below 1 or beyond paramCount). The operators "+", "-", "=",
    // ">", "<", AND and OR get one blank on each side; a negative value
    // after a lone "+" or "-" flips the operator and loses its sign
    // (expr/expression_compiler.cpp).
    vstring symbolicText() const;

    // ---- own parameters (@COEF(i) references) ----
    // Own parameter k (0-based): NA when k is not below paramCount.
    double ownParam(int k) const {
        return params != nullptr && k >= 0 && k < paramCount ? (*params)[static_cast<std::size_t>(k)]
                                                             : NA;
    }
    // Sets the own parameter vector and its element count (at most its
    // size), releasing the previous one. The residual form and the bracket
    // term's @COEF coefficients follow to the new vector.
    void setOwnParams(std::shared_ptr<OwnParameters> vector, int count);
    // Makes room for own parameter k (0-based): a new vector has max(k, 8)
    // elements of NA (paramCount 0); a vector too short for k grows to
    // k + min(k, 64) elements (new ones NA), at least k + 1; paramCount
    // becomes at least k + 1; a start value other than NA is stored at k.
    void makeRoomForParam(int k, double start);
    // The names of the objects of the type code that the text refers to,
    // distinct and sorted, separated by blanks (expr/symbolic_services.cpp).
    vstring symbolsOfClass(int typeCode) const;

    vstring text;
    std::vector<std::int32_t> code;
    std::vector<SeriesMember> seriesList;
    std::vector<CoefMember> coefList;
    std::vector<double> statistics; // values of whole-sample statistics
    vstring targetName;
    int targetKind = 0; // 0 none, 1 series, 3 coefficient element
    int targetIndex = 0;
    int compileFlags = 0;
    int usesFirstSeries = 0;
    int rhsFromDependent = 0;
    int outOfRangeNA = 1;
    // While drawRandom is nonzero every draw operation (RND, NRND, @RTDIST
    // ...) draws a new value and keeps it in lastDraw; at zero each of them
    // gives lastDraw again, so that repeated evaluations of one observation
    // (a numeric derivative, say) see one fixed draw.
    int drawRandom = 1;
    double lastDraw = 0.0;
    // The draws of a sample made before its evaluation, for a program that
    // `drawnAhead` (expr/stack_evaluator.h) accepts: the draw of observation
    // t is presetDraws[t - presetFirst]. Null while draws are made as the
    // observations are evaluated.
    const double* presetDraws = nullptr;
    std::int64_t presetFirst = 0;
    // The text after " @ " in a model equation; empty when there is none.
    vstring atTail;
    // The compiled residual form when it is not the equation itself.
    std::shared_ptr<RPNequation> residual;
    // The maximal stack depth the program reaches.
    int stackDepth = 0;
    // The ARMA error term written in square brackets in the text (code 13
    // reads its value at an observation); empty without one.
    ArmaTermsHolder armaTerms;
    // The own parameters that @COEF(i) reads (operand code 4, element
    // i - 1): shared with the copies of the equation (a copy takes a new
    // reference) and with its residual form. Compiling keeps them, so that
    // values set from outside survive a recompile.
    std::shared_ptr<OwnParameters> params;
    int paramCount = 0;
    // The model variable the equation solves for (expr/mod_series.h), or
    // null outside a model; not owned. The add-factor operations (77 to 80)
    // read it, and act only while addFactorsOn is nonzero.
    ModSeries* modelVariable = nullptr;
    int addFactorsOn = 1;

    // Bound by bindData: the data of each series member (not shifted: the
    // evaluator adds the lag and checks the range), its lag, the value of
    // each coefficient element, and the workfile's observation count.
    std::vector<double*> seriesData;
    std::vector<int> seriesLag;
    std::vector<double*> coefData;
    double* targetData = nullptr;
    int observationCount = 0;
};
