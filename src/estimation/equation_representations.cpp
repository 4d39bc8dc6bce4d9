// equation_representations.cpp - representation texts, ARCH variance terms, start-value scale.
#include "estimation/equation_representations.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "estimation/equation.h"
#include "estimation/estimation_lists.h"
#include "estimation/method_codes.h"

#include <array>
#include <cctype>
#include <memory>

namespace {

// 0 AR, 1 SAR, 2 MA, 3 SMA; -1 for any other word.
int armaKind(const std::string& word) {
    const std::string u = upperCased(word);
    static const char* const heads[] = {"AR(", "SAR(", "MA(", "SMA("};
    for (int k = 0; k < 4; ++k)
        if (u.rfind(heads[k], 0) == 0 && u.back() == ')') return k;
    return -1;
}

// A formula regressor in parentheses; a name (in either case, with or
// without a lag or argument group) as it stands.
std::string parenthesized(const std::string& name) {
    vstring text(upperCased(name).c_str());
    const int before = text.length();
    parenthesizeExpression(text);
    return text.length() == before ? name : "(" + name + ")";
}

std::string laggedName(const std::string& series, int lag) {
    std::string name = parenthesized(series);
    if (lag != 0) name += "(-" + std::to_string(lag) + ")";
    return name;
}

// The opening and closing text of the binary and count wrappers.
std::pair<const char*, const char*> wrapperOf(int method) {
    switch (method) {
    case MethodCode::Logit:
        return {"1-@LOGIT(-(", "))"};
    case MethodCode::Probit:
        return {"1-@CNORM(-(", "))"};
    case MethodCode::ExtremeValue:
        return {"1-@CEXTREME(-(", "))"};
    default:
        break;
    }
    if (methodFamily(method) == MethodCode::CountFamily) return {"@EXP(", ")"};
    return {"", ""};
}

vstring text(const std::string& s) {
    return vstring(s.c_str());
}

} // namespace

ListSpecTerms splitListSpecification(const vstring& list, int methodCode) {
    ListSpecTerms terms;
    terms.methodCode = methodCode;
    std::array<std::vector<std::string>, 4> arma;
    for (const std::string& word : listWords(list.text())) {
        const int kind = armaKind(word);
        if (kind >= 0)
            arma[static_cast<std::size_t>(kind)].push_back(word);
        else
            terms.members.push_back(word);
    }
    for (const auto& group : arma)
        terms.armaTerms.insert(terms.armaTerms.end(), group.begin(), group.end());
    return terms;
}

EqRepresentations listRepresentations(const ListSpecTerms& terms) {
    EqRepresentations r;
    r.hasTermNames = true;
    int next = 0;
    auto coefName = [&next]() { return "C(" + std::to_string(++next) + ")"; };

    const int regressors = terms.members.empty() ? 0 : static_cast<int>(terms.members.size()) - 1;
    int polynomials = 0;
    int impliedLags = 0;
    for (const PdlTermSpec& pdl : terms.pdlTerms) {
        polynomials += pdl.polynomialCount;
        impliedLags += pdl.lagCount + 1;
    }
    const int coefCount = regressors + polynomials + static_cast<int>(terms.armaTerms.size()) +
                          static_cast<int>(terms.varianceLabels.size());
    std::string names;
    for (int i = 1; i <= coefCount + impliedLags; ++i)
        names += "C(" + std::to_string(i) + ") ";
    r.coefNamesText = text(names);

    const std::string dependent = terms.members.empty() ? std::string() : terms.members[0];
    r.dependentName = text(dependent);
    const auto [open, close] = wrapperOf(terms.methodCode);
    std::string estimation = dependent + " = " + open;
    std::string termNames;
    for (int i = 1; i <= regressors; ++i) {
        const std::string& name = terms.members[static_cast<std::size_t>(i)];
        termNames += name + " ";
        if (i > 1) estimation += " + ";
        estimation += coefName();
        if (upperCased(name) != "C") estimation += "*" + parenthesized(name);
    }
    const bool pdl = !terms.pdlTerms.empty();
    if (!pdl && regressors == 0) estimation += "0";
    std::string forecast = estimation;

    int polynomial = 0;
    for (const PdlTermSpec& term : terms.pdlTerms) {
        for (int k = 0; k < term.polynomialCount; ++k) {
            const std::string name = "PDL0" + std::to_string(++polynomial);
            termNames += name + " ";
            if (regressors > 0 || polynomial > 1) estimation += " + ";
            estimation += coefName() + "*" + name;
        }
    }
    estimation += close;

    std::string bracket;
    if (!terms.armaTerms.empty()) {
        bracket = " + [";
        for (const std::string& arma : terms.armaTerms) {
            bracket += upperCased(arma) + "=" + coefName() + ",";
            termNames += arma + " ";
        }
        bracket.back() = ']';
    }
    estimation += bracket;

    if (!terms.varianceLabels.empty()) {
        std::string extra;
        for (const std::string& label : terms.varianceLabels) {
            extra += label + " ";
            coefName();
        }
        r.hasExtraNames = true;
        r.extraNamesText = text(extra);
    }

    if (pdl) {
        bool first = regressors == 0;
        for (const PdlTermSpec& term : terms.pdlTerms) {
            termNames += "@ ";
            for (int j = term.lag; j <= term.lag + term.lagCount; ++j) {
                const std::string name = laggedName(term.series, j);
                termNames += name + " ";
                if (!first) forecast += " + ";
                first = false;
                forecast += coefName() + "*" + name;
            }
        }
        forecast += close;
        forecast += bracket;
        r.forecastIsEstimation = false;
        r.forecastText = text(forecast);
    }
    r.estimationText = text(estimation);
    r.termNamesText = text(termNames);
    return r;
}

