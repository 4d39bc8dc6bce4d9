// nist_sets.h - reads the NIST StRD data sets of tests/data/nist and measures digits against them.
//
// NAME.csv holds the data (a header line of column names, then one row per
// observation); NAME.cert one "name value" pair a line, "#" lines being
// comments. The values of a pair stay text: a pair may hold several
// numbers (a starting point, say).
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace nist {

struct Set {
    std::vector<std::string> columns;
    std::vector<std::vector<double>> data;
    std::map<std::string, std::string> cert;
};

// The build names the fixture folder: __FILE__ may be a path relative to
// wherever the compiler ran (a compiler cache rewrites it so), not to the
// folder the test runs in.
inline std::string folder() {
    return std::string(QUARIX_TEST_DATA) + "/nist/";
}

inline Set read(const std::string& name) {
    Set set;
    std::ifstream csv(folder() + name + ".csv");
    std::string line;
    std::getline(csv, line);
    std::stringstream head(line);
    for (std::string cell; std::getline(head, cell, ',');)
        set.columns.push_back(cell);
    set.data.resize(set.columns.size());
    while (std::getline(csv, line)) {
        if (line.empty()) continue;
        std::stringstream row(line);
        std::size_t j = 0;
        for (std::string cell; std::getline(row, cell, ',') && j < set.data.size(); ++j)
            set.data[j].push_back(std::stod(cell));
    }
    std::ifstream cert(folder() + name + ".cert");
    while (std::getline(cert, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        set.cert[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return set;
}

// The numbers of a certificate entry.
inline std::vector<double> numbers(const std::string& text) {
    std::vector<double> values;
    std::stringstream in(text);
    for (std::string word; in >> word;)
        values.push_back(std::stod(word));
    return values;
}

// The log relative error of a computed value against a certified one (the
// log absolute error when the certified value is 0), at most 15.
inline double logRelativeError(double computed, double certified) {
    if (std::isnan(computed)) return 0.0;
    const double error = certified == 0.0 ? std::fabs(computed)
                                          : std::fabs(computed - certified) / std::fabs(certified);
    if (error == 0.0) return 15.0;
    return std::min(15.0, -std::log10(error));
}

} // namespace nist
