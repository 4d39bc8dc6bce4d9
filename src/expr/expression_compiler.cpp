// expression_compiler.cpp - the tokenizer, name resolution, macros and precedence of expressions.
//
// One `ExpressionParser` compiles one text (or one fragment of a text: a lag
// macro compiles its argument again for every lag it needs, with every series
// lag and trend offset shifted) into the equation's code. Operators wait on
// an operator stack; each open parenthesis and each argument position of a
// function is a level of its own, holding the position in the operator
// stack where it began. A binary operator first writes the waiting operators
// of its level whose class is at least its own, newest first. A function of
// k arguments opens a parenthesis level and k - 1 argument positions above
// it, so a two-argument function counts two levels towards the limit of 29.
// The limit holds across every road by which one compilation starts another:
// a lag or difference macro's fragments, a statistic's argument, and the
// integer expressions of lags, subscripts and offsets, compiled on their own,
// all begin with the levels open around them, so no nesting of any of them
// grows the call stack beyond the limit.
#include "expr/expression_compiler.h"
#include "core/text_utils.h"

#include "core/file_names.h"
#include "core/keyword_table.h"
#include "core/names.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/sample_runs.h"
#include "expr/scalar_expression.h"
#include "expr/stack_evaluator.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

enum TokenKind {
    TokEnd,
    TokOperand,
    TokConstant,
    TokBinary,
    TokUnary,
    TokFunction,
    TokOpen,
    TokClose,
    TokComma
};

// The class of an operation code: higher binds tighter.
int classOf(std::int32_t code) {
    switch (code) {
    case op::Power:
        return 6;
    case op::Negate:
        return 5;
    case op::Multiply:
    case op::Divide:
        return 4;
    case op::Add:
    case op::Subtract:
        return 3;
    case op::Equal:
    case op::Greater:
    case op::Less:
    case op::GreaterEqual:
    case op::LessEqual:
    case op::NotEqual:
        return 2;
    case op::And:
    case op::Or:
        return 1;
    default:
        return 6; // function words
    }
}

bool isWordChar(unsigned char c) {
    if (std::isalnum(c)) return true;
    if (c >= '`' && c <= 127) return true;
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '.':
    case ':':
    case ';':
    case '?':
    case '@':
    case '\\':
    case '_':
        return true;
    default:
        return false;
    }
}

// Number syntax: digits with at most one ".", an optional exponent letter
// after at least one digit, then an optional sign and digits.
bool isNumberWord(const std::string& w) {
    std::size_t i = 0, digits = 0;
    bool point = false;
    for (; i < w.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(w[i]))) {
            ++digits;
        } else if (w[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    if (i == w.size()) return true;
    if (w[i] != 'E' && w[i] != 'e' && w[i] != 'D' && w[i] != 'd') return false;
    ++i;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    std::size_t expDigits = 0;
    for (; i < w.size() && std::isdigit(static_cast<unsigned char>(w[i])); ++i)
        ++expDigits;
    return expDigits > 0 && i == w.size();
}

double numberValue(std::string w) {
    for (char& c : w)
        if (c == 'D' || c == 'd') c = 'E';
    double v = 0;
    auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the double range: an overflow above, 0 below.
        const auto e = w.find_first_of("Ee");
        const bool tiny = e != std::string::npos && w.find('-', e) != std::string::npos;
        if (!tiny) raiseErrorIfNone(err::Overflow);
        return tiny ? 0.0 : NA;
    }
    return v;
}

// Splits a parenthesised group's inside at its top-level commas.
std::vector<std::string> splitArguments(const std::string& inside) {
    std::vector<std::string> parts;
    int depth = 0;
    std::string cur;
    for (char c : inside) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(blankTrimmed(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(blankTrimmed(cur));
    return parts;
}

vstring vs(const std::string& s) {
    return vstring(s.c_str(), static_cast<int>(s.size()));
}

// The levels open in the compilations around the one starting now (0 at
// the top): set while a parser evaluates an integer expression of its text.
thread_local int enclosingLevels = 0;

struct Level {
    std::size_t operatorBase; // operators of this level start here
    bool isParenthesis;       // false: an argument position
    bool isCall = false;      // the parenthesis of a function's argument list
};

// The position of the top-level "=" that ends a target; npos when none.
std::size_t assignmentPosition(const std::string& text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == '"') {
            const auto close = text.find('"', i + 1);
            if (close == std::string::npos) return std::string::npos;
            i = close;
            continue;
        }
        if (c != '=' || depth != 0) continue;
        // Not part of <=, >=, =<, =>.
        std::size_t p = i;
        while (p > 0 && text[p - 1] == ' ')
            --p;
        if (p > 0 && (text[p - 1] == '<' || text[p - 1] == '>')) continue;
        std::size_t q = i + 1;
        while (q < text.size() && text[q] == ' ')
            ++q;
        if (q < text.size() && (text[q] == '<' || text[q] == '>' || text[q] == '=')) continue;
        return i;
    }
    return std::string::npos;
}

class ExpressionParser {
  public:
    ExpressionParser(RPNequation& eq, const std::string& text, int flags, int lagShift,
                     int outerLevels, const std::string& statSample)
        : eq_(eq), text_(text), flags_(flags), lagShift_(lagShift), outerLevels_(outerLevels),
          statSample_(statSample) {}

    // Compiles the whole text as one expression into the code (no end code).
    bool compileBody();
    // Set when a series was made for a name the workfile did not have.
    bool* createdSeries = nullptr;

  private:
    // ---- tokens ----
    void skipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
    }
    bool readWord(std::string& word);
    bool readGroup(std::string& inside); // a "(...)" directly at the position
    bool handleWord(const std::string& raw);

    // ---- writing ----
    bool operand(); // checks that an operand may come here
    void emitSeries(nobject* object, int lag, const std::string& name);
    bool pushOperator(std::int32_t code);
    void flushAbove(std::size_t base, int minClass);
    bool openLevels(int arguments, bool call);

    // ---- words ----
    bool nameOperand(const std::string& name);
    bool lagMacro(std::int32_t code, bool isDifference, bool isDlog);
    bool statistic(std::int32_t code);
    bool trendOrSeas(const std::string& word);
    // "@COEF(i)" or "@COEF(i, start)": own parameter i (operand code 4).
    bool ownParameter();
    bool calendarWord(std::int32_t code);
    bool randomDraw(std::int32_t code);
    // "OBJECT.MEMBER" and a bare @-word of the default equation: the value
    // of the object's data member, fixed now as a constant (a matrix-like
    // member's element by the indexes in the group that follows).
    bool objectMember(const std::string& word);
    bool defaultEquationMember(const std::string& word);
    bool memberOperand(nobject& owner, const std::string& member);
    // Element i (1-based) of a group: the member series with its lag.
    bool groupElement(nobject& group, const std::string& name, bool hasGroup,
                      const std::string& inside);
    // "[" at the position: the equation's ARMA error term, read from the
    // text up to "]" (code 13).
    bool bracketTerm();
    bool emitFragment(const std::string& text, int lag);
    int readLag(const std::string& name, const std::string& inside, bool& ok);
    // An integer expression of the text (a lag, a subscript, an offset),
    // compiled with the levels open here counted towards the limit.
    int nestedInteger(const std::string& text);
    // The same for an integer argument that may be NA (a lag, an order).
    bool readIntegerArgument(const std::string& text, int& value);

    RPNequation& eq_;
    std::string text_;
    std::size_t pos_ = 0;
    int flags_;
    int lagShift_;
    int outerLevels_;
    std::string statSample_;

    bool expectOperand_ = true;
    std::vector<std::int32_t> operators_;
    std::vector<Level> levels_;
    int pendingArguments_ = 0; // arguments of the function word just pushed
    bool functionPending_ = false;
};

bool ExpressionParser::operand() {
    if (!expectOperand_ || functionPending_) {
        raiseErrorIfNone(err::SyntaxError);
        return false;
    }
    expectOperand_ = false;
    return true;
}

