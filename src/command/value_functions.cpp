// value_functions.cpp - statistics, matrix properties, strings, dates, run-time values and members.
//
// Each handler reads its own arguments from the node, since their kinds
// differ (an object, a number, a text, a name written with a lag). A scalar
// argument's number is copied out at once, before the next argument is
// evaluated, because the temporary scalars are a ring. The statistic and
// property words ask the object itself through the numeric object's
// operations (nvMatrix), so a series answers over the current sample and a
// matrix over its cells; a class that lacks an operation answers with its
// own error.
#include "command/value_functions.h"

#include "command/evaluator.h"
#include "command/parse_tree.h"
#include "command/program_runner.h"
#include "command/program_variables.h"

#include "core/dates.h"
#include "core/engine_clock.h"
#include "core/na.h"
#include "core/nobject.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "core/vstring.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "numeric/numeric_container.h"
#include "numeric/scalar.h"
#include "platform/folders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <climits>
#include <cmath>
#include <string>

namespace {

// Codes of the words served here.
namespace Word {
constexpr int Toc = 791;
constexpr int ObsRange = 797;
constexpr int ObsSmpl = 798;
constexpr int Date = 1321;
constexpr int Time = 1322;
constexpr int ObsToDate = 1323;
constexpr int DateToObs = 1324;
constexpr int ProgramPath = 1325;
constexpr int Str = 1326;
constexpr int Left = 1329;
constexpr int Length = 1330;
constexpr int Mid = 1331;
constexpr int Right = 1332;
constexpr int RunPath = 1333;
constexpr int TempPath = 1334;
constexpr int Val = 1335;
constexpr int Condition = 1502;
constexpr int Determinant = 1506;
constexpr int Max = 1521;
constexpr int Mean = 1522;
constexpr int Median = 1523;
constexpr int Min = 1524;
constexpr int Norm = 1526;
constexpr int Columns = 1527;
constexpr int Obs = 1528;
constexpr int Rows = 1529;
constexpr int Quantile = 1533;
constexpr int Rank = 1534;
constexpr int IsSingular = 1538;
constexpr int Stdev = 1540;
constexpr int Sum = 1542;
constexpr int SumSq = 1543;
constexpr int Trace = 1545;
constexpr int Variance = 1547;
constexpr int IsObject = 1602;
} // namespace Word

EvalValue failWith(int code) {
    raiseErrorIfNone(code);
    return {};
}

EvalValue number(double x) {
    if (errorPending()) return {};
    return {nextTempScalar(x), false};
}

EvalValue newString(const vstring& text) {
    if (errorPending()) return {};
    return {new vstring(text), true};
}

EvalValue newString(const char* text) {
    return newString(vstring(text));
}

bool tooMany(const Node* node, int maximum) {
    if (node->argumentCount() <= maximum) return false;
    raiseErrorIfNone(err::TooManyArguments);
    return true;
}

bool noneGiven(const Node* node) {
    if (node->argumentCount() > 0) return false;
    raiseErrorIfNone(err::MoreArgumentsRequired);
    return true;
}

const char* nameOf(const object* value) {
    if (value == nullptr || value->typeCode() == TypeString || !value->isNamedObject()) return "";
    const char* name = value->nameText();
    return name == nullptr ? "" : name;
}

const vstring* asString(const object* value) {
    return value != nullptr && value->typeCode() == TypeString ? static_cast<const vstring*>(value)
                                                               : nullptr;
}

// A number as an int, truncated toward zero and held inside the int range.
int truncatedInt(double x) {
    if (isNA(x) || std::isnan(x)) return 0;
    const double t = std::trunc(x);
    if (t <= double(INT_MIN)) return INT_MIN;
    if (t >= double(INT_MAX)) return INT_MAX;
    return static_cast<int>(t);
}

// The object argument of a statistic or property: a group, a list of
// matrices or a matrix kind; lower type codes raise 247 against "matrix".
const nvMatrix* numericObject(const object* value) {
    if (errorPending() || value == nullptr) return nullptr;
    const int type = value->typeCode();
    if (type < TypeGroup) {
        raiseOperandTypeError(OperandOp::FunctionOperand, type, TypeMatrix,
                              type <= TypeString ? "" : nameOf(value), "");
        return nullptr;
    }
    const auto* m = dynamic_cast<const nvMatrix*>(value);
    if (m == nullptr) raiseErrorIfNone(err::NotYetImplemented);
    return m;
}

// The text of a value that must be a string (194 "Invalid argument" else).
const vstring* stringArgument(const object* value) {
    if (errorPending()) return nullptr;
    const vstring* s = asString(value);
    if (s == nullptr) raiseErrorIfNone(err::InvalidArgument);
    return s;
}

// The standard deviation with divisor n - 1 from the variance with divisor
// n; NA unless more than one value counts.
double sampleStdev(const nvMatrix& m, int lag) {
    const double n = std::trunc(m.countNonNA(lag));
    if (errorPending() || !(n > 1)) return NA;
    const double v = m.variance(lag);
    if (errorPending() || isNA(v)) return NA;
    return std::sqrt(v * n / (n - 1));
}

double quantileOf(Node* node, const nvMatrix& m, int lag) {
    const double p = evaluateNumericArgument(node, 1, NA, true);
    double t = evaluateNumericArgument(node, 2, NA, false);
    if (errorPending()) return NA;
    if (isNA(t)) t = 1;
    if (checkNonNegativeArg(t - 1, true) != 0) return NA;
    if (t - 1 > 4) {
        raiseErrorTexts(err::InvalidArgument, "", "value for quantile type");
        return NA;
    }
    return m.quantile(p, lag, static_cast<int>(t - 1));
}

double statisticOf(int code, Node* node, const nvMatrix& m, int lag) {
    switch (code) {
    case Word::Columns:
        return m.columnCount();
    case Word::Rows:
        return m.rowCount();
    case Word::Obs:
        return m.countNonNA(lag);
    case Word::Sum:
        return m.sum(lag);
    case Word::SumSq:
        return m.sumOfSquares(lag);
    case Word::Mean:
        return m.mean(lag);
    case Word::Median:
        return m.median(lag);
    case Word::Min:
        return m.minValue(lag);
    case Word::Max:
        return m.maxValue(lag);
    case Word::Variance:
        return m.variance(lag);
    case Word::Stdev:
        // Series answer the variance over the sample, not the deviation.
        if (m.typeCode() == TypeSeries) return sampleStdev(m, lag);
        return m.stdev(lag);
    case Word::Quantile:
        return quantileOf(node, m, lag);
    default:
        return NA;
    }
}

bool isStatistic(int code) {
    switch (code) {
    case Word::Columns:
    case Word::Rows:
    case Word::Obs:
    case Word::Sum:
    case Word::SumSq:
    case Word::Mean:
    case Word::Median:
    case Word::Min:
    case Word::Max:
    case Word::Variance:
    case Word::Stdev:
    case Word::Quantile:
        return true;
    default:
        return false;
    }
}

bool isMatrixScalar(int code) {
    switch (code) {
    case Word::Condition:
    case Word::Determinant:
    case Word::Norm:
    case Word::Rank:
    case Word::IsSingular:
    case Word::Trace:
        return true;
    default:
        return false;
    }
}

const workfile* workfileOrNull() {
    return currentWorkfile();
}

} // namespace

