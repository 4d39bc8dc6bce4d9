// equation.cpp - the equation object: specification, options, copies, moves and the estimation run.
#include "estimation/equation.h"

#include "core/button_bar.h"

#include "core/keyword_table.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "core/text_object.h"
#include "core/views.h"
#include "estimation/eq_handler.h"
#include "estimation/estimate_dialog.h"
#include "estimation/equation_views.h"
#include "estimation/estimation_results.h"
#include "numeric/maximizer.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

namespace {

std::unique_ptr<vstring> copyText(const std::unique_ptr<vstring>& text) {
    return text != nullptr ? std::make_unique<vstring>(*text) : nullptr;
}

// A derived text stands for the text it is made from (null: `isAlias`)
// or holds a copy of its own.
void setDerivedText(std::unique_ptr<vstring>& own, bool& isAlias, const vstring* text) {
    own = text != nullptr ? std::make_unique<vstring>(*text) : nullptr;
    isAlias = text == nullptr;
}

bool isCommaNumberPositive(const vstring& value) {
    if (value.empty()) return false;
    std::string text(value.text());
    if (!text.empty() && text[0] == '$') text.erase(0, 1);
    const double v = parseNumberWithCommas(text.c_str());
    return !isNA(v) && v > 0;
}

} // namespace

namespace {
// The start-up defaults of "Max Iterations" and "Convergence".
constexpr int DefaultIterationLimit = 500;
constexpr double DefaultConvergenceCriterion = 0.0001;
} // namespace

double clampConvergence(double criterion) {
    if (isNA(criterion)) return criterion;
    return std::clamp(criterion, 1e-24, 0.2);
}

Equation::Equation() {
    allocData(0);
    resetFields();
}

Equation::~Equation() {
    clearAll();
    // An untitled default equation (the last bare LS) may go with its window
    // while its workfile stays: no open workfile may keep pointing at it.
    workfile* wf = currentWorkfile();
    const bool wasDefault = wf != nullptr && wf->defaultEquation() == this;
    if (isNamed()) removeFromWorkfile();
    if (wasDefault) wf->setDefaultEquation(nullptr);
    for (int i = 0; i < WorkfileList::count(); ++i) {
        workfile* open = WorkfileList::at(i);
        if (open != nullptr && open != wf && open->defaultEquation() == this)
            open->setDefaultEquation(nullptr);
    }
}

void Equation::resetFields() {
    familyCode = 1;
    methodCode = 1;
    specText.clear();
    sampleText.clear();
    instrumentText.reset();
    varianceText.reset();
    for (vstring& option : options)
        option.clear();
    hasEstimates = 0;
}

void Equation::releaseDerivedTexts() {
    representationIsEstimation_ = false;
    representationSpec_.reset();
    estimationSpecIsSpec_ = false;
    estimationSpec_.reset();
    meanCoefficientNames.reset();
    coefficientNames.reset();
    dependentText.reset();
}

void Equation::clearAll() {
    delete std::exchange(handler, nullptr);
    releaseDerivedTexts();
    varianceCoefficientNames.reset();
    resetFields();
    // A cleared equation has no method until one is stored.
    familyCode = 0;
    methodCode = 0;
    delete std::exchange(estimates, nullptr);
}

void Equation::releaseHandler() {
    delete std::exchange(handler, nullptr);
    if (hasEstimates == 0) delete std::exchange(estimates, nullptr);
}

bool Equation::isComplete() const {
    if (specText.empty() || sampleText.empty()) return false;
    if ((familyCode == 2 || familyCode == 6) && instrumentText == nullptr) return false;
    return true;
}

bool Equation::hasRepresentation() const {
    return isComplete() && coefficientNames != nullptr && representationSpec() != nullptr &&
           estimationSpec() != nullptr;
}

const vstring* Equation::estimationSpec() const {
    return estimationSpecIsSpec_ ? &specText : estimationSpec_.get();
}

const vstring* Equation::representationSpec() const {
    return representationIsEstimation_ ? estimationSpec() : representationSpec_.get();
}

void Equation::setEstimationSpecToSpecText() {
    setDerivedText(estimationSpec_, estimationSpecIsSpec_, nullptr);
}