void ExpressionParser::emitSeries(nobject* object, int lag, const std::string& name) {
    const int m = eq_.addSeries(object, lag, vs(name));
    if (m == 0) eq_.usesFirstSeries = 1;
    eq_.emit(op::Series);
    eq_.emit(m);
}

bool ExpressionParser::pushOperator(std::int32_t code) {
    if (operators_.size() >= static_cast<std::size_t>(MaxPendingOperators)) {
        raiseErrorIfNone(err::EquationTooComplex);
        return false;
    }
    operators_.push_back(code);
    return true;
}

void ExpressionParser::flushAbove(std::size_t base, int minClass) {
    while (operators_.size() > base && classOf(operators_.back()) >= minClass) {
        eq_.emit(operators_.back());
        operators_.pop_back();
    }
}

bool ExpressionParser::openLevels(int arguments, bool call) {
    levels_.push_back({operators_.size(), true, call});
    for (int i = 1; i < arguments; ++i)
        levels_.push_back({operators_.size(), false});
    if (static_cast<int>(levels_.size()) + outerLevels_ > MaxOpenLevels) {
        raiseErrorIfNone(err::EquationTooComplex);
        return false;
    }
    return true;
}

bool ExpressionParser::readWord(std::string& word) {
    word.clear();
    if (text_[pos_] == '"') {
        const auto close = text_.find('"', pos_ + 1);
        if (close == std::string::npos) {
            raiseErrorIfNone(err::SyntaxError);
            return false;
        }
        word = text_.substr(pos_, close + 1 - pos_);
        pos_ = close + 1;
        return true;
    }
    if (!isWordChar(static_cast<unsigned char>(text_[pos_]))) {
        word = text_.substr(pos_++, 1);
        return true;
    }
    while (pos_ < text_.size() && isWordChar(static_cast<unsigned char>(text_[pos_]))) {
        word += text_[pos_++];
        // A sign after the exponent letter of a number belongs to it.
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-') && word.size() >= 2 &&
            std::string("EeDd").find(word.back()) != std::string::npos &&
            std::isdigit(static_cast<unsigned char>(word[0])) &&
            isNumberWord(word.substr(0, word.size() - 1)))
            word += text_[pos_++];
        if (word.size() > static_cast<std::size_t>(MaxWordLength)) {
            raiseErrorIfNone(err::SyntaxError);
            return false;
        }
    }
    // The specification tests hold their temporary series under names with
    // a power ("FITTED^2", "RESID^2"), which no user object can have; such a
    // name reads as one word while that series exists, so a test equation's
    // explicit form can name it.
    if (pos_ + 1 < text_.size() && text_[pos_] == '^' &&
        std::isalpha(static_cast<unsigned char>(word[0]))) {
        std::size_t end = pos_ + 1;
        while (end < text_.size() && std::isdigit(static_cast<unsigned char>(text_[end])))
            ++end;
        workfile* wf = currentWorkfile();
        if (end > pos_ + 1 && wf != nullptr) {
            const std::string joined = upperCased(word + text_.substr(pos_, end - pos_));
            const nobject* found = wf->findObject(joined.c_str(), 0, false);
            if (found != nullptr && found->typeCode() == TypeSeries) {
                word = joined;
                pos_ = end;
            }
        }
    }
    return true;
}

bool ExpressionParser::readGroup(std::string& inside) {
    if (pos_ >= text_.size() || text_[pos_] != '(') return false;
    int depth = 0;
    for (std::size_t i = pos_; i < text_.size(); ++i) {
        if (text_[i] == '(') ++depth;
        if (text_[i] == ')' && --depth == 0) {
            inside = text_.substr(pos_ + 1, i - pos_ - 1);
            pos_ = i + 1;
            return true;
        }
    }
    raiseErrorIfNone(err::UnmatchedParenthesis);
    return false;
}

int ExpressionParser::nestedInteger(const std::string& text) {
    const int outside = enclosingLevels;
    enclosingLevels = outerLevels_ + static_cast<int>(levels_.size()) + 1;
    const int value = evalIntegerExpression(vs(text));
    enclosingLevels = outside;
    return value;
}

// An integer argument (a lag, a difference order): the floor of the text's
// value, held to one beyond the lag range so that the caller's range check
// refuses it. False, with nothing raised, when the value is NA; an error
// pending from the evaluation is left pending. Compiled, like
// nestedInteger, with the levels open here counted towards the limit.
bool ExpressionParser::readIntegerArgument(const std::string& text, int& value) {
    value = 0;
    const int outside = enclosingLevels;
    enclosingLevels = outerLevels_ + static_cast<int>(levels_.size()) + 1;
    const double v = evalScalarExpression(vs(text));
    enclosingLevels = outside;
    if (errorPending() || isNA(v) || std::isnan(v)) return false;
    const double limit = static_cast<double>(MaxLag) + 1.0;
    value = static_cast<int>(std::clamp(std::floor(v), -limit, limit));
    return true;
}

int ExpressionParser::readLag(const std::string& name, const std::string& inside, bool& ok) {
    ok = true;
    // An empty group or a lag whose value is NA is no lag 0.
    int lag = 0;
    if (blankTrimmed(inside).empty() || !readIntegerArgument(inside, lag)) {
        if (!errorPending())
            raiseErrorArgs(err::IllegalLagSpecificationNamed, vstring(),
                           vs(name + "(" + inside + ")"));
        ok = false;
        return 0;
    }
    if (lag > MaxLag || lag < -MaxLag) {
        raiseErrorTexts(err::OverflowOrIllegalFunctionCall, "",
                        ("- lag " + inside + " is out of range").c_str());
        ok = false;
        return 0;
    }
    return lag;
}

bool ExpressionParser::emitFragment(const std::string& text, int lag) {
    ExpressionParser inner(eq_, text, flags_ & ~CompileFlag::HasTarget, lagShift_ + lag,
                           outerLevels_ + static_cast<int>(levels_.size()) + 1, statSample_);
    return inner.compileBody();
}

// A name that may stand for a series of a database: an object name, or
// "db::name" with an object name and a database part without blanks. Any
// other word could only be compiled as a formula again.
bool isLinkableName(const std::string& name) {
    const vstring text(vs(name));
    vstring objectName, database;
    splitDatabaseName(text, objectName, database);
    if (checkObjectName(objectName, false) != 0) return false;
    if (database.empty()) return name.find("::") == std::string::npos || name.rfind("::", 0) == 0;
    toBaseName(database);
    return !database.hasBlank();
}

