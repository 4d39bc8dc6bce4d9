// var_system.cpp - the system text of a VAR and MAKESYSTEM.
//
// A line reads, for two series with lags 1 and 2 and a constant,
//   Y1 = C(1)*Y1(-1) + C(2)*Y1(-2) + C(3)*Y2(-1) + C(4)*Y2(-2) + C(5)
// (ordered by variable; by lag the regressors come Y1(-1), Y2(-1), Y1(-2),
// Y2(-2)). MAKESYSTEM hands the text to a new system object, made by the
// models layer above (systemServices()).
#include "var/var.h"

#include "core/engine_services.h"
#include "core/kept_unless_error.h"
#include "core/pending_error.h"
#include "core/text_object.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "var/lag_text.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

bool isCointEqName(const std::string& name) {
    return name.compare(0, 7, "CointEq") == 0;
}

} // namespace

vstring regressorNamesByLag(const vstring& names, int n, int lagCount) {
    const std::vector<std::string> words = blankWords(names.text());
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < words.size() && isCointEqName(words[i]))
        out.push_back(words[i++]);
    const std::size_t block = std::size_t(std::max(0, n)) * std::size_t(std::max(0, lagCount));
    if (i + block <= words.size()) {
        for (int l = 0; l < lagCount; ++l)
            for (int v = 0; v < n; ++v)
                out.push_back(words[i + std::size_t(v) * lagCount + l]);
        i += block;
    }
    for (; i < words.size(); ++i)
        out.push_back(words[i]);
    return vstring(joinedByBlanks(out).c_str());
}

TextObject* VAR::equationsText(
    const std::vector<std::string>& regressors,
    const std::function<void(std::string& line, int equation, int regressor)>& coefficient) const {
    auto* text = new TextObject();
    const std::vector<std::string> equations = blankWords(endogenousNames.text());
    for (int i = 0; i < equationCount && !errorPending(); ++i) {
        std::string line =
            (std::size_t(i) < equations.size() ? equations[std::size_t(i)] : std::string()) +
            " = ";
        for (int j = 0; j < regressorCount; ++j) {
            coefficient(line, i, j);
            vstring name(std::size_t(j) < regressors.size() ? regressors[std::size_t(j)].c_str()
                                                             : "");
            if (isCointEqName(name.text())) {
                name = relationText(name);
            } else {
                parenthesizeExpression(name);
            }
            if (std::string(name.text()) != "C") {
                line += "*";
                line += name.text();
            }
        }
        text->appendLine(vstring(line.c_str()));
        text->appendLine(vstring());
    }
    return keptUnlessError(text);
}

TextObject* VAR::systemText(bool byVariable) const {
    if (errorPending()) return nullptr;
    const vstring ordered =
        byVariable ? regressorNames : regressorNamesByLag(regressorNames, equationCount, lagCount);
    int c = 0;
    return equationsText(blankWords(ordered.text()), [&c](std::string& line, int, int j) {
        ++c;
        if (j > 0) line += " + ";
        line += "C(" + std::to_string(c) + ")";
    });
}

void VAR::makeSystem(const vstring* options, bool byVariable, const vstring& arguments) {
    if (errorPending()) return;
    const vstring name = requestedResultName(arguments, options);
    if (errorPending()) return;
    if (options != nullptr)
        for (int i = 0; i < 20; ++i)
            if (upperCased(options[i].text()) == "BYLAG") byVariable = false;
    std::unique_ptr<TextObject> text(systemText(byVariable));
    if (text == nullptr) return;
    if (systemServices().makeSystem == nullptr) {
        // The models layer installs this at start-up.
        raiseErrorTexts(err::InternalError, nullptr, "system services not installed");
        return;
    }
    nobject* made = systemServices().makeSystem(*text);
    if (made == nullptr) return;
    if (name.empty()) {
        made->show(0, 1);
        return;
    }
    // A name in use or not allowed leaves no system behind.
    if (made->rename(name, 1, 1) == 0 || errorPending()) delete made;
}
