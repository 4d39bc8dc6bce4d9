// fake_haver.cpp - a stand-in for the vendor's Haver database library, for the tests of HFETCH, HLABEL and HCONVERT.
//
// It exports the five entry points over a small text database: the path
// the caller hands over names a text file with one series a line,
//   NAME|frequency|start|end|count|units|source|description|flags|values
// (frequency the library's code, start and end its date numbers, count the
// observation count it reports, values blank-separated; "#" starts a
// comment line). A file that cannot be opened is status 1, a name it does
// not hold status 2.
//
// The library wants its database closed between calls: a call made while
// the previous one was not followed by DLXCloseDatabase answers status 1.
//
// Flags ask for misbehaviour, to show that the caller checks what it gets:
// "nodata" makes DLXGetData fail with status 3; "overrun" makes it write
// one value past the end it was given; "noterm" makes DLXGetNextVar fill
// all 12 bytes of its buffer with no zero byte. "generate" stands for a
// long series without a values list: observation i (from 0) is i + 1.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string name;
    int frequency = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t count = 0;
    std::string units, source, description, flags;
    std::vector<double> values;
    bool has(const char* flag) const { return ("," + flags + ",").find(std::string(",") + flag + ",") != std::string::npos; }
};

bool databaseOpen = false;

std::vector<std::string> split(const std::string& line, char at) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, at))
        parts.push_back(part);
    return parts;
}

bool readDatabase(const char* path, std::vector<Entry>& entries) {
    std::ifstream in(path != nullptr ? path : "");
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = split(line, '|');
        if (f.size() < 9) continue;
        Entry e;
        e.name = f[0];
        e.frequency = std::atoi(f[1].c_str());
        e.start = std::atoi(f[2].c_str());
        e.end = std::atoi(f[3].c_str());
        e.count = std::atoi(f[4].c_str());
        e.units = f[5];
        e.source = f[6];
        e.description = f[7];
        e.flags = f[8];
        if (f.size() > 9) {
            std::istringstream values(f[9]);
            std::string word;
            while (values >> word)
                e.values.push_back(std::strtod(word.c_str(), nullptr));
        }
        entries.push_back(e);
    }
    return true;
}

// Days since 1 January 1970 of a civil date.
long daysFromCivil(long y, long m, long d) {
    y -= m <= 2 ? 1 : 0;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The position of a date number on the frequency's own scale, so that two
// positions differ by the observations between them.
long position(int frequency, std::int32_t date) {
    if (frequency == 10) return date;
    if (frequency == 30) return (date / 10) * 4 + date % 10 - 1;
    if (frequency == 40) return (date / 100) * 12 + date % 100 - 1;
    const long day = daysFromCivil(1900 + date / 10000, (date / 100) % 100, date % 100);
    // 1 January 1970 was a Thursday: count from the Monday before it.
    const long fromMonday = day + 3;
    if (frequency == 60) {
        const long week = fromMonday >= 0 ? fromMonday / 7 : -((6 - fromMonday) / 7);
        const long dayOfWeek = fromMonday - week * 7;
        return week * 5 + (dayOfWeek < 5 ? dayOfWeek : 5);
    }
    return fromMonday >= 0 ? fromMonday / 7 : -((6 - fromMonday) / 7);
}

const Entry* find(const std::vector<Entry>& entries, const char* name) {
    for (const Entry& e : entries)
        if (name != nullptr && e.name == name) return &e;
    return nullptr;
}

void putInt(unsigned char* at, std::int32_t v) { std::memcpy(at, &v, 4); }

void putText(unsigned char* at, const std::string& text, std::size_t width, char pad) {
    for (std::size_t i = 0; i < width; ++i)
        at[i] = static_cast<unsigned char>(i < text.size() ? text[i] : pad);
}

// A call may open the database only when the previous one closed it.
bool openDatabase() {
    if (databaseOpen) return false;
    databaseOpen = true;
    return true;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) std::int32_t DLXGetInfo(const char* path, const char* name,
                                                                unsigned char* record) {
    if (!openDatabase()) return 1;
    std::vector<Entry> entries;
    if (!readDatabase(path, entries)) return 1;
    const Entry* e = find(entries, name);
    if (e == nullptr) return 2;
    // Bytes the caller does not read are filled with noise.
    std::memset(record, 0xA5, 152);
    putInt(record + 12, e->start);
    putInt(record + 16, e->end);
    putInt(record + 20, e->count);
    putInt(record + 24, e->frequency);
    putText(record + 48, e->units, 8, '\0');
    putText(record + 60, e->source, 6, ' ');
    putText(record + 66, e->description, 84, ' ');
    return 0;
}

__attribute__((visibility("default"))) std::int32_t DLXGetData(const char* path, const char* name,
                                                                std::int32_t start, std::int32_t end,
                                                                std::int32_t frequency, double* values) {
    if (!openDatabase()) return 1;
    std::vector<Entry> entries;
    if (!readDatabase(path, entries)) return 1;
    const Entry* e = find(entries, name);
    if (e == nullptr || e->frequency != frequency || e->has("nodata")) return e == nullptr ? 2 : 3;
    const long first = position(frequency, start) - position(frequency, e->start);
    const long n = position(frequency, end) - position(frequency, start) + 1;
    if (first < 0 || n <= 0) return 2;
    const long written = n + (e->has("overrun") ? 1 : 0);
    for (long i = 0; i < written; ++i) {
        const std::size_t at = static_cast<std::size_t>(first + i);
        if (e->has("generate"))
            values[i] = static_cast<double>(at + 1);
        else
            values[i] = at < e->values.size() ? e->values[at] : 1e9;
    }
    return 0;
}

__attribute__((visibility("default"))) std::int32_t DLXGetNextVar(const char* path, const char* previous,
                                                                   char* name) {
    if (!openDatabase()) return 1;
    std::vector<Entry> entries;
    if (!readDatabase(path, entries)) return 1;
    std::size_t next = 0;
    if (previous != nullptr) {
        while (next < entries.size() && entries[next].name != previous)
            ++next;
        if (next == entries.size()) return 2;
        ++next;
    }
    if (next >= entries.size()) return 2;
    const Entry& e = entries[next];
    if (e.has("noterm")) {
        std::string padded = e.name;
        padded.resize(12, 'X');
        std::memcpy(name, padded.data(), 12);
        return 0;
    }
    std::memset(name, 0, 12);
    std::strncpy(name, e.name.c_str(), 11);
    return 0;
}

#ifndef FAKE_HAVER_WITHOUT_CONVERT_DATE
__attribute__((visibility("default"))) std::int32_t ConvertModifiedDate(std::int32_t date) { return date; }
#endif

__attribute__((visibility("default"))) void DLXCloseDatabase() { databaseOpen = false; }

} // extern "C"