bool ExpressionParser::nameOperand(const std::string& name) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseErrorIfNone(err::NoWorkfile);
        return false;
    }
    std::string group;
    const bool hasGroup = readGroup(group);
    if (errorPending()) return false;
    if (!operand()) return false;
    nobject* found = wf->findObject(name.c_str(), 0, false);
    const int type = found != nullptr ? found->typeCode() : -1;
    if (type == TypeScalar) {
        eq_.emitConstant(static_cast<Scalar*>(found)->value);
        return true;
    }
    if (type == TypeCoef || (type >= TypeSym && type <= TypeVector)) {
        auto* m = static_cast<nvMatrix*>(found);
        if (!hasGroup) {
            if (type == TypeCoef)
                raiseErrorTexts(err::IndexMissing, "", ("for coefficient " + name).c_str());
            else
                raiseErrorIfNone(err::IndexMissing);
            return false;
        }
        std::vector<std::string> idx = splitArguments(group);
        const int i = nestedInteger(idx[0]) - 1;
        const int j = idx.size() > 1 ? nestedInteger(idx[1]) - 1 : 0;
        if (errorPending()) return false;
        const int row = i, column = j;
        if (!m->checkIndex(type == TypeVector || type == TypeCoef ? 0 : column, row, 1)) {
            raiseErrorIfNone(err::InvalidCoefficientOrMatrixIndex);
            return false;
        }
        if (type == TypeCoef) {
            const int k = eq_.addCoefficient(found, row);
            eq_.emit(op::Coefficient);
            eq_.emit(k);
            return true;
        }
        eq_.emitConstant(*m->cellAddress(type == TypeVector ? 0 : column, row));
        return true;
    }
    if (type == TypeGroup) return groupElement(*found, name, hasGroup, group);
    int lag = 0;
    if (hasGroup) {
        bool ok = true;
        lag = readLag(name, group, ok);
        if (!ok) return false;
    }
    if (type == TypeSeries) {
        emitSeries(found, lag + lagShift_, name);
        return true;
    }
    if (found != nullptr) {
        raiseErrorArgs(err::ExistsWithWrongType, vs(name), vstring());
        return false;
    }
    const bool mayCreate = (flags_ & CompileFlag::AnySeriesMayCreate) != 0;
    const bool isLink = name.find("::") != std::string::npos;
    if ((!mayCreate || isLink || (flags_ & CompileFlag::FullResolution) != 0) &&
        isLinkableName(name)) {
        // A database link ("MYDB::GDP") or, when the registry searches the
        // databases, a name the workfile lacks: the workfile's automatic
        // series for the name, shared by every formula that names it.
        nobject* linked = wf->findOrMakeAutoSeries(vs(name), true, false, false);
        if (linked != nullptr) {
            emitSeries(linked, lag + lagShift_, name);
            return true;
        }
        // A link's own fault (not found, no such database) stands.
        if (errorPending() && (!mayCreate || isLink)) return false;
        clearError();
    }
    if (mayCreate && checkObjectName(name.c_str(), false) == 0) {
        auto* made = new series(vs(name), 1, 1);
        if (errorPending()) {
            delete made;
            return false;
        }
        if (createdSeries != nullptr) *createdSeries = true;
        emitSeries(made, lag + lagShift_, name);
        return true;
    }
    raiseErrorArgs(err::NotDefined, vs(name), vstring());
    return false;
}

// Periods per year of the active workfile (1 for undated data).
int periodsPerYear() {
    const basedate* base = activeDateBase();
    return base != nullptr && base->periodsPerYear > 0 ? base->periodsPerYear : 1;
}

bool ExpressionParser::lagMacro(std::int32_t code, bool isDifference, bool isDlog) {
    if (!operand()) return false;
    std::string inside;
    skipBlanks();
    if (!readGroup(inside) || blankTrimmed(inside).empty()) {
        raiseErrorIfNone(err::EquationTooComplex);
        return false;
    }
    std::vector<std::string> args = splitArguments(inside);
    const bool moving = code == op::Movav || code == op::Movsum;
    if (args.size() > 3) {
        raiseErrorIfNone(err::TooManyArguments);
        return false;
    }
    // An order or span whose value is NA is as illegal as a negative one.
    int n = 0, s = 0;
    bool known = true;
    if (args.size() > 1 && !blankTrimmed(args[1]).empty()) known = readIntegerArgument(args[1], n);
    if (known && args.size() > 2 && !blankTrimmed(args[2]).empty()) known = readIntegerArgument(args[2], s);
    if (errorPending()) return false;
    if (args[0].empty()) {
        raiseErrorIfNone(err::SyntaxError);
        return false;
    }
    if (!known || n < 0 || s < 0) {
        raiseErrorIfNone(moving ? err::IllegalMovingSpecification
                                : err::IllegalDifferenceSpecification);
        return false;
    }
    // Lag weights w[0..m].
    std::vector<double> w;
    const bool percent = !isDifference && !moving;
    if (moving) {
        if (n - 1 < 0 || n - 1 > 399) {
            raiseErrorIfNone(err::IllegalMovingLength);
            return false;
        }
        w.assign(static_cast<std::size_t>(n), 1.0);
    } else if (code == op::Pch || code == op::Pc || code == op::Pchy || code == op::Pcy) {
        const int k = code == op::Pchy || code == op::Pcy ? periodsPerYear() : std::max(n, 1);
        w.assign(static_cast<std::size_t>(k) + 1, 0.0);
        w[0] = 1.0;
        w[static_cast<std::size_t>(k)] = -1.0;
    } else {
        int order = n;
        if (order < 1 && s == 0) order = 1;
        if (order > 400 || s > 400) {
            raiseErrorIfNone(err::IllegalDifferenceSpecification);
            return false;
        }
        w.assign(1, 1.0);
        auto multiply = [&w](int k) { // by (1 - L^k)
            std::vector<double> r(w.size() + static_cast<std::size_t>(k), 0.0);
            for (std::size_t j = 0; j < w.size(); ++j) {
                r[j] += w[j];
                r[j + static_cast<std::size_t>(k)] -= w[j];
            }
            w.swap(r);
        };
        for (int i = 0; i < order; ++i)
            multiply(1);
        if (s > 0) multiply(s);
    }
    // The terms, one for each nonzero weight.
    bool firstTerm = true;
    for (std::size_t j = 0; j < w.size(); ++j) {
        if (w[j] == 0.0) continue;
        if (!emitFragment(args[0], -static_cast<int>(j))) return false;
        if (isDlog) eq_.emit(op::Log);
        if (firstTerm) {
            if (w[j] != 1.0) {
                eq_.emitConstant(w[j]);
                eq_.emit(op::Multiply);
            }
            firstTerm = false;
            continue;
        }
        const double weight = std::fabs(w[j]);
        if (weight != 1.0) {
            eq_.emitConstant(weight);
            eq_.emit(op::Multiply);
        }
        if (w[j] > 0)
            eq_.emit(op::Add);
        else
            eq_.emit(percent ? op::Divide : op::Subtract);
    }
    if (percent) {
        if (code == op::Pcha || code == op::Pca) {
            eq_.emitConstant(periodsPerYear());
            eq_.emit(op::Power);
        }
        eq_.emitConstant(1.0);
        eq_.emit(op::Subtract);
        if (code == op::Pc || code == op::Pca || code == op::Pcy) {
            eq_.emitConstant(100.0);
            eq_.emit(op::Multiply);
        }
    }
    if (code == op::Movav) {
        eq_.emitConstant(n);
        eq_.emit(op::Divide);
    }
    return true;
}

