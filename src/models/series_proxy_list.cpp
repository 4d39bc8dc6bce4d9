// series_proxy_list.cpp - the proxies of a model's variables.
#include "models/series_proxy_list.h"

#include "core/error_codes.h"
#include "core/names.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "expr/compiled_code.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

namespace {

std::string trimmed(std::string text) {
    const std::size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos) return std::string();
    const std::size_t to = text.find_last_not_of(" \t");
    return text.substr(from, to - from + 1);
}

} // namespace

ModSeries* SeriesProxyList::find(const vstring& name) const {
    for (const auto& v : variables_)
        if (std::strcmp(v->variableName.text(), name.text()) == 0) return v.get();
    return nullptr;
}

int SeriesProxyList::addVariable(RPNequation& equation, const vstring& text) {
    if (errorPending()) return -1;
    std::string word = trimmed(text.text());
    const std::string typed = word;
    if (const std::size_t prefix = word.rfind("::"); prefix != std::string::npos)
        word = word.substr(prefix + 2);
    int lag = 0;
    if (const std::size_t open = word.find('('); open != std::string::npos) {
        const std::size_t close = word.rfind(')');
        const std::string index =
            close == word.size() - 1 && close > open ? trimmed(word.substr(open + 1, close - open - 1))
                                                     : std::string();
        const char* first = index.c_str();
        const char* last = first + index.size();
        if (*first == '+') ++first;
        const auto [end, ec] = std::from_chars(first, last, lag);
        if (index.empty() || ec != std::errc() || end != last) {
            raiseErrorArgs(err::IllegalOrReservedName, vstring(typed.c_str()), vstring());
            return -1;
        }
        word = trimmed(word.substr(0, open));
    }
    const std::string upper = upperCased(word);
    if (upper.empty() || checkObjectName(upper.c_str(), false) != 0) {
        raiseErrorArgs(err::IllegalOrReservedName, vstring(typed.c_str()), vstring());
        return -1;
    }
    const vstring name(upper.c_str());
    ModSeries* proxy = find(name);
    if (proxy == nullptr) {
        auto made = std::make_unique<ModSeries>(name);
        if (errorPending()) return -1;
        if (workfile* wf = currentWorkfile(); wf != nullptr) {
            auto* source = dynamic_cast<series*>(wf->findObject(upper.c_str(), 0, false));
            if (source != nullptr) {
                const int n = std::min(source->observationCount(), made->observationCount());
                std::copy(source->values(), source->values() + n, made->values());
            }
        }
        proxy = made.get();
        variables_.push_back(std::move(made));
    }
    return equation.addSeries(proxy, lag, name);
}