void Equation::setEstimationSpec(const vstring& text) {
    setDerivedText(estimationSpec_, estimationSpecIsSpec_, &text);
}

void Equation::setRepresentationSpecToEstimationSpec() {
    setDerivedText(representationSpec_, representationIsEstimation_, nullptr);
}

void Equation::setRepresentationSpec(const vstring& text) {
    setDerivedText(representationSpec_, representationIsEstimation_, &text);
}

void Equation::newEstimator(int parse, int check, int coefficientMode) {
    releaseHandler();
    if (errorPending()) return;
    if (!isComplete()) {
        raiseError(err::SpecificationIncomplete);
        return;
    }
    handler = new EqHandler(*this, parse, check, coefficientMode);
}

void Equation::estimate(series* residuals, int keep) {
    if (errorPending()) return;
    newEstimator(1, 0, keep == 0 ? 1 : 0);
    if (!errorPending() && handler != nullptr) handler->estimate(residuals);
    releaseHandler();
    workfile* wf = currentWorkfile();
    if (isNamed() && wf != nullptr) wf->markModified();
    if (!errorPending() && keep && wf != nullptr) {
        if (isNamed()) wf->setDefaultEquation(this);
        normalizeOptions();
    }
}

void Equation::storeSpecification(int method, const vstring& specification,
                                  const vstring* givenOptions, const vstring* instruments,
                                  const vstring* givenSample) {
    clearAll();
    methodCode = method;
    familyCode = methodFamily(method);
    specText = specification;
    trimTextBlanks(specText);
    if (instruments != nullptr) {
        if (familyCode == MethodCode::Arch)
            varianceText = std::make_unique<vstring>(*instruments);
        else
            instrumentText = std::make_unique<vstring>(*instruments);
    }
    if (givenSample != nullptr) {
        sampleText = *givenSample;
    } else if (workfile* wf = currentWorkfile(); wf != nullptr && wf->currentSample() != nullptr) {
        sampleText = wf->currentSample()->text;
    }
    if (givenOptions != nullptr) {
        for (int i = 0; i < EquationOptionCount; ++i)
            options[i] = givenOptions[i];
    }
}

void Equation::setSpecificationAndEstimate(int method, const vstring& specification,
                                           const vstring* givenOptions, const vstring* instruments,
                                           const vstring* givenSample, series* residuals) {
    storeSpecification(method, specification, givenOptions, instruments, givenSample);
    if (!errorPending()) estimate(residuals, 1);
}

void Equation::setSpecificationAndCheck(int method, const vstring& specification,
                                        const vstring* givenOptions, const vstring* instruments,
                                        const vstring* givenSample) {
    storeSpecification(method, specification, givenOptions, instruments, givenSample);
    if (errorPending()) return;
    newEstimator(0, 1, 1);
    releaseHandler();
}

void Equation::runEstimationProc(int method, const vstring& specification,
                                 const vstring* givenOptions, const vstring* instruments,
                                 const vstring* givenSample, series* residuals) {
    if (errorPending()) return;
    std::unique_ptr<Equation> backup;
    if (hasEstimates) backup.reset(moveInto(nullptr));
    setSpecificationAndEstimate(method, specification, givenOptions, instruments, givenSample,
                                residuals);
    if (errorPending() && backup != nullptr) {
        GlobalErrorHolder held;
        backup->moveInto(this);
    }
}

nobject* Equation::copyInto(Equation* target, const vstring& name) {
    if (errorPending()) return nullptr;
    const bool made = target == nullptr;
    if (made) target = new Equation;
    if (errorPending()) {
        if (made) delete target;
        return nullptr;
    }
    target->clearAll();
    copySpecificationTo(*target);
    target->dependentText = copyText(dependentText);
    // The representation travels; the specification as estimated is made
    // again by the next parse (a representation that stood for it, or for
    // the specification text, becomes a text of its own).
    if (const vstring* representation = representationSpec())
        target->setRepresentationSpec(*representation);
    target->varianceCoefficientNames = copyText(varianceCoefficientNames);
    target->coefficientNames = copyText(coefficientNames);
    target->meanCoefficientNames = copyText(meanCoefficientNames);
    target->hasEstimates = hasEstimates;
    if (estimates != nullptr) {
        target->estimates = new EqEstimates(*estimates);
        target->estimates->equation = target;
    }
    if (hasEstimates) target->setCurrentView(1);
    if (errorPending()) {
        if (made) delete target;
        return nullptr;
    }
    if (!made) return target;
    return storeNamedResult(this, target, name);
}

