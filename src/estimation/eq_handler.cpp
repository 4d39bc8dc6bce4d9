// eq_handler.cpp - the estimation handler: parsing the specification and the estimation dispatch.
#include "estimation/eq_handler.h"
#include "estimation/method_codes.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "estimation/equation.h"
#include "estimation/equation_representations.h"
#include "estimation/estimation_lists.h"
#include "estimation/estimation_options.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "expr/equation_array.h"
#include "expr/expression_compiler.h"
#include "expr/scalar_expression.h"
#include "expr/symbolic_services.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

std::string upperText(const char* s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool isArmaTerm(const std::string& word) {
    const std::string upper = upperText(word.c_str());
    for (const char* head : {"AR(", "MA(", "SAR(", "SMA("}) {
        if (upper.rfind(head, 0) == 0) return true;
    }
    return false;
}

// The kind of an ARMA term: 0 AR, 1 MA, 2 SAR, 3 SMA (the blocks of the
// lag table).
int armaTermKind(const std::string& word) {
    const std::string upper = upperText(word.c_str());
    if (upper.rfind("AR(", 0) == 0) return 0;
    if (upper.rfind("MA(", 0) == 0) return 1;
    if (upper.rfind("SAR(", 0) == 0) return 2;
    return 3;
}

// An ARMA term "AR(n)" and its siblings: the lag must be a positive
// integer (430) within the workfile's limit, and a specification holds at
// most 24 such terms (30); the lag.
int checkArmaTerm(const std::string& word, int& count) {
    const std::size_t open = word.find('(');
    const std::size_t close = word.rfind(')');
    std::string lag = open != std::string::npos && close != std::string::npos && close > open
                          ? word.substr(open + 1, close - open - 1)
                          : std::string();
    const vstring lagText(lag.c_str());
    const int value = evalIntegerExpression(lagText);
    if (errorPending()) return 0;
    // A lag is a whole number: AR(1.5) is refused, not read as AR(1).
    if (evalScalarExpression(lagText.text()) != value) {
        if (!errorPending())
            raiseErrorArgs(err::IllegalLagSpecificationNamed, vstring(), vstring(word.c_str()));
        return 0;
    }
    if (value <= 0) {
        raiseError(err::NonPositiveArmaTerm);
        return 0;
    }
    if (value > ArmaLagLimit) {
        raiseError(err::SyntaxError);
        return 0;
    }
    if (++count > 24) raiseError(err::TooManyArmaTerms);
    return value;
}

// True when the list term, compiled as an expression, reads coefficient
// elements (a term such as C(1)*X belongs in an explicit equation).
bool readsCoefficients(const std::string& word) {
    RPNequation code;
    parseAndCompile(code, vstring(word.c_str()), 0);
    if (errorPending()) return false;
    return !code.coefList.empty();
}

vstring coefficientElementName(const CoefMember& member) {
    vstring name(member.object != nullptr ? member.object->nameText() : "");
    name.appendIndex(member.index + 1);
    return name;
}

} // namespace

double* EqCoefficient::cell() const {
    if (object == nullptr || object->typeCode() != TypeCoef) return nullptr;
    auto* vector = static_cast<coefficient*>(object);
    if (index < 0 || index >= vector->length()) return nullptr;
    return vector->elements() + index;
}

bool isExplicitSpecification(const vstring& text) {
    return findAssignment(std::string(text.text())) != std::string::npos;
}

vstring explicitFormOfList(const vstring& list, int firstCoefficient) {
    if (errorPending()) return vstring();
    const std::vector<std::string> words = listWords(list.text());
    if (words.size() < 2) {
        raiseError(err::NoCoefficientsSpecified);
        return vstring();
    }
    std::string text = words[0] + " = ";
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (i > 1) text += " + ";
        text += "C(" + std::to_string(static_cast<int>(i) + firstCoefficient - 1) + ")";
        if (upperText(words[i].c_str()) != "C") text += "*" + words[i];
    }
    return vstring(text.c_str());
}