bool ExpressionParser::statistic(std::int32_t written) {
    // @INNER is @CROSS.
    const std::int32_t code = written == op::StatInner ? op::StatCross : written;
    if (!operand()) return false;
    std::string inside;
    skipBlanks();
    if (!readGroup(inside)) {
        raiseErrorIfNone(err::SyntaxError);
        return false;
    }
    std::vector<std::string> args = splitArguments(inside);
    if (args[0].empty()) {
        raiseErrorIfNone(err::SyntaxError);
        return false;
    }
    const bool oneSeries = code <= op::StatSumsq;
    const bool twoSeries = code == op::StatCov || code == op::StatCor || code == op::StatCross;
    const bool quantile = code == op::StatQuantile;
    const bool element = code == op::StatElem;
    // Where the optional sample text stands: after the series (and the
    // second series, or the quantile and its type).
    const std::size_t sampleArgument = oneSeries ? 1 : twoSeries ? 2 : quantile ? 3 : 2;
    if (!oneSeries && !twoSeries && !quantile && !element) {
        raiseErrorIfNone(err::NotYetImplemented);
        return false;
    }
    // @ELEM takes no sample.
    if (args.size() > (element ? 2 : sampleArgument + 1)) {
        raiseErrorIfNone(err::TooManyArguments);
        return false;
    }
    // A missing quantile is a syntax error like a missing first argument.
    if ((twoSeries || element) && args.size() < 2) {
        raiseErrorIfNone(err::MoreArgumentsRequired);
        return false;
    }
    if ((twoSeries || quantile || element) && (args.size() < 2 || blankTrimmed(args[1]).empty())) {
        raiseErrorIfNone(err::SyntaxError);
        return false;
    }
    // An argument over every observation, as a temporary series.
    auto valuesOf = [this](const std::string& text) -> std::unique_ptr<series> {
        RPNequation argument;
        ExpressionParser inner(argument, text, 0, lagShift_, outerLevels_ + 1, statSample_);
        argument.clear();
        if (!inner.compileBody()) return nullptr;
        argument.emit(op::End);
        argument.code[0] = static_cast<std::int32_t>(argument.code.size() - 1);
        argument.bindData();
        const int n = activeObservationCount();
        std::unique_ptr<series> made(series::makeUnnamed(n, NA));
        for (int t = 0; t < n && !errorPending(); ++t)
            made->values()[t] = evaluateAt(argument, t);
        if (errorPending()) return nullptr;
        return made;
    };
    std::unique_ptr<series> values = valuesOf(args[0]);
    if (!values) return false;
    std::unique_ptr<series> second;
    if (twoSeries) {
        second = valuesOf(args[1]);
        if (!second) return false;
    }
    if (element) {
        // @ELEM(x, date): the value at the date's observation.
        const basedate* base = activeDateBase();
        const std::string date = blankTrimmed(args[1]);
        const int obs = base != nullptr ? base->parseDateText(upperCased(date).c_str()) : -1;
        if (errorPending()) return false;
        if (obs < 0 || obs >= activeObservationCount()) {
            raiseErrorTexts(err::MessageInArgument, "",
                            (date + " is out of range in @ELEM").c_str());
            return false;
        }
        eq_.statistics.push_back(values->values()[obs]);
        eq_.emit(op::Statistic);
        eq_.emit(static_cast<std::int32_t>(eq_.statistics.size() - 1));
        return true;
    }
    double q = NA;
    int method = 0;
    if (quantile) {
        q = evalScalarExpression(vs(args[1]));
        if (args.size() > 2 && !blankTrimmed(args[2]).empty()) {
            const double type = evalScalarExpression(vs(args[2])) - 1;
            if (errorPending()) return false;
            if (isNA(type) || type < 0 || type != std::floor(type) || type > 4) {
                raiseErrorTexts(err::InvalidArgument, "", "value for quantile type");
                return false;
            }
            method = static_cast<int>(type);
        }
        if (errorPending()) return false;
    }
    const std::string sampleText =
        args.size() > sampleArgument ? args[sampleArgument] : statSample_;
    std::unique_ptr<sample> over;
    const sample* s = activeSample();
    if (!blankTrimmed(sampleText).empty()) {
        over = std::make_unique<sample>();
        if (!over->setFromText(vs(upperCased(sampleText)), 0)) {
            // The text stands where the statistic takes its sample.
            if (pendingErrorCode() == err::NotDefined) {
                clearError();
                raiseErrorTexts(err::IllegalSampleSpecification, "",
                                ("\"" + blankTrimmed(sampleText) + "\" in @" +
                                 functionWordOf(written))
                                    .c_str());
            }
            return false;
        }
        s = over.get();
    }
    if (s == nullptr) {
        raiseErrorIfNone(err::NoWorkfile);
        return false;
    }
    // The statistics that are one series function over the sample.
    using SampleStatistic = double (series::*)(const sample&, int) const;
    static constexpr struct {
        std::int32_t code;
        SampleStatistic f;
    } SampleStatistics[] = {
        {op::StatObs, &series::countNonNAOver}, {op::StatSum, &series::sumOver},
        {op::StatMean, &series::meanOver},      {op::StatMin, &series::minValueOver},
        {op::StatMax, &series::maxValueOver},   {op::StatMedian, &series::medianOver},
        {op::StatVar, &series::varianceOver},   {op::StatSumsq, &series::sumOfSquaresOver},
    };
    double v = NA;
    for (const auto& statistic : SampleStatistics)
        if (statistic.code == code) v = (values.get()->*statistic.f)(*s, 0);
    switch (code) {
    case op::StatStdev: {
        // The standard deviation divides by n - 1.
        const double count = values->countNonNAOver(*s, 0);
        const double var = values->varianceOver(*s, 0);
        v = isNA(var) || count < 2 ? NA : std::sqrt(var * count / (count - 1));
        break;
    }
    case op::StatCov:
    case op::StatCor:
        v = values->covarianceWith(*second, 0, 0, s, code == op::StatCor ? 1 : 0);
        break;
    case op::StatCross: {
        // The sum of x times y over the sample; observations where either
        // is NA are left out, as the one-series sums leave NAs out.
        const SampleSpan span = sampleSpan(*s);
        const double* x = values->values();
        const double* y = second->values();
        const std::int64_t n = std::min<std::int64_t>(span.count, activeObservationCount());
        double sum = 0.0;
        for (std::int64_t t = 0; t < n && span.flags != nullptr; ++t)
            if (span.flags[t] != 0 && !isNA(x[t]) && !isNA(y[t])) sum += x[t] * y[t];
        v = sum;
        break;
    }
    case op::StatQuantile:
        v = values->quantileOver(*s, q, method, 0);
        break;
    default:
        break;
    }
    if (errorPending()) return false;
    eq_.statistics.push_back(v);
    eq_.emit(op::Statistic);
    eq_.emit(static_cast<std::int32_t>(eq_.statistics.size() - 1));
    return true;
}

bool ExpressionParser::trendOrSeas(const std::string& word) {
    if (!operand()) return false;
    std::string inside;
    const bool hasGroup = readGroup(inside);
    if (errorPending()) return false;
    std::vector<std::string> args = hasGroup ? splitArguments(inside) : std::vector<std::string>{};
    if (args.size() > 2) {
        raiseErrorIfNone(err::TooManyArguments);
        return false;
    }
    const basedate* base = activeDateBase();
    if (word == "TREND") {
        int offset = 0;
        if (!args.empty() && !args[0].empty()) {
            if (base == nullptr) {
                raiseErrorIfNone(err::NoWorkfile);
                return false;
            }
            offset = -base->parseDateText(args[0].c_str());
            if (errorPending()) return false;
        }
        if (args.size() > 1) offset += nestedInteger(args[1]);
        if (errorPending()) return false;
        eq_.emit(op::Trend);
        eq_.emit(offset + lagShift_);
        return true;
    }
    if (base == nullptr || base->frequency == FreqAnnual || base->frequency == FreqUndated) {
        raiseErrorIfNone(err::SeasNeedsQuarterlyOrMonthly);
        return false;
    }
    if (args.empty() || args[0].empty()) {
        raiseErrorIfNone(err::SyntaxError);
        return false;
    }
    // @SEAS(p, j) is 1 in period p - j: the dummy of period p moved j
    // periods on (j = 0 when absent).
    const int p = nestedInteger(args[0]);
    const int j = args.size() > 1 && !args[1].empty() ? nestedInteger(args[1]) : 0;
    if (errorPending()) return false;
    // A difference outside the int range names no period either.
    const std::int64_t k = std::clamp<std::int64_t>(std::int64_t(p) - j, INT32_MIN, INT32_MAX);
    eq_.emit(op::Seasonal);
    eq_.emit(static_cast<std::int32_t>(k));
    return true;
}

bool ExpressionParser::ownParameter() {
    skipBlanks();
    std::string inside;
    const bool hasGroup = readGroup(inside);
    if (errorPending()) return false;
    if (!operand()) return false;
    if (!hasGroup) {
        raiseErrorTexts(err::IndexMissing, "", "for @COEF");
        return false;
    }
    // The index and the start value are compiled with the levels open here
    // counted towards the limit.
    const int outside = enclosingLevels;
    enclosingLevels = outerLevels_ + static_cast<int>(levels_.size()) + 1;
    const int k = registerOwnParameter(eq_, inside);
    enclosingLevels = outside;
    if (k < 0) return false;
    eq_.emit(op::Param);
    eq_.emit(k);
    return true;
}

bool ExpressionParser::calendarWord(std::int32_t code) {
    if (!operand()) return false;
    const basedate* base = activeDateBase();
    const int f = base != nullptr ? base->frequency : -1;
    bool fits = false;
    if (code == op::Year) fits = base != nullptr && f != FreqUndated;
    if (code == op::Quarter) fits = f >= 1 && f <= 5;
    if (code == op::Month) fits = f >= 2 && f <= 5;
    if (code == op::Day || code == op::Weekday) fits = f >= 3 && f <= 5;
    if (!fits) {
        raiseErrorIfNone(err::DateFunctionWrongFrequency);
        return false;
    }
    std::string inside;
    int offset = 0;
    if (readGroup(inside)) offset = nestedInteger(inside);
    if (errorPending()) return false;
    eq_.emit(code);
    eq_.emit(offset + lagShift_);
    return true;
}