nobject* Equation::copy(const vstring& newName) {
    return copyInto(nullptr, newName);
}

Equation* Equation::moveInto(Equation* target) {
    if (target == nullptr) target = new Equation;
    target->clearAll();
    delete std::exchange(handler, nullptr);
    copySpecificationTo(*target);
    // The derived texts move; aliases stay aliases of the target's own
    // members.
    target->estimationSpecIsSpec_ = std::exchange(estimationSpecIsSpec_, false);
    target->estimationSpec_ = std::move(estimationSpec_);
    target->representationIsEstimation_ = std::exchange(representationIsEstimation_, false);
    target->representationSpec_ = std::move(representationSpec_);
    target->dependentText = std::move(dependentText);
    target->coefficientNames = std::move(coefficientNames);
    target->meanCoefficientNames = std::move(meanCoefficientNames);
    target->varianceCoefficientNames = std::move(varianceCoefficientNames);
    target->estimates = std::exchange(estimates, nullptr);
    if (target->estimates != nullptr) target->estimates->equation = target;
    target->hasEstimates = std::exchange(hasEstimates, 0);
    return target;
}

void Equation::copySpecificationTo(Equation& target) const {
    target.familyCode = familyCode;
    target.methodCode = methodCode;
    target.specText = specText;
    target.sampleText = sampleText;
    target.instrumentText = copyText(instrumentText);
    target.varianceText = copyText(varianceText);
    for (int i = 0; i < EquationOptionCount; ++i)
        target.options[i] = options[i];
}

void Equation::applyIterationOptions() {
    iterationLimit = DefaultIterationLimit;
    convergenceCriterion = DefaultConvergenceCriterion;
    for (const vstring& option : options) {
        if (errorPending()) return;
        if (option.empty()) continue;
        const char letter = optionLetter(option);
        const vstring value = optionValue(option);
        if (letter == 'M' && isIntegerText(value.text()) && value.toInt() > 0) {
            iterationLimit = value.toInt();
        } else if (letter == 'C' && !value.empty()) {
            const double v = parseNumberWithCommas(value.text());
            if (!isNA(v)) convergenceCriterion = clampConvergence(v);
        }
    }
}

void Equation::normalizeOptions() {
    if (errorPending()) return;
    int kept = 0;
    for (int i = 0; i < EquationOptionCount; ++i) {
        vstring option = options[i];
        if (option.empty()) continue;
        const vstring value = optionValue(option);
        const char letter = optionLetter(option);
        bool keep = true;
        if (value.empty())
            keep = true;
        else if (letter == 'C')
            keep = isCommaNumberPositive(value);
        else if (letter == 'M')
            keep = isIntegerText(value.text()) && value.toLong() > 0;
        if (keep) options[kept++] = option;
    }
    for (int i = kept; i < EquationOptionCount; ++i)
        options[i].clear();
}

vstring Equation::methodCommandText() const {
    std::string list;
    const char* distribution = distributionOptionWord(methodCode);
    if (distribution[0] != '\0') list = distribution;
    for (const vstring& option : options) {
        if (option.empty()) continue;
        // The D= word made from the code stands for the option it came from.
        if (distribution[0] != '\0' && optionLetter(option) == 'D') continue;
        if (!list.empty()) list += ",";
        list += option.text();
    }
    std::string text = familyCommandWord(familyCode);
    if (!list.empty()) text += "(" + list + ")";
    return vstring(text.c_str());
}

double Equation::statistic(int index, bool preferUnweighted) const {
    if (estimates == nullptr) return 0.0;
    if (preferUnweighted && estimates->unweightedStatistics != nullptr)
        return estimates->unweightedStatistics->value(index);
    return estimates->statistics != nullptr ? estimates->statistics->value(index) : 0.0;
}

