// ob_filter.cpp - matching, describing and the dialog record of the object filter.
#include "core/ob_filter.h"
#include "core/text_utils.h"

#include "core/nobject.h"
#include "core/object.h"
#include "core/vstring.h"
#include "core/wildcard.h"

#include <cctype>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

constexpr int GroupCodes[6][7] = {
    {TypeSeries, 0},
    {TypeSample, TypeGroup, 0},
    {TypeGraph, TypeTable, TypeText, 0},
    {TypeEquation, TypeSystem, TypeVar, TypePool, TypeSspace, TypeLogl, 0},
    {TypeScalar, TypeSym, TypeMatrix, TypeVector, TypeCoef, 0},
    {TypeModel, 0},
};

// The group boxes are filled from one representative code each.
constexpr int RepresentativeCodes[6] = {TypeSeries,   TypeGroup,  TypeGraph,
                                        TypeEquation, TypeMatrix, TypeModel};

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

} // namespace

const int* obFilterGroupCodes(int group) {
    return group >= 0 && group < 6 ? GroupCodes[group] : nullptr;
}

ObFilter::ObFilter() {
    typeSelected.fill(1);
    displayFields = {1, 0, 0, 0, 1, 0};
    firstPattern[0] = '*';
}

int ObFilter::matches(const object& item) const {
    return matches(item.typeCode(), item.nameText());
}

int ObFilter::matches(int typeCode, const char* name) const {
    if (matchesAll) return 1;
    if (typeCode < 0 || typeCode >= ObFilterTypeCount || typeSelected[typeCode] == 0) return 0;
    if (name == nullptr) name = "";
    if (matchWildcardNoCase(name, firstPattern)) return 1;
    const std::vector<std::string> all = words(namePatterns);
    for (int i = 1; i <= extraPatternCount && i < static_cast<int>(all.size()); ++i)
        if (matchWildcardNoCase(name, all[static_cast<std::size_t>(i)].c_str())) return 1;
    return 0;
}

std::string ObFilter::describe(bool withTypes) const {
    if (matchesAll) return std::string();
    std::string text;
    if (namePatterns != "*") text = "name matches \"" + lowerCased(namePatterns) + "\"";
    if (descriptionPattern != "*") {
        if (!text.empty()) text += " and ";
        text += "description matches \"" + descriptionPattern + "\"";
    }
    if (!allTypes() && withTypes) {
        std::string types;
        int n = 0;
        for (int code = 0; code < ObFilterTypeCount; ++code) {
            if (typeSelected[static_cast<std::size_t>(code)] == 0) continue;
            if (n++ > 0) types += " or ";
            types += std::string("type=") + typeCodeName(code).text();
        }
        if (n > 1) types = "(" + types + ")";
        if (n > 0) {
            if (!text.empty()) text += " and ";
            text += lowerCased(types);
        }
    }
    return text;
}

std::string ObFilter::caption() const {
    return (allTypes() ? std::string() : std::string("- ")) + namePatterns;
}

ObFilterTransfer ObFilter::toTransfer() const {
    ObFilterTransfer record;
    for (int g = 0; g < 6; ++g)
        record.groups[static_cast<std::size_t>(g)] =
            typeSelected[static_cast<std::size_t>(RepresentativeCodes[g])] != 0 ? 1 : 0;
    record.fields = displayFields;
    record.names = lowerCased(namePatterns);
    record.description = lowerCased(descriptionPattern);
    return record;
}

void ObFilter::fromTransfer(const ObFilterTransfer& record) {
    bool every = true;
    for (int on : record.groups)
        every = every && on != 0;
    typeSelected.fill(every ? 1 : 0);
    if (!every)
        for (int g = 0; g < 6; ++g)
            if (record.groups[static_cast<std::size_t>(g)] != 0)
                for (const int* code = GroupCodes[g]; *code != 0; ++code)
                    typeSelected[static_cast<std::size_t>(*code)] = 1;
    displayFields = record.fields;
    namePatterns = upperCased(trimmed(record.names.substr(0, 255)));
    if (namePatterns.empty()) namePatterns = "*";
    descriptionPattern = upperCased(trimmed(record.description.substr(0, 255)));
    if (descriptionPattern.empty()) descriptionPattern = "*";
    const std::vector<std::string> all = words(namePatterns);
    const std::string first = all.empty() ? std::string("*") : all.front().substr(0, 24);
    std::memset(firstPattern, 0, sizeof firstPattern);
    std::memcpy(firstPattern, first.data(), first.size());
    extraPatternCount = all.empty() ? 0 : static_cast<int>(all.size()) - 1;
    matchesAll = every && namePatterns == "*" && descriptionPattern == "*" ? 1 : 0;
}