// RND, NRND and @RNORM: a draw at every observation; a parenthesised
// argument list after the word is read and ignored.
bool ExpressionParser::randomDraw(std::int32_t code) {
    if (!operand()) return false;
    std::string inside;
    readGroup(inside);
    if (errorPending()) return false;
    eq_.emit(code);
    return true;
}

bool ExpressionParser::groupElement(nobject& group, const std::string& name, bool hasGroup,
                                    const std::string& inside) {
    const auto* list = dynamic_cast<const var_list*>(&group);
    if (list == nullptr) {
        raiseErrorArgs(err::ExistsWithWrongType, vs(name), vstring());
        return false;
    }
    if (!hasGroup || blankTrimmed(inside).empty()) {
        raiseErrorArgs(err::NoGroupIndex, vstring(), vs(name));
        return false;
    }
    const int i = nestedInteger(inside);
    if (errorPending()) return false;
    if (i < 1 || i > list->count() || list->entryAt(i - 1).object == nullptr) {
        raiseErrorArgs(err::BadGroupIndex, vstring(), vs(name));
        return false;
    }
    const MemberEntry& member = list->entryAt(i - 1);
    emitSeries(member.object, member.offset + lagShift_, member.object->name().text());
    return true;
}

bool ExpressionParser::objectMember(const std::string& word) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseErrorIfNone(err::NoWorkfile);
        return false;
    }
    const std::size_t dot = word.find('.', 1);
    const std::string name = word.substr(0, dot);
    nobject* owner = wf->findObject(name.c_str(), 0, false);
    if (owner == nullptr) {
        if (!errorPending()) raiseErrorArgs(err::NotDefined, vs(name), vstring());
        return false;
    }
    return memberOperand(*owner, word.substr(dot + 1));
}

// A bare @-word that no function table holds names a data member of the
// default equation; a word that is no member of it, or no default equation,
// is no function of series expressions (452).
bool ExpressionParser::defaultEquationMember(const std::string& word) {
    workfile* wf = currentWorkfile();
    nobject* equation = wf != nullptr ? wf->defaultEquation() : nullptr;
    const int token =
        equation != nullptr ? lookupKeywordText(equation->memberTable(), word.c_str()) : 0;
    if (token != ScalarMemberToken && token != MatrixMemberToken) {
        raiseErrorTexts(err::NotGenrFunction, word.c_str(), "");
        return false;
    }
    return memberOperand(*equation, word);
}

// The member's value now, as a constant. A member that the object's table
// calls matrix-like takes its element from the indexes of the group after
// it (112 without them); any other member gets the group's integers as its
// own arguments ("@R2(1)", "C(2)"), as the command language writes them.
bool ExpressionParser::memberOperand(nobject& owner, const std::string& member) {
    if (!operand()) return false;
    std::string inside;
    const bool hasGroup = readGroup(inside);
    if (errorPending()) return false;
    const bool matrixMember =
        lookupKeywordText(owner.memberTable(), member.c_str()) == MatrixMemberToken;
    std::vector<int> indexes;
    std::string asked = member;
    if (hasGroup) {
        const std::vector<std::string> parts = splitArguments(inside);
        if (parts.size() > 2) {
            raiseErrorIfNone(err::TooManyArguments);
            return false;
        }
        for (const std::string& part : parts)
            indexes.push_back(nestedInteger(part));
        if (errorPending()) return false;
        if (!matrixMember) {
            asked += "(";
            for (std::size_t k = 0; k < indexes.size(); ++k)
                asked += (k > 0 ? ", " : "") + std::to_string(indexes[k]);
            asked += ")";
        }
    }
    EvalValue value = owner.evalMember(vs(asked));
    const int type = value.value != nullptr ? value.value->typeCode() : -1;
    bool ok = false;
    if (errorPending()) {
    } else if (type == TypeScalar) {
        eq_.emitConstant(static_cast<Scalar*>(value.value)->value);
        ok = true;
    } else if (type >= TypeSym && type <= TypeCoef) {
        if (!matrixMember || indexes.empty()) {
            raiseErrorIfNone(err::IndexMissing);
        } else {
            auto* m = static_cast<nvMatrix*>(value.value);
            const bool single = type == TypeVector || type == TypeCoef;
            const int row = indexes[0] - 1;
            const int column = indexes.size() > 1 ? indexes[1] - 1 : 0;
            if (!m->checkIndex(single ? 0 : column, row, 1)) {
                raiseErrorIfNone(err::InvalidCoefficientOrMatrixIndex);
            } else {
                eq_.emitConstant(*m->cellAddress(single ? 0 : column, row));
                ok = true;
            }
        }
    } else if (const int token = owner.memberToken(vs(member));
               token < ScalarMemberToken || token > MatrixMemberToken + 1) {
        // No member of the object's tables (263 scalar, 264 matrix, 265 a
        // member of two arguments).
        if (!errorPending())
            raiseErrorArgs(err::NotMemberOrProcedure, vs(member), vstring(owner.nameText()));
    } else {
        raiseErrorIfNone(err::SyntaxError);
    }
    releaseEvalValue(value);
    return ok;
}

// The codes of table 3 the evaluator computes; a formula that uses any
// other is refused with error 400 when it is compiled.
bool functionAvailable(std::int32_t code) {
    switch (code) {
    case op::Sqrt:
    case op::Asin:
    case op::Acos:
    case op::Tan:
    case op::Atan:
    case op::Floor:
    case op::Ceil:
    case op::Ceiling:
    case op::Round:
    case op::Logit:
    case op::Inv:
    case op::Log10:
    case op::Nan:
    case op::Modulus:
    case op::Mod:
    case op::Logx:
    case op::Recode:
        return true;
    case op::BetaIncDer:
        return true;
    default:
        // The special functions and distributions of the library.
        return (code >= op::Cnorm && code <= op::Rged) || (code >= op::Tdist && code <= op::Qpareto);
    }
}

