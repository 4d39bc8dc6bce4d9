// matrix_functions.cpp - the handlers of the matrix words and of the matrix operators.
//
// Each handler first checks the node's argument count (216 above the most
// it takes), evaluates the operand object, tests its kind, and only then
// reads the numbers that follow: a scalar's value is copied out at once, as
// the temporary scalars are a ring. The numerical work is the numeric
// classes' (numeric/matrix.h); what they raise stays pending and is
// reported by the line runner. Every owned operand is released on every
// path, and a result made here is released when the handler ends with an
// error pending.
#include "command/matrix_functions.h"

#include "command/evaluator.h"
#include "command/parse_tree.h"
#include "core/na.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/vstring.h"
#include "numeric/conversions.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "workfile/series.h"
#include "workfile/workfile.h"

#include <cctype>
#include <climits>
#include <cmath>

namespace {

using MatrixWord::Cholesky;

bool tooMany(const Node* node, int maximum) {
    if (node->argumentCount() <= maximum) return false;
    raiseError(err::TooManyArguments);
    return true;
}

bool tooFew(const Node* node, int minimum) {
    if (node->argumentCount() >= minimum) return false;
    raiseError(err::MoreArgumentsRequired);
    return true;
}

const char* nameOf(const object* value) {
    if (value == nullptr || value->typeCode() == TypeString || !value->isNamedObject()) return "";
    const char* name = value->nameText();
    return name == nullptr ? "" : name;
}

int typeOf(const object* value) {
    return value == nullptr ? TypeUndefined : value->typeCode();
}

// The "(" error of a function that works on kind `expected`; objects of
// the workfile (type codes 12 to 39) are named in it.
void notOperatedOn(const object* value, int expected) {
    const int type = typeOf(value);
    raiseOperandTypeError(OperandOp::FunctionOperand, type, expected,
                          type >= 12 && type <= 39 ? nameOf(value) : "", "");
}

// A made object handed to the consumer: owned, or destroyed when an error
// is pending.
EvalValue made(nobject* result) {
    if (result == nullptr) return {};
    if (errorPending()) {
        result->discard();
        return {};
    }
    return {result, true};
}

EvalValue number(double x) {
    if (errorPending()) return {};
    return {nextTempScalar(x), false};
}

// A written 1-based index as a 0-based int: NA, infinities and numbers
// beyond the int range become -1, which every index check refuses.
int zeroBased(double x) {
    if (isNA(x) || !std::isfinite(x)) return -1;
    const double t = std::trunc(x);
    if (t < -2147483646.0 || t > 2147483647.0) return -1;
    return static_cast<int>(t) - 1;
}

// A size written by the user: error 113 when it is not positive (or NA),
// 19 when no matrix can have it.
bool dimensionOf(double x, int& n) {
    if (errorPending()) return false;
    if (isNA(x) || !(std::trunc(x) >= 1)) {
        raiseError(err::NonPositiveMatrixDimension);
        return false;
    }
    if (std::trunc(x) > double(INT_MAX)) {
        raiseError(err::MatrixSizeError);
        return false;
    }
    n = static_cast<int>(std::trunc(x));
    return true;
}

BaseMatrix* asMatrix(object* value) {
    return dynamic_cast<BaseMatrix*>(value);
}

nobject* asNobject(object* value) {
    return dynamic_cast<nobject*>(value);
}

const sample* asSample(object* value) {
    return dynamic_cast<const sample*>(value);
}

// An operand, evaluated, released when this goes out of scope.
struct Operand {
    EvalValue value;
    Operand() = default;
    Operand(const Operand&) = delete;
    Operand& operator=(const Operand&) = delete;
    ~Operand() { releaseEvalResult(value); }
    object* get() const { return value.value; }
    int type() const { return typeOf(value.value); }
};

bool evaluateInto(Operand& operand, Node* node, int n, bool required) {
    operand.value = evaluateArgument(node, n, required);
    return !errorPending() && operand.get() != nullptr;
}

// ---- filled matrices -----------------------------------------------------------

EvalValue createFilled(Node* node) {
    if (requireWorkfile() != 0 || tooMany(node, 3)) return {};
    const double a = evaluateNumericArgument(node, 0, 0, false);
    const double b = evaluateNumericArgument(node, 1, 0, false);
    const double c = evaluateNumericArgument(node, 2, 0, false);
    if (errorPending()) return {};
    int n = 0;
    int columns = 0;
    BaseMatrix* result = nullptr;
    switch (node->kind) {
    case MatrixWord::FilledMatrix:
        if (dimensionOf(a, n) && dimensionOf(b, columns)) {
            result = new Matrix(columns, n);
            result->fill(c);
        }
        break;
    case MatrixWord::FilledSym:
        if (dimensionOf(a, n)) {
            result = new TriangularMatrix(n);
            result->fill(b);
        }
        break;
    case MatrixWord::FilledRowVector:
    case MatrixWord::FilledVector:
        if (dimensionOf(a, n)) {
            result = new Vector(n, 0, node->kind == MatrixWord::FilledVector ? 1 : 0);
            result->fill(b);
        }
        break;
    case MatrixWord::Identity:
        if (dimensionOf(a, n)) {
            auto* identity = new Matrix(n, n);
            identity->setIdentity(n);
            result = identity;
        }
        break;
    case MatrixWord::UnitVector:
        if (dimensionOf(a, n)) {
            auto* unit = new Vector(n);
            if (!errorPending()) unit->makeUnitVector(nullptr, n, static_cast<int>(std::trunc(b)));
            result = unit;
        }
        break;
    default:
        break;
    }
    return made(result);
}

// ---- extraction ----------------------------------------------------------------

EvalValue evalExtract(Node* node) {
    if (tooMany(node, 5)) return {};
    Operand m;
    if (!evaluateInto(m, node, 0, true)) return {};
    if (m.type() < TypeSym) {
        notOperatedOn(m.get(), TypeSym);
        return {};
    }
    const auto* matrix = dynamic_cast<const nvMatrix*>(m.get());
    const double first = evaluateNumericArgument(node, 1, 1, false);
    const double second = evaluateNumericArgument(node, 2, 1, false);
    const bool hasEndRow = node->argumentCount() > 3;
    const bool hasEndColumn = node->argumentCount() > 4;
    const double third = evaluateNumericArgument(node, 3, 0, false);
    const double fourth = evaluateNumericArgument(node, 4, 0, false);
    if (errorPending() || matrix == nullptr) return {};
    switch (node->kind) {
    case MatrixWord::ColumnExtract:
        return made(matrix->extractColumn(zeroBased(first)));
    case MatrixWord::RowExtract:
        return made(matrix->extractRow(zeroBased(first)));
    case MatrixWord::MainDiagonal:
        return made(matrix->mainDiagonal());
    case MatrixWord::Vec:
        return made(matrix->vec());
    case MatrixWord::Vech:
        return made(matrix->vech());
    case MatrixWord::SubExtract:
        return made(matrix->extractSubmatrix(zeroBased(second), zeroBased(first),
                                             hasEndColumn ? zeroBased(fourth) : -1,
                                             hasEndRow ? zeroBased(third) : -1));
    default:
        return {};
    }
}

// ---- functions of one matrix ------------------------------------------------------

bool holdsNA(const object* value) {
    const auto* m = dynamic_cast<const BaseMatrix*>(value);
    return m != nullptr && m->checkNoNA() != 0;
}

EvalValue evalInverse(const Operand& m) {
    if (m.type() < TypeSym) {
        raiseError(err::InverseNeedsMatrix);
        return {};
    }
    if (holdsNA(m.get())) return {};
    return made(dynamic_cast<const nvMatrix*>(m.get())->inverse());
}

EvalValue evalTranspose(const Operand& m) {
    const int type = m.type();
    if (type != TypeMatrix && type != TypeVector && type != TypeCoef) {
        raiseError(err::TransposeNeedsMatrix);
        return {};
    }
    // A coefficient vector is always a column; its transpose is a row
    // vector of the same cells.
    Matrix* copy = type == TypeCoef ? new Vector(*asNobject(m.get()))
                                    : dynamic_cast<Matrix*>(asMatrix(m.get())->copy(vstring()));
    if (copy == nullptr) return {};
    copy->transposeInPlace();
    return made(copy);
}

EvalValue evalCholesky(const Operand& m) {
    if (m.type() != TypeSym) {
        notOperatedOn(m.get(), TypeSym);
        return {};
    }
    if (holdsNA(m.get())) return {};
    return made(static_cast<const TriangularMatrix*>(asMatrix(m.get()))->choleskyMatrix(nullptr));
}

EvalValue evalEigen(const Operand& m, int kind) {
    if (m.type() != TypeSym) {
        raiseError(err::EigenNeedsSym);
        return {};
    }
    if (holdsNA(m.get())) return {};
    const auto& s = *static_cast<const TriangularMatrix*>(asMatrix(m.get()));
    if (kind == MatrixWord::EigenValues) return made(TriangularMatrix::symEigenvalues(s));
    return made(TriangularMatrix::symEigenvectors(s));
}

// @SVD(m, [w], [v]): the left factor of m's singular value decomposition;
// the singular values go into the vector w and the right factor into the
// matrix v when they are given.
EvalValue evalSVD(Node* node) {
    Operand m;
    Operand w;
    Operand v;
    if (!evaluateInto(m, node, 0, true)) return {};
    if (node->argumentCount() > 1 && !evaluateInto(w, node, 1, true)) return {};
    if (node->argumentCount() > 2 && !evaluateInto(v, node, 2, true)) return {};
    if (w.get() != nullptr && !checkArgumentType(node, w.get(), TypeVector, false, TypeVector))
        return {};
    if (v.get() != nullptr && !checkArgumentType(node, v.get(), TypeMatrix, false, TypeMatrix))
        return {};
    if (m.type() < TypeSym) {
        notOperatedOn(m.get(), TypeMatrix);
        return {};
    }
    Matrix* copy =
        m.type() == TypeSym
            ? expandToMatrix(*static_cast<const TriangularMatrix*>(asMatrix(m.get())), nullptr)
            : new Matrix(*asNobject(m.get()));
    if (copy == nullptr || errorPending()) return made(copy);
    if (copy->checkNoNA() != 0) return made(copy);
    Vector ownValues;
    Matrix ownFactor;
    Vector& values = w.get() != nullptr ? *static_cast<Vector*>(asMatrix(w.get())) : ownValues;
    Matrix& factor = v.get() != nullptr ? *static_cast<Matrix*>(asMatrix(v.get())) : ownFactor;
    Matrix::svd(*copy, values, factor);
    return made(copy);
}

// @NAN(m, x) and @REPLACE(m, old, new): a copy with the cells replaced.
EvalValue evalReplace(Node* node, const Operand& m) {
    EvalValue copy = copyMatrixOperand(node, m.get());
    if (copy.value == nullptr) return {};
    const bool nan = node->kind == MatrixWord::Nan;
    const double first = evaluateNumericArgument(node, 1, NA, true);
    const double second = nan ? first : evaluateNumericArgument(node, 2, NA, true);
    if (!errorPending()) {
        if (nan)
            asMatrix(copy.value)->replaceValue(NA, first);
        else
            asMatrix(copy.value)->replaceValue(first, second);
    }
    if (errorPending()) releaseEvalResult(copy);
    return copy;
}

EvalValue evalMatrixFunction(Node* node) {
    const int kind = node->kind;
    const int most = kind == MatrixWord::Replace                                   ? 3
                     : kind == MatrixWord::Nan || kind == MatrixWord::MakeDiagonal ? 2
                                                                                   : 1;
    if (tooMany(node, most)) return {};
    Operand m;
    if (!evaluateInto(m, node, 0, true)) return {};
    switch (kind) {
    case MatrixWord::Inverse:
        return evalInverse(m);
    case MatrixWord::Transpose:
        return evalTranspose(m);
    case Cholesky:
        return evalCholesky(m);
    case MatrixWord::EigenValues:
    case MatrixWord::EigenVectors:
        return evalEigen(m, kind);
    case MatrixWord::MakeDiagonal:
        if (m.type() < TypeVector) {
            raiseError(err::NeedsVectorArgument);
            return {};
        }
        return made(
            static_cast<const Vector*>(asMatrix(m.get()))
                ->makeDiagonalMatrix(zeroBased(evaluateNumericArgument(node, 1, 0, false)) + 1));
    case MatrixWord::Nan:
    case MatrixWord::Replace:
        return evalReplace(node, m);
    default:
        return {};
    }
}

// ---- pairs: placement, outer and inner products ---------------------------------------

// The operand as a vector for a routine that takes one: itself, or a new
// vector of a one-dimensional matrix (error 134 for two dimensions).
struct VectorOperand {
    const Vector* vector = nullptr;
    Vector* made = nullptr;
    ~VectorOperand() { delete made; }
};

bool asVectorOperand(object* value, VectorOperand& out) {
    if (auto* v = dynamic_cast<const Vector*>(value)) {
        out.vector = v;
        return true;
    }
    const auto* m = dynamic_cast<const BaseMatrix*>(value);
    if (m == nullptr) return false;
    out.made = toVector(*m);
    out.vector = out.made;
    return !errorPending() && out.vector != nullptr;
}

EvalValue evalPairFunction(Node* node) {
    if (tooMany(node, 4)) return {};
    const int kind = node->kind;
    const bool placement = kind == MatrixWord::ColPlace || kind == MatrixWord::RowPlace ||
                           kind == MatrixWord::MatPlace;
    const int minimum = placement ? TypeSym : TypeVector;
    const int named = placement ? TypeMatrix : TypeVector;
    Operand a;
    if (!evaluateInto(a, node, 0, true)) return {};
    if (!checkArgumentType(node, a.get(), minimum, true, named)) return {};
    Operand b;
    if (!evaluateInto(b, node, 1, true)) return {};
    if (!checkArgumentType(node, b.get(), minimum, true, named)) return {};
    const double i = evaluateNumericArgument(node, 2, 1, false);
    const double j = evaluateNumericArgument(node, 3, 1, false);
    if (errorPending()) return {};
    auto* target = dynamic_cast<nvMatrix*>(a.get());
    const auto* left = asMatrix(a.get());
    const auto* right = asMatrix(b.get());
    if (target == nullptr || left == nullptr || right == nullptr) {
        raiseError(err::BadFunctionArgument);
        return {};
    }
    switch (kind) {
    case MatrixWord::ColPlace:
    case MatrixWord::RowPlace: {
        VectorOperand v;
        if (!asVectorOperand(b.get(), v)) return {};
        if (kind == MatrixWord::ColPlace)
            target->setColumn(*v.vector, zeroBased(i));
        else
            target->setRow(*v.vector, zeroBased(i));
        if (!errorPending()) target->markModified();
        return {};
    }
    case MatrixWord::MatPlace:
        target->placeSubmatrix(*right, zeroBased(j), zeroBased(i));
        if (!errorPending()) target->markModified();
        return {};
    case MatrixWord::Outer:
        return made(Matrix::newOuterProduct(*left, *right));
    case MatrixWord::Dot:
        return number(Vector::dot(*left, *right));
    default:
        return {};
    }
}

// @ELEM(x, d): the value of series x at the observation of the date text d
// in the current sample's calendar.
EvalValue evalElem(Node* node) {
    if (tooMany(node, 2)) return {};
    Operand x;
    if (!evaluateInto(x, node, 0, true)) return {};
    Operand d;
    if (!evaluateInto(d, node, 1, true)) return {};
    if (x.type() != TypeSeries || d.type() != TypeString) {
        const object* wrong = x.type() != TypeSeries ? x.get() : d.get();
        raiseOperandTypeError(OperandOp::FunctionArgument, typeOf(wrong), TypeVector, nameOf(wrong),
                              "");
        return {};
    }
    const sample* s = activeSample();
    if (s == nullptr) {
        raiseError(err::IllegalSampleSpecification);
        return {};
    }
    const int obs = s->parseDate(*static_cast<const vstring*>(d.get()));
    if (errorPending()) return {};
    const auto* values = static_cast<const series*>(asMatrix(x.get()));
    if (obs < 0 || obs >= values->observationCount()) {
        raiseError(err::MatrixIndexOutOfRange);
        return {};
    }
    return number(values->values()[obs]);
}

// An argument that may be written name(k): the object, and k as its lag
// when the object is a series or a group (lagged then set).
bool evaluateLagged(Node* node, int n, Operand& out, int& lag, bool& lagged) {
    lag = 0;
    lagged = false;
    Node* written = node->child(n);
    if (written != nullptr && written->kind == NodeKind::Indexing &&
        written->argumentCount() == 2) {
        if (!evaluateInto(out, written, 0, true)) return false;
        if (out.type() == TypeSeries || out.type() == TypeGroup) {
            const double k = evaluateNumericArgument(written, 1, 0, true);
            if (errorPending()) return false;
            lag = isNA(k) ? 0 : static_cast<int>(std::trunc(k));
            lagged = true;
            return true;
        }
        releaseEvalResult(out.value);
    }
    return evaluateInto(out, node, n, true);
}

// @COV and @COR: the covariance or correlation matrix of a group's members
// or a matrix's columns, or the covariance or correlation of two vectors or
// series, rows with an NA left out.
EvalValue evalCovariance(Node* node) {
    if (requireWorkfile() != 0 || tooFew(node, 1)) return {};
    const int correlation = node->kind == MatrixWord::Cor ? 1 : 0;
    Operand x;
    int lag = 0;
    bool lagged = false;
    if (!evaluateLagged(node, 0, x, lag, lagged)) return {};
    const int type = x.type();
    const auto sampleArgument = [&](int n, const sample*& s) {
        s = activeSample();
        if (node->argumentCount() <= n) return true;
        Operand given;
        if (!evaluateInto(given, node, n, true)) return false;
        if (!checkArgumentType(node, given.get(), TypeSample, false, TypeSample)) return false;
        s = asSample(given.get());
        return true;
    };
    if (type == TypeGroup || type == TypeSym || type == TypeMatrix) {
        if (tooMany(node, type == TypeGroup ? 2 : 1)) return {};
        const sample* s = nullptr;
        if (type == TypeGroup && !sampleArgument(1, s)) return {};
        const auto* m = dynamic_cast<const nvMatrix*>(x.get());
        return made(m->covarianceOrCorrelation(correlation, s != nullptr ? s : activeSample()));
    }
    if (type == TypeVector || type == TypeCoef || type == TypeSeries) {
        if (tooMany(node, type == TypeSeries ? 3 : 2) || tooFew(node, 2)) return {};
        Operand y;
        int otherLag = 0;
        bool otherLagged = false;
        if (!evaluateLagged(node, 1, y, otherLag, otherLagged)) return {};
        const int yType = y.type();
        if (yType != TypeVector && yType != TypeCoef && yType != TypeSeries) {
            raiseOperandTypeError(OperandOp::FunctionArgument, yType, type, nameOf(y.get()), "");
            return {};
        }
        const sample* s = nullptr;
        if (type == TypeSeries && !sampleArgument(2, s)) return {};
        if (type == TypeSeries) {
            if (yType != TypeSeries) {
                raiseOperandTypeError(OperandOp::FunctionArgument, yType, type, nameOf(y.get()),
                                      "");
                return {};
            }
            const auto* xs = static_cast<const series*>(asMatrix(x.get()));
            const double value =
                xs->covarianceWith(*asNobject(y.get()), lag, otherLag, s, correlation);
            if (errorPending()) return {};
            return made(new Scalar(value));
        }
        const auto* v = static_cast<const Vector*>(asMatrix(x.get()));
        return made(v->covarianceWith(*dynamic_cast<const nvMatrix*>(y.get()), lag, otherLag, s,
                                      correlation));
    }
    vstring first(typeCodeText(type));
    for (int i = 0; i < first.length(); ++i)
        first[i] = static_cast<char>(i == 0 ? std::toupper((unsigned char)first[i])
                                            : std::tolower((unsigned char)first[i]));
    if (type != TypeString && nameOf(x.get())[0] != '\0') {
        first.appendChar(' ');
        first.appendText(nameOf(x.get()));
    }
    raiseErrorArgs(err::InvalidObjectTypeForFunction, first, vstring());
    return {};
}

// @INNER: the inner product of a number, of two vectors or series, the
// cross-product matrix of a matrix or of a group's members.
double seriesInnerProduct(const series& x, const series& y, const sample& s) {
    const int n = std::min(x.observationCount(), y.observationCount());
    const double* a = x.values();
    const double* b = y.values();
    double sum = 0;
    for (int t = 0; t < n; ++t)
        if (s.isIncluded(t) && !isNA(a[t]) && !isNA(b[t])) sum += a[t] * b[t];
    return sum;
}

EvalValue evalInner(Node* node) {
    if (requireWorkfile() != 0) return {};
    Operand third;
    Operand second;
    Operand first;
    if (node->argumentCount() > 2) evaluateInto(third, node, 2, false);
    if (node->argumentCount() > 1) evaluateInto(second, node, 1, false);
    if (!evaluateInto(first, node, 0, true)) return {};
    const int type = first.type();
    if (tooMany(node, type == TypeSeries ? 3 : 2)) return {};
    if (type == TypeScalar) {
        const double x = valueAsNumber(first.get());
        if (second.get() != nullptr) {
            raiseError(err::TooManyArguments);
            return {};
        }
        return number(isNA(x) ? NA : x * x);
    }
    if (type == TypeGroup) {
        const sample* s = activeSample();
        if (second.get() != nullptr) {
            if (second.type() != TypeSample) {
                raiseError(err::IllegalSampleSpecification);
                return {};
            }
            s = asSample(second.get());
        }
        // The members over the observations where none is missing, then X'X.
        auto* values = new Matrix();
        toMatrixOverSample(*values, *asNobject(first.get()), s, 0, 0);
        TriangularMatrix* cross = errorPending() ? nullptr : values->crossProduct(nullptr);
        delete values;
        return made(cross);
    }
    if (type == TypeSeries) {
        const auto* x = static_cast<const series*>(asMatrix(first.get()));
        const series* y = x;
        const sample* s = activeSample();
        if (third.get() != nullptr) {
            if (!checkArgumentType(node, third.get(), TypeSample, false, TypeSample)) return {};
            s = asSample(third.get());
        }
        if (second.get() != nullptr) {
            if (second.type() == TypeSample && third.get() == nullptr) {
                s = asSample(second.get());
            } else {
                if (!checkArgumentType(node, second.get(), TypeSeries, false, TypeSeries))
                    return {};
                y = static_cast<const series*>(asMatrix(second.get()));
            }
        }
        if (s == nullptr) {
            raiseError(err::IllegalSampleSpecification);
            return {};
        }
        return number(seriesInnerProduct(*x, *y, *s));
    }
    if (type == TypeSym || type == TypeMatrix)
        return made(asMatrix(first.get())->crossProduct(nullptr));
    if (type == TypeVector || type == TypeCoef) {
        object* v = first.get();
        if (second.get() != nullptr) {
            if (!checkArgumentType(node, second.get(), TypeVector, false, TypeVector)) return {};
            v = second.get();
        }
        return number(Vector::dot(*asMatrix(first.get()), *asMatrix(v)));
    }
    raiseError(err::InnerProductNeedsVector);
    return {};
}

// @SOLVESYSTEM(A, b): x with A x = b.
EvalValue evalSolveSystem(Node* node) {
    if (tooMany(node, 2)) return {};
    Operand a;
    if (!evaluateInto(a, node, 0, true)) return {};
    if (a.type() != TypeSym && a.type() != TypeMatrix) {
        raiseError(err::SolveNeedsMatrix);
        return {};
    }
    if (holdsNA(a.get())) return {};
    Operand b;
    if (!evaluateInto(b, node, 1, true)) return {};
    if (b.type() < TypeVector) {
        raiseError(err::SolveNeedsMatrix);
        return {};
    }
    if (holdsNA(b.get())) return {};
    const auto* system = asMatrix(a.get());
    auto* x = new Vector(system->rowCount());
    if (!errorPending()) system->solveSystem(*asMatrix(b.get()), *x);
    return made(x);
}

// ---- conversions ----------------------------------------------------------------

// @CONVERT(x [, sample]), @EXPLODE(s [, sample]), @IMPLODE(m [, sample]).
// The object may be written name(k) for its values lagged k.
EvalValue evalConvert(Node* node) {
    if (tooFew(node, 1) || tooMany(node, 2)) return {};
    Operand sampleOperand;
    if (node->argumentCount() > 1) {
        if (!evaluateInto(sampleOperand, node, 1, true)) return {};
        if (!checkArgumentType(node, sampleOperand.get(), TypeSample, false, TypeSample)) return {};
    }
    Operand x;
    int lag = 0;
    bool lagged = false;
    Node* written = node->child(0);
    if (written != nullptr && written->kind == NodeKind::Indexing &&
        written->argumentCount() == 2) {
        if (!evaluateInto(x, written, 0, true)) return {};
        if (x.type() == TypeSeries || x.type() == TypeGroup) {
            const double k = evaluateNumericArgument(written, 1, 0, true);
            if (errorPending()) return {};
            lag = isNA(k) ? 0 : static_cast<int>(std::trunc(k));
            lagged = true;
        } else {
            releaseEvalResult(x.value);
        }
    }
    if (x.get() == nullptr && !evaluateInto(x, node, 0, true)) return {};
    const int type = x.type();
    BaseMatrix* result = nullptr;
    switch (node->kind) {
    case MatrixWord::Convert:
        if (type == TypeSeries) {
            result = new Vector(0);
        } else if (type == TypeGroup) {
            result = new Matrix();
        } else {
            vstring name(typeCodeText(type));
            for (int i = 0; i < name.length(); ++i)
                name[i] = static_cast<char>(i == 0 ? std::toupper((unsigned char)name[i])
                                                   : std::tolower((unsigned char)name[i]));
            raiseErrorArgs(err::NotValidConvertArgument, name, vstring());
            return {};
        }
        break;
    case MatrixWord::Explode:
        if (type != TypeSym) {
            notOperatedOn(x.get(), TypeSym);
            return {};
        }
        result = new Matrix();
        break;
    case MatrixWord::Implode:
        if (type != TypeMatrix) {
            notOperatedOn(x.get(), TypeMatrix);
            return {};
        }
        result = new TriangularMatrix(1);
        break;
    default:
        return {};
    }
    const sample* s =
        sampleOperand.get() != nullptr ? asSample(sampleOperand.get()) : activeSample();
    if (!errorPending())
        assignFrom(result, asNobject(x.get()), 1, s, lagged ? &lag : nullptr, nullptr, 1);
    return made(result);
}

} // namespace

