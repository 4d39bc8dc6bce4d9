// state_space.h - the state space object: a specification of signal, state and variance
// lines kept as text, the results of its last estimation, record 49 and its data members.
//
// A StateSpace is an RPNModel whose text is the specification. It keeps the
// name lists and counts that reading the specification yields, the 20
// option strings of the last ML command, and the results of the last
// estimation (coefficients and their covariance, the statistics of each
// signal, the initial and final state and their covariances). `estimated`
// is 1 exactly while the results are valid; any committed change of the
// text clears them.
//
// Record 49 holds a fixed part of 622 + 18 m bytes (m messages) and the
// specification text with its NUL as trailing block. Seven counts are
// stored as 16-bit numbers: a count that does not fit is written as 32,767
// (never wrapped), and the status line says so when saving.
#pragma once

#include "statespace/model_object_window.h"

#include "core/vstring.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Matrix;
struct AutoSpecTransfer;
class TextObject;
class TriangularMatrix;
class series_list;
class Vector;
class diskBuffer;
class workIOFile;

// The fixed part of record 49 without the message links.
constexpr int StateSpaceRecordBaseSize = 622;
// The messages an object keeps, and the option strings of the ML command.
constexpr int StateSpaceMessageLimit = 10;
constexpr int StateSpaceOptionCount = 20;
// The largest count a 16-bit field of the record holds.
constexpr int StateSpaceCountLimit = 32767;
// Files older than this keep the old specification language (record 42).
constexpr int FirstVersionWithCurrentSspace = 800022;

class StateSpace;
// The keyword and member tables, button strip, window maker and menus of the state space object.
extern const ModelWindowConstants SspaceWindow;

class StateSpace : public ModelObjectWindow<StateSpace, SspaceWindow> {
  public:
    StateSpace();
    // Reads a record of class 49 (or 42 from a file of the current format);
    // error 51 for a damaged record, with the object partly filled.
    StateSpace(diskBuffer& record, workIOFile& file);
    ~StateSpace() override;
    static constexpr const char* EditQuestion =
        "Changes have been made to the Sspace object. Saving changes will invalidate "
        "estimates.\nSave changes?";

    int save(workIOFile& file) override;
    // The data member named (upper-cased) for evalMember.
    EvalValue memberOf(vstring& upper);
    nobject* copy(const vstring& newName) override;
    nobject* makeView(int n, int report) override;
    // The state space's own procedures (runProc's part of them).
    int runModelProc(int& code, const vstring* options, const vstring& arguments);

    // Empties the parse fields and the results (the text stays).
    void reset();
    // The parse fields: name lists, prior names, counts, flags, line arrays.
    void clearParse();
    // Drops the estimates: `estimated` 0, counts 0, results destroyed.
    void clearResults();
    // Copies text, names, counts, messages, options and results of the source.
    void copyFrom(StateSpace& source);

    // ML: the estimation over the workfile's current sample with the
    // options in `estOptions`; the results are stored in the object.
    void estimate();
    // The Estimate command of the window: the "MLAdvEst" dialog edits the
    // sample and settings (shown again until they are valid; inside a
    // program it is not shown and invalid stored settings are error 500),
    // they become the option strings and the object is estimated. 0 after
    // Cancel (nothing changed) or an error.
    int estimateFromDialog();
    // View 1: the estimation output table; error 635 without estimates.
    nobject* makeOutputTable();
    // View 16: the gradient summary at the estimates (errors 24 and 635).
    nobject* gradientSummary();
    // Views 8 (sheet) and 9 (graphs): each observation's gradient at the
    // estimates; error 635 without estimates, 24 without coefficients.
    nobject* gradientView(bool sheet);
    // Views 20 to 23 (STATEINIT, STATEFINAL): the initial or final state
    // vector or covariance. The final state needs estimates; the initial
    // state of an object without them is its prior (or 0 and NA variances).
    nobject* stateTable(bool vector, bool initial);
    // Views 11 and 12 (RESIDCOR, RESIDCOV): the correlation or covariance
    // of the standardized one-step residuals at the estimates.
    nobject* residualMatrixTable(bool correlation);
    // Views 2 to 5 (STRUCTURE): the system matrices at the estimates (or
    // the coefficients' current values) as cell texts or values. Values of a
    // system that varies over time are taken at the date of dateText (or
    // asked for outside programs), error 41 for one outside the workfile.
    nobject* structureTable(bool coefficients, bool symbolic, const vstring& dateText);
    // View 10 (RESIDS): the residual graphs at the estimates (error 635);
    // the view shows the one-step-ahead ones, smoothed gives those of the
    // smoother.
    nobject* residualGraphs(bool smoothed = false);
    // WALD: the test of the restrictions on the estimates (errors 635, 24).
    nobject* waldView(const vstring& restrictions);
    // The series of the signal variables as a new group (capacity 30).
    series_list* signalGroup();
    // MAKEENDOG: the group named by the argument, or shown untitled.
    void makeEndog(const vstring& name);
    // Views 13 and 14 (ENDOG): the group as a spreadsheet or a graph page.
    nobject* endogSheet();
    nobject* endogGraph();
    // The estimated equations, one "left = right" line each with the
    // coefficients replaced (by value, or by place with mode 1).
    TextObject* representationText(int mode) override;
    // MAKEGRADS: series of the gradients named by the words of names (GRAD
    // and a number for the rest); option N names their group. Without
    // options (view 37) the group is shown unless a program runs.
    void makeGradientSeries(const vstring& names, const vstring* options);
    // The moment of the bit (of the smoother or the filter) at the
    // estimates, one row per observation of the estimation sample; the
    // matrix takes that many rows.
    void fillFilterMember(std::uint32_t bit, bool fromSmoother, Matrix& matrix);
    // A member "@PRED_...", "@CURR_..." or "@SM_..." (upper case): a vector
    // for a width below 2, else a matrix of one column per element.
    EvalValue filterMember(const vstring& name);