EqHandler::EqHandler(Equation& owner, int parse, int check, int coefficientMode)
    : equation(&owner) {
    familyCode = owner.familyCode;
    methodCode = owner.methodCode;
    // The derivative choices of the options record (DERIV=xy and the
    // settings' defaults).
    {
        const EqOpTransfer record(&owner);
        fastDerivatives = record.favourSpeed;
        analyticDerivatives = record.numericDerivatives ? 0 : 1;
    }
    if (familyCode >= 12 && familyCode <= 15) {
        analyticDerivatives = 1;
        fastDerivatives = 0;
    }
    if (parse || check || !owner.isComplete()) compileSpecification(0, owner.specText);
    // The estimates stand in the coefficients while the handler lives (the
    // views, forecasts and tests at the estimates, whatever C holds).
    if (coefficientMode != 0) owner.coefficientList(coefficientMode, savedCoefList, savedCoefValues);
    if (parse && !errorPending()) {
        workfile* wf = currentWorkfile();
        if (wf == nullptr) {
            raiseError(err::NoWorkfile);
            return;
        }
        estimationSample = std::make_unique<sample>(wf->observationCount(), wf->dateBase());
        if (!errorPending()) estimationSample->setFromText(owner.sampleText, 0);
    }
}

EqHandler::~EqHandler() {
    Equation::restoreCoefficientList(savedCoefList, savedCoefValues);
}

void EqHandler::addMessage(const vstring& message, int) {
    if (equation != nullptr && equation->estimates != nullptr)
        equation->estimates->addMessage(message);
}

void EqHandler::addNumberMessage(const char* text, double value) {
    vstring message(text);
    message.append(numberToString(value));
    equation->estimates->addMessage(message);
}

double EqHandler::convergenceScale(double newValue, double oldValue, int index) {
    if (index >= structuralCoefCount && index < meanCoefCount) return 1.0;
    return BaseHandler::convergenceScale(newValue, oldValue, index);
}

bool EqHandler::appendCoefficient(nobject* vector, int index) {
    vstring name(vector->nameText());
    name.appendIndex(index + 1);
    coefficients.push_back({name, vector, index});
    if (coefficients.back().cell() != nullptr) return true;
    raiseError(err::InvalidCoefficientOrMatrixIndex);
    return false;
}