EqRepresentations expressionRepresentations(const vstring& spec,
                                            const std::vector<std::string>& coefficientNames,
                                            int methodCode, int meanArmaCount,
                                            const std::vector<std::string>& varianceLabels) {
    EqRepresentations r;
    r.estimationText = spec;
    std::vector<std::string> once;
    for (const std::string& name : coefficientNames) {
        bool seen = false;
        for (const std::string& kept : once)
            seen = seen || upperCased(kept) == upperCased(name);
        if (!seen) once.push_back(name);
    }
    std::string names;
    for (const std::string& name : once)
        names += (names.empty() ? "" : " ") + name;
    r.coefNamesText = text(names);
    if (methodFamily(methodCode) == MethodCode::Arch) {
        std::string terms;
        for (int i = 0; i < meanArmaCount && i < static_cast<int>(once.size()); ++i)
            terms += once[static_cast<std::size_t>(i)] + " ";
        r.hasTermNames = true;
        r.termNamesText = text(terms);
        std::string extra;
        for (const std::string& label : varianceLabels)
            extra += label + " ";
        r.hasExtraNames = true;
        r.extraNamesText = text(extra);
    }
    return r;
}

void applyRepresentations(Equation& eq, const EqRepresentations& r, bool explicitSpec) {
    if (errorPending()) return;
    eq.releaseDerivedTexts();
    eq.varianceCoefficientNames.reset();
    eq.dependentText = std::make_unique<vstring>(r.dependentName);
    eq.coefficientNames = std::make_unique<vstring>(r.coefNamesText);
    if (r.hasTermNames) eq.meanCoefficientNames = std::make_unique<vstring>(r.termNamesText);
    if (r.hasExtraNames) eq.varianceCoefficientNames = std::make_unique<vstring>(r.extraNamesText);
    if (explicitSpec)
        eq.setEstimationSpecToSpecText();
    else
        eq.setEstimationSpec(r.estimationText);
    if (r.forecastIsEstimation)
        eq.setRepresentationSpecToEstimationSpec();
    else
        eq.setRepresentationSpec(r.forecastText);
}

std::vector<VarianceTerm> buildVarianceTerms(int model, int q, int p, const vstring& regressorText,
                                             int& permanentCount) {
    std::vector<VarianceTerm> terms;
    permanentCount = 0;
    const bool component =
        model == VarianceModel::Component || model == VarianceModel::AsymmetricComponent;
    auto add = [&terms](VarianceSource source, int lag, std::string label, std::string name = {}) {
        terms.push_back({source, std::move(name), lag, std::move(label)});
    };
    auto numbered = [](const char* head, int i) { return head + ("(" + std::to_string(i) + ")"); };
    add(VarianceSource::Constant, 0, component ? "Perm:C" : "C");

    std::vector<std::string> words = listWords(regressorText.text());
    std::size_t at = 0;
    auto isConstant = [](const std::string& w) { return upperCased(w) == "C"; };

    if (model == VarianceModel::Garch || model == VarianceModel::Threshold) {
        for (int i = 1; i <= q; ++i)
            add(VarianceSource::SquaredResidual, -i, numbered("ARCH", i));
        if (model == VarianceModel::Threshold)
            add(VarianceSource::Residual, -1, "(RESID<0)*ARCH(1)");
        for (int i = 1; i <= p; ++i)
            add(VarianceSource::Variance, -i, numbered("GARCH", i));
    } else if (model == VarianceModel::Egarch) {
        for (int i = 1; i <= q; ++i) {
            add(VarianceSource::Residual, -i, numbered("|RES|/SQR[GARCH]", i));
            add(VarianceSource::SquaredResidual, -i, numbered("RES/SQR[GARCH]", i));
        }
        for (int i = 1; i <= p; ++i)
            add(VarianceSource::Variance, -i, numbered("EGARCH", i));
    } else if (component) {
        add(VarianceSource::Residual, -1, "Perm:[Q-C]");
        add(VarianceSource::SquaredResidual, -1, "Perm:[ARCH-GARCH]");
        for (; at < words.size() && words[at] != "@"; ++at) {
            if (isConstant(words[at])) continue;
            add(VarianceSource::Regressor, 0, "Perm:" + words[at], words[at]);
            ++permanentCount;
        }
        if (at < words.size()) ++at; // past the "@"
        add(VarianceSource::Residual, -1, "Tran:[ARCH-Q]");
        if (model == VarianceModel::AsymmetricComponent)
            add(VarianceSource::Residual, -1, "Tran:(RES<0)*[ARCH-Q]");
        add(VarianceSource::Variance, -1, "Tran:[GARCH-Q]");
    }
    for (; at < words.size(); ++at) {
        if (isConstant(words[at]) || (!component && words[at] == "@")) continue;
        add(VarianceSource::Regressor, 0, component ? "Tran:" + words[at] : words[at], words[at]);
    }
    return terms;
}

double startValueScale(const vstring* options, int count) {
    double scale = 1.0;
    for (int i = 0; options != nullptr && i < count; ++i) {
        std::string option(options[i].text());
        while (!option.empty() && option.back() == ' ')
            option.pop_back();
        if (option.empty() || std::toupper(static_cast<unsigned char>(option[0])) != 'S') continue;
        if (option.size() == 1) {
            scale = -1;
            continue;
        }
        if (option[1] != '=') continue;
        const std::string value = option.substr(2);
        if (value.find_first_not_of(' ') == std::string::npos) continue;
        const double x = parseNumberWithCommas(value.c_str());
        scale = (isNA(x) || x < 0 || x > 1) ? 1.0 : x;
    }
    return scale;
}
