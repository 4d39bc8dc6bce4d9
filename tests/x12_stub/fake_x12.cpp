// fake_x12.cpp - a stand-in for the outside X12 program, for the tests of the X12 procedure.
//
// Called as `x12a STEM` (STEM the specification file's path without
// ".SPC"), it reads STEM.SPC and STEM.DAT and writes what the X12
// procedure reads back, in the formats it expects:
//   STEM.ERR   two heading lines, then warnings (and "ERROR:" lines on request);
//   STEM.OUT   a short report: the program and stem names it was given (their
//              last components), the series, its start and its count;
//   STEM.<W>   for every word W of the save list: two heading lines, then one
//              record "YYYYPP value" per observation (and 12 or 4 forecast
//              records more for B1, D10 and D16 with "appendfcst = yes");
//              SP1 and SP2: 61 records "i frequency value".
// The values are simple enough to check by hand: with period p (month or
// quarter) of an observation and x its value, D10 = p, D11 = x - p, D12 = x,
// D13 = 0.5, any other table x; a forecast record of D10 carries on the
// periods, of B1 and D16 the value 0. Spectra: frequency i / 120, SP1 value
// i * i, SP2 value 2 * i.
//
// The series name asks for a misbehaviour: HANG... never ends; ERR... writes
// an "ERROR:" line as the third line of the error file; NOERR... writes no
// error file but a console line; SHORT... writes tables one record short;
// MISS... writes no table; SLOW... reads its input after 1.5 s.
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

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string lastComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text after "\tKEY = " up to the line end; empty when missing.
std::string valueOf(const std::string& spec, const std::string& key) {
    const std::size_t at = spec.find("\t" + key + " = ");
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size() + 4;
    const std::size_t end = spec.find_first_of("\r\n", from);
    return spec.substr(from, end - from);
}

std::string unquote(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

int main(int argc, char** argv) {
    const KeepRunFolder keepRunFolder;
    if (argc < 2) {
        std::cout << "usage: x12a STEM\n";
        return 2;
    }
    const std::string stem = argv[1];
    std::string spec = readFile(stem + ".SPC");
    const std::string name = unquote(valueOf(spec, "name"));
    if (startsWith(name, "HANG"))
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    // A slow program reads its input only after a second and a half, as
    // one that reads late would: another run's files in its folder by then
    // would become its input.
    if (startsWith(name, "SLOW")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        spec = readFile(stem + ".SPC");
    }

    std::vector<double> values;
    {
        std::istringstream data(readFile(stem + ".DAT"));
        double x = 0;
        while (data >> x) values.push_back(x);
    }
    const std::string start = valueOf(spec, "start");
    const int periods = spec.find("\tperiod = 4") != std::string::npos ? 4 : 12;
    int year = 0, period = 1;
    std::sscanf(start.c_str(), "%d.%d", &year, &period);
    const bool forecasts = spec.find("\tappendfcst = yes") != std::string::npos;
    std::string saves = valueOf(spec, "save");
    if (saves.size() >= 2) saves = saves.substr(1, saves.size() - 2);

    if (startsWith(name, "NOERR")) {
        std::cout << "console: no error file written for " << name << "\r\n";
    } else {
        std::string err = " X-12 stand-in error file\r\n\r\n Series " + name + "\r\n";
        err += "  WARNING: a warning line for " + name + "\r\n";
        if (startsWith(name, "ERR")) err = " X-12 stand-in error file\r\n Series " + name +
                                           "\r\n  ERROR: the stand-in was asked to fail\r\n";
        write(stem + ".ERR", err);
    }
    std::ostringstream out;
    out << "X-12 stand-in run\r\n";
    out << "program: " << lastComponent(argv[0]) << "  specification: " << lastComponent(stem) << "\r\n";
    for (int i = 2; i < argc; ++i) out << "argument: " << argv[i] << "\r\n";
    out << "series: " << name << "  start: " << start << "  observations: " << values.size() << "\r\n";
    write(stem + ".OUT", out.str());

    std::istringstream words(saves);
    std::string word;
    const int n = static_cast<int>(values.size()) - (startsWith(name, "SHORT") ? 1 : 0);
    while (!startsWith(name, "MISS") && words >> word) {
        for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::ostringstream table;
        table << "date\t" << word << "\r\n------\t------\r\n";
        char line[128];
        if (word == "SP1" || word == "SP2") {
            for (int i = 0; i < 61; ++i) {
                std::snprintf(line, sizeof line, "%d\t%.6f\t%.6f\r\n", i, i / 120.0,
                              word == "SP1" ? double(i) * i : 2.0 * i);
                table << line;
            }
            write(stem + "." + word, table.str());
            continue;
        }
        int y = year, p = period;
        const bool withForecasts = forecasts && (word == "B1" || word == "D10" || word == "D16");
        const int records = n + (withForecasts ? periods : 0);
        for (int i = 0; i < records; ++i) {
            double v = 0;
            const double x = i < n ? values[static_cast<std::size_t>(i)] : 0.0;
            if (word == "D10") v = p;
            else if (i >= n) v = 0;
            else if (word == "D11") v = x - p;
            else if (word == "D13") v = 0.5;
            else v = x;
            std::snprintf(line, sizeof line, "%d%02d\t%.15g\r\n", y, p, v);
            table << line;
            if (++p > periods) {
                p = 1;
                ++y;
            }
        }
        write(stem + "." + word, table.str());
    }
    return 0;
}
