// logl_object.h - the likelihood object: a log likelihood written as statements, estimated by
// maximum likelihood, its record 44 and its data members.
//
// An MLEobject is an RPNModel whose text holds assignment statements that
// compute each observation's contribution to the log likelihood, and the
// keyword statements @LOGL, @BYEQN, @BYOBS, @TEMP, @DERIV and @DERIVSTEP
// (logl_handler.h reads them). It keeps the 20 option strings of the last
// ML command, the estimation messages and the results of the last
// estimation; `estimated` is 1 exactly while the results are valid.
//
// Record 44 holds a fixed part of 478 + 18 m bytes (m messages) and the
// text with its NUL as trailing block. The observation and coefficient
// counts are 16-bit fields: a count that does not fit is written as 32,767
// (never wrapped) and the status line says so.
#pragma once

#include "statespace/model_object_window.h"

#include "core/vstring.h"

#include <array>
#include <cstdint>
#include <memory>

class DenseTable;
class TriangularMatrix;
class Vector;
class series_list;
class diskBuffer;
class workIOFile;
class MLEobjHandler;

constexpr int LoglRecordBaseSize = 478;
constexpr int LoglMessageLimit = 10;
constexpr int LoglOptionCount = 20;
constexpr int LoglCountLimit = 32767;

class MLEobject;
// The keyword and member tables, button strip, window maker and menus of the likelihood object.
extern const ModelWindowConstants LoglWindow;

class MLEobject : public ModelObjectWindow<MLEobject, LoglWindow> {
  public:
    MLEobject();
    // Reads a record of class 44; error 51 for a damaged record.
    MLEobject(diskBuffer& record, workIOFile& file);
    ~MLEobject() override;
    static constexpr const char* EditQuestion =
        "Changes have been made to the LogL object. Saving changes will invalidate "
        "estimates.\n\nSave changes?";

    int save(workIOFile& file) override;
    // The data member named (upper-cased) for evalMember.
    EvalValue memberOf(vstring& upper);
    nobject* copy(const vstring& newName) override;
    nobject* makeView(int n, int report) override;
    // The likelihood's own procedures (runProc's part of them).
    int runModelProc(int& code, const vstring* options, const vstring& arguments);

    // Drops the results; the sample text, options, names and time stay.
    void clearResults();
    // The ML procedure: the options replace `estOptions`, the sample is the
    // workfile's current one, and the results are stored on success.
    void estimate(const vstring* options);
    // useBHHH, showOptions, fastDerivs and the shared iteration settings
    // from `estOptions` and the settings' defaults.
    void applyEstimationOptions();
    // The Estimate command of the window: "MLAdvEst" with the current
    // options, then the estimation with the options it gives; 0 for Cancel
    // or a failed estimation (its error pending).
    int estimateFromDialog();

    // Views and procedures (logl_views.cpp).
    // The estimates into the coefficient vectors; temporary keeps the
    // values they held for `restoreCoefficients`. Nothing when the object
    // is not estimated.
    void useEstimates(bool temporary);
    void restoreCoefficients();
    DenseTable* makeOutputTable();
    nobject* covarianceView();
    nobject* waldTest(const vstring& restrictions);
    nobject* checkDerivatives();
    nobject* gradientSummary();
    // The gradient sheet (table true) or graphs.
    nobject* gradientView(bool table);
    // One series per coefficient: unnamed members labelled by the names
    // (temporary), or named by them and then GRAD followed by a number.
    series_list* makeGradientGroup(const vstring& names, bool temporary, bool needsEstimates);
    void makeGradientsProc(const vstring& names, const vstring* options);
    TextObject* representationText(int mode) override;
    // The output-case name, or "Untitled".
    vstring titleName() const;

    vstring sampleText;
    std::array<vstring, LoglOptionCount> estOptions;
    std::array<vstring, LoglMessageLimit> messages;
    int messageCount = 0;
    int estimated = 0;
    std::int32_t estimationTime = 0;
    vstring loglSeriesName;
    vstring coefficientNames;
    double logLikelihood;
    int obsCount = 0;
    int coefficientCount = 0;
    std::unique_ptr<Vector> coefs;
    std::unique_ptr<TriangularMatrix> coefCov;
    int useBHHH = 0;
    int showOptions = 0;
    int fastDerivs = 0;

    // Whether the last save saturated a count.
    bool lastSaveSaturated = false;
    // The coefficient values a temporary use of the estimates replaced.
    std::unique_ptr<Vector> savedCoefs;

  private:
    void readRecord(diskBuffer& record, workIOFile& file);
};

// Installs the reader of record class 44.
void installLoglServices();