bool evalValueFunction(Node* node, EvalValue& result) {
    const int code = node->kind;
    if (isStatistic(code)) {
        result = evalStatistic(node);
        return true;
    }
    if (isMatrixScalar(code)) {
        result = evalMatrixScalar(node);
        return true;
    }
    // The function that evaluates the word's node.
    EvalValue (*handler)(Node*) = nullptr;
    switch (code) {
    case Word::ObsToDate:
    case Word::DateToObs:
    case Word::Str:
    case Word::Length:
    case Word::Val:
    case Word::IsObject:
        handler = evalStringFunction;
        break;
    case Word::Left:
    case Word::Mid:
    case Word::Right:
        handler = evalSubstring;
        break;
    case Word::Date:
    case Word::Time:
        handler = evalDateTime;
        break;
    case Word::Toc:
        handler = evalToc;
        break;
    case Word::ObsRange:
        handler = evalObsRange;
        break;
    case Word::ObsSmpl:
        handler = evalObsSmpl;
        break;
    case Word::TempPath:
        handler = evalTempPath;
        break;
    case Word::RunPath:
        handler = evalRunPath;
        break;
    case Word::ProgramPath:
        handler = evalProgramPath;
        break;
    default:
        return false;
    }
    result = handler(node);
    return true;
}

// ---- statistics and properties ---------------------------------------------