std::vector<double> Equation::coefficientValues() const {
    std::vector<double> values;
    if (coefficientNames == nullptr) return values;
    workfile* wf = currentWorkfile();
    std::string names(coefficientNames->text());
    std::size_t at = 0;
    while (at < names.size()) {
        while (at < names.size() && names[at] == ' ')
            ++at;
        if (at >= names.size()) break;
        std::size_t end = names.find(' ', at);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(at, end - at);
        at = end;
        double value = NA;
        const std::size_t open = name.find('(');
        if (wf != nullptr && open != std::string::npos) {
            nobject* found = wf->findObject(name.substr(0, open).c_str(), 0, false);
            const int index = std::atoi(name.c_str() + open + 1) - 1;
            if (found != nullptr && found->typeCode() == TypeCoef) {
                auto* vector = static_cast<coefficient*>(found);
                if (index >= 0 && index < vector->length()) value = vector->elements()[index];
            }
        }
        values.push_back(value);
    }
    return values;
}

std::uint32_t Equation::estimationTime() const {
    return estimates != nullptr ? estimates->estimationTime : 0;
}

namespace {

// The View and Procs menus of an estimated equation by family; the last
// row serves every other family.
struct FamilyMenus {
    int family;
    int view;
    int proc;
};

constexpr FamilyMenus EstimatedMenus[] = {
    {MethodCode::BinaryFamily, 27, 42}, {MethodCode::CensoredFamily, 45, 43},
    {MethodCode::OrderedFamily, 44, 48}, {MethodCode::CountFamily, 46, 43},
    {MethodCode::Arch, 38, 39},          {MethodCode::Gmm, 41, 5},
    {0, 12, 5}};

const FamilyMenus& estimatedMenus(int family) {
    for (const FamilyMenus& row : EstimatedMenus)
        if (row.family == family) return row;
    return EstimatedMenus[std::size(EstimatedMenus) - 1];
}

} // namespace

int Equation::viewMenuIndex() const {
    return hasEstimates ? estimatedMenus(familyCode).view : 28;
}

int Equation::procMenuIndex() const {
    return hasEstimates ? estimatedMenus(familyCode).proc : 29;
}

const NobAttr& Equation::viewProcTable() const {
    // The window's strip: View, Procs, Objects, Print, Name, Freeze,
    // Estimate, Forecast, Stats (view 1) and Resids (view 3).
    static const std::int16_t buttons[] = {471, 1226, 274, ButtonSeparatorId, 229, 472, 418,
                                           ButtonSeparatorId, 204, 212, 1001, 1003, 0};
    static const NobAttr attributes(equationKeywordTable(), new ButtonBar(buttons, 858), 810,
                                    nullptr, nullptr, nullptr);
    return attributes;
}

int Equation::runProc(int& code, const vstring* givenOptions, const vstring& arguments) {
    if (errorPending()) return 0;
    if (code <= EstimationProcCode || code > EstimationProcCode + MethodCode::CountNegBinomialQml)
        return runViewProc(code, givenOptions, arguments);
    const int method = methodCodeFromOptions(code - EstimationProcCode, givenOptions);
    if (errorPending()) return 0;
    // "spec @ instruments" for TSLS and GMM, "spec @ variance regressors"
    // for ARCH.
    vstring specification(arguments);
    std::unique_ptr<vstring> instruments;
    const int family = methodFamily(method);
    if (family == MethodCode::TwoStage || family == MethodCode::Gmm || family == MethodCode::Arch) {
        const std::string text(arguments.text());
        const std::size_t at = text.find('@');
        if (at != std::string::npos) {
            specification = vstring(text.substr(0, at).c_str());
            instruments = std::make_unique<vstring>(text.substr(at + 1).c_str());
            trimTextBlanks(*instruments);
        }
    }
    trimTextBlanks(specification);
    if (specification.empty() || optionsAskForDialog(givenOptions)) {
        // The specification dialog asks for what is missing; a program cannot.
        if (programRunning()) {
            raiseError(err::IncompleteCommandInBatch);
            return 0;
        }
        if (!estimateEquationFromDialog(*this, method)) return 0;
        code = 1;
        return 1;
    }
    runEstimationProc(method, specification, givenOptions, instruments.get(), nullptr, nullptr);
    if (errorPending()) return 0;
    // The caller shows the estimation output.
    code = 1;
    return 1;
}
