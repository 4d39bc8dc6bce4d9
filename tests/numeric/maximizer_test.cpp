// maximizer_test.cpp - the optimiser's drivers on problems with known optima, its endings and
// messages.
#include "numeric/maximizer.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "numeric/matrix.h"
#include "shell/base_window.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Problems and the handler that serves them

void setCell(TriangularMatrix& m, int row, int column, double value) {
    *m.cellAddress(column, row) = value;
}

// m := Z'Z over the rows of Z (each row k+1 wide: the border first).
void crossProductOfRows(TriangularMatrix& m, const std::vector<std::vector<double>>& rows) {
    const int n = static_cast<int>(rows.front().size());
    for (int j = 0; j < n; ++j)
        for (int i = j; i < n; ++i) {
            double sum = 0;
            for (const auto& row : rows)
                sum += row[i] * row[j];
            setCell(m, i, j, sum);
        }
}

struct Problem {
    virtual ~Problem() = default;
    // The criterion to maximise goes through the reference; the result is
    // the value to report.
    virtual double value(const double* p, double& criterion) = 0;
    virtual void derivatives(const double* p, TriangularMatrix& m, Maximizer& run) = 0;
};

class TestHandler : public BaseHandler {
  public:
    // One column of parameters (a coefficient vector), or one column per
    // parameter (a row vector).
    TestHandler(Problem& problem, const std::vector<double>& start, bool onePerColumn = false)
        : problem_(problem) {
        const int k = static_cast<int>(start.size());
        if (onePerColumn)
            parameters_ = std::make_unique<Vector>(k, 0, 0);
        else
            parameters_ = std::make_unique<coefficient>(k);
        for (int i = 0; i < k; ++i)
            parameters_->elements()[i] = start[i];
        parameterCount = k;
        coefficients = parameters_.get();
        covariance = &covarianceMatrix;
    }

    void addMessage(const vstring& message, int flag) override {
        EXPECT_EQ(flag, 0);
        messages.push_back(message.text());
    }

    double evaluate(double* criterion) {
        ++evaluations;
        points.push_back(std::vector<double>(p(), p() + parameterCount));
        lambdas.push_back(maximizer->lambda);
        if (beforeEvaluation) beforeEvaluation(*this);
        if (errorPending()) return 0;
        return problem_.value(p(), *criterion);
    }
    void differentiate(TriangularMatrix& m) {
        ++derivativeCalls;
        problem_.derivatives(p(), m, *maximizer);
    }

    const double* p() const { return parameters_->elements(); }
    double parameter(int i) const { return p()[i]; }

    Matrix covarianceMatrix;
    std::vector<std::string> messages;
    std::vector<std::vector<double>> points; // the parameters at each evaluation
    std::vector<double> lambdas;             // lambda at each evaluation
    int evaluations = 0;
    int derivativeCalls = 0;
    std::function<void(TestHandler&)> beforeEvaluation;

  private:
    Problem& problem_;
    std::unique_ptr<Vector> parameters_;
};

double objectiveOf(BaseHandler* handler, double* criterion) {
    return static_cast<TestHandler*>(handler)->evaluate(criterion);
}

void derivativesOf(BaseHandler* handler, TriangularMatrix& m) {
    static_cast<TestHandler*>(handler)->differentiate(m);
}

// Rosenbrock as a sum of squares: residuals 10(y - x^2) and 1 - x; the
// criterion is minus their sum of squares, the bordered matrix the cross
// product of [residual, minus residual derivatives] (Gauss-Newton).
struct RosenbrockSquares : Problem {
    double value(const double* p, double& criterion) override {
        const double r1 = 10 * (p[1] - p[0] * p[0]), r2 = 1 - p[0];
        criterion = -(r1 * r1 + r2 * r2);
        return -criterion;
    }
    void derivatives(const double* p, TriangularMatrix& m, Maximizer&) override {
        const double r1 = 10 * (p[1] - p[0] * p[0]), r2 = 1 - p[0];
        crossProductOfRows(m, {{r1, 20 * p[0], -10}, {r2, 1, 0}});
    }
};

// Rosenbrock f maximised as -f with its exact Hessian as the curvature
// (Newton steps; the Hessian is not positive definite everywhere).
struct RosenbrockNewton : Problem {
    double value(const double* p, double& criterion) override {
        const double x = p[0], y = p[1];
        criterion = -(100 * (y - x * x) * (y - x * x) + (1 - x) * (1 - x));
        return criterion;
    }
    void derivatives(const double* p, TriangularMatrix& m, Maximizer&) override {
        const double x = p[0], y = p[1];
        setCell(m, 0, 0, 1);
        setCell(m, 1, 0, 400 * x * (y - x * x) + 2 * (1 - x));
        setCell(m, 2, 0, -200 * (y - x * x));
        setCell(m, 1, 1, 1200 * x * x - 400 * y + 2);
        setCell(m, 2, 1, -400 * x);
        setCell(m, 2, 2, 200);
    }
};

// A probit likelihood on ten observations, intercept and slope; the
// curvature is the outer product of the scores (BHHH).
struct Probit : Problem {
    static constexpr double x[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    static constexpr double y[10] = {0, 0, 0, 1, 0, 1, 0, 1, 1, 1};

    static double cdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }
    static double pdf(double z) { return std::exp(-z * z / 2) / std::sqrt(2 * M_PI); }
    // z = q x'b with q = 2y - 1, and the inverse Mills ratio at z.
    static double zOf(const double* b, int t) { return (2 * y[t] - 1) * (b[0] + b[1] * x[t]); }
    static double millsOf(double z) { return pdf(z) / cdf(z); }

