// x11_files.cpp - X11 input texts and the table reader (see x11_files.h).
#include "seasonal/x11_files.h"

#include "core/text_utils.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

std::string x11SeriesCode(std::string_view name) {
    std::string code = upperCased(name.substr(0, 6));
    code.resize(6, ' ');
    return code;
}

std::string x11YearText(int year, int lastYear) {
    std::string text = std::to_string(year);
    if (lastYear < 2000 && text.size() > 2) text = text.substr(text.size() - 2);
    return text;
}

std::string x11BatchText(const std::string& programPath, const std::string& ctcPath) {
    return programPath + " < " + ctcPath + "\r\n";
}

std::string x11CtcText(const std::string& controlPath, const std::string& errorPath) {
    return controlPath + "\r\n" + errorPath + "\r\n";
}

std::string x11DataText(const double* values, int count) {
    std::string text;
    char line[400];
    for (int i = 0; i < count; ++i) {
        const int n = std::snprintf(line, sizeof line, " %32.20f\r\n", values[i]);
        if (n > 0) text.append(line, static_cast<std::size_t>(n) < sizeof line ? std::size_t(n) : sizeof line - 1);
    }
    return text;
}

namespace {

std::string periodText(int period, bool quarterly) {
    char text[16];
    std::snprintf(text, sizeof text, quarterly ? "%d" : "%02d", period);
    return text;
}

std::string trimmedCode(const std::string& code) {
    const std::size_t end = code.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : code.substr(0, end + 1);
}

const char* choiceCode(int choice) {
    return choice == 1 ? "'a'" : choice == 2 ? "'f'" : "'n'";
}

} // namespace

std::string x11SeriesNamelist(const X11RunFacts& f) {
    std::string t = " &nlx11";
    if (f.quarterly) t += "q";
    t += "  ser='" + trimmedCode(f.code) + "', begyr=";
    t += x11YearText(f.firstYear, f.lastYear) + ", begob=";
    t += periodText(f.firstPeriod, f.quarterly) + ", lstyr=";
    t += x11YearText(f.lastYear, f.lastYear) + ", lstob=";
    t += periodText(f.lastPeriod, f.quarterly);
    t += ", reset='y',\r\n         sspan=";
    t += f.slidingSpans ? "'s'" : "'n'";
    t += ", indec=3, fmt='(G32.20)', numtbl=";
    t += f.factors ? "2" : "1";
    t += ", prtout='s',\r\n         addmul=";
    t += f.additive ? "'a'" : "'m'";
    t += ", outdec=3, &end\r\n";
    return t;
}

std::string x11OptionNamelist(const X11RunFacts& f) {
    if (f.quarterly) return std::string();
    std::string t = " &nlxop  td=";
    t += choiceCode(f.tradingDay);
    t += ",  holday=";
    t += choiceCode(f.holiday);
    t += ",  &end\r\n";
    return t;
}

std::string x11TableNamelist(const X11RunFacts& f) {
    std::string t = " &nltbl";
    if (f.quarterly) t += "q";
    t += f.factors ? "  tbl(1)='d10', tbl(2)='d11', " : "  tbl(1)='d11', ";
    t += "tblfmt='(G32.20)', overit='o'\r\n         tbldec=3, drive='";
    t += f.temporaryFolder + "/";
    t += f.factors ? "', forcst='y'  &end\r\n" : "', forcst='n'  &end\r\n";
    return t;
}

std::string x11RunBlock(const X11RunFacts& f) {
    std::string t = "X-11.2 run for " + f.code;
    t += f.slidingSpans ? " with sliding spans\r\n" : "\r\n";
    t += f.dataPath + "\r\n";
    t += f.resultsPath + "\r\n";
    t += " &nlx11";
    if (f.quarterly) t += "q";
    t += "  stop='y' &end\r\n";
    return t;
}

std::string x11ControlText(const X11RunFacts& facts) {
    return x11SeriesNamelist(facts) + x11OptionNamelist(facts) + x11TableNamelist(facts) +
           x11RunBlock(facts);
}

bool X11NumberReader::next(double& value) {
    while (at_ < bytes_.size() && std::isspace(static_cast<unsigned char>(bytes_[at_])))
        ++at_;
    if (at_ >= bytes_.size()) return false;
    std::size_t end = at_;
    while (end < bytes_.size() && !std::isspace(static_cast<unsigned char>(bytes_[end])))
        ++end;
    const std::size_t length = end - at_;
    // A number of the table's format is never longer; anything else is damage.
    char token[80];
    if (length >= sizeof token) return false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = bytes_[at_ + i];
        // Fortran may mark the exponent with D.
        token[i] = c == 'D' || c == 'd' ? 'E' : c;
    }
    token[length] = '\0';
    char* stop = nullptr;
    const double read = std::strtod(token, &stop);
    if (stop != token + length) return false;
    value = read;
    at_ = end;
    return true;
}

bool X11NumberReader::skip(int n) {
    double ignored = 0;
    for (int i = 0; i < n; ++i)
        if (!next(ignored)) return false;
    return true;
}

std::string x11MendedYearLine(std::string_view line, int year) {
    const std::size_t at = line.find(" 19** ");
    if (at == std::string_view::npos) return std::string(line);
    std::string mended(line.substr(0, at + 1));
    mended += std::to_string(year);
    mended += line.substr(at + 5);
    return mended;
}
