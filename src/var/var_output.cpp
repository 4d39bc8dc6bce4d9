// var_output.cpp - the "Vector Autoregression Estimates" table and the representations text.
//
// The table has a label column and one column per equation: the header
// lines, one block of four rows per regressor (coefficient, standard error
// in parentheses, t-statistic in brackets, an empty row), ten statistic rows
// per equation and, for two equations or more, the system rows from the
// residual covariance. The per-equation log likelihood uses 2.837877 for
// 1 + ln 2 pi as the table has always shown it; the members use the full
// constant.
#include "var/var.h"

#include "core/engine_clock.h"
#include "core/kept_unless_error.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/pending_error.h"
#include "core/text_object.h"
#include "core/text_utils.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "numeric/distributions.h"
#include "var/lag_text.h"
#include "var/var_johansen_spec.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int RuleRow = 4;

vstring outputCase(const std::string& word) {
    vstring text(word.c_str());
    if (word.compare(0, 5, "Coint") != 0) text.toOutputCase();
    return text;
}

} // namespace

DenseTable* VAR::estimationOutputTable() {
    if (errorPending()) return nullptr;
    if (!estimated || coefficients == nullptr || equationSums == nullptr ||
        standardErrors == nullptr) {
        raiseErrorArgs(err::EstimatesNotValid, vstring(varType == 1 ? "VEC" : "VAR"), vstring());
        return nullptr;
    }
    const int n = equationCount;
    const int k = regressorCount;
    const int columns = n > 0 ? n + 1 : 2;
    const bool vec = varType == 1;
    const bool restricted = vec && johansenSpec != nullptr && johansenSpec->restrict != 0;
    int rows = vec ? 4 * k + 4 * n + 73 : 4 * k + 50;
    if (restricted && cointRestrictionText != nullptr) {
        const char* bytes = cointRestrictionText->text();
        int lines = 1;
        for (std::uint32_t i = 0; i < cointRestrictionText->textLength(); ++i)
            if (bytes[i] == '\n') ++lines;
        rows += lines;
    }
    auto* table = new DenseTable(columns, rows, 120, 0);
    if (errorPending()) {
        delete table;
        return nullptr;
    }
    table->setColumnWidth(0, restricted ? 200 : 160);
    const vstring title(varType == 1 ? " Vector Error Correction Estimates"
                                     : " Vector Autoregression Estimates");
    table->setTitle(title);
    int row = 0;
    table->setCellText(0, row++, title);
    const std::tm when = engineLocalTime(estimationTimeStamp);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, " Date: %02d/%02d/%02d   Time: %02d:%02d", when.tm_mon + 1,
                  when.tm_mday, when.tm_year % 100, when.tm_hour, when.tm_min);
    table->setCellTextC(0, row++, stamp);
    for (int i = 0; i < headerLineCount && i < VarHeaderLines; ++i) {
        if (headerLines[i].empty()) continue;
        vstring line(" ");
        line.append(headerLines[i]);
        table->writeWrappedText(row, line);
        ++row;
    }
    table->setCellTextC(0, row++, " Standard errors in ( ) & t-statistics in [ ]");
    table->setRowFlags(row++, RuleRow);

    const std::vector<std::string> equations = blankWords(endogenousNames.text());
    const std::vector<std::string> regressors = blankWords(regressorNames.text());
    if (vec && cointRank > 0) {
        writeVecCoefficientBlocks(*table, row);
    } else {
    for (int e = 0; e < n; ++e)
        table->setCellTextAligned(e + 1, row,
                                  outputCase(e < int(equations.size()) ? equations[e] : ""), 4);
    ++row;
    table->setRowFlags(row++, RuleRow);
    for (int j = 0; j < k && !errorPending(); ++j) {
        table->setCellText(0, row, outputCase(j < int(regressors.size()) ? regressors[j] : ""));
        for (int e = 0; e < n; ++e) {
            const double b = *coefficients->cellAddress(e, j);
            const double se = *standardErrors->cellAddress(e, j);
            table->setCellNumber(e + 1, row, b, -9);
            table->setCellNumberAligned(e + 1, row + 1, se, -8, 0x44);
            const double t = (isNA(b) || isNA(se) || se == 0) ? NA : b / se;
            vstring bracket("[");
            bracket.appendText(formatNumber(t, -8));
            bracket.appendChar(']');
            table->setCellTextAligned(e + 1, row + 2, bracket, 4);
        }
        row += 4;
    }
    }
    // The block's last empty row becomes a rule.
    table->setRowFlags(row - 1, RuleRow);

    static const char* const labels[] = {" R-squared",      " Adj. R-squared", " Sum sq. resids",
                                         " S.E. equation",  " F-statistic",    " Log likelihood",
                                         " Akaike AIC",     " Schwarz SC",     " Mean dependent",
                                         " S.D. dependent"};
    for (int i = 0; i < 10; ++i)
        table->setCellTextC(0, row + i, labels[i]);
    const double T = observationCount;
    const double df = T - k;
    for (int e = 0; e < n; ++e) {
        const double s0 = *equationSums->cellAddress(e, 0);
        const double s1 = *equationSums->cellAddress(e, 1);
        const double ssr = *equationSums->cellAddress(e, 2);
        const double mean = s0 / T;
        const double tss = s1 - mean * s0;
        const double f = k == 1 ? NA : (tss - ssr) / ssr * df / (k - 1);
        const double logL = -T / 2 * (std::log(ssr / T) + 2.837877);
        const int c = e + 1;
        table->setCellNumber(c, row, 1 - ssr / tss, 9.6f);
        table->setCellNumber(c, row + 1, 1 - (ssr / df) / (tss / (T - 1)), 9.6f);
        table->setCellNumber(c, row + 2, ssr, -9);
        table->setCellNumber(c, row + 3, std::sqrt(ssr / df), -9);
        table->setCellNumber(c, row + 4, f, -9);
        if (!(ssr < 1e-22)) {
            table->setCellNumber(c, row + 5, logL, -9);
            table->setCellNumber(c, row + 6, -2 * logL / T + 2 * k / T, -9);
            table->setCellNumber(c, row + 7, -2 * logL / T + k * std::log(T) / T, -9);
        }
        table->setCellNumber(c, row + 8, mean, -9);
        table->setCellNumber(c, row + 9, std::sqrt(tss / (T - 1)), -9);
    }
    row += 10;
    table->setRowFlags(row++, RuleRow);
    if (residualCovariance != nullptr && n > 1) {
        const double d = residualCovariance->determinant();
        table->setCellTextC(0, row, " Determinant Residual Covariance");
        table->setCellNumber(2, row++, d, -9);
        if (d > 0) {
            const double L = -T / 2 * (n * std::log(6.28318530718) + std::log(d) + n);
            double c = double(k) * n;
            if (varType == 1 && cointRank > 0) {
                c += double(cointRank) * n;
                if (trendCase == 1 || trendCase == 4) c += cointRank;
            }
            if (vec && johansenSpec != nullptr) {
                table->setCellTextC(0, row, " Log Likelihood");
                table->setCellNumber(2, row++, johansenSpec->vecLogLikelihood, -9);
            }
            table->setCellTextC(0, row, " Log Likelihood (d.f. adjusted)");
            table->setCellNumber(2, row++, L, -9);
            table->setCellTextC(0, row, " Akaike Information Criteria");
            table->setCellNumber(2, row++, -2 * L / T + 2 * c / T, -9);
            table->setCellTextC(0, row, " Schwarz Criteria");
            table->setCellNumber(2, row++, -2 * L / T + c * std::log(T) / T, -9);
        }
        table->setRowFlags(row++, RuleRow);
    }
    table->hideRowsFrom(row);
    return finishedTable(table);
}

