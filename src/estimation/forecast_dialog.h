// forecast_dialog.h - the Forecast dialog: the names, sample and method of a forecast asked of the user.
//
// When FORECAST or FIT lacks the forecast name or the sample (started from
// the equation window's menu), `runForecastDialog` proposes them (the
// dependent series' name cut to 10 characters and "F"; the current
// sample), shows the dialog on its record and writes the answers back into
// the handler. The dialog comes again, after its error is reported, while
// the name (1038) or the sample (1037) is empty; Cancel stops the procedure
// silently (999). Two templates: "Forecast" offers the series and the
// dependent expression as the two things to forecast (binary, censored and
// count equations: their probability, expected value or expected count,
// and the index); "ForecastNE" (a plain dependent series) only names it.
//
// The record is laid out in the order of the dialog's controls; the window
// layer edits it while the dialog is up and reports clicks on Dynamic,
// Static and Structural through `ForecastDialog::controlNotified`, which
// keeps the adjust box and the method buttons as the equation allows.
#pragma once

#include "core/session.h"
#include "core/vstring.h"

#include <cstdint>

class ForecastHandler;

// Control ids of the templates.
namespace ForecastControl {
constexpr int FirstChoice = 661;
constexpr int SecondChoice = 662;
constexpr int ForecastOfText = 663;
constexpr int Dynamic = 653;
constexpr int Static = 654;
constexpr int Structural = 658;
constexpr int StructuralLabel = 664;
constexpr int Graph = 655;
constexpr int Evaluation = 657;
constexpr int EvaluationLabel = 665;
constexpr int InsertActuals = 667;
constexpr int Adjust = 668;
constexpr int Name = 650;
constexpr int SeName = 651;
constexpr int VarianceName = 659;
constexpr int Sample = 652;
} // namespace ForecastControl

struct ForecastDialogRecord {
    std::int32_t firstChoice = 1;
    std::int32_t secondChoice = 0;
    std::int32_t dynamic = 1;
    std::int32_t isStatic = 0;
    std::int32_t structural = 0;
    std::int32_t graph = 0;
    std::int32_t evaluation = 0;
    std::int32_t insertActuals = 1;
    std::int32_t adjust = 1;
    vstring name;         // at most 25 characters
    vstring seName;       // at most 25
    vstring varianceName; // at most 25
    vstring sampleText;   // at most 1512
    // What the dialog shows besides the record: the two choices' texts,
    // the "Forecast of " text of the single-choice template, and the
    // controls that are off.
    vstring firstText;
    vstring secondText;
    vstring forecastOfText;
    bool dynamicOff = false;
    bool adjustOff = false;
    bool structuralOff = false;
    bool evaluationOff = false;
    bool varianceOff = false;
    bool seOff = false;
    bool hasDynamics = false;
};
extern ForecastDialogRecord forecastDialogRecord;

constexpr int ForecastNameLimit = 25;
constexpr int ForecastSampleLimit = 1512;

class ForecastDialog : public ModalDialog {
  public:
    explicit ForecastDialog(const char* resource);
    ~ForecastDialog() override;
    ForecastDialog(const ForecastDialog&) = delete;
    ForecastDialog& operator=(const ForecastDialog&) = delete;

    int execute() override;
    const char* resource() const { return resource_; }
    // A click: Static, Dynamic, Adjust or Structural.
    void controlNotified(int controlId);
    // The dialog that is up, null when none.
    static ForecastDialog* active();

  private:
    const char* resource_;
    ForecastDialog* outer_ = nullptr;
};

// The proposed forecast name for a dependent series name ("" for none).
vstring proposedForecastName(const vstring& dependentName);

// Fills the record from the handler, runs the dialog until it is answered
// with a name and a sample, and writes the answers back. Cancel leaves the
// silent error 999 pending.
void runForecastDialog(ForecastHandler& handler);
