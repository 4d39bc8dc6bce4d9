// series_proxy_list.h - a model's variables: one proxy series per variable its equations name.
//
// A model solves into series of its own, not into the workfile's: each
// variable that an equation of the model names has one `ModSeries` proxy
// here (expr/mod_series.h), made when the name is first met, its values
// taken from the workfile series of that name when there is one. The
// equations read and write the proxies through their series lists.
#pragma once

#include "expr/mod_series.h"

#include <memory>
#include <vector>

class RPNequation;

class SeriesProxyList {
  public:
    int count() const { return static_cast<int>(variables_.size()); }
    ModSeries* at(int k) const { return variables_[static_cast<std::size_t>(k)].get(); }
    // The proxy of a variable name (upper case, without prefix), or null.
    ModSeries* find(const vstring& name) const;

    // Adds the variable named by the text to the equation's series list
    // and answers its member index. The text is a name, after an optional
    // database prefix ending in "::" (dropped), with an optional index in
    // parentheses: the lag, as in "X(-1)". The name is upper-cased; a proxy
    // is made for a name new to the list. -1 with error 17 for a name that
    // is not a legal object name or an index that is not a whole number,
    // and with the pending error when the proxy cannot be made.
    int addVariable(RPNequation& equation, const vstring& text);

  private:
    std::vector<std::unique_ptr<ModSeries>> variables_;
};
