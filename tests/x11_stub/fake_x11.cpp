// fake_x11.cpp - a stand-in for the outside X11 programs, for the tests of the X11 method.
//
// Built twice, as x11ss.exe (monthly) and x11q2.exe (quarterly). Like the
// real programs it reads from its standard input the paths of the control
// file and the error file, reads the control file's namelists (begyr,
// begob, lstyr, lstob, numtbl, addmul, drive, the "q" of quarterly data)
// and the run block (the title "X-11.2 run for CODE", the data file's path
// and the results file's path), reads the data file and writes:
//   the error file   one line naming the series;
//   the results file a short report (series, dates, count, mode, tables),
//                    then a table heading "YEAR" and one line " 19** n" per
//                    calendar year, n its number of observations;
//   the table file   X11SS.TBL or X11Q2.TBL in the drive= folder: with
//                    numtbl=2 table D10 padded to whole calendar years from
//                    period 1 of the first year, the s year-ahead factors
//                    following the last value and the rest of that year
//                    padded; then D11 padded the same way at its start.
// The values are simple enough to check by hand: with p the period (month
// or quarter) of an observation and x its value, D10 = 1 + p / 100, a
// year-ahead factor 2 + p / 100, D11 = x + 1000; padding is -999.
//
// The series code asks for a misbehaviour: HANGX never ends; NOTBLX writes
// no table file; SHORTX writes the table one number short.
//
// The program is kept above 300,000 bytes, the size of the newer X11
// programs, by a block of constant data.
#include "../stub_keep.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const unsigned char Ballast[320000] = {1, 2, 3};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string chomp(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

// The value after "KEY=" up to the next comma or blank, quotes removed.
std::string valueOf(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(" " + key + "=");
    if (at == std::string::npos) return {};
    std::size_t from = at + key.size() + 2;
    std::size_t end = text.find_first_of(", \r\n", from);
    if (end == std::string::npos) end = text.size();
    std::string value = text.substr(from, end - from);
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') value = value.substr(1, value.size() - 2);
    return value;
}

int fullYear(int year) {
    return year < 100 ? 1900 + year : year;
}

} // namespace

int main(int argc, char**) {
    const KeepRunFolder keepRunFolder;
    volatile unsigned char keep = Ballast[static_cast<unsigned>(argc) % sizeof Ballast];
    (void)keep;
    std::string controlPath, errorPath;
    std::getline(std::cin, controlPath);
    std::getline(std::cin, errorPath);
    controlPath = chomp(controlPath);
    errorPath = chomp(errorPath);
    const std::string control = readFile(controlPath);
    if (control.empty()) {
        std::cout << "stand-in X11: no control file " << controlPath << "\n";
        return 2;
    }
    const bool quarterly = control.find(" &nlx11q") != std::string::npos;
    const int s = quarterly ? 4 : 12;
    const int firstYear = fullYear(std::stoi(valueOf(control, "begyr")));
    const int firstPeriod = std::stoi(valueOf(control, "begob"));
    const int lastYear = fullYear(std::stoi(valueOf(control, "lstyr")));
    const int lastPeriod = std::stoi(valueOf(control, "lstob"));
    const bool factors = valueOf(control, "numtbl") == "2";
    const std::string mode = valueOf(control, "addmul");
    std::string drive;
    {
        const std::size_t at = control.find("drive='");
        if (at != std::string::npos) {
            const std::size_t end = control.find('\'', at + 7);
            drive = control.substr(at + 7, end - at - 7);
        }
    }
    std::istringstream lines(control);
    std::string line, title, dataPath, resultsPath;
    while (std::getline(lines, line)) {
        if (line.rfind("X-11.2 run for ", 0) == 0) {
            title = chomp(line);
            std::getline(lines, dataPath);
            std::getline(lines, resultsPath);
            dataPath = chomp(dataPath);
            resultsPath = chomp(resultsPath);
            break;
        }
    }
    const std::string code = title.size() >= 21 ? title.substr(15, 6) : std::string();
    if (code.rfind("HANGX", 0) == 0)
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    std::vector<double> x;
    {
        std::istringstream data(readFile(dataPath));
        double v;
        while (data >> v) x.push_back(v);
    }
    const int n = static_cast<int>(x.size());
    std::ofstream(errorPath, std::ios::binary) << " stand-in X11 for " << code << "\r\n";
    {
        std::ofstream out(resultsPath, std::ios::binary);
        out << "X-11 stand-in run\r\n";
        out << "series: " << code << "  from " << firstYear << ":" << firstPeriod << " to " << lastYear << ":"
            << lastPeriod << "  observations: " << n << "\r\n";
        out << "mode: " << mode << "  tables: " << (factors ? "D10 D11" : "D11") << "\r\n";
        out << "  YEAR   OBS\r\n";
        for (int year = firstYear; year <= lastYear; ++year) {
            int count = s;
            if (year == firstYear) count -= firstPeriod - 1;
            if (year == lastYear) count -= s - lastPeriod;
            out << " 19**   " << count << "\r\n";
        }
    }
    if (code.rfind("NOTBLX", 0) == 0) return 0;
    std::vector<double> table;
    const auto pad = [&](int k) { table.insert(table.end(), static_cast<std::size_t>(k), -999.0); };
    if (factors) {
        pad(firstPeriod - 1);
        for (int i = 0; i < n; ++i) {
            const int p = (firstPeriod - 1 + i) % s + 1;
            table.push_back(1 + p / 100.0);
        }
        for (int k = 0; k < s; ++k) {
            const int p = (lastPeriod + k) % s + 1;
            table.push_back(2 + p / 100.0);
        }
        pad(s - lastPeriod);
    }
    pad(firstPeriod - 1);
    for (int i = 0; i < n; ++i) table.push_back(x[static_cast<std::size_t>(i)] + 1000);
    pad(s - lastPeriod);
    if (code.rfind("SHORTX", 0) == 0) table.resize(table.size() - (s - lastPeriod) - 1);
    std::ofstream out(drive + (quarterly ? "X11Q2.TBL" : "X11SS.TBL"), std::ios::binary);
    char number[64];
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::snprintf(number, sizeof number, " %32.20G", table[i]);
        out << number << ((i + 1) % 4 == 0 ? "\r\n" : "");
    }
    out << "\r\n";
    std::cout << "stand-in X11 done\n";
    return 0;
}