bool evalMatrixWord(Node* node, EvalValue& result) {
    result = {};
    if (node == nullptr) return false;
    // The function that evaluates the word's node.
    EvalValue (*handler)(Node*) = nullptr;
    switch (node->kind) {
    case MatrixWord::FilledMatrix:
    case MatrixWord::FilledSym:
    case MatrixWord::FilledRowVector:
    case MatrixWord::FilledVector:
    case MatrixWord::Identity:
    case MatrixWord::UnitVector:
        handler = createFilled;
        break;
    case MatrixWord::ColumnExtract:
    case MatrixWord::RowExtract:
    case MatrixWord::MainDiagonal:
    case MatrixWord::Vec:
    case MatrixWord::Vech:
    case MatrixWord::SubExtract:
        handler = evalExtract;
        break;
    case MatrixWord::Inverse:
    case MatrixWord::Transpose:
    case Cholesky:
    case MatrixWord::EigenValues:
    case MatrixWord::EigenVectors:
    case MatrixWord::MakeDiagonal:
    case MatrixWord::Nan:
    case MatrixWord::Replace:
        handler = evalMatrixFunction;
        break;
    case MatrixWord::ColPlace:
    case MatrixWord::RowPlace:
    case MatrixWord::MatPlace:
    case MatrixWord::Outer:
    case MatrixWord::Dot:
        handler = evalPairFunction;
        break;
    case MatrixWord::Elem:
        handler = evalElem;
        break;
    case MatrixWord::Svd:
        handler = evalSVD;
        break;
    case MatrixWord::Cov:
    case MatrixWord::Cor:
        handler = evalCovariance;
        break;
    case MatrixWord::Inner:
        handler = evalInner;
        break;
    case MatrixWord::SolveSystem:
        handler = evalSolveSystem;
        break;
    case MatrixWord::Convert:
    case MatrixWord::Explode:
    case MatrixWord::Implode:
        handler = evalConvert;
        break;
    case MatrixWord::Resample:
        handler = evalResample;
        break;
    case MatrixWord::Permute:
        handler = evalPermute;
        break;
    default:
        return false;
    }
    if (!errorPending()) result = handler(node);
    return true;
}

EvalValue evalMatrixPair(int op, object* left, object* right) {
    if (errorPending() || left == nullptr || right == nullptr) return {};
    const int leftType = left->typeCode();
    const int rightType = right->typeCode();
    if (op == OperandOp::Kronecker) {
        const auto* a = dynamic_cast<const nvMatrix*>(left);
        const auto* b = dynamic_cast<const nvMatrix*>(right);
        if (a == nullptr || b == nullptr) {
            raiseError(err::InvalidKroneckerOperand);
            return {};
        }
        return made(a->kronecker(*b, nullptr));
    }
    if (op != '*' && op != '+' && op != '-') {
        raiseOperandTypeError(op, leftType, rightType, "", "");
        return {};
    }
    return made(BaseMatrix::matrixOp(asNobject(left), asNobject(right), nullptr, op));
}
