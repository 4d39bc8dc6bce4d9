// var_impulse.h - impulse responses and variance decompositions of a VAR.
//
// `ImpRsp` holds the settings shared by the IMPULSE and DECOMP views: the
// Cholesky ordering, the responses and impulses shown, the horizon, the
// factorisation of the residual covariance and the output form. A view
// works on a copy and hands it back to the VAR only when it succeeds.
//
// Positions: the response matrix R has k*k columns and H rows; column
// i*k + l is the response of position l to shock i, position j standing
// for the VAR's series order[j]. F (forecast standard errors of a
// decomposition) has k columns in the VAR's own order of series.
#pragma once

#include "core/object.h"
#include "core/vstring.h"

#include <string>
#include <vector>

class DenseTable;
class Matrix;
class VAR;
class diskBuffer;
class nobject;
class workIOFile;

// The settings record (type 51): three text links, one link per series
// name, then seven 16-bit numbers; 18 n + 70 bytes, the last two zero.
constexpr int ImpulseRecordSpare = 2;

class ImpRsp : public object {
  public:
    ImpRsp(const VAR& owner, int kind);
    ImpRsp(const ImpRsp&) = default;
    ImpRsp& operator=(const ImpRsp&) = default;
    // Settings from record 51; error 10 (not a workfile) for a damaged one.
    explicit ImpRsp(diskBuffer& record);
    ~ImpRsp() override = default;
    int save(workIOFile& file) override;

    // 1 when no error is pending afterwards.
    int parseOptions(const vstring& arguments, const vstring* options);
    void validate();
    // The table (or null with the error pending).
    nobject* compute();

    // False with error 81 or 15 pending.
    bool orderedCholesky(std::vector<int>& order, Matrix& factor) const;
    // P (k x k), column i the impact of shock i; false with the error pending.
    bool impactMatrix(Matrix& p, const Matrix& factor);
    void computeResponses(Matrix& r, const std::vector<int>& order, const Matrix& p) const;
    void decompose(Matrix& r, Matrix* f, const std::vector<int>& order) const;
    bool parseVariableList(std::vector<int>& out, const vstring& text,
                           const std::vector<int>& order) const;
    DenseTable* makeTable(const std::vector<int>& responses, const std::vector<int>& impulses,
                          const std::vector<int>& order, const Matrix& r, const Matrix* f,
                          const Matrix* se = nullptr) const;
    // The combined or pair graphs of the responses (a line graph when one
    // graph results, else a page of them); null with the error pending.
    nobject* makeGraph(const std::vector<int>& responses, const std::vector<int>& impulses,
                       const std::vector<int>& order, const Matrix& r,
                       const Matrix* se = nullptr) const;
    // Stores b (the responses), b_SE (their standard errors, arranged like
    // b, when se is given) and b_FSE (the forecast standard errors f of a
    // decomposition) under the base name, then clears it.
    void saveMatrices(const Matrix& r, const Matrix* se, const Matrix* f, vstring& base,
                      bool byResponse) const;
    static void rearrangeByResponse(int k, const Matrix& from, Matrix& to);

    // The analytic standard errors (var_impulse_se.cpp) of the responses
    // to the impact matrix p (factor: the ordered Cholesky factor) into se
    // (k*k columns, periods rows); false with the error pending (15, 67,
    // a break).
    bool analyticSE(const std::vector<int>& order, const Matrix& factor, const Matrix& p,
                    Matrix& se) const;
    // The Monte Carlo standard errors (var_impulse_se.cpp) over
    // `repetitions` draws of the coefficients and the residual covariance,
    // of the responses or (a decomposition) of the shares; p is the impact
    // matrix of the estimates, used as it is by a user factorisation.
    bool monteCarloSE(const std::vector<int>& order, const Matrix& p, Matrix& se) const;
    // The VAR's data members: out is resized to k x k.
    void impactMember(Matrix& out);
    void longRunResponseMember(Matrix& out);
    // @LRRSPSE (var_impulse_se.cpp): the analytic standard errors of the
    // long-run responses, out k x k (row the response, column the shock);
    // all NA for a structural factorisation with long-run restrictions.
    void longRunResponseSEMember(Matrix& out);

    const VAR* owner = nullptr;
    vstring order;
    vstring responses;
    vstring impulses;
    int periods = 10;
    int displayForm = 1;
    int viewKind = 0;
    int repetitions = 100;
    int seMethod = 1;
    int factorization = 0;
    int accumulate = 0;
    vstring userMatrixName;
    vstring matrixByShockName;
    vstring matrixByResponseName;
    std::vector<std::string> variableNames;
    // Set by validate for a user-specified factorisation; looked up again
    // by every check, never owned.
    const nobject* userMatrix = nullptr;
    // For one call: the standard errors that this call asked for (SE= or
    // the dialog) and, when they cannot be had, why; the view is then made
    // without them and shows the reason in its header. Not stored.
    bool seAsked = false;
    std::string seUnavailable;

  private:
    // Sets seMethod to 0, noting why when this call asked for them.
    void dropStandardErrors(const char* why);
    int k() const;
    std::string positionName(const std::vector<int>& order, int j) const;
    std::string shockLabel(const std::vector<int>& order, int j) const;
};
