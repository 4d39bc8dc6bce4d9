// x12_files.cpp - builders of the X12 input files and readers of its result files.
#include "seasonal/x12_files.h"

#include "seasonal/run_files.h"
#include "seasonal/x12_options.h"

#include <charconv>
#include <cstdio>

namespace {

constexpr const char* Eol = "\r\n";

std::string realText(double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", x);
    return buffer;
}

std::string datePair(int year, int period) {
    return std::to_string(year) + "." + std::to_string(period);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// A cursor over untrusted bytes.
struct Scanner {
    const char* at;
    const char* end;

    void skipSpace() {
        while (at < end && isSpace(*at)) ++at;
    }
    // Skips past the next line end; false when there is none.
    bool skipLine() {
        while (at < end && *at != '\n') ++at;
        if (at == end) return false;
        ++at;
        return true;
    }
    bool readUnsigned() {
        skipSpace();
        if (at < end && *at == '+') ++at;
        const char* start = at;
        while (at < end && *at >= '0' && *at <= '9') ++at;
        return at > start;
    }
    bool readDouble(double& value) {
        skipSpace();
        if (at < end && *at == '+') ++at;
        const std::from_chars_result r = std::from_chars(at, end, value);
        if (r.ec == std::errc::result_out_of_range) {
            // A value beyond the double range: still a number, taken as the
            // conversion gives it, as the C library's scan does.
            const char* p = r.ptr;
            std::string token(at, static_cast<std::size_t>(p - at));
            value = std::strtod(token.c_str(), nullptr);
            at = p;
            return true;
        }
        if (r.ec != std::errc()) return false;
        at = r.ptr;
        return true;
    }
};

} // namespace

std::string x12TitleText(std::string_view displayName) {
    std::string out(displayName);
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"') c = '\'';
        else if (u < 0x20 || u == 0x7F) c = ' ';
    }
    return out;
}