bool ExpressionParser::handleWord(const std::string& raw) {
    std::string word = raw;
    const bool at = !word.empty() && word[0] == '@';
    if (at) word.erase(0, 1);
    word = upperCased(word);
    if (word.empty()) {
        raiseErrorIfNone(err::SyntaxError);
        return false;
    }
    if (static_cast<unsigned char>(word[0]) < ':' && isNumberWord(word)) {
        if (!operand()) return false;
        eq_.emitConstant(numberValue(word));
        return true;
    }
    if (word == "D") return lagMacro(op::Difference, true, false);
    if (word == "DLOG") return lagMacro(op::Dlog, true, true);
    if (word == "OR" || word == "AND") {
        const std::int32_t code = word == "OR" ? op::Or : op::And;
        if (expectOperand_) {
            raiseErrorIfNone(err::SyntaxError);
            return false;
        }
        flushAbove(levels_.empty() ? 0 : levels_.back().operatorBase, 1);
        expectOperand_ = true;
        return pushOperator(code);
    }
    if (word == "NA") {
        if (!operand()) return false;
        eq_.emitConstant(NA);
        return true;
    }
    if (word == "RND" || word == "NRND") return randomDraw(word == "RND" ? op::Rnd : op::Nrnd);
    if (FunctionWord f = functionCode(word.c_str(), false); f.table == 1) {
        if (!expectOperand_) {
            raiseErrorIfNone(err::SyntaxError);
            return false;
        }
        functionPending_ = true;
        pendingArguments_ = 1;
        return pushOperator(f.code);
    }
    if (at) {
        if (word == "COEF") return ownParameter();
        if (word == "TREND" || word == "SEAS") return trendOrSeas(word);
        const FunctionWord f = functionCode(word.c_str(), true);
        if (f.table == 3) {
            std::int32_t code = f.code;
            if (code >= op::Pch && code <= op::Pcy) {
                if ((code == op::Pcha || code == op::Pchy || code == op::Pca || code == op::Pcy)) {
                    const basedate* base = activeDateBase();
                    const int freq = base != nullptr ? base->frequency : -1;
                    if (freq != FreqAnnual && freq != FreqQuarterly && freq != FreqMonthly &&
                        freq != FreqSemiannual) {
                        raiseErrorIfNone(err::FrequencyFunction);
                        return false;
                    }
                }
                return lagMacro(code, false, false);
            }
            if (code == op::Movav || code == op::Movsum) return lagMacro(code, false, false);
            if (code >= op::FirstStatistic)
                return statistic(code);
            if (!functionAvailable(code)) {
                raiseErrorIfNone(err::NotYetImplemented);
                return false;
            }
            if (code == op::Sqrt) code = op::Sqr;
            if (!expectOperand_) {
                raiseErrorIfNone(err::SyntaxError);
                return false;
            }
            functionPending_ = true;
            pendingArguments_ = functionArity(code);
            return pushOperator(code);
        }
        if (f.table == 2) {
            if (f.code >= op::Year && f.code <= op::Weekday) return calendarWord(f.code);
            if (f.code == op::RnormWord) return randomDraw(op::Nrnd);
            return randomDraw(f.code); // @REXTREME, @RLOGISTIC, @RLAPLACE
        }
        return defaultEquationMember("@" + word);
    }
    for (int k = 0; k < subexpressionSlots.count; ++k)
        if (word == subexpressionSlots.names[k].text()) {
            if (!operand()) return false;
            eq_.emit(op::Subexpression);
            eq_.emit(k);
            return true;
        }
    if (word[0] == '"' || !std::isalpha(static_cast<unsigned char>(word[0]))) {
        if (word[0] != '_' && word[0] != '!' && word[0] != '%') {
            raiseErrorIfNone(err::SyntaxError);
            return false;
        }
    }
    if (word.find('.', 1) != std::string::npos) return objectMember(word);
    return nameOperand(word);
}

bool ExpressionParser::compileBody() {
    if (outerLevels_ > MaxOpenLevels) {
        raiseErrorIfNone(err::EquationTooComplex);
        return false;
    }
    for (;;) {
        if (errorPending()) return false;
        skipBlanks();
        if (pos_ >= text_.size()) {
            if (functionPending_ || expectOperand_) {
                raiseErrorIfNone(err::SyntaxError);
                return false;
            }
            if (!levels_.empty()) {
                raiseErrorIfNone(err::UnmatchedParenthesis);
                return false;
            }
            flushAbove(0, 0);
            return true;
        }
        const char c = text_[pos_];
        if (c == '(') {
            ++pos_;
            if (!expectOperand_) {
                raiseErrorIfNone(err::SyntaxError);
                return false;
            }
            const bool call = functionPending_;
            const int arguments = call ? pendingArguments_ : 1;
            functionPending_ = false;
            if (!openLevels(arguments, call)) return false;
            continue;
        }
        if (functionPending_ && pendingArguments_ > 1) {
            // A function of several arguments needs its parenthesised list.
            raiseErrorIfNone(err::SyntaxError);
            return false;
        }
        if (c == ')' || c == ',') {
            ++pos_;
            if (expectOperand_ || levels_.empty()) {
                raiseErrorIfNone(levels_.empty() && c == ')' ? err::UnmatchedParenthesis
                                                             : err::SyntaxError);
                return false;
            }
            const Level level = levels_.back();
            if (level.isParenthesis != (c == ')')) {
                // A function's list ends before its last argument (an
                // argument position meets ")") or runs past it.
                const int code = !level.isParenthesis  ? err::MoreArgumentsRequired
                                 : level.isCall       ? err::TooManyArguments
                                                      : err::SyntaxError;
                raiseErrorIfNone(code);
                return false;
            }
            flushAbove(level.operatorBase, 0);
            levels_.pop_back();
            if (c == ',') expectOperand_ = true;
            continue;
        }
        std::int32_t binary = -1;
        if (c == '*') binary = op::Multiply;
        if (c == '/') binary = op::Divide;
        if (c == '^') binary = op::Power;
        if ((c == '+' || c == '-') && !expectOperand_) binary = c == '+' ? op::Add : op::Subtract;
        if (c == '<' || c == '>' || c == '=') {
            ++pos_;
            std::size_t q = pos_;
            while (q < text_.size() && text_[q] == ' ')
                ++q;
            const char d = q < text_.size() ? text_[q] : '\0';
            auto pair = [&](char x, char y) { return (c == x && d == y) || (c == y && d == x); };
            if (pair('<', '='))
                binary = op::LessEqual;
            else if (pair('>', '='))
                binary = op::GreaterEqual;
            else if (pair('<', '>'))
                binary = op::NotEqual;
            if (binary >= 0) {
                pos_ = q + 1;
            } else {
                binary = c == '<' ? op::Less : c == '>' ? op::Greater : op::Equal;
            }
        } else if (binary >= 0) {
            ++pos_;
        }
        if (binary >= 0) {
            if (expectOperand_ || functionPending_) {
                raiseErrorIfNone(err::SyntaxError);
                return false;
            }
            flushAbove(levels_.empty() ? 0 : levels_.back().operatorBase, classOf(binary));
            expectOperand_ = true;
            if (!pushOperator(binary)) return false;
            continue;
        }
        if (c == '+' || c == '-') {
            ++pos_;
            if (functionPending_) {
                raiseErrorIfNone(err::SyntaxError);
                return false;
            }
            if (c == '-' && !pushOperator(op::Negate)) return false;
            continue;
        }
        if (c == '[') {
            if (!bracketTerm()) return false;
            continue;
        }
        std::string word;
        if (!readWord(word)) return false;
        if (!handleWord(word)) return false;
    }
}

bool ExpressionParser::bracketTerm() {
    // One bracket term per text: a second "[" is no term.
    if (eq_.armaTerms) {
        raiseErrorIfNone(err::SyntaxError);
        return false;
    }
    const std::size_t close = text_.find(']', pos_ + 1);
    if (close == std::string::npos) {
        raiseErrorIfNone(err::SyntaxError);
        return false;
    }
    if (!operand()) return false;
    const std::string inside = text_.substr(pos_ + 1, close - pos_ - 1);
    const bool backcast = upperCased(text_.substr(pos_)).find("BACKCAST") != std::string::npos;
    pos_ = close + 1;
    eq_.armaTerms.reset(new ARMAstruct(backcast ? 1 : 0));
    eq_.armaTerms->parseTerms(vs(inside), &eq_);
    if (errorPending()) return false;
    eq_.emit(op::Bracket);
    return true;
}

// The stack depth the program reaches, or -1 when it is not well formed.
int programDepth(const std::vector<std::int32_t>& code, std::size_t from, std::size_t to) {
    int depth = 0, most = 0;
    for (std::size_t i = from; i < to; i += static_cast<std::size_t>(operationWords(code[i]))) {
        const std::int32_t c = code[i];
        if ((c >= op::Series && c <= op::Seasonal) || (c >= op::Year && c <= op::Weekday) ||
            c == op::Bracket || c == op::Rnd || c == op::Nrnd || (c >= op::Rextreme && c <= op::Rlaplace))
            ++depth;
        else if (c == op::MakeNA || c == op::Negate || (c >= op::Log && c <= 80))
            ;
        else if (c == op::Store) {
            --depth; // the slot takes the value off the stack
            continue;
        } else if (c >= 100 && c <= 177)
            depth -= functionArity(c) - 1; // functions of two to four arguments
        else
            depth -= 1; // binary operators
        if (depth < 1) return -1;
        most = std::max(most, depth);
    }
    return most;
}

// ---- inversion of a left side ----

struct TreeNode {
    std::size_t begin, end; // code words of the subtree: [begin, end)
    std::int32_t code;
    std::vector<int> children;
};