void EqHandler::compileSpecification(int flags, const vstring& text) {
    if (errorPending()) return;
    vstring spec(text);
    trimTextBlanks(spec);
    if (spec.empty()) {
        raiseError(err::SpecificationIncomplete);
        return;
    }
    listTextsStored = false;
    isExpression = isExplicitSpecification(spec) ? 1 : 0;
    isListSpec = 1 - isExpression;
    // ARMA terms and explicit equations belong to least squares, TSLS,
    // ARCH and GMM only.
    const bool armaFamily = familyCode == 1 || familyCode == 2 || familyCode == 5 ||
                            familyCode == 6 || familyCode == 11;
    if (isExpression && !armaFamily) {
        raiseError(err::EstimatorWithExplicitEquation);
        return;
    }
    int armaLags[100] = {};
    int armaCounts[4] = {0, 0, 0, 0};
    arma.reset();
    if (familyCode == MethodCode::Arch) parseVarianceSpec();
    if (errorPending()) return;
    if (isListSpec) {
        listTerms.clear();
        armaCount = 0;
        pdlTerms.clear();
        pdlLagCount = 0;
        std::string regressors;
        ListSpecTerms parts = splitListSpecification(spec, methodCode);
        parts.members.clear();
        for (const std::string& word : listWords(spec.text())) {
            if (isArmaTerm(word)) {
                if (!armaFamily) {
                    raiseError(err::ArmaTermsNotAllowedHere);
                    return;
                }
                const int lag = checkArmaTerm(word, armaCount);
                if (errorPending()) return;
                const int kind = armaTermKind(word);
                armaLags[kind * 25 + armaCounts[kind]++] = lag;
                continue;
            }
            if (!listTerms.empty() && isPdlTerm(upperText(word.c_str()))) {
                addPdlTerm(upperText(word.c_str()), regressors);
                if (errorPending()) return;
                continue;
            }
            // Ordered models have no constant: the limit points take its place.
            if (!listTerms.empty() && familyCode == MethodCode::OrderedFamily &&
                upperText(word.c_str()) == "C")
                continue;
            if (!listTerms.empty() && upperText(word.c_str()) != "C" && readsCoefficients(word)) {
                raiseErrorArgs(err::ListContainsCoefficients, vstring(),
                               vstring(upperText(word.c_str()).c_str()));
                return;
            }
            if (errorPending()) return;
            listTerms.emplace_back(word.c_str());
            parts.members.push_back(word);
            if (!regressors.empty()) regressors += ' ';
            regressors += word;
        }
        for (const VarianceTerm& term : varianceTerms)
            parts.varianceLabels.push_back(term.label);
        // An ARCH in-mean term is the first regressor, C(1).
        const bool inMean = familyCode == MethodCode::Arch && archInMean != 0;
        if (inMean && !parts.members.empty())
            parts.members.insert(parts.members.begin() + 1, archInMean == 1 ? "SQR(GARCH)" : "GARCH");
        // The negative binomial's log dispersion follows the regressors.
        if (methodCode == MethodCode::CountNegBinomial && !listTerms.empty())
            parts.varianceLabels.push_back("SHAPE:");
        // The scale of a censored model's error follows the regressors.
        if (familyCode == MethodCode::CensoredFamily && !listTerms.empty())
            parts.varianceLabels.push_back("SCALE:");
        // An estimated ordered or censored equation keeps the texts its data
        // made (the limit points' labels, the probability or expected-value
        // representation) while a later handler parses it again.
        const bool dataTexts = (familyCode == MethodCode::OrderedFamily ||
                                familyCode == MethodCode::CensoredFamily) &&
                               equation->hasEstimates && equation->coefficientNames != nullptr &&
                               equation->estimationSpec() != nullptr;
        const vstring keptNames = dataTexts ? *equation->coefficientNames : vstring();
        const vstring keptSpec = dataTexts ? *equation->estimationSpec() : vstring();
        const bool keptExtra = dataTexts && equation->varianceCoefficientNames != nullptr;
        const vstring keptExtraNames = keptExtra ? *equation->varianceCoefficientNames : vstring();
        storeListRepresentations(parts);
        if (dataTexts && listTextsStored && !errorPending()) {
            equation->coefficientNames = std::make_unique<vstring>(keptNames);
            if (keptExtra)
                equation->varianceCoefficientNames = std::make_unique<vstring>(keptExtraNames);
            equation->setEstimationSpec(keptSpec);
            equation->setRepresentationSpecToEstimationSpec();
        }
        if (familyCode == MethodCode::OrderedFamily && listTerms.size() == 1)
            explicitText = vstring((regressors + " = 0").c_str());
        else
            explicitText = explicitFormOfList(vstring(regressors.c_str()), inMean ? 2 : 1);
    } else {
        explicitText = spec;
    }
    if (errorPending()) return;

    // The ARMA error term of an explicit equation: a bracket term that ends
    // its right side, "Y = C(1) + C(2)*X + [AR(1)=C(3)]". The sides are
    // compiled without it; the handler holds its terms.
    vstring bracketText;
    if (isExpression && std::strpbrk(explicitText.text(), "[]") != nullptr) {
        vstring leftSide, rightSide, tail;
        splitEquationText(explicitText, leftSide, rightSide, bracketText, tail);
        if (errorPending()) return;
        std::string bare = std::string(leftSide.text()) + " = " + rightSide.text();
        if (!tail.empty()) bare += std::string(" @ ") + tail.text();
        explicitText = vstring(bare.c_str());
    }
    const std::string whole(explicitText.text());
    const std::size_t equals = findAssignment(whole);
    const vstring left(whole.substr(0, equals).c_str());
    dependentCode = std::make_unique<RPNequation>();
    residualCode = std::make_unique<RPNequation>();
    parseAndCompile(*dependentCode, left, flags);
    if (errorPending()) return;
    parseAndCompile(*residualCode, vstring(rightSideText(explicitText).c_str()), flags);
    if (errorPending()) return;
    if (residualCode->armaTerms || dependentCode->armaTerms) {
        // A bracket term anywhere but at the end of the right side.
        raiseError(err::IllegalBracketSyntax);
        return;
    }
    if (dependentCode->drawsRandomNumbers() || residualCode->drawsRandomNumbers()) {
        raiseErrorArgs(err::RandomGeneratorsNotAllowed, vstring("in equation specification"),
                       vstring());
        return;
    }

    coefficients.clear();
    auto addFrom = [this](const RPNequation& code) {
        for (const CoefMember& member : code.coefList) {
            bool known = false;
            for (const EqCoefficient& c : coefficients)
                known = known || (c.object == member.object && c.index == member.index);
            if (!known)
                coefficients.push_back(
                    {coefficientElementName(member), member.object, member.index});
        }
    };
    addFrom(*residualCode);
    addFrom(*dependentCode);
    if (familyCode == MethodCode::Arch && archInMean != 0 && isListSpec && !coefficients.empty()) {
        vstring name(coefficients[0].object->nameText());
        name.appendIndex(1);
        coefficients.insert(coefficients.begin(), {name, coefficients[0].object, 0});
    }
    coefCount = static_cast<int>(coefficients.size());
    structuralCoefCount = coefCount;
    meanCoefCount = coefCount;
    parameterCount = coefCount;
    isLinear = residualCode->isNonlinearInCoefs() == 0 ? 1 : 0;
    if (errorPending()) return;
    if (!bracketText.empty()) {
        explicitArmaTerms(bracketText);
        if (errorPending()) return;
    }
    if (armaCount > 0) {
        // The ARMA coefficients follow the regression coefficients in the
        // same coefficient vector, in the order AR, SAR, MA, SMA.
        nobject* vector = coefficients.empty() ? nullptr : coefficients[0].object;
        if (vector == nullptr || vector->typeCode() != TypeCoef) {
            raiseError(err::InternalError);
            return;
        }
        arma = std::make_unique<ARMAstruct>(hasOptionWord("Z") ? 0 : 1);
        arma->setLags(armaCounts[0], armaCounts[1], armaCounts[2], armaCounts[3], armaLags,
                      coefficients.back().index + 1, vector);
        if (errorPending()) return;
        for (int k = 0; k < arma->termCount; ++k) {
            const ArmaCoefRef& ref = arma->coefRefs[static_cast<std::size_t>(k)];
            if (ref.cell() == nullptr) {
                raiseError(err::InvalidCoefficientOrMatrixIndex);
                return;
            }
            vstring name(vector->nameText());
            name.appendIndex(ref.index + 1);
            coefficients.push_back({name, vector, ref.index});
        }
        coefCount = static_cast<int>(coefficients.size());
        meanCoefCount = coefCount;
        parameterCount = coefCount;
    }
    if (familyCode == MethodCode::Arch && !varianceTerms.empty()) {
        // The variance coefficients follow the mean coefficients in the
        // same coefficient vector.
        nobject* vector = coefficients.empty() ? nullptr : coefficients.back().object;
        if (vector == nullptr || vector->typeCode() != TypeCoef) {
            raiseError(err::NoCoefficientsSpecified);
            return;
        }
        int next = coefficients.back().index + 1;
        for (std::size_t i = 0; i < varianceTerms.size(); ++i, ++next) {
            if (!appendCoefficient(vector, next)) return;
        }
        coefCount = static_cast<int>(coefficients.size());
        parameterCount = coefCount;
    }
    if ((methodCode == MethodCode::CountNegBinomial ||
         familyCode == MethodCode::CensoredFamily) &&
        isListSpec) {
        // The shape (or scale) coefficient: the next element of the
        // coefficient vector.
        nobject* vector = coefficients.empty() ? nullptr : coefficients[0].object;
        if (vector == nullptr || vector->typeCode() != TypeCoef) {
            raiseError(err::NoCoefficientsSpecified);
            return;
        }
        if (!appendCoefficient(vector, coefficients.back().index + 1)) return;
        coefCount = static_cast<int>(coefficients.size());
        meanCoefCount = coefCount;
        parameterCount = coefCount;
    }
    dependentCode->bindData();
    residualCode->bindData();

    // The texts the equation keeps from the parse (a list specification's
    // texts are stored already, unless its PDL terms sit among the plain
    // regressors).
    if (listTextsStored) return;
    vstring dependent(left);
    trimTextBlanks(dependent);
    equation->releaseDerivedTexts();
    equation->dependentText = std::make_unique<vstring>(dependent);
    equation->setEstimationSpecToSpecText();
    if (isListSpec)
        equation->setRepresentationSpec(explicitText);
    else
        equation->setRepresentationSpecToEstimationSpec();
    vstring names;
    for (const EqCoefficient& c : coefficients) {
        if (!names.empty()) names.appendChar(' ');
        names.append(c.name);
    }
    equation->coefficientNames = std::make_unique<vstring>(names);
}

void EqHandler::storeListRepresentations(ListSpecTerms& parts) {
    listTextsStored = false;
    if (errorPending()) return;
    // The texts name the PDL variables after the plain regressors, so they
    // match the coefficients only when the PDL terms come last.
    const int plainRegressors = static_cast<int>(parts.members.size()) - 1;
    int next = plainRegressors;
    for (const PdlTerm& term : pdlTerms) {
        if (term.firstCoefficient != next) return;
        next += term.count;
        parts.pdlTerms.push_back({term.series.text(), 0, term.lags, term.count});
    }
    applyRepresentations(*equation, listRepresentations(parts), false);
    listTextsStored = !errorPending();
}

const sample* EqHandler::derivativeSample() const {
    if (armaSample != nullptr) return armaSample;
    return estimationSample.get();
}