    double value(const double* b, double& criterion) override {
        criterion = 0;
        for (int t = 0; t < 10; ++t)
            criterion += std::log(cdf(zOf(b, t)));
        return criterion;
    }
    void derivatives(const double* b, TriangularMatrix& m, Maximizer&) override {
        std::vector<std::vector<double>> rows;
        for (int t = 0; t < 10; ++t) {
            const double s = (2 * y[t] - 1) * millsOf(zOf(b, t));
            rows.push_back({1, s, s * x[t]});
        }
        crossProductOfRows(m, rows);
    }

    // The maximum likelihood estimate by Newton's method on the exact
    // Hessian -sum lambda (lambda + z) x x', solved by hand.
    static std::vector<double> newtonEstimate() {
        double b[2] = {0, 0};
        for (int pass = 0; pass < 100; ++pass) {
            double g0 = 0, g1 = 0, h00 = 0, h01 = 0, h11 = 0;
            for (int t = 0; t < 10; ++t) {
                const double z = zOf(b, t), l = millsOf(z), q = 2 * y[t] - 1;
                g0 += q * l;
                g1 += q * l * x[t];
                const double w = l * (l + z);
                h00 += w;
                h01 += w * x[t];
                h11 += w * x[t] * x[t];
            }
            // (-H) step = g
            const double det = h00 * h11 - h01 * h01;
            b[0] += (h11 * g0 - h01 * g1) / det;
            b[1] += (h00 * g1 - h01 * g0) / det;
        }
        return {b[0], b[1]};
    }
};

// -(p - a)'A(p - a)/2 with exact derivatives; the curvature is a constant A.
struct Quadratic : Problem {
    Quadratic(std::vector<double> centre, std::vector<std::vector<double>> curvature)
        : a(std::move(centre)), A(std::move(curvature)) {}
    std::vector<double> a;
    std::vector<std::vector<double>> A;
    // A curvature the model reports (defaults to A): a wrong one overshoots.
    std::vector<std::vector<double>> modelA;
    // The border's scale term.
    double scaleTerm = 1;

    double value(const double* p, double& criterion) override {
        criterion = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            for (std::size_t j = 0; j < a.size(); ++j)
                criterion -= 0.5 * (p[i] - a[i]) * A[i][j] * (p[j] - a[j]);
        return criterion;
    }
    void derivatives(const double* p, TriangularMatrix& m, Maximizer&) override {
        const auto& model = modelA.empty() ? A : modelA;
        const int k = static_cast<int>(a.size());
        setCell(m, 0, 0, scaleTerm);
        for (int i = 0; i < k; ++i) {
            double g = 0;
            for (int j = 0; j < k; ++j)
                g += A[i][j] * (a[j] - p[j]);
            setCell(m, i + 1, 0, g);
            for (int j = 0; j <= i; ++j)
                setCell(m, i + 1, j + 1, model[i][j]);
        }
    }
};

// Whatever the step, the criterion is worse than at the start, though the
// gradient says otherwise.
struct AlwaysWorse : Problem {
    explicit AlwaysWorse(std::vector<double> start) : p0(std::move(start)) {}
    std::vector<double> p0;
    double value(const double* p, double& criterion) override {
        criterion = 0;
        for (std::size_t i = 0; i < p0.size(); ++i)
            criterion -= (p[i] - p0[i]) * (p[i] - p0[i]);
        return criterion;
    }
    void derivatives(const double*, TriangularMatrix& m, Maximizer&) override {
        const int k = static_cast<int>(p0.size());
        setCell(m, 0, 0, 1);
        for (int i = 1; i <= k; ++i) {
            setCell(m, i, 0, 1);
            for (int j = 1; j <= i; ++j)
                setCell(m, i, j, i == j ? 1 : 0);
        }
    }
};

// One parameter, curvature 1 and the gradient given per iteration, so that
// with lambda 0 the direction of iteration n is exactly steps[n - 1] (the
// last entry repeats). The criterion is a constant or a function of p.
struct Scripted : Problem {
    std::vector<double> steps;
    std::function<double(double)> criterionOf = [](double) { return -12.5; };
    double reported = 12.5;
    std::function<void(Maximizer&)> onDerivatives;

    double value(const double* p, double& criterion) override {
        criterion = criterionOf(p[0]);
        return reported;
    }
    void derivatives(const double*, TriangularMatrix& m, Maximizer& run) override {
        if (onDerivatives) onDerivatives(run);
        const std::size_t n = static_cast<std::size_t>(run.iteration - 1);
        setCell(m, 0, 0, 1);
        setCell(m, 1, 0, steps[std::min(n, steps.size() - 1)]);
        setCell(m, 1, 1, 1);
    }
};

// ---------------------------------------------------------------------------

class MaximizerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::install(&ui_);
        clearError();
        iterationLimit = 500;
        convergenceCriterion = 0.0001;
    }
    void TearDown() override {
        clearError();
        closeAllWindows(); // a traced run's window owns its trace
        iterationLimit = 500;
        convergenceCriterion = 0.0001;
        ui::install(nullptr);
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

std::vector<double> sequence(const std::vector<std::vector<double>>& points, int parameter) {
    std::vector<double> values;
    for (const auto& p : points)
        values.push_back(p[parameter]);
    return values;
}

void expectSequence(const std::vector<double>& got, const std::vector<double>& want,
                    double tolerance) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << "entry " << i;
}

// ---------------------------------------------------------------------------
// Known optima