TextObject* VAR::representationText(int mode) {
    if (errorPending() || coefficients == nullptr) return nullptr;
    return equationsText(blankWords(regressorNames.text()), [&](std::string& line, int e, int j) {
        const double value = mode == 1 ? 1.0 : *coefficients->cellAddress(e, j);
        std::string term;
        if (mode == 1) {
            term = "@COEF(" + std::to_string(j + 1) + ")";
        } else {
            term = isNA(value) ? "NA" : printDouble("%.10g", std::fabs(value));
        }
        if (isNA(value) || value >= 0)
            line += j == 0 ? "" : " + ";
        else
            line += " - ";
        line += term;
    });
}

vstring VAR::relationText(const vstring& regressor) const {
    const std::string name(regressor.text());
    if (name.compare(0, 7, "CointEq") != 0 || normalizedRelations == nullptr) return vstring();
    const int m = std::atoi(name.c_str() + 7);
    if (m < 1 || m > normalizedRelations->columnCount()) return vstring();
    std::string out = "( ";
    const std::vector<std::string> variables = blankWords(cointVariableNames.text());
    for (int q = 0; q < int(variables.size()) && q < normalizedRelations->rowCount(); ++q) {
        const double b = *normalizedRelations->cellAddress(m - 1, q);
        if (isNA(b) || b == 0) continue;
        if (b > 0 && out.size() > 2) out += "+ ";
        if (b < 0) out += "- ";
        if (!(b >= 0.999999999 && b <= 1.00000001)) {
            out += printDouble("%.10g", std::fabs(b));
            out += "*";
        }
        if (variables[q] == "C") {
            out.back() = ' ';
        } else {
            vstring v(variables[q].c_str());
            parenthesizeExpression(v);
            out += v.text();
            out += ' ';
        }
    }
    out += ")";
    return vstring(out.c_str());
}