    // ---- the specification ----
    // Clears the parse fields and reads the specification's lines into the
    // name lists, counts and line table (sspace_parser.cpp); errors 84, 14,
    // 701, 702, 713 as the pending error.
    void parseSpecification();
    void parseSpec();
    // Runs a reading of the specification (the parse alone, or the parse
    // and the analysis built on it) so that a save still writes a record
    // that reads back: a reading that fails puts the parse fields back as
    // they were, and they go on describing the kept results; one that
    // succeeds with counts the kept results do not fit drops the results.
    void readSpecification(const std::function<void()>& reading);
    // True when the results' shapes agree with the counts (and the counts
    // are in range), as a load requires.
    bool resultsFitCounts() const;
    // The 0-based position of the name among the words of `errorNames`; -1.
    int errorIndex(const vstring& name) const;
    // Reads "VAR(e)" or "COV(e1, e2)" into the positions of the errors:
    // error 14 for another shape, 711 for an error never declared. The line
    // text is the variance line in double quotes.
    void parseVarianceTarget(const vstring& left, int& row, int& column, const vstring& lineText);
    // The text line of the k-th recorded line of a kind; -1 when none.
    int recordedLine(int kind, int k) const;
    int stateLine(int k) const { return recordedLine(1, k); }
    int signalLine(int k) const { return recordedLine(0, k); }
    int varianceLine(int k) const { return recordedLine(2, k); }

    // MAKEFILTER: a new object whose text is this one's with the estimates
    // in place of the coefficients and no PARAM lines, under a comment line
    // saying where it came from; named (and not shown) with a name, shown
    // untitled otherwise. Error 635 without estimates.
    StateSpace* makeFilter(const vstring& newName);

    // Puts the estimates into the workfile's coefficient vectors; with save
    // the values they held are kept in `savedCoefs` first. Nothing without
    // estimates or coefficients. 1, or 0 with the error pending.
    int installEstimatedCoefs(bool save);
    // Writes `savedCoefs` back into the coefficient vectors and drops it.
    void restoreSavedCoefs();

    // ---- auto-specification (ss_autospec.cpp) ----
    // View 34: the "Auto-Specification" sheet, then its text in place of
    // the specification. 1 when the text was replaced; not available
    // without a sheet.
    int autoSpecify();
    // The generated lines become the text and the results go. The orders
    // are read first: when one is no integer the object stays as it was
    // (0, the error pending).
    int writeAutoSpecification(const AutoSpecTransfer& record);

    // ---- version-3 objects (ss_version3.cpp) ----
    // Reads record 42 of a file older than FirstVersionWithCurrentSspace:
    // names, sample, messages, options and the text; the old results are
    // dropped. Error 51 for a damaged record.
    void readVersion3Record(diskBuffer& record, workIOFile& file);
    // Discards the estimation results an old record brought.
    void dropLegacyResults();
    // Rewrites the text from the old specification language.
    void translateVersion3();

    // ---- fields ----
    std::array<vstring, StateSpaceOptionCount> estOptions;
    vstring sampleText;
    vstring coefficientNames;
    vstring specNames;
    vstring signalDependents;
    vstring stateNames;
    vstring laggedStateNames;
    vstring errorNames;
    vstring priorMeanName;
    vstring priorVarianceName;
    int sampleObs = 0;
    int validObs = 0;
    int partialObs = 0;
    int coefficientCount = 0;
    int varianceLineCount = 0;
    int stateCount = 0;
    int signalCount = 0;
    int diffuseCount = 0;
    int errorNameCount = 0;
    int inlineErrorCount = 0;
    int useBHHH = 0;
    int showOptions = 0;
    int fastDerivs = 0;
    int duplicateSignalDependents = 0;
    int signalDependentIsExpression = 0;
    int estimated = 0;
    std::int32_t estimationTime = 0;
    std::array<vstring, StateSpaceMessageLimit> messages;
    int messageCount = 0;
    double logLikelihood;
    std::unique_ptr<Matrix> equationStats;   // 20 rows by signal
    std::unique_ptr<Vector> coefs;           // k
    std::unique_ptr<Vector> initState;       // states
    std::unique_ptr<Vector> finalState;      // states
    std::unique_ptr<TriangularMatrix> coefCov;
    std::unique_ptr<TriangularMatrix> residCov;
    std::unique_ptr<TriangularMatrix> initStateCov;
    std::unique_ptr<TriangularMatrix> finalStateCov;
    std::unique_ptr<Vector> savedCoefs;      // k, while the estimates are installed
    std::vector<int> lineKinds;              // 0 signal, 1 state, 2 @EVAR, 3 @ENAME
    std::vector<int> lineNumbers;

    // Whether the last save saturated a count.
    bool lastSaveSaturated = false;

  private:
    // The estimation over the sample with `estOptions`; the sample's text
    // becomes `sampleText`.
    void runEstimation(const vstring& sampleSpec);
    void readRecord(diskBuffer& record, workIOFile& file);
    EvalValue memberOfEstimates(int code, int index, bool hasIndex, const vstring& upper);
};

// The stored output a filter or smoother member reads: its bit, whether the
// smoother keeps it and the width of one row. 0 and error 500 for another name.
int lookupFilterMember(const StateSpace& space, const vstring& name, std::uint32_t& bit,
                       bool& fromSmoother, int& width);

// Every member word of a state space object, and the view and procedure words.
// Installs the readers of record classes 49 and 42.
void installStateSpaceServices();