EvalValue evalStatistic(Node* node) {
    if (errorPending() || noneGiven(node)) return {};
    const int code = node->kind;
    if (code == Word::Quantile) {
        if (tooMany(node, 3)) return {};
        if (node->argumentCount() < 2) return failWith(err::MoreArgumentsRequired);
    } else if (tooMany(node, 1)) {
        return {};
    }
    // name(k): the statistic of the named object with lag k.
    Node* first = node->child(0);
    EvalValue target;
    int lag = 0;
    if (first->kind == NodeKind::Indexing && first->argumentCount() == 2) {
        lag = truncatedInt(evaluateNumericArgument(first, 1, 0, true));
        target = evaluateArgument(first, 0, true);
    } else {
        target = evaluateArgument(node, 0, true);
    }
    double x = NA;
    if (const nvMatrix* m = numericObject(target.value)) {
        // The integer of a matrix's statistic is no lag: matrices ignore the
        // one written after their name.
        const int type = m->typeCode();
        if (type >= TypeMatVecList && type != TypeSeries) lag = 0;
        x = statisticOf(code, node, *m, lag);
    }
    releaseEvalResult(target);
    return number(x);
}

EvalValue evalMatrixScalar(Node* node) {
    if (errorPending() || noneGiven(node) || tooMany(node, 2)) return {};
    const double option = evaluateNumericArgument(node, 1, -1, false);
    EvalValue target = evaluateArgument(node, 0, true);
    double x = NA;
    const nvMatrix* m = numericObject(target.value);
    if (m != nullptr && m->typeCode() >= TypeSym) {
        if (const auto* b = dynamic_cast<const BaseMatrix*>(m)) b->checkNoNA();
    }
    if (m != nullptr && !errorPending()) {
        switch (node->kind) {
        case Word::Condition:
            x = m->conditionNumber(truncatedInt(option));
            break;
        case Word::Determinant:
            x = m->determinant();
            break;
        case Word::Norm:
            x = m->norm(truncatedInt(option));
            break;
        case Word::Rank:
            x = m->rank(option);
            break;
        case Word::IsSingular:
            x = m->isSingular() != 0 ? 1 : 0;
            break;
        case Word::Trace:
            x = m->trace();
            break;
        default:
            break;
        }
    }
    releaseEvalResult(target);
    return number(x);
}

// ---- strings and dates ------------------------------------------------------

namespace {

constexpr double ObservationNumberLimit = 4194304.0;

EvalValue observationDate(double n) {
    if (requireWorkfile() != 0) return {};
    const workfile* wf = workfileOrNull();
    const basedate* dates = wf != nullptr ? wf->dateBase() : nullptr;
    if (dates == nullptr) return failWith(err::NotYetImplemented);
    // An observation number beyond the integer arguments' range has no date.
    if (!isNA(n) && !(std::fabs(n) <= ObservationNumberLimit)) {
        raiseErrorTexts(err::FunctionArgumentOutOfRange, "", "in @OTOD");
        return {};
    }
    return newString(dates->formatObs(truncatedInt(n) - 1));
}

EvalValue observationOfDate(const object* value) {
    if (requireWorkfile() != 0) return {};
    const vstring* text = stringArgument(value);
    if (text == nullptr) return {};
    const basedate* dates = workfileOrNull()->dateBase();
    if (dates == nullptr) return failWith(err::NotYetImplemented);
    const int obs = dates->parseDate(*text);
    return number(obs + 1.0);
}

EvalValue numberOfText(const object* value) {
    const vstring* text = stringArgument(value);
    if (text == nullptr) return {};
    vstring trimmed(*text);
    trimTextBlanks(trimmed);
    return number(isNumberText(trimmed.text()) ? trimmed.toDouble() : NA);
}

// The text of a value that must be a string, with the errors of a string
// argument: 283 for another object (named, or "An unnamed object"), 284 for
// no value at all.
const vstring* requiredString(const object* value) {
    if (errorPending()) return nullptr;
    if (const vstring* s = asString(value)) return s;
    if (value == nullptr) {
        raiseError(err::NoObjectForStringArgument);
        return nullptr;
    }
    const char* name = nameOf(value);
    raiseErrorTexts(err::CannotConvertToString, name[0] != '\0' ? name : "An unnamed object", "");
    return nullptr;
}

EvalValue objectExists(const object* value) {
    const vstring* text = requiredString(value);
    if (text == nullptr || requireWorkfile() != 0) return {};
    const vstring name = upperTrimmed(*text);
    if (name.empty()) return number(0);
    const nobject* found = workfileOrNull()->findObject(name.text(), TypeObject, false);
    return number(found != nullptr ? 1 : 0);
}

} // namespace