TextObject* VAR::representationsText() {
    if (errorPending()) return nullptr;
    auto* text = new TextObject;
    if (!estimated) {
        text->appendLine(vstring("VAR does not have estimates"));
        return text;
    }
    const char* rule = "===============================";
    text->appendLine(vstring("Estimation Proc:"));
    text->appendLine(vstring(rule));
    std::string command = varType == 1 ? "EC " : "LS ";
    if (varType == 1 && johansenSpec != nullptr) {
        const int code = johansenSpec->trendCase;
        const char* letter = code == 1 ? "D," : code == 2 ? "E," : code == 3 ? "A," : code == 4 ? "B," : "C,";
        command = std::string("EC(") + letter + std::to_string(johansenSpec->cointRank) + ") ";
    }
    command += std::string(lagText.text()) + " " + endogenousText.text();
    if (!exogenousText.empty()) command += std::string(" @ ") + exogenousText.text();
    text->appendLine(vstring(command.c_str()));
    text->appendLine(vstring());
    text->appendLine(vstring("VAR Model:"));
    text->appendLine(vstring(rule));
    const std::vector<std::string> equations = blankWords(endogenousNames.text());
    const std::vector<std::string> regressors = blankWords(regressorNames.text());
    for (int e = 0; e < equationCount; ++e) {
        std::string line = (e < int(equations.size()) ? equations[e] : std::string()) + " = ";
        int ordinary = 0;
        for (int j = 0; j < regressorCount; ++j) {
            const std::string name = j < int(regressors.size()) ? regressors[j] : "";
            if (j > 0) line += " + ";
            if (name.compare(0, 7, "CointEq") == 0) {
                const int q = std::atoi(name.c_str() + 7);
                line += "A(" + std::to_string(e + 1) + "," + std::to_string(q) + ")*(";
                const std::vector<std::string> variables = blankWords(cointVariableNames.text());
                for (std::size_t v = 0; v < variables.size(); ++v) {
                    if (v > 0) line += " + ";
                    line += "B(" + std::to_string(q) + "," + std::to_string(v + 1) + ")";
                    if (variables[v] != "C") {
                        vstring p(variables[v].c_str());
                        parenthesizeExpression(p);
                        line += std::string("*") + p.text();
                    }
                }
                line += ")";
                continue;
            }
            ++ordinary;
            line += "C(" + std::to_string(e + 1) + "," + std::to_string(ordinary) + ")";
            if (name != "C") {
                vstring p(name.c_str());
                parenthesizeExpression(p);
                line += std::string("*") + p.text();
            }
        }
        text->appendLine(vstring(line.c_str()));
        text->appendLine(vstring());
    }
    if (TextObject* substituted = representationText(0)) {
        text->appendLine(vstring("VAR Model - Substituted Coefficients:"));
        text->appendLine(vstring(rule));
        text->appendBuffer(substituted);
        delete substituted;
    }
    return keptUnlessError(text);
}