bool containsTarget(const std::vector<std::int32_t>& code, const TreeNode& n) {
    for (std::size_t i = n.begin; i < n.end; i += static_cast<std::size_t>(operationWords(code[i])))
        if (code[i] == op::Series && code[i + 1] == 0) return true;
    return false;
}

int arityOf(std::int32_t c) {
    if ((c >= op::Series && c <= op::Seasonal) || (c >= op::Year && c <= op::Weekday) ||
        c == op::Bracket)
        return 0;
    if (c == op::Recode) return 3;
    if (c == op::Negate || (c >= op::Log && c <= 80)) return 1;
    return 2;
}

// Writes after the body the inverse of the left side's code, so that the
// program yields the target series.
bool writeInverse(RPNequation& eq, const std::vector<std::int32_t>& left) {
    std::vector<TreeNode> nodes;
    std::vector<int> stack;
    for (std::size_t i = 0; i < left.size();
         i += static_cast<std::size_t>(operationWords(left[i]))) {
        TreeNode n{i, i + static_cast<std::size_t>(operationWords(left[i])), left[i], {}};
        const int k = arityOf(left[i]);
        if (static_cast<int>(stack.size()) < k) return false;
        n.children.assign(stack.end() - k, stack.end());
        stack.resize(stack.size() - static_cast<std::size_t>(k));
        if (!n.children.empty()) n.begin = nodes[static_cast<std::size_t>(n.children[0])].begin;
        nodes.push_back(n);
        stack.push_back(static_cast<int>(nodes.size() - 1));
    }
    if (stack.size() != 1) return false;
    auto copy = [&](const TreeNode& n) {
        for (std::size_t i = n.begin; i < n.end; ++i)
            eq.emit(left[i]);
    };
    int at = stack[0];
    for (;;) {
        const TreeNode& n = nodes[static_cast<std::size_t>(at)];
        if (n.code == op::Series) return left[n.begin + 1] == 0;
        int side = -1;
        for (std::size_t c = 0; c < n.children.size(); ++c)
            if (containsTarget(left, nodes[static_cast<std::size_t>(n.children[c])]))
                side = static_cast<int>(c);
        if (side < 0) return false;
        const TreeNode* other = n.children.size() == 2
                                    ? &nodes[static_cast<std::size_t>(n.children[1 - side])]
                                    : nullptr;
        switch (n.code) {
        case op::Log:
            eq.emit(op::Exp);
            break;
        case op::Exp:
            eq.emit(op::Log);
            break;
        case op::Sqr:
            eq.emitConstant(2.0);
            eq.emit(op::Power);
            break;
        case op::Log10:
            eq.emitConstant(10.0);
            eq.emit(op::ReversePower);
            break;
        case op::Add: // v - other
            copy(*other);
            eq.emit(op::Subtract);
            break;
        case op::Subtract:
            copy(*other);
            if (side == 0) {
                eq.emit(op::Add); // T - b = v: T = v + b
            } else {
                eq.emit(op::Subtract); // a - T = v: T = -(v - a)
                eq.emit(op::Negate);
            }
            break;
        case op::Multiply:
            copy(*other);
            eq.emit(op::Divide);
            break;
        case op::Divide:
            copy(*other);
            if (side == 0) {
                eq.emit(op::Multiply); // T / b = v: T = v * b
            } else {
                eq.emit(op::Divide); // a / T = v: T = 1 / (v / a)
                eq.emit(op::Inv);
            }
            break;
        case op::Power:
            copy(*other);
            if (side == 0) {
                eq.emit(op::Inv); // T ^ b = v: T = v ^ (1 / b)
                eq.emit(op::Power);
            } else {
                eq.emit(op::ReverseLog); // a ^ T = v: T = log(v) / log(a)
            }
            break;
        default:
            return false;
        }
        at = n.children[static_cast<std::size_t>(side)];
    }
}

void finishCode(RPNequation& eq) {
    eq.code[0] = static_cast<std::int32_t>(eq.code.size());
    eq.emit(op::End);
    eq.emit(eq.targetKind);
    eq.emit(eq.targetIndex);
    eq.code[1] = static_cast<std::int32_t>(eq.code.size());
}

void compileText(RPNequation& eq, const vstring& given, int flags, const std::string& statSample,
                 bool* createdTarget) {
    if (createdTarget) *createdTarget = false;
    if (errorPending()) return;
    std::string text(given.text(), static_cast<std::size_t>(given.length()));
    if (const auto quote = text.find('\''); quote != std::string::npos) text.erase(quote);
    text = blankTrimmed(text);
    eq.clear();
    eq.text = vs(text);
    eq.compileFlags = flags;
    if (text.empty()) {
        raiseErrorIfNone(err::SyntaxError);
        return;
    }
    // Named subexpressions: "NAME = expression ->" before the main text.
    std::vector<std::string> subexpressions;
    if ((flags & CompileFlag::NoSubexpressions) == 0) {
        subexpressionSlots.count = 0;
        for (std::size_t arrow = text.find("->"); arrow != std::string::npos;
             arrow = text.find("->")) {
            if (subexpressions.size() == static_cast<std::size_t>(MaxSubexpressions)) {
                raiseErrorIfNone(err::TooManySubexpressions);
                return;
            }
            subexpressions.push_back(blankTrimmed(text.substr(0, arrow)));
            text = blankTrimmed(text.substr(arrow + 2));
        }
        for (std::size_t k = 0; k < subexpressions.size(); ++k) {
            const std::size_t equals = assignmentPosition(subexpressions[k]);
            if (equals == std::string::npos) {
                subexpressions.resize(k);
                break;
            }
            subexpressionSlots.names[k] = vs(upperCased(blankTrimmed(subexpressions[k].substr(0, equals))));
            subexpressions[k] = subexpressions[k].substr(equals + 1);
        }
        if (text.empty()) {
            raiseErrorIfNone(err::SyntaxError);
            return;
        }
    }
    std::string body = text;
    std::vector<std::int32_t> leftCode;
    if ((flags & CompileFlag::HasTarget) != 0) {
        const std::size_t eqPos = assignmentPosition(text);
        if (eqPos == std::string::npos) {
            raiseErrorIfNone(err::SyntaxError);
            return;
        }
        std::string left = upperCased(blankTrimmed(text.substr(0, eqPos)));
        body = text.substr(eqPos + 1);
        if (left.empty()) {
            raiseErrorIfNone(err::SyntaxError);
            return;
        }
        if (requireWorkfile() != 0) return;
        workfile* wf = currentWorkfile();
        const bool plainName = std::all_of(left.begin(), left.end(), [](char c) {
            return isWordChar(static_cast<unsigned char>(c)) && c != '@';
        });
        if (plainName) {
            if (isReservedWord(left.c_str()) || checkObjectName(left.c_str(), false) != 0) {
                raiseErrorArgs(err::IllegalOrReservedName, vs(left), vstring());
                return;
            }
            nobject* found = wf->findObject(left.c_str(), 0, false);
            if (found != nullptr && found->typeCode() != TypeSeries) {
                raiseErrorArgs(err::ExistsWithWrongType, vs(left), vstring());
                return;
            }
            if (found == nullptr) {
                if ((flags & CompileFlag::TargetMayCreate) == 0) {
                    raiseErrorArgs(err::NotDefined, vs(left), vstring());
                    return;
                }
                found = new series(vs(left), 1, 1);
                if (errorPending()) {
                    delete found;
                    return;
                }
                if (createdTarget) *createdTarget = true;
            }
            eq.addSeries(found, 0, vs(left));
        } else {
            if ((flags & CompileFlag::InvertLeftSide) == 0) {
                raiseErrorIfNone(err::SyntaxError);
                return;
            }
            // The left side's series is the target, made when missing.
            const int leftFlags = (flags & CompileFlag::TargetMayCreate) != 0
                                      ? flags | CompileFlag::AnySeriesMayCreate
                                      : flags;
            ExpressionParser leftParser(eq, left, leftFlags, 0, 0, statSample);
            leftParser.createdSeries = createdTarget;
            if (!leftParser.compileBody()) {
                if (!eq.seriesList.empty()) eq.targetName = eq.seriesList[0].name;
                return;
            }
            leftCode.assign(eq.code.begin() + 5, eq.code.end());
            eq.code.resize(5);
            if (eq.seriesList.empty()) {
                raiseErrorIfNone(err::SyntaxError);
                return;
            }
            const nobject* target = eq.seriesList[0].object;
            int uses = 0;
            for (std::size_t i = 0; i < leftCode.size();
                 i += static_cast<std::size_t>(operationWords(leftCode[i])))
                if (leftCode[i] == op::Series &&
                    eq.seriesList[static_cast<std::size_t>(leftCode[i + 1])].object == target)
                    ++uses;
            const std::string name(eq.seriesList[0].name.text());
            eq.targetName = eq.seriesList[0].name;
            if (uses != 1) {
                raiseErrorTexts(err::UnableToNormalize, "",
                                ("for " + name +
                                 " because it appears more than once to the left of equal sign.")
                                    .c_str());
                return;
            }
            if (leftCode.size() > static_cast<std::size_t>(MaxInvertedWords) ||
                eq.seriesList[0].lag != 0) {
                raiseErrorIfNone(err::UnableToNormalize);
                return;
            }
            eq.rhsFromDependent = 1;
        }
        eq.targetKind = 1;
        eq.targetIndex = 0;
        eq.targetName = eq.seriesList[0].name;
        eq.usesFirstSeries = 0;
    }
    // Each subexpression's code stores its value into its slot before the
    // main text runs; a slot's name is known from its own definition on.
    for (std::size_t k = 0; k < subexpressions.size(); ++k) {
        subexpressionSlots.count = static_cast<int>(k);
        ExpressionParser part(eq, subexpressions[k], flags | CompileFlag::NoSubexpressions, 0,
                              enclosingLevels, statSample);
        if (!part.compileBody()) return;
        eq.emit(op::Store);
        eq.emit(static_cast<std::int32_t>(k));
    }
    if (!subexpressions.empty()) subexpressionSlots.count = static_cast<int>(subexpressions.size());
    ExpressionParser parser(eq, body, flags, 0, enclosingLevels, statSample);
    if (!parser.compileBody()) return;
    if (!leftCode.empty() && !writeInverse(eq, leftCode)) {
        raiseErrorIfNone(err::UnableToNormalize);
        return;
    }
    const int depth = programDepth(eq.code, 5, eq.code.size());
    if (depth < 0) {
        raiseErrorIfNone(err::SyntaxError);
        return;
    }
    if (depth > MaxStackValues) {
        raiseErrorIfNone(err::EquationTooComplex);
        return;
    }
    eq.stackDepth = depth;
    finishCode(eq);
}

} // namespace

