// coint_group.cpp - the Johansen test of a list through a temporary VAR, and its dialog.
#include "coint/coint_group.h"

#include "coint/johansen.h"
#include "coint/johansen_summary.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "core/sample.h"
#include "core/session.h"
#include "stats/seriesviews.h"
#include "table/dense_table.h"
#include "ui/ui.h"
#include "var/lag_text.h"
#include "var/var.h"
#include "var/var_johansen_spec.h"
#include "workfile/series_group.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int CaseCount = 6;
constexpr int MaxStoredLag = 24;

// The integer of a word as the lag texts read it: an optional sign and the
// leading digits, bounded so that no overflow can happen.
long integerOf(const std::string& w) {
    std::size_t i = 0;
    bool negative = false;
    if (i < w.size() && (w[i] == '-' || w[i] == '+')) negative = w[i++] == '-';
    long v = 0;
    for (; i < w.size() && std::isdigit(static_cast<unsigned char>(w[i])); ++i)
        v = std::min(v * 10 + (w[i] - '0'), 1000000000L);
    return negative ? -v : v;
}

int caseOfLetter(const std::string& word) {
    static const struct {
        const char* letter;
        int trendCase;
    } letters[] = {{"A", TrendA}, {"B", TrendB}, {"C", TrendC}, {"D", TrendD},
                   {"E", TrendE}, {"F", TrendSummary}, {"S", TrendSummary}};
    for (const auto& l : letters)
        if (word == l.letter) return l.trendCase;
    return -1;
}

// "1 d", or "0 0" for no lags.
std::string lagTextOf(int d) {
    return d == 0 ? std::string("0 0") : "1 " + std::to_string(d);
}

int storedLag(const series_list& list, const sample& current) {
    const int stored = list.displayOption(3) - 1;
    return stored >= 0 ? stored : defaultCointLags(current);
}

template <std::size_t N> void copyField(char (&field)[N], const std::string& text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

COINTDialog* activeDialog = nullptr;

} // namespace

CointGroupRequest resolveCointGroupRequest(const series_list& list, const vstring& text,
                                           const vstring* options, const sample& current) {
    CointGroupRequest request;
    if (options != nullptr) {
        const int letter = caseOfLetter(upperCased(trimmedView(options[0].text())));
        if (letter >= 0) {
            request.trendCase = letter;
            request.caseGiven = true;
        } else {
            request.trendCase = list.displayOption(2) % 7;
        }
    }
    const std::string all(text.text());
    std::string lagPart = all;
    std::string exogenous;
    const std::size_t at = all.find("@ ");
    if (at != std::string::npos) {
        exogenous = all.substr(at + 1);
        lagPart = all.substr(0, at);
    }
    const std::vector<std::string> words = blankWords(lagPart.c_str());
    std::string lags;
    if (!words.empty() && isIntegerWord(words[0])) {
        lags = trimmedText(lagPart);
    } else if (options != nullptr && isIntegerWord(trimmedText(options[1].text()))) {
        const long d = integerOf(trimmedText(options[1].text()));
        if (d > 0 && d < 100) lags = lagTextOf(int(d));
        else if (d == 0) lags = lagTextOf(0);
    }
    if (lags.empty()) {
        lags = lagTextOf(storedLag(list, current));
        request.caseGiven = false;
    }
    request.lagText = lags.c_str();
    request.exogenousText = exogenousWithoutConstant(exogenous).c_str();
    return request;
}

DenseTable* cointTestForGroup(series_list& list, const vstring& text, const vstring* options,
                              const sample& over) {
    if (errorPending()) return nullptr;
    const sample* current = activeSample();
    CointGroupRequest request = resolveCointGroupRequest(list, text, options,
                                                         current != nullptr ? *current : over);
    if (!request.caseGiven && isInteractiveMenuCall()) {
        const int answer = runModalDialog(
            new COINTDialog(ui::NoWindow, list, &request.exogenousText, &request.lagText,
                            current != nullptr ? *current : over),
            false);
        if (answer != ui::IdOk) return nullptr;
        request.trendCase = list.displayOption(2) % 7;
        request.exogenousText = exogenousWithoutConstant(request.exogenousText.text()).c_str();
    }
    if (errorPending()) return nullptr;
    VAR temporary;
    vstring names(list.namesText(1, 0));
    const vstring sampleText(over.text);
    temporary.setSpecification(names, request.lagText, 2, &request.exogenousText,
                               request.trendCase, 1, &sampleText);
    if (errorPending()) return nullptr;
    if (request.trendCase == TrendSummary) return johansenLRTables(temporary);
    Johansen run(&temporary, 0);
    run.trendCase = request.trendCase;
    run.lagText = request.lagText;
    run.exogenousText = request.exogenousText;
    run.validateOptions();
    if (errorPending()) return nullptr;
    DenseTable* table = run.writeOutput(nullptr);
    return finishedTable(table);
}

// ---------------------------------------------------------------------------
// The dialog

COINTDialog::COINTDialog(ui::WindowRef parent, series_list& list, vstring* exogenous,
                         vstring* lags, const sample& current)
    : ResourceDialog(parent, "Johansen"), list_(list), exogenous_(exogenous), lags_(lags) {
    title = "Johansen Cointegration Test";
    record_ = CointDialogRecord{};
    defaultLags_ = defaultCointLags(current);
    const int stored = list_.displayOption(2) % 7;
    record_.caseRadio[stored < 5 ? stored : 0] = 1;
    std::string lagField;
    if (lags_ != nullptr && !lags_->empty()) {
        lagField = lags_->text()[0] == '0' ? std::string("0 0") : std::string(lags_->text());
    } else {
        int d = list_.displayOption(3) - 1;
        if (d < 0) d = defaultLags_;
        lagField = d == 0 ? std::string("0") : "1 " + std::to_string(d);
    }
    copyField(record_.lagText, lagField);
    copyField(record_.exogenousText,
              exogenous_ != nullptr ? std::string(exogenous_->text()) : std::string());
}

COINTDialog* COINTDialog::active() {
    return activeDialog;
}

int COINTDialog::execute() {
    setupWindow();
    COINTDialog* outer = activeDialog;
    activeDialog = this;
    const int answer = ui::current().runDialog(resource().text());
    activeDialog = outer;
    // The fields end where the window layer cut them; a record filled past
    // its fields is cut here as well.
    record_.lagText[CointLagFieldSize - 1] = '\0';
    record_.exogenousText[CointExogenousFieldSize - 1] = '\0';
    if (answer == ui::IdOk) storeSettings();
    return answer;
}

void COINTDialog::storeSettings() {
    int chosen = 0;
    for (int c = 0; c < CaseCount; ++c)
        if (record_.caseRadio[c] != 0) chosen = c;
    const int option2 = list_.displayOption(2);
    list_.setDisplayOption(2, option2 - option2 % 7 + chosen);

    std::string lagText(record_.lagText);
    if (!lagText.empty() && lagText[0] == '0') lagText = "0";
    if (lags_ != nullptr) *lags_ = lagText.c_str();
    const std::vector<std::string> words = blankWords(lagText.c_str());
    if (words.size() < 2 && lags_ != nullptr) {
        const long last = words.empty() ? -1 : integerOf(words.back());
        *lags_ = last <= 0 ? "0 0" : ("1 " + words.back()).c_str();
    }
    const long c = words.empty() ? -1 : integerOf(words.back());
    list_.setDisplayOption(3, c > MaxStoredLag || c < 0 || c == defaultLags_ ? 0 : int(c) + 1);
    if (exogenous_ != nullptr) *exogenous_ = upperCased(record_.exogenousText).c_str();
}