void VAR::writeVecCoefficientBlocks(DenseTable& table, int& row) {
    if (errorPending() || varType != 1 || cointRank <= 0) return;
    const int n = equationCount;
    const int k = regressorCount;
    const int r = cointRank;
    const bool restricted = johansenSpec != nullptr && johansenSpec->restrict != 0;
    // The adjustment coefficients shown and stored are those of the
    // cointegration estimate.
    if (restrictedMatrices[0] != nullptr && restrictedMatrices[1] != nullptr &&
        coefficients != nullptr && standardErrors != nullptr) {
        for (int i = 0; i < r && i < restrictedMatrices[0]->columnCount() && i < k; ++i)
            for (int j = 0; j < n && j < restrictedMatrices[0]->rowCount(); ++j) {
                *coefficients->cellAddress(j, i) = *restrictedMatrices[0]->cellAddress(i, j);
                *standardErrors->cellAddress(j, i) = *restrictedMatrices[1]->cellAddress(i, j);
            }
    }
    auto bracketed = [](double value) {
        vstring text("[");
        text.appendText(formatNumber(value, -8));
        text.appendChar(']');
        return text;
    };
    if (restricted) {
        const JohansenSpec& spec = *johansenSpec;
        if (cointRestrictionText != nullptr) {
            table.setCellTextC(0, row++, "Cointegration Restrictions: ");
            cointRestrictionText->readPosition = 0;
            for (const vstring* line = cointRestrictionText->nextLine(false); line != nullptr;
                 line = cointRestrictionText->nextLine(false)) {
                std::string kept;
                for (const char* c = line->text(); *c != '\0'; ++c)
                    if (static_cast<unsigned char>(*c) > ' ')
                        kept += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
                if (kept.empty()) continue;
                table.setCellText(0, row++, vstring(("      " + kept).c_str()));
            }
        }
        const std::string converged =
            spec.vecConverged != 0
                ? "Convergence achieved after " + std::to_string(spec.vecIterations) + " iterations."
                : "Maximum iterations (" + std::to_string(spec.maxIterations) + ") reached.";
        table.writeWrappedText(row, vstring(converged.c_str()));
        ++row;
        table.writeWrappedText(row, vstring(spec.vecIdentified != 0
                                                ? "Restrictions identify all cointegrating vectors"
                                                : "Not all cointegrating vectors are identified"));
        ++row;
        if (spec.vecDegrees < 1) {
            table.writeWrappedText(row, vstring("Restrictions are not binding (LR test not available)"));
            ++row;
        } else {
            const std::string lr =
                "LR test for binding restrictions (rank = " + std::to_string(r) + "): ";
            table.writeWrappedText(row, vstring(lr.c_str()));
            ++row;
            table.setCellText(0, row, vstring(("Chi-square(" + std::to_string(spec.vecDegrees) + ")").c_str()));
            table.setCellNumber(1, row++, spec.vecLRStatistic, -9);
            table.setCellTextC(0, row, "Probability");
            table.setCellNumber(1, row++,
                                isNA(spec.vecLRStatistic)
                                    ? NA
                                    : chisqUpperTail(spec.vecLRStatistic, spec.vecDegrees),
                                9.6f);
        }
        table.setRowFlags(row++, RuleRow);
    }

    // The relations.
    table.setCellTextC(0, row, "Cointegrating Eq: ");
    for (int i = 0; i < r; ++i)
        table.setCellTextAligned(i + 1, row, vstring(("CointEq" + std::to_string(i + 1)).c_str()), 4);
    ++row;
    table.setRowFlags(row++, RuleRow);
    const std::vector<std::string> variables = blankWords(cointVariableNames.text());
    const Matrix* b = normalizedRelations.get();
    const Matrix* bse = normalizedRelationSE.get();
    constexpr double Tiny = 2.220446049250313e-16;
    for (int l = 0; l < int(variables.size()) && !errorPending(); ++l) {
        vstring name(variables[std::size_t(l)].c_str());
        name.toOutputCase();
        table.setCellText(0, row, name);
        for (int i = 0; i < r; ++i)
            if (b != nullptr && l < b->rowCount() && i < b->columnCount())
                table.setCellNumber(i + 1, row, *b->cellAddress(i, l), -9);
        ++row;
        if (restricted && b != nullptr && bse != nullptr) {
            bool any = false;
            for (int i = 0; i < r; ++i) {
                if (l >= bse->rowCount() || i >= bse->columnCount()) continue;
                const double se = *bse->cellAddress(i, l);
                if (isNA(se) || !(se > Tiny)) continue;
                table.setCellNumberAligned(i + 1, row, se, -8, 0x44);
                any = true;
            }
            if (any) {
                ++row;
                for (int i = 0; i < r; ++i) {
                    if (l >= bse->rowCount() || i >= bse->columnCount()) continue;
                    const double se = *bse->cellAddress(i, l);
                    if (isNA(se) || !(se > Tiny)) continue;
                    table.setCellTextAligned(i + 1, row, bracketed(*b->cellAddress(i, l) / se), 4);
                }
                ++row;
            }
        }
        ++row;
    }
    // The last empty row becomes a rule.
    table.setRowFlags(--row, RuleRow);
    ++row;

    // The short-run equations.
    table.setCellTextC(0, row, "Error Correction:");
    const std::vector<std::string> equations = blankWords(endogenousNames.text());
    for (int e = 0; e < n; ++e) {
        vstring name(e < int(equations.size()) ? equations[std::size_t(e)].c_str() : "");
        name.toOutputCase();
        table.setCellTextAligned(e + 1, row, name, 4);
    }
    ++row;
    table.setRowFlags(row++, RuleRow);
    const std::vector<std::string> regressors = blankWords(regressorNames.text());
    for (int j = 0; j < k && !errorPending(); ++j) {
        table.setCellText(0, row, vstring(j < int(regressors.size()) ? regressors[std::size_t(j)].c_str() : ""));
        for (int e = 0; e < n; ++e) {
            const double coef = *coefficients->cellAddress(e, j);
            const double se = *standardErrors->cellAddress(e, j);
            table.setCellNumber(e + 1, row, coef, -9);
            table.setCellNumberAligned(e + 1, row + 1, se, -8, 0x44);
            const double t = (isNA(coef) || isNA(se) || !(se > 0)) ? NA : coef / se;
            table.setCellTextAligned(e + 1, row + 2, bracketed(t), 4);
        }
        row += 4;
    }
}
