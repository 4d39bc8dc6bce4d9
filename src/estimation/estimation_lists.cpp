// estimation_lists.cpp - the words of a specification list, and the runs of a sample.
#include "estimation/estimation_lists.h"

#include "core/sample.h"
#include "core/vstring.h"

std::vector<std::string> listWords(const char* text) {
    std::vector<std::string> out;
    std::string word;
    int depth = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '(') ++depth;
        if (*p == ')' && depth > 0) --depth;
        if (isTextBlank(*p) && depth == 0) {
            if (!word.empty()) out.push_back(word);
            word.clear();
            continue;
        }
        word += *p;
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

std::vector<std::string> blankSeparatedWords(const vstring* text) {
    std::vector<std::string> out;
    if (text == nullptr) return out;
    std::string word;
    for (const char* p = text->text(); *p != '\0'; ++p) {
        if (isTextBlank(*p)) {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += *p;
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

std::vector<std::pair<int, int>> includedRuns(const sample& over) {
    std::vector<std::pair<int, int>> runs;
    for (int t = over.first; t <= over.last;) {
        while (t <= over.last && !over.isIncluded(t))
            ++t;
        if (t > over.last) break;
        const int start = t;
        while (t <= over.last && over.isIncluded(t))
            ++t;
        runs.emplace_back(start, t - 1);
    }
    return runs;
}
