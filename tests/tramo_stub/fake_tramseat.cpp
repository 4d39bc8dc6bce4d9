// fake_tramseat.cpp - a stand-in for the outside TRAMO/SEATS library, for the tests of its run.
//
// It exports the two entry points with the run's arguments, reads the input
// files it is given and writes what the procedure reads back, in the
// formats it expects. Each call first appends its name to "CALLS.LOG" in
// the current folder (so a test sees the call order, and that the call ran
// in the run folder) and checks every path buffer: 180 bytes padded with
// blanks. The main output text holds the calls so far, the series header
// and the namelist lines of the input.
//
// With x the values of the input series (-99999 for NA) and h the horizon
// (npred= for TRAMO, fh= for SEATS; 8 when absent), j = 1 ... h:
//   TRAMO  XLIN.T = 2x, XINT.T = x (NA as 0); PRED.T6: m = h, 3 (h + 1)
//          numbers 9 skipped, rows "j 0 3000+j"; SEATS.ITR: the series
//          block and "$INPUT fh=h,$" (with the words below that SEATS
//          heeds) with bare line feeds.
//   SEATS  SERIE.T = x, SAFIN.T = x / 2, TRFIN.T = x + 1, IRFIN.T = 0.5,
//          SFIN.T = 2, CFIN.T = -x; FUNORIG.T5 1000+j, FSAFIN.T5 2000+j
//          (rows of three, the third header line 1), FTRFIN.T5 3000+j,
//          FIRFIN.T5 4000+j, FSFIN.T5 5000+j, FCYCFIN.T5 6000+j (rows of
//          one, the third header line 0).
// Words in the input ask for misbehaviour: "short=1" writes XLIN.T and
// SAFIN.T one value short; "noitr=1" writes no SEATS.ITR; "noserie=1"
// makes SEATS write NOSERIE.OUT instead of its output text; "noout=1"
// makes TRAMO write no output text.
#include "../stub_keep.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int PathLength = 180;

struct Input {
    int n = 0, year = 0, period = 0, frequency = 0;
    std::vector<double> values;
    std::vector<std::string> namelists;
    // Namelist words match without regard to case, as the library's do.
    static std::string lower(std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    }
    bool has(const std::string& word) const {
        for (const std::string& line : namelists)
            if (lower(line).find(word) != std::string::npos) return true;
        return false;
    }
    int intAfter(const std::string& key, int fallback) const {
        for (const std::string& line : namelists) {
            const std::string text = lower(line);
            const std::size_t at = text.find(key);
            if (at != std::string::npos) return std::atoi(text.c_str() + at + key.size());
        }
        return fallback;
    }
};

std::string pathOf(const char* buffer, const int* length, std::string& problems) {
    if (*length != PathLength) problems += "length is not 180; ";
    std::string text(buffer, PathLength);
    if (text.back() != ' ') problems += "a buffer is not padded; ";
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A TRAMO call starts the log of a run; so does a SEATS call of a run
// without TRAMO (whose input file the run deleted).
void logCall(const char* name, bool fresh) {
    std::ofstream log("CALLS.LOG", fresh ? std::ios::trunc : std::ios::app);
    log << name << "\n";
}

std::string calls() {
    std::ifstream log("CALLS.LOG");
    if (!log) return "none (not in the run folder)";
    std::string all, line;
    while (std::getline(log, line)) all += (all.empty() ? "" : " ") + line;
    return all;
}

bool readInput(const std::string& path, Input& in) {
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line)) return false;
    if (!std::getline(file, line)) return false;
    std::istringstream header(line);
    header >> in.n >> in.year >> in.period >> in.frequency;
    for (int i = 0; i < in.n && std::getline(file, line); ++i) in.values.push_back(std::atof(line.c_str()));
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        in.namelists.push_back(line);
    }
    return true;
}

std::string number(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.10g", v);
    return buffer;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

const char* const Header = "line 2\nline 3\nline 4\nline 5\nline 6\n";

// A ".T" file: one value per observation; short drops the last.
void writeSeries(const std::string& path, const Input& in, double (*f)(double), bool shortFile) {
    std::string text = "series\n";
    text += Header;
    const int n = shortFile ? in.n - 1 : in.n;
    for (int i = 0; i < n; ++i) text += " " + number(f(in.values[static_cast<std::size_t>(i)])) + "\n";
    writeText(path, text);
}

// A SEATS ".T5" file: c = 2h + 1; rows of three when wide.
void writeSeatsForecast(const std::string& path, int h, double base, bool wide) {
    std::string text = std::to_string(2 * h + 1) + "\nline 2\n" + (wide ? "1" : "0") + "\nline 4\nline 5\nline 6\n";
    const int k = wide ? 3 : 1;
    for (int i = 0; i < (h + 1) * k; ++i) text += " 7";
    text += "\n";
    for (int j = 1; j <= h; ++j) {
        if (wide) text += " 0 0";
        text += " " + number(base + j) + "\n";
    }
    writeText(path, text);
}

std::string report(const char* title, const Input& in) {
    std::string text = std::string(title) + "\n";
    text += "calls: " + calls() + "\n";
    text += "series: " + std::to_string(in.n) + " from " + std::to_string(in.year) + "." +
            std::to_string(in.period) + ", " + std::to_string(in.frequency) + " a year\n";
    for (const std::string& line : in.namelists) text += "input: " + line + "\n";
    return text;
}

} // namespace

