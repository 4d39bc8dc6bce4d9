// eq_options_dialog.cpp - the estimation options dialog over the options record.
#include "estimation/eq_options_dialog.h"

#include "estimation/estimation_options.h"
#include "ui/ui.h"

#include <strings.h>

const std::vector<std::string>& startValueListTexts(bool programValues) {
    static const std::vector<std::string> least = {"OLS/TSLS",      ".8 x OLS/TSLS",
                                                   ".5 x OLS/TSLS", ".3 x OLS/TSLS",
                                                   "Zero",          "User Supplied"};
    static const std::vector<std::string> program = {"Quarix Supplied", ".8 x Quarix",
                                                     ".5 x Quarix",     ".3 x Quarix",
                                                     "Zero",            "User Supplied"};
    return programValues ? program : least;
}

std::set<int> eqOptionsDisabled(const EqOpTransfer& record, bool archLayout) {
    using namespace eqopt;
    std::set<int> off;
    if (record.robustCovariance == 0) off.insert({NeweyWest, White, Glm});
    if (record.weighted == 0) off.insert({WeightName, WeightLabel});
    if (archLayout) off.insert(NumericOnly);
    return off;
}

EqOptionsDialog::EqOptionsDialog(EqOpTransfer& record, const char* resource)
    : ResourceDialog(ui::NoWindow, resource), record_(record),
      shown_(std::make_unique<EqOpTransfer>(record)) {
    title = "Estimation Options";
    const char* name = resource != nullptr ? resource : "";
    archLayout_ = strcasecmp(name, "ARCHOptions") == 0;
    programValueList_ = strcasecmp(name, "BinaryOptions") == 0;
    chooseStart(record_.startValues);
}

EqOptionsDialog::~EqOptionsDialog() = default;

void EqOptionsDialog::chooseStart(int choice) {
    startChoice_ = choice >= 0 && choice <= 5 ? choice : 0;
}

int EqOptionsDialog::execute() {
    setupWindow();
    *shown_ = record_;
    // The ARCH estimator takes numeric derivatives only: the box shows it
    // checked, and OK hands that on.
    if (archLayout_) shown_->numericDerivatives = 1;
    const int answer = ui::current().runDialog(resource().text());
    if (answer == ui::IdOk) {
        Equation* owner = record_.equation;
        record_ = *shown_;
        record_.equation = owner;
    }
    record_.startValues = startChoice_;
    return answer;
}
