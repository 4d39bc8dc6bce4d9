// pcomp.h - principal components of a group (PCOMP and the group menu's view).
//
// The members' correlation (or covariance) matrix over their common sample
// is decomposed into eigenvalues, largest first, and eigenvectors (column m
// belongs to eigenvalue m; row i holds member i's loadings, signs as the
// eigen routine gives them). The view is a table of both; the run may also
// save the component scores as series, the eigenvalues as a vector and the
// eigenvectors as a matrix, the latter two remarked with the command that
// made them.
//
// Options come from the command, group.pcomp(cov,dof,eigval=LAM,eigvec=V)
// PC1 PC2, or from "PCompDialog" when the command has none and dialogs may
// be shown; the names typed after the word then fill its component field.
// Output names are checked before anything is computed.
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

class Matrix;
class Table;
class Vector;
class sample;
class series_list;

// Edit limits of "PCompDialog", the terminating null included.
constexpr int PcompNamesLimit = 256;
constexpr int PcompObjectNameLimit = 24;

// The settings of one run.
struct PcompSettings {
    int correlation = 1; // 0: covariance
    int dof = 0;         // covariance scaled from divisor n to n - 1
    vstring names;       // the component series, blank-separated
    vstring eigenvalueName;
    vstring eigenvectorName;
};

// The transfer record of "PCompDialog": radios 1 "Co&rrelation" and
// "Co&variance", the check box, then the three names.
struct PcompRecord {
    int correlation = 1;
    int covariance = 0;
    int dof = 0;
    vstring names;
    vstring eigenvalueName;
    vstring eigenvectorName;
};

class PrincipalComponentsDialog : public RecordResourceDialog<PcompRecord> {
  public:
    explicit PrincipalComponentsDialog(PcompRecord& record);
    int execute() override;

};

// Reads the options in order up to the first empty one: COV, COR, DOF,
// EIGVAL=name, EIGVEC=name; a later one overrides an earlier one, others
// are passed over. Returns 1.
int parsePcompOptions(const vstring* options, PcompSettings& settings);
// Shows "PCompDialog" filled from the settings; 1 after OK (the settings
// taken back, the names upper-cased), 0 after Cancel.
int runPcompDialog(PcompSettings& settings);
// 1 when at most `members` component names are valid series names and the
// eigen names may hold a vector and a matrix; else 0 with error 17, 72 or
// 1126 pending.
int checkPcompOutputNames(const PcompSettings& settings, int members);

// The eigenvalues of the symmetric k x k matrix a (its lower triangle is
// read), largest first, into lambda (k rows) and the orthonormal vectors
// into the columns of v (k x k). 0 on success; error 998 when the
// iterations fail, error 500 and -1 for a clearly negative eigenvalue
// (tiny negative ones, rounding, become 0).
int symmetricEigen(const Matrix& a, Matrix& v, Vector& lambda);

// The text the saved eigen objects are remarked with, e.g.
// G1.pcomp(cov,dof,eigval=LAM) PC1 PC2.
vstring pcompCommandText(const series_list& group, const PcompSettings& settings);

// The run over the sample: table, or null with the error pending.
Table* principalComponents(series_list& group, const sample& range, const PcompSettings& settings);
// The view: options null for a menu call; arguments the component names.
Table* principalComponentsView(series_list& group, const vstring* options, const vstring* arguments);

void installPcompViewBuilder();