EvalValue evalStringFunction(Node* node) {
    if (errorPending() || noneGiven(node) || tooMany(node, 1)) return {};
    EvalValue argument = evaluateArgument(node, 0, true);
    if (errorPending()) {
        releaseEvalResult(argument);
        return {};
    }
    const object* value = argument.value;
    EvalValue result;
    switch (node->kind) {
    case Word::ObsToDate: {
        const double n = valueAsNumber(value);
        if (!errorPending()) result = observationDate(n);
        break;
    }
    case Word::DateToObs:
        result = observationOfDate(value);
        break;
    case Word::Str: {
        const double x = valueAsNumber(value);
        if (!errorPending()) result = newString(numberToString(x));
        break;
    }
    case Word::Length:
        if (const vstring* s = stringArgument(value)) result = number(s->length());
        break;
    case Word::Val:
        result = numberOfText(value);
        break;
    case Word::IsObject:
        result = objectExists(value);
        break;
    default:
        break;
    }
    releaseEvalResult(argument);
    if (errorPending()) releaseEvalResult(result);
    return result;
}

EvalValue evalSubstring(Node* node) {
    if (errorPending() || noneGiven(node)) return {};
    const int code = node->kind;
    if (tooMany(node, code == Word::Mid ? 3 : 2)) return {};
    const int longest =
        textScratch.capacity > 0 ? textScratch.capacity : TextScratch::StartCapacity;
    // A count left out (or NA) is the longest string; a negative one is none.
    auto countArgument = [&](int n) {
        const double x = evaluateNumericArgument(node, n, NA, false);
        if (isNA(x)) return longest;
        const int k = truncatedInt(x);
        return k < 0 ? 0 : k;
    };
    int start = 0;
    int count = 0;
    if (code == Word::Mid) {
        start = truncatedInt(evaluateNumericArgument(node, 1, 0, false));
        count = countArgument(2);
    } else {
        count = countArgument(1);
    }
    EvalValue argument = evaluateArgument(node, 0, true);
    EvalValue result;
    if (const vstring* s = stringArgument(argument.value)) {
        switch (code) {
        case Word::Left:
            result = newString(leftString(*s, count));
            break;
        case Word::Right:
            result = newString(rightString(*s, count));
            break;
        default:
            result = newString(midString(*s, start, count));
            break;
        }
    }
    releaseEvalResult(argument);
    if (errorPending()) releaseEvalResult(result);
    return result;
}

// ---- run-time values ---------------------------------------------------------

EvalValue evalDateTime(Node* node) {
    if (errorPending()) return {};
    const auto now = static_cast<std::time_t>(engineTimeSeconds());
    return newString(node->kind == Word::Date ? formatDate(now) : formatTime(now));
}

EvalValue evalToc(Node*) {
    if (errorPending()) return {};
    return number(tocElapsed());
}

EvalValue evalObsRange(Node*) {
    if (errorPending()) return {};
    const workfile* wf = workfileOrNull();
    return number(wf != nullptr ? wf->observationCount() : 0);
}

EvalValue evalObsSmpl(Node*) {
    if (errorPending()) return {};
    const workfile* wf = workfileOrNull();
    const sample* s = wf != nullptr ? wf->currentSample() : nullptr;
    return number(s != nullptr ? s->includedCount : 0);
}

EvalValue evalTempPath(Node*) {
    if (errorPending()) return {};
    return newString(quarixIni != nullptr ? quarixIni->tempPath : vstring());
}

EvalValue evalRunPath(Node*) {
    if (errorPending()) return {};
    return newString(programDirectory());
}

EvalValue evalProgramPath(Node*) {
    if (errorPending()) return {};
    std::string folder = platform::executableFolder();
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return newString(folder.c_str());
}

// ---- data members ------------------------------------------------------------

EvalValue evalMemberNode(Node* node) {
    if (errorPending() || tooMany(node, 3)) return {};
    if (requireWorkfile() != 0) return {};
    vstring member(node->data != nullptr ? node->data->name : vstring());
    member.assign(upperTrimmed(member));
    const int count = node->argumentCount();
    if (count > 1) {
        member.appendChar('(');
        for (int i = 1; i < count && !errorPending(); ++i) {
            if (i > 1) member.appendText(", ");
            member.append(intToString(truncatedInt(evaluateNumericArgument(node, i, 0, false))));
        }
        member.appendChar(')');
    }
    if (errorPending()) return {};
    EvalValue target;
    if (count > 0) {
        target = evaluateArgument(node, 0, true);
    } else {
        target = {currentWorkfile()->defaultEquation(), false};
        if (target.value == nullptr) return failWith(err::NoEquationInMemory);
    }
    EvalValue result;
    if (target.value != nullptr && !errorPending()) result = target.value->evalMember(member);
    releaseEvalResult(target);
    if (errorPending()) releaseEvalResult(result);
    return result;
}