extern "C" void tramo_borland(int* zero1, int* zero2, char* itr, int* l1, char* output, int* l2, int* one,
                              char* graph, int* l3, char* serie, int* l4, char* name, int* l5) {
    const KeepRunFolder keepRunFolder;
    logCall("tramo_borland", true);
    std::string problems;
    if (zero1 != zero2 || *zero1 != 0 || *one != 1) problems += "flags; ";
    const std::string itrPath = pathOf(itr, l1, problems);
    const std::string outputPath = pathOf(output, l2, problems);
    const std::string graphPath = pathOf(graph, l3, problems);
    const std::string seriePath = pathOf(serie, l4, problems);
    const std::string outName = pathOf(name, l5, problems);
    Input in;
    if (!readInput(seriePath, in)) return;
    const bool shortFile = in.has("short=1");
    std::string text = report("TRAMO stand-in run", in);
    if (!problems.empty()) text += "problems: " + problems + "\n";
    if (!in.has("noout=1")) writeText(outputPath + "/" + outName, text);
    writeSeries(graphPath + "/SERIES/XLIN.T", in, [](double x) { return 2 * x; }, shortFile);
    writeSeries(graphPath + "/SERIES/XINT.T", in, [](double x) { return x == -99999 ? 0.0 : x; }, false);
    const int h = in.intAfter("npred=", 8);
    std::string pred = std::to_string(h) + "\n" + Header;
    for (int i = 0; i < 3 * (h + 1); ++i) pred += " 9";
    pred += "\n";
    for (int j = 1; j <= h; ++j) pred += std::to_string(j) + " 0 " + number(3000 + j) + "\n";
    writeText(graphPath + "/FORECAST/PRED.T6", pred);
    if (!in.has("noitr=1")) {
        std::string block = "qxtramo\n" + std::to_string(in.n) + " " + std::to_string(in.year) + " " +
                            std::to_string(in.period) + " " + std::to_string(in.frequency) + "\n";
        for (double v : in.values) block += " " + number(v) + "\n";
        block += "$INPUT fh=" + std::to_string(h) + (shortFile ? ",short=1" : "") +
                 (in.has("noserie=1") ? ",noserie=1" : "") + ",$\n";
        writeText(itrPath, block);
    }
}

extern "C" void seats_borland(char* serie, int* l1, char* name, int* l2, char* output, int* l3, char* graph,
                              int* l4, int* zero1, int* zero2, int* one) {
    const KeepRunFolder keepRunFolder;
    logCall("seats_borland", !std::ifstream("TRAMO/SERIE"));
    std::string problems;
    if (zero1 != zero2 || *zero1 != 0 || *one != 1) problems += "flags; ";
    const std::string seriePath = pathOf(serie, l1, problems);
    const std::string outName = pathOf(name, l2, problems);
    const std::string outputPath = pathOf(output, l3, problems);
    const std::string graphPath = pathOf(graph, l4, problems);
    Input in;
    if (!readInput(seriePath, in)) return;
    std::string text = report("SEATS stand-in run", in);
    if (!problems.empty()) text += "problems: " + problems + "\n";
    if (in.has("noserie=1")) {
        writeText(outputPath + "/NOSERIE.OUT", "SEATS found no series to decompose\n");
        return;
    }
    writeText(outputPath + "/" + outName, text);
    const bool shortFile = in.has("short=1");
    const std::string s = graphPath + "/SERIES/";
    writeSeries(s + "SERIE.T", in, [](double x) { return x; }, false);
    writeSeries(s + "SAFIN.T", in, [](double x) { return x / 2; }, shortFile);
    writeSeries(s + "TRFIN.T", in, [](double x) { return x + 1; }, false);
    writeSeries(s + "IRFIN.T", in, [](double) { return 0.5; }, false);
    writeSeries(s + "SFIN.T", in, [](double) { return 2.0; }, false);
    writeSeries(s + "CFIN.T", in, [](double x) { return -x; }, false);
    const int h = in.intAfter("fh=", 8);
    const std::string f = graphPath + "/FORECAST/";
    writeSeatsForecast(f + "FUNORIG.T5", h, 1000, false);
    writeSeatsForecast(f + "FSAFIN.T5", h, 2000, true);
    writeSeatsForecast(f + "FTRFIN.T5", h, 3000, false);
    writeSeatsForecast(f + "FIRFIN.T5", h, 4000, false);
    writeSeatsForecast(f + "FSFIN.T5", h, 5000, false);
    writeSeatsForecast(f + "FCYCFIN.T5", h, 6000, false);
}