int registerOwnParameter(RPNequation& eq, const std::string& arguments) {
    if (errorPending()) return -1;
    const std::vector<std::string> args = splitArguments(arguments);
    if (args[0].empty()) {
        raiseErrorTexts(err::IndexMissing, "", "for @COEF");
        return -1;
    }
    if (args.size() > 2) {
        raiseErrorIfNone(err::TooManyArguments);
        return -1;
    }
    const int i = evalIntegerExpression(vs(args[0]));
    if (errorPending()) return -1;
    if (i < 1) {
        raiseErrorTexts(err::NotValidIndex, args[0].c_str(), "@COEF");
        return -1;
    }
    double start = NA;
    if (args.size() > 1 && !args[1].empty()) {
        start = evalScalarExpression(vs(args[1]));
        if (errorPending()) return -1;
    }
    eq.makeRoomForParam(i - 1, start);
    return i - 1;
}

namespace {

// The words of a text as the compiler reads them, blanks dropped: a quoted
// text, a run of word characters (a sign after the exponent letter of a
// number included), or one other character; an apostrophe ends the text.
std::vector<std::string> textWords(const std::string& text) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '\'') break;
        if (c == ' ' || c == '\t') {
            ++pos;
            continue;
        }
        if (c == '"') {
            const auto close = text.find('"', pos + 1);
            const std::size_t end = close == std::string::npos ? text.size() : close + 1;
            words.push_back(text.substr(pos, end - pos));
            pos = end;
            continue;
        }
        if (!isWordChar(static_cast<unsigned char>(c))) {
            words.push_back(text.substr(pos++, 1));
            continue;
        }
        std::string word;
        while (pos < text.size() && isWordChar(static_cast<unsigned char>(text[pos]))) {
            word += text[pos++];
            if (pos < text.size() && (text[pos] == '+' || text[pos] == '-') && word.size() >= 2 &&
                std::string("EeDd").find(word.back()) != std::string::npos &&
                std::isdigit(static_cast<unsigned char>(word[0])) &&
                isNumberWord(word.substr(0, word.size() - 1)))
                word += text[pos++];
        }
        words.push_back(word);
    }
    return words;
}

bool isHeldOperator(const std::string& word) {
    const std::string upper = upperCased(word);
    return word == "+" || word == "-" || word == "=" || word == ">" || word == "<" ||
           upper == "AND" || upper == "OR";
}

// The index of an "@COEF" group's first argument: a plain whole number is
// read as written, anything else is evaluated without disturbing the
// pending error; 0 when it does not evaluate.
int symbolicIndex(const std::string& group) {
    const std::string text = blankTrimmed(splitArguments(group)[0]);
    if (!text.empty() && text.size() <= 9 &&
        std::all_of(text.begin(), text.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        return std::stoi(text);
    GlobalErrorHolder saved;
    const int i = evalIntegerExpression(vs(text));
    if (errorPending()) {
        clearError();
        return 0;
    }
    return i;
}

} // namespace

vstring RPNequation::symbolicText() const {
    if (params == nullptr || paramCount == 0) return text;
    const std::vector<std::string> words =
        textWords(std::string(text.text(), static_cast<std::size_t>(text.length())));
    std::string out, held;
    for (std::size_t w = 0; w < words.size(); ++w) {
        const std::string& word = words[w];
        if (isHeldOperator(word)) {
            const bool alpha = std::isalpha(static_cast<unsigned char>(word[0])) ||
                               (!held.empty() && std::isalpha(static_cast<unsigned char>(held.back())));
            if (!held.empty() && alpha) held += ' ';
            held += word;
            continue;
        }
        std::string written = word;
        if (upperCased(word) == "@COEF" && w + 1 < words.size() && words[w + 1] == "(") {
            // The group runs to its closing parenthesis.
            std::string group;
            int depth = 0;
            std::size_t end = w + 1;
            for (; end < words.size(); ++end) {
                if (words[end] == "(") ++depth;
                if (words[end] == ")" && --depth == 0) break;
                if (end > w + 1) group += words[end];
            }
            if (end < words.size()) {
                w = end;
                const int i = symbolicIndex(group);
                if (i < 1 || i > paramCount) {
                    written = "0";
                } else {
                    double v = ownParam(i - 1);
                    if (isNA(v)) {
                        written = "NA";
                    } else {
                        if (v < 0 && (held == "+" || held == "-")) {
                            held = held == "+" ? "-" : "+";
                            v = -v;
                        }
                        char buffer[40];
                        std::snprintf(buffer, sizeof buffer, "%.15g", v);
                        written = buffer;
                    }
                }
            }
        }
        if (!held.empty()) {
            out += " " + held + " ";
            held.clear();
        }
        out += written;
    }
    if (!held.empty()) out += " " + held;
    return vs(out);
}

std::size_t findAssignment(const std::string& text) {
    return assignmentPosition(text);
}

void parseAndCompile(RPNequation& eq, const vstring& text, int flags, bool* createdTarget) {
    compileText(eq, text, flags, std::string(), createdTarget);
}

void compileCondition(RPNequation& eq, const vstring& text, const vstring& sampleText) {
    compileText(eq, text, 0,
                std::string(sampleText.text(), static_cast<std::size_t>(sampleText.length())),
                nullptr);
}