std::string x12DataText(const double* values, int count) {
    std::string out;
    out.reserve(static_cast<std::size_t>(count > 0 ? count : 0) * 20);
    char buffer[48];
    for (int i = 0; i < count; ++i) {
        const int n = std::snprintf(buffer, sizeof buffer, " %.12g\r\n", values[i]);
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

std::string x12SeriesBlock(const X12SeriesFacts& facts) {
    std::string out = "series{";
    out += Eol;
    out += "\ttitle = \"" + x12TitleText(facts.displayName) + "\"" + Eol;
    out += "\tstart = " + datePair(facts.startYear, facts.startPeriod) + Eol;
    if (facts.quarterly) out += std::string("\tperiod = 4") + Eol;
    if (facts.hasModelSpan)
        out += "\tmodelspan = (" + datePair(facts.spanFirstYear, facts.spanFirstPeriod) + "," +
               datePair(facts.spanLastYear, facts.spanLastPeriod) + ")" + Eol;
    out += "\tname = \"" + facts.name + "\"" + Eol;
    out += "\tfile = \"" + facts.dataPath + "\"" + Eol;
    out += std::string("}") + Eol + Eol;
    return out;
}

std::string x12ModelBlocks(const X12Options& o) {
    std::string out;
    const std::string end = std::string("}") + Eol + Eol;
    if (o.transformKind != 2) {
        out += std::string("transform{") + Eol;
        if (o.transformKind == 0) out += std::string("\tfunction=logistic") + Eol;
        else if (o.transformKind == 1) out += std::string("\tfunction=auto") + Eol;
        else {
            char buffer[400];
            std::snprintf(buffer, sizeof buffer, "\tpower=%lf", o.boxCoxPower);
            out += std::string(buffer) + Eol;
        }
        out += end;
    }
    const struct {
        const char* name;
        const vstring& variables;
        int aic;
        bool x11Step;
    } regressions[] = {{"x11regression", o.x11Regressors, o.aicX11, true},
                       {"regression", o.regressors, o.aicRegression, false}};
    for (const auto& r : regressions) {
        if (r.variables.empty()) continue;
        out += std::string(r.name) + "{" + Eol + "\tvariables=(" + r.variables.text() + ")" + Eol;
        if (r.aic != 0)
            out += std::string("\taictest=(") +
                   X12Options::aicTestVariables(r.variables, r.x11Step).text() + ")" + Eol;
        out += end;
    }
    if (!o.arimaModel.empty()) out += std::string("arima{") + Eol + "\tmodel=" + o.arimaModel.text() + Eol + end;
    if (o.autoModel != 2) {
        out += std::string("automdl{") + Eol;
        if (o.autoModel == 0) out += std::string("\tmode=both") + Eol;
        if (!o.modelFile.empty()) out += std::string("\tfile=\"") + o.modelFile.text() + "\"" + Eol;
        if (o.selectBest == 1) out += std::string("\tmethod=best") + Eol + "\tidentify=all" + Eol;
        if (o.outOfSample == 1) out += std::string("\toutofsample=yes") + Eol;
        out += end;
    }
    if (o.estimateSpec == 1) out += std::string("estimate{ }") + Eol + Eol;
    if (o.outlierSpec == 1) out += std::string("outlier{ }") + Eol + Eol;
    if (o.checkSpec == 1) out += std::string("check{ }") + Eol + Eol;
    if (o.maxLead >= 0 || o.maxBack > 0) {
        out += std::string("forecast{") + Eol;
        if (o.maxLead >= 0) out += "\tmaxlead=" + std::to_string(o.maxLead) + Eol;
        if (o.maxBack > 0) out += "\tmaxback=" + std::to_string(o.maxBack) + Eol;
        out += end;
    }
    if (o.slidingSpans == 1) out += std::string("slidingspans{ }") + Eol + Eol;
    if (o.historyRevisions == 1) out += std::string("history{ }") + Eol + Eol;
    return out;
}

std::string x12X11Block(const X12Options& o) {
    std::string out = std::string("x11{") + Eol;
    static const char* const modes[] = {"", "add", "pseudoadd", "logadd"};
    if (o.adjustmentMode >= 1 && o.adjustmentMode <= 3)
        out += std::string("\tmode = ") + modes[o.adjustmentMode] + Eol;
    static const char* const filters[] = {"", "s3x1", "s3x3", "s3x5", "s3x9", "s3x15", "stable", "x11default"};
    if (o.seasonalFilter >= 1 && o.seasonalFilter <= 7)
        out += std::string("\tseasonalma = ") + filters[o.seasonalFilter] + Eol;
    if (o.hendersonLength >= 3 && o.hendersonLength <= 101 && o.hendersonLength % 2 == 1)
        out += "\ttrendma = " + std::to_string(o.hendersonLength) + Eol;
    if (o.sigmaLower > 0 && o.sigmaLower < o.sigmaUpper)
        out += "\tsigmalim = (" + realText(o.sigmaLower) + "," + realText(o.sigmaUpper) + ")" + Eol;
    if (o.outputType == 0) out += std::string("\ttype = summary") + Eol;
    if (o.outputType == 1) out += std::string("\ttype = trend") + Eol;
    if (o.x11Easter == 1) out += std::string("\tx11easter = yes") + Eol;
    if (o.appendForecasts == 1) out += std::string("\tappendfcst = yes") + Eol;
    if (o.finalOutliers == 0) out += std::string("\tfinal = ao") + Eol;
    if (o.finalOutliers == 1) out += std::string("\tfinal = ls") + Eol;
    static const char* const totals[] = {"totals", "round", "both"};
    if (o.forceTotals >= 0 && o.forceTotals <= 2) out += std::string("\tforce = ") + totals[o.forceTotals] + Eol;
    out += std::string("\tprint = ( +ftestd8 +residualseasf +x11diag +qstat +specsa +specirr)") + Eol;
    if (!o.saveList.empty()) out += std::string("\tsave = (") + o.saveList.text() + ")" + Eol;
    out += std::string("\tsavelog = (q,q2,fb1,fd8,msf)") + Eol + "}" + Eol + Eol;
    return out;
}

bool x12UserSpecText(std::string_view bytes, std::string& out) {
    if (bytes.empty()) return false;
    std::size_t at = 0;
    while (at < bytes.size()) {
        out.append(seasonal::nextTextLine(bytes, at));
        out += Eol;
    }
    return true;
}

X12ErrorReport readX12ErrorFile(std::string_view bytes) {
    X12ErrorReport report;
    int nonBlank = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(at, end - at);
        at = end;
        if (at < bytes.size() && bytes[at] == '\r') ++at;
        if (at < bytes.size() && bytes[at] == '\n') ++at;
        std::size_t first = 0;
        while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
        line.remove_prefix(first);
        if (line.empty()) continue;
        report.hasLines = true;
        if (++nonBlank <= 2) continue;
        if (line.substr(0, 6) == "ERROR:") report.reportsError = true;
        report.lines.emplace_back(line);
    }
    return report;
}

int readX12Records(std::string_view bytes, int columns, int maxRecords, std::vector<double>& out) {
    out.clear();
    if (columns <= 0 || maxRecords <= 0) return 0;
    Scanner s{bytes.data(), bytes.data() + bytes.size()};
    if (!s.skipLine() || !s.skipLine()) return 0;
    out.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(maxRecords));
    int records = 0;
    while (records < maxRecords) {
        if (!s.readUnsigned()) break;
        bool whole = true;
        for (int c = 0; c < columns && whole; ++c) {
            double value = 0;
            whole = s.readDouble(value);
            if (whole) out.push_back(value);
        }
        if (!whole) {
            out.resize(static_cast<std::size_t>(records) * static_cast<std::size_t>(columns));
            break;
        }
        ++records;
    }
    return records;
}