TEST_F(MaximizerTest, RosenbrockReachesItsMinimumWithEveryDriver) {
    convergenceCriterion = 1e-8;
    struct Case {
        const char* name;
        std::function<int(Maximizer&)> run;
        bool squares;
    } cases[] = {
        {"sum of squares", [](Maximizer& m) { return m.minimizeSSR(1.0, 0.001, 0.001, 0); }, true},
        {"Marquardt on -f", [](Maximizer& m) { return m.runMarquardt(0.1, 0.001); }, false},
        {"step search", [](Maximizer& m) { return m.runStepSearch(1.0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RosenbrockSquares squares;
        RosenbrockNewton newton;
        Problem& problem = c.squares ? static_cast<Problem&>(squares) : newton;
        TestHandler handler(problem, {-1.2, 1.0});
        Maximizer run(&handler, objectiveOf, derivativesOf);
        EXPECT_EQ(c.run(run), StatusConverged);
        EXPECT_FALSE(errorPending()) << errorMessageText().text();
        EXPECT_NEAR(handler.parameter(0), 1.0, 1e-6);
        EXPECT_NEAR(handler.parameter(1), 1.0, 1e-6);
        ASSERT_FALSE(handler.messages.empty());
        EXPECT_EQ(handler.messages[0].rfind("Convergence achieved after ", 0), 0u)
            << handler.messages[0];
    }
}

TEST_F(MaximizerTest, ProbitReachesTheNewtonEstimate) {
    // Near the optimum the log likelihood is flat to the last digits, so a
    // criterion much below 1e-7 ends in a failure to improve.
    convergenceCriterion = 1e-7;
    const std::vector<double> mle = Probit::newtonEstimate();
    // The Newton iteration has converged: its score is 0.
    double g0 = 0, g1 = 0;
    for (int t = 0; t < 10; ++t) {
        const double s = (2 * Probit::y[t] - 1) * Probit::millsOf(Probit::zOf(mle.data(), t));
        g0 += s;
        g1 += s * Probit::x[t];
    }
    ASSERT_NEAR(g0, 0, 1e-12);
    ASSERT_NEAR(g1, 0, 1e-12);
    // The covariance is the inverse of the outer product of the scores at
    // the last iteration's start, close to the estimate.
    double b00 = 0, b01 = 0, b11 = 0;
    for (int t = 0; t < 10; ++t) {
        const double s = (2 * Probit::y[t] - 1) * Probit::millsOf(Probit::zOf(mle.data(), t));
        b00 += s * s;
        b01 += s * s * Probit::x[t];
        b11 += s * s * Probit::x[t] * Probit::x[t];
    }
    const double det = b00 * b11 - b01 * b01;
    const double v00 = b11 / det, v01 = -b01 / det, v11 = b00 / det;
    struct Case {
        const char* name;
        std::function<int(Maximizer&)> run;
    } cases[] = {
        {"Marquardt", [](Maximizer& m) { return m.runMarquardt(0.1, 0.001); }},
        {"Marquardt from a small lambda",
         [](Maximizer& m) { return m.runMarquardt(0.001, 0.0001); }},
        {"step search (BHHH)", [](Maximizer& m) { return m.runStepSearch(1.0); }},
        {"step search from a short step", [](Maximizer& m) { return m.runStepSearch(0.1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probit probit;
        TestHandler handler(probit, {0.0, 0.0});
        Maximizer run(&handler, objectiveOf, derivativesOf);
        EXPECT_EQ(c.run(run), StatusConverged);
        EXPECT_NEAR(handler.parameter(0), mle[0], 1e-5);
        EXPECT_NEAR(handler.parameter(1), mle[1], 2e-6);
        const Matrix& v = handler.covarianceMatrix;
        EXPECT_NEAR(v.cellValueOrNA(0, 0), v00, 1e-4 * v00);
        EXPECT_NEAR(v.cellValueOrNA(1, 0), v01, 1e-4 * std::fabs(v01));
        EXPECT_NEAR(v.cellValueOrNA(0, 1), v01, 1e-4 * std::fabs(v01));
        EXPECT_NEAR(v.cellValueOrNA(1, 1), v11, 1e-4 * v11);
    }
}

TEST_F(MaximizerTest, ParametersOnePerColumnAreReachedToo) {
    Quadratic q({1.5, -2.0}, {{4, 2}, {2, 3}});
    TestHandler handler(q, {0.0, 0.0}, true);
    Maximizer run(&handler, objectiveOf, derivativesOf);
    EXPECT_EQ(run.runMarquardt(0.1, 0.001), StatusConverged);
    EXPECT_NEAR(handler.parameter(0), 1.5, 1e-6);
    EXPECT_NEAR(handler.parameter(1), -2.0, 1e-6);
}

// ---------------------------------------------------------------------------
// Covariance

TEST_F(MaximizerTest, CovarianceIsTheInverseOfTheLastCurvature) {
    Quadratic q({1.5, -2.0}, {{4, 2}, {2, 3}});
    TestHandler handler(q, {0.0, 0.0});
    Maximizer run(&handler, objectiveOf, derivativesOf);
    EXPECT_EQ(run.runMarquardt(0.1, 0.001), StatusConverged);
    // inverse of [[4, 2], [2, 3]] = [[3, -2], [-2, 4]] / 8
    const Matrix& v = handler.covarianceMatrix;
    ASSERT_EQ(v.columnCount(), 2);
    ASSERT_EQ(v.rowCount(), 2);
    EXPECT_NEAR(v.cellValueOrNA(0, 0), 0.375, 1e-12);
    EXPECT_NEAR(v.cellValueOrNA(0, 1), -0.25, 1e-12);
    EXPECT_NEAR(v.cellValueOrNA(1, 0), -0.25, 1e-12);
    EXPECT_NEAR(v.cellValueOrNA(1, 1), 0.5, 1e-12);
    EXPECT_EQ(handler.messages.size(), 1u);
}

TEST_F(MaximizerTest, SingularCurvatureGivesTheWarningAndAnNACovariance) {
    // One residual 1 - (a + b): only the sum is identified.
    struct SumOnly : Problem {
        double value(const double* p, double& criterion) override {
            const double r = 1 - (p[0] + p[1]);
            criterion = -r * r;
            return r * r;
        }
        void derivatives(const double* p, TriangularMatrix& m, Maximizer&) override {
            crossProductOfRows(m, {{1 - (p[0] + p[1]), 1, 1}});
        }
    } problem;
    TestHandler handler(problem, {0.0, 0.0});
    Maximizer run(&handler, objectiveOf, derivativesOf);
    run.minimizeSSR(1.0, 0.001, 0.001, 0);
    EXPECT_FALSE(errorPending());
    EXPECT_NEAR(handler.parameter(0) + handler.parameter(1), 1.0, 1e-4);
    ASSERT_EQ(handler.messages.size(), 2u);
    EXPECT_EQ(handler.messages[1], "WARNING: Singular covariance - coefficients are not unique");
    const Matrix& v = handler.covarianceMatrix;
    ASSERT_EQ(v.columnCount(), 2);
    ASSERT_EQ(v.rowCount(), 2);
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r)
            EXPECT_TRUE(isNA(v.cellValueOrNA(c, r)));
}

// ---------------------------------------------------------------------------
// Endings: messages and statuses

TEST_F(MaximizerTest, IterationLimitEndsTheRunWithItsCount) {
    struct Case {
        int limit;
        const char* message;
    } cases[] = {
        {1, "Convergence not achieved after 1 iteration"},
        {2, "Convergence not achieved after 2 iterations"},
        {7, "Convergence not achieved after 7 iterations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        iterationLimit = c.limit;
        Scripted problem;
        problem.steps = {10};
        TestHandler handler(problem, {1000});
        Maximizer run(&handler, objectiveOf, derivativesOf);
        EXPECT_EQ(run.minimizeSSR(0, 0, 0, 1), StatusNotConverged);
        EXPECT_EQ(run.iteration - 1, c.limit);
        ASSERT_EQ(handler.messages.size(), 1u);
        EXPECT_EQ(handler.messages[0], c.message);
        EXPECT_DOUBLE_EQ(handler.parameter(0), 1000 + 10.0 * c.limit);
    }
}

TEST_F(MaximizerTest, ConvergenceNeedsASmallUndampedStepAndASettledCriterion) {
    // The test is made where the next derivatives are taken: from p = 1000
    // a direction of 0.05 is a change of about 5e-5 (below the criterion
    // 1e-4), 10 about 1e-2. Once it holds, that full step is the last
    // iteration. The criterion is constant unless it rises by `slope` per
    // unit of p: 0.5 x 0.05 against 12.5 is a relative 2e-3.
    struct Case {
        std::vector<double> steps;
        double slope;
        int status;
        const char* message;
    } cases[] = {
        {{10, 0.05}, 0, StatusConverged, "Convergence achieved after 2 iterations"},
        {{10, 10, 10, 0.05}, 0, StatusConverged, "Convergence achieved after 4 iterations"},
        {{10, 0.05, 10, 0.05}, 0, StatusConverged, "Convergence achieved after 2 iterations"},
        {{0.05}, 0.5, StatusNotConverged, "Convergence not achieved after 6 iterations"},
        {{10}, 0, StatusNotConverged, "Convergence not achieved after 6 iterations"},
    };
    iterationLimit = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Scripted problem;
        problem.steps = c.steps;
        problem.criterionOf = [&c](double p) { return -12.5 + c.slope * (p - 1000); };
        TestHandler handler(problem, {1000});
        Maximizer run(&handler, objectiveOf, derivativesOf);
        EXPECT_EQ(run.minimizeSSR(0, 0, 0, 1), c.status);
        ASSERT_EQ(handler.messages.size(), 1u);
        EXPECT_EQ(handler.messages[0], c.message);
        // After the run the change is the measure of the last test: below
        // the criterion exactly when the run converged.
        EXPECT_EQ(run.change < convergenceCriterion, c.status == StatusConverged);
    }
}

TEST_F(MaximizerTest, DampedStepsInANarrowValleyAreNoConvergence) {
    // The scale term of the border (a large sum of squares, say) makes the
    // ridge of the diagonal adjustment dominate a curvature of 1: the first
    // damped steps are about 1e-6 long while the criterion still falls by
    // most of its value. Only the undamped step, 4 - p, says how far the
    // optimum is.
    Quadratic q({4}, {{1}});
    q.scaleTerm = 1e12;
    TestHandler handler(q, {0.0});
    handler.beforeEvaluation = [](TestHandler& h) {
        if (h.evaluations == 3) {
            // The first accepted trial was short.
            EXPECT_LT(std::fabs(h.points[1][0]), 1e-4);
        }
    };
    Maximizer run(&handler, objectiveOf, derivativesOf);
    EXPECT_EQ(run.runMarquardt(0.1, 0.001), StatusConverged);
    EXPECT_NEAR(handler.parameter(0), 4.0, 4e-4);
    EXPECT_GT(run.iteration - 1, 2);
}

TEST_F(MaximizerTest, LinearlyConvergingStepsGoOnUntilLittleIsLeft) {
    // The model's curvature misjudges the true one (twice it, or two thirds
    // of it), so every full step leaves half the error, on the same side or
    // across the optimum 10: the error after a step equals the step. A run
    // that stopped at the first step below the criterion (about 1e-4 x 10)
    // would end some 5e-4 from the optimum; the undamped steps' ratio of 0.5
    // says so, and the run goes on until the step left is below the square
    // of the criterion (or the sum of squares, 1 + (p - 10)^2 / 2, stops
    // moving beyond its rounding, about 2.4e-14): within about 1.3e-7.
    for (const double model : {2.0, 2.0 / 3.0}) {
        SCOPED_TRACE(model);
        Quadratic q({10}, {{1}});
        q.modelA = {{model}};
        struct Offset : Problem {
            Quadratic& q;
            explicit Offset(Quadratic& quadratic) : q(quadratic) {}
            double value(const double* p, double& criterion) override {
                q.value(p, criterion);
                criterion -= 1;
                return -criterion;
            }
            void derivatives(const double* p, TriangularMatrix& m, Maximizer& run) override {
                q.derivatives(p, m, run);
            }
        } problem(q);
        TestHandler handler(problem, {11});
        Maximizer run(&handler, objectiveOf, derivativesOf);
        EXPECT_EQ(run.minimizeSSR(0, 0, 0, 1), StatusConverged);
        EXPECT_LT(std::fabs(handler.parameter(0) - 10), 1.3e-7);
        EXPECT_GT(run.iteration - 1, 20);
        // Stopped by the limit after 12 iterations, where the step (about
        // 1e-5) and the criterion's change are below the criterion, the run
        // has not converged, and its change says so to callers that judge
        // by it.
        iterationLimit = 12;
        TestHandler limited(problem, {11});
        Maximizer stopped(&limited, objectiveOf, derivativesOf);
        EXPECT_EQ(stopped.minimizeSSR(0, 0, 0, 1), StatusNotConverged);
        EXPECT_EQ(limited.messages.back(), "Convergence not achieved after 12 iterations");
        EXPECT_GE(stopped.change, convergenceCriterion);
        EXPECT_LT(stopped.undampedChange, convergenceCriterion);
        iterationLimit = 500;
    }
}

TEST_F(MaximizerTest, FailureToImproveThatIsOnlyRoundingIsConvergence) {
    // The optimum is p = 1010, reached by the first step; the second
    // iteration's direction of 1e-4 is below the criterion (a change of
    // 1e-7) and promises more than rounding, yet every trial along it is
    // worse: by at most 1e-8 (against the floor 1 of a criterion near 0) or,
    // in a steep valley, by far more.
    struct Case {
        double weight;
        int status;
        const char* message;
    } cases[] = {
        {1, StatusConverged, "Convergence achieved after 2 iterations"},
        {1e14, StatusFailedToImprove, "Failure to improve Likelihood after 2 iterations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Scripted problem;
        problem.steps = {10, 1e-4};
        problem.criterionOf = [&c](double p) {
            return -(p - 1010) * (p - 1010) * (p > 1009 ? c.weight : 1);
        };
        TestHandler handler(problem, {1000});
        Maximizer run(&handler, objectiveOf, derivativesOf);
        EXPECT_EQ(run.runMarquardt(0, 0), c.status);
        ASSERT_EQ(handler.messages.size(), 1u);
        EXPECT_EQ(handler.messages[0], c.message);
        EXPECT_DOUBLE_EQ(handler.parameter(0), 1010);
    }
}

TEST_F(MaximizerTest, AlwaysWorseWalksLambdaUpAndFailsToImprove) {
    struct Case {
        const char* name;
        std::function<int(Maximizer&)> run;
        std::vector<double> lambdas; // at the trials
        const char* message;
    } cases[] = {
        {"Marquardt",
         [](Maximizer& m) { return m.runMarquardt(0.1, 0.001); },
         {0.1, 1, 10, 100},
         "Failure to improve Likelihood after 1 iteration"},
        {"from a tiny lambda",
         [](Maximizer& m) { return m.runMarquardt(1e-5, 0.001); },
         {1e-5, 0.001, 0.01, 0.1, 1, 10, 100},
         "Failure to improve Likelihood after 1 iteration"},
        {"sum of squares",
         [](Maximizer& m) { return m.minimizeSSR(1.0, 0.001, 0.001, 0); },
         {1, 10, 100},
         "Failure to improve SSR after 1 iteration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlwaysWorse problem({0.5, -0.25});
        TestHandler handler(problem, {0.5, -0.25});
        Maximizer run(&handler, objectiveOf, derivativesOf);
        EXPECT_EQ(c.run(run), StatusFailedToImprove);
        // The start, the trials, and the best point evaluated again.
        ASSERT_EQ(handler.lambdas.size(), c.lambdas.size() + 2);
        for (std::size_t i = 0; i < c.lambdas.size(); ++i)
            EXPECT_DOUBLE_EQ(handler.lambdas[i + 1], c.lambdas[i]) << "trial " << i;
        ASSERT_EQ(handler.messages.size(), 1u);
        EXPECT_EQ(handler.messages[0], c.message);
        EXPECT_EQ(run.giveUpCount, 1);
        EXPECT_EQ(handler.parameter(0), 0.5);
        EXPECT_EQ(handler.parameter(1), -0.25);
    }
}

TEST_F(MaximizerTest, StepSearchShrinksTheStepUntilItGivesUp) {
    AlwaysWorse problem({0});
    TestHandler handler(problem, {0});
    Maximizer run(&handler, objectiveOf, derivativesOf);
    EXPECT_EQ(run.runStepSearch(1.0), StatusFailedToImprove);
    // The direction is 1: the trials are the step lengths; a trial at 0.001
    // or less that fails ends it; then the start is evaluated again.
    expectSequence(sequence(handler.points, 0), {0, 1, 0.2, 0.04, 0.008, 0.0016, 0.00032, 0},
                   1e-15);
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0], "Failure to improve Likelihood after 1 iteration");
}

TEST_F(MaximizerTest, DerivativesThatFailGiveTheirMessageAndAnNACovariance) {
    Scripted problem;
    problem.steps = {0};
    problem.onDerivatives = [](Maximizer& run) { run.derivativesFailed = 1; };
    TestHandler handler(problem, {1.0});
    handler.covarianceMatrix.resize(1, 1, 5.0, 0);
    Maximizer run(&handler, objectiveOf, derivativesOf);
    EXPECT_EQ(run.runMarquardt(0.1, 0.001), StatusFailedToImprove);
    ASSERT_EQ(handler.messages.size(), 2u);
    // A trial that only equals the best criterion is rejected.
    EXPECT_EQ(handler.messages[0], "Failure to improve Likelihood after 1 iteration");
    EXPECT_EQ(handler.messages[1], "Unable to evaluate derivatives at current parameter values");
    EXPECT_TRUE(isNA(handler.covarianceMatrix.cellValueOrNA(0, 0)));
}

TEST_F(MaximizerTest, MissingStartingValueStopsBeforeAnyEvaluation) {
    Quadratic q({1, 1}, {{1, 0}, {0, 1}});
    TestHandler handler(q, {0.0, NA});
    Maximizer run(&handler, objectiveOf, derivativesOf);
    EXPECT_EQ(run.runMarquardt(0.1, 0.001), StatusNotConverged);
    EXPECT_EQ(pendingErrorCode(), err::MissingValueFound);
    EXPECT_STREQ(errorMessageText().text(), "Missing value found in coefficient vector");
    EXPECT_EQ(handler.evaluations, 0);
    EXPECT_TRUE(handler.messages.empty());
}

TEST_F(MaximizerTest, ErrorAtTheStartStaysPendingWithoutAReport) {
    for (bool stepSearch : {false, true}) {
        SCOPED_TRACE(stepSearch);
        clearError();
        Quadratic q({1}, {{1}});
        TestHandler handler(q, {0.0});
        handler.beforeEvaluation = [](TestHandler&) { raiseError(err::NearSingularMatrix); };
        Maximizer run(&handler, objectiveOf, derivativesOf);
        const int status = stepSearch ? run.runStepSearch(1.0) : run.runMarquardt(0.1, 0.001);
        EXPECT_EQ(status, StatusNotConverged);
        EXPECT_EQ(pendingErrorCode(), err::NearSingularMatrix);
        EXPECT_EQ(handler.evaluations, 1);
        EXPECT_EQ(handler.derivativeCalls, 0);
        EXPECT_EQ(run.iteration, 1);
        EXPECT_TRUE(handler.messages.empty());
    }
}

TEST_F(MaximizerTest, NegativeCurvatureDiagonalEndsTheRunWithTheMathError) {
    Quadratic q({1}, {{1}});
    q.modelA = {{-1}};
    TestHandler handler(q, {0.0});
    Maximizer run(&handler, objectiveOf, derivativesOf);
    EXPECT_EQ(run.runMarquardt(0.1, 0.001), StatusNotConverged);
    EXPECT_EQ(pendingErrorCode(), err::SquareRootOfNegative);
    EXPECT_EQ(handler.evaluations, 1); // the start; no trial was made
    EXPECT_TRUE(handler.messages.empty());
}

TEST_F(MaximizerTest, UserBreakDuringATrialStopsAtOnce) {
    Quadratic q({4}, {{1}});
    TestHandler handler(q, {0.0});
    handler.beforeEvaluation = [this](TestHandler& h) {
        if (h.evaluations == 2) ui_.raiseUserBreak();
    };
    Maximizer run(&handler, objectiveOf, derivativesOf);
    EXPECT_EQ(run.runMarquardt(0.1, 0.001), StatusNotConverged);
    EXPECT_EQ(pendingErrorCode(), err::UserBreak);
    EXPECT_EQ(handler.evaluations, 2);
    EXPECT_TRUE(handler.messages.empty());
    // The parameters hold the interrupted trial.
    EXPECT_NE(handler.parameter(0), 0.0);
}

// ---------------------------------------------------------------------------
// Trials

TEST_F(MaximizerTest, TrialThatRaisesAnErrorFailsAndTheRunGoesOn) {
    // The model's curvature is a quarter of the true one, so the first
    // Newton steps overshoot into a region where the model cannot be
    // evaluated; a larger lambda brings the steps back.
    Quadratic q({4}, {{1}});
    q.modelA = {{0.25}};
    TestHandler handler(q, {0.0});
    int raised = 0;
    handler.beforeEvaluation = [&raised](TestHandler& h) {
        if (h.points.back()[0] > 10) {
            ++raised;
            raiseError(err::SquareRootOfNegative);
        }
    };
    Maximizer run(&handler, objectiveOf, derivativesOf);
    EXPECT_EQ(run.runMarquardt(0.1, 0.001), StatusConverged);
    EXPECT_FALSE(errorPending());
    EXPECT_GE(raised, 1);
    EXPECT_NEAR(handler.parameter(0), 4.0, 1e-4);
}

TEST_F(MaximizerTest, TrialThatRaisesAnErrorIsNeverAcceptedEvenWithoutAStartingCriterion) {
    // The start has no usable criterion (NA); the first trial overshoots
    // into the region that cannot be evaluated. That point must not be
    // taken: the iteration goes on with a larger lambda.
    Quadratic q({4}, {{1}});
    q.modelA = {{0.25}};
    struct NAAtStart : Problem {
        explicit NAAtStart(Problem& inner) : inner_(inner) {}
        double value(const double* p, double& criterion) override {
            const double v = inner_.value(p, criterion);
            if (p[0] == 0.0) criterion = NA;
            return v;
        }
        void derivatives(const double* p, TriangularMatrix& m, Maximizer& run) override {
            inner_.derivatives(p, m, run);
        }
        Problem& inner_;
    } naStart(q);
    iterationLimit = 1;
    for (bool stepSearch : {false, true}) {
        SCOPED_TRACE(stepSearch ? "step search" : "Marquardt");
        TestHandler handler(naStart, {0.0});
        handler.beforeEvaluation = [](TestHandler& h) {
            if (h.points.back()[0] > 10) raiseError(err::SquareRootOfNegative);
        };
        Maximizer run(&handler, objectiveOf, derivativesOf);
        if (stepSearch)
            run.runStepSearch(1.0);
        else
            run.runMarquardt(0.1, 0.001);
        EXPECT_FALSE(errorPending());
        EXPECT_GT(handler.evaluations, 2);
        EXPECT_LT(handler.parameter(0), 10.0);
        EXPECT_GT(handler.parameter(0), 0.0);
        EXPECT_GT(run.bestCriterion, NoCriterion);
    }
}

TEST_F(MaximizerTest, MethodCodeTwoEvaluatesTheStartAgainAfterTheFirstDerivatives) {
    iterationLimit = 2;
    int evaluations[2] = {0, 0};
    for (int method : {0, 2}) {
        Quadratic q({1.5, -2.0}, {{4, 2}, {2, 3}});
        TestHandler handler(q, {0.0, 0.0});
        handler.methodCode = method;
        Maximizer run(&handler, objectiveOf, derivativesOf);
        run.runMarquardt(0.1, 0.001);
        evaluations[method / 2] = handler.evaluations;
        if (method == 2) {
            // The start, then the start again once the derivatives are in.
            ASSERT_GE(handler.points.size(), 2u);
            EXPECT_EQ(handler.points[1], handler.points[0]);
        }
    }
    EXPECT_EQ(evaluations[1], evaluations[0] + 1);
}

TEST_F(MaximizerTest, ImprovingTrialIsRetriedWithATenthOfLambda) {
    // Model curvature 0.48 against a true 1: at lambda 0.1 the step improves,
    // at 0.01 it overshoots below the start, so lambda returns to 0.1 and
    // that step is taken.
    Quadratic q({4}, {{1}});
    q.modelA = {{0.48}};
    iterationLimit = 1;
    TestHandler handler(q, {0.0});
    Maximizer run(&handler, objectiveOf, derivativesOf);
    run.runMarquardt(0.1, 0.001);
    expectSequence(handler.lambdas, {0.1, 0.1, 0.01, 0.1}, 1e-15);
    // d = 4 / (0.48 x 1.1 + lambda r m^2), r = 1e-4, m = (1 + sqrt(0.48)) / 2
    const double m = (1 + std::sqrt(0.48)) / 2;
    EXPECT_NEAR(handler.parameter(0), 4 / (0.48 * 1.1 + 0.1 * 1e-4 * m * m), 1e-12);
    EXPECT_NEAR(run.lambda, 0.1 * 0.3, 1e-15);
}

TEST_F(MaximizerTest, StepExtensionTriesItsLengthsAndFallsBack) {
    struct Case {
        const char* name;
        double optimum;
        std::vector<double> points; // start, trial, extensions, fallback
        double top = 0;             // criterion top - weight (p - optimum)^2
        double weight = 1;
    } cases[] = {
        {"every extension improves",
         10000,
         {0, 1, 1.2, 1.68, 3.024, 7.8624, 33.02208, 244.363392, 3372.21481, 244.363392}},
        {"the first extension does not", 1, {0, 1, 1.2, 1}},
        // Around a positive criterion of 100 the extensions are worse by a
        // relative 4e-13 and more: no improvement, so the plain step stays.
        {"a positive criterion that gets slightly worse", 1, {0, 1, 1.2, 1}, 100, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iterationLimit = 1;
        Scripted problem;
        problem.steps = {1};
        problem.criterionOf = [c](double p) {
            return c.top - c.weight * (p - c.optimum) * (p - c.optimum);
        };
        TestHandler handler(problem, {0});
        Maximizer run(&handler, objectiveOf, derivativesOf);
        run.runMarquardt(0, 0); // lambda 0: every accepted step is extended
        expectSequence(sequence(handler.points, 0), c.points, 1e-5);
        EXPECT_NEAR(handler.parameter(0), c.points.back(), 1e-9);
    }
}

TEST_F(MaximizerTest, StepExtensionToAMissingCriterionIsAFailedExtension) {
    // Beyond 1.5 the model gives NA without an error. The extension to 1.68
    // must fail and fall back to 1.2, not make NA the best criterion.
    iterationLimit = 1;
    Scripted problem;
    problem.steps = {1};
    problem.criterionOf = [](double p) { return p > 1.5 ? NA : -(p - 10) * (p - 10); };
    TestHandler handler(problem, {0});
    Maximizer run(&handler, objectiveOf, derivativesOf);
    EXPECT_EQ(run.runMarquardt(0, 0), StatusNotConverged);
    expectSequence(sequence(handler.points, 0), {0, 1, 1.2, 1.68, 1.2}, 1e-12);
    EXPECT_DOUBLE_EQ(handler.parameter(0), 1.2);
    EXPECT_DOUBLE_EQ(run.bestCriterion, -(8.8 * 8.8));
    EXPECT_FALSE(isNA(run.criterion));
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0], "Convergence not achieved after 1 iteration");
}

// ---------------------------------------------------------------------------
// Status line and scales

TEST_F(MaximizerTest, StatusLineShowsTheIterationAndTheReportedValue) {
    // The formatter's text lives in a shared buffer: copy it at once.
    const std::string reported = formatNumber(12.5, -10);
    const std::string step = formatNumber(1.0, 7.4f);
    struct Case {
        const char* name;
        bool stepSearch;
        std::string expected;
    } cases[] = {
        {"sum of squares", false, "Iteration 1   SSR =" + reported + "  "},
        {"step search", true, "Iteration 1   Likelihood =" + reported + "  Step =" + step},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iterationLimit = 2;
        Scripted problem;
        problem.steps = {10};
        std::string seen;
        problem.onDerivatives = [&seen](Maximizer& run) {
            if (run.iteration == 2) seen = statusLineText();
        };
        TestHandler handler(problem, {1000});
        Maximizer run(&handler, objectiveOf, derivativesOf);
        if (c.stepSearch)
            run.runStepSearch(1.0);
        else
            run.minimizeSSR(0, 0, 0, 1);
        EXPECT_EQ(seen, c.expected);
        EXPECT_STREQ(statusLineText(), "");
    }
}

TEST_F(MaximizerTest, ConvergenceScaleOfTheBase) {
    BaseHandler base;
    struct Case {
        double newValue, oldValue, scale;
    } cases[] = {{0.2, 0.2, 0.5}, {0.0, 0.0, 0.5}, {3, 1, 2}, {-3, 1, 2}, {0.6, 0.5, 0.55}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(base.convergenceScale(c.newValue, c.oldValue, 0), c.scale);
}

TEST_F(MaximizerTest, AdjustDiagonalCountsEveryDiagonalInTheMean) {
    // Diagonal 4, 0, 9, 16: m = (2 + 3 + 4) / 4 = 2.25; lambda 0.5, r 0.1:
    // d (1.5) + 0.5 x 0.1 x 2.25^2.
    TriangularMatrix m(4);
    const double diag[4] = {4, 0, 9, 16};
    for (int j = 0; j < 4; ++j)
        setCell(m, j, j, diag[j]);
    setCell(m, 2, 1, 7);
    adjustDiagonal(m, 0.5, 0.1);
    const double add = 0.5 * 0.1 * 2.25 * 2.25;
    for (int j = 0; j < 4; ++j)
        EXPECT_DOUBLE_EQ(*m.cellAddress(j, j), diag[j] * 1.5 + add);
    EXPECT_EQ(*m.cellAddress(1, 2), 7);
}

TEST_F(MaximizerTest, ConvergenceScaleOfTheHandlerMeasuresTheChange) {
    // A handler whose scale is 1 measures the absolute change: 0.05 from
    // 1000 is then far above the criterion, though small relative to p.
    struct AbsoluteScale : TestHandler {
        using TestHandler::TestHandler;
        double convergenceScale(double, double, int) override { return 1.0; }
    };
    iterationLimit = 3;
    Scripted problem;
    problem.steps = {0.05};
    AbsoluteScale handler(problem, {1000});
    Maximizer run(&handler, objectiveOf, derivativesOf);
    EXPECT_EQ(run.minimizeSSR(0, 0, 0, 1), StatusNotConverged);
    EXPECT_NEAR(run.change, 0.05, 1e-12);
}

// ---------------------------------------------------------------------------
// The traced variant

TEST_F(MaximizerTest, TracedRunWritesItsTraceAndConverges) {
    Quadratic q({1.5, -2.0}, {{4, 2}, {2, 3}});
    TestHandler handler(q, {0.0, 0.0});
    Maximizer run(&handler, objectiveOf, derivativesOf);
    run.runMarquardtTraced(1.0, 5e-05, 1, 1, 0);
    EXPECT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_LT(run.change, convergenceCriterion);
    EXPECT_NEAR(handler.parameter(0), 1.5, 1e-6);
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0].rfind("Convergence achieved after ", 0), 0u);
    EXPECT_EQ(run.status, StatusNotConverged); // the traced run never sets it
    const std::string trace = ui_.lastViewText();
    for (const char* piece :
         {"LogLikelihood Maximization by Marquardt\n\r\n", "Convergence criterion: 0.0001\r\r\n",
          "Initial diagonal adjustment: 1\r\r\n", "Maximum number of iterations: 500\r\r\n",
          "Starting values for free params: \r\r\n0\t0\t\r\r\n",
          "Objective function at starting values: -4.5\r\r\n", "\nIteration: 1\r\r\n",
          "Change in params: \r\r\n", "Final parameter values: \r\r\n",
          "Final objective function: "})
        EXPECT_NE(trace.find(piece), std::string::npos) << piece << "\n" << trace;
    EXPECT_EQ(trace.find("WARNING"), std::string::npos);
}

TEST_F(MaximizerTest, TracedRunWithASingularHessian) {
    struct SumOnly : Problem {
        double value(const double* p, double& criterion) override {
            const double r = 1 - (p[0] + p[1]);
            criterion = -r * r;
            return criterion;
        }
        void derivatives(const double* p, TriangularMatrix& m, Maximizer&) override {
            crossProductOfRows(m, {{1 - (p[0] + p[1]), 1, 1}});
        }
    };
    for (int tolerate : {0, 1}) {
        SCOPED_TRACE(tolerate);
        clearError();
        SumOnly problem;
        TestHandler handler(problem, {0.0, 0.0});
        Maximizer run(&handler, objectiveOf, derivativesOf);
        run.runMarquardtTraced(1.0, 5e-05, 1, 1, tolerate);
        if (tolerate) {
            EXPECT_FALSE(errorPending());
        } else {
            EXPECT_EQ(pendingErrorCode(), err::MessageInArgument);
            // Code 998 has no text of its own: the argument is the message.
            EXPECT_STREQ(pendingError.argument1.text(),
                         "Hessian matrix is near singular at final iteration parameter values.");
            EXPECT_TRUE(pendingError.argument2.empty());
        }
        ASSERT_EQ(handler.messages.size(), 2u);
        EXPECT_EQ(handler.messages[1],
                  "WARNING: Singular covariance - coefficients are not unique");
        EXPECT_TRUE(isNA(handler.covarianceMatrix.cellValueOrNA(1, 0)));
        EXPECT_NE(ui_.lastViewText().find(
                      "WARNING: final Hessian singular without diagonal adjustment!\r\r\n"),
                  std::string::npos);
    }
}

} // namespace
