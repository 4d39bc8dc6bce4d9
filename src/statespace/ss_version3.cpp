// ss_version3.cpp - state space objects of version-3 workfiles: the old record layout (class
// 42) and the rewriting of the old specification language into the current one.
//
// The old language declared a random-walk coefficient with "@RCOEF name",
// marked equations without error by "@IDENT" or "@IDENTITY", gave every
// other equation an error of its own, and let equations use states at lags
// beyond 1. The rewrite turns "@RCOEF" lines into random-walk states, adds
// an error term with a coefficient of its own to every equation that had an
// implicit one, and carries deeper lags by auxiliary states NAME_L1,
// NAME_L2 ...; the old lines follow as comments. Names are replaced as
// whole identifiers, so a state X leaves a name XX alone.
#include "statespace/ss_version3.h"

#include "statespace/sspace_parser.h"
#include "statespace/state_space.h"

#include "core/disk_buffer.h"
#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/work_io_file.h"
#include "expr/symbolic_services.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace sym = platform::symbolic;

namespace {

bool isNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) != 0 || c == '_' || c == '@' || c == '$';
}

std::string upperText(const std::string& s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Every occurrence of from (a name and what follows it) that does not
// continue a longer name becomes to.
void replaceWhole(std::string& line, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    std::size_t at = 0;
    while ((at = line.find(from, at)) != std::string::npos) {
        if (at > 0 && isNameChar(line[at - 1])) {
            at += 1;
            continue;
        }
        line.replace(at, from.size(), to);
        at += to.size();
    }
}

// Every occurrence of the text, wherever it stands.
void replacePlain(std::string& line, const std::string& from, const std::string& to) {
    std::size_t at = 0;
    while ((at = line.find(from, at)) != std::string::npos) {
        line.replace(at, from.size(), to);
        at += to.size();
    }
}

struct OldLine {
    std::string text;      // as written, leading blanks dropped
    std::string word;      // the first word as written
    std::string upperWord; // the same, upper-cased
    std::string equation;  // the equation text
};

OldLine readLine(const std::string& text) {
    OldLine line;
    line.text = text;
    const char* rest = nullptr;
    line.word = sspace::firstWord(text.c_str(), &rest).text();
    line.upperWord = upperText(line.word);
    (void)rest;
    return line;
}

bool takesPart(const std::string& word) {
    return sspace::isSpecificationWord(vstring(word.c_str())) && word != "@MPRIOR" &&
           word != "@VPRIOR";
}

bool isStateLike(const std::string& word) {
    return word == "@STATE" || word == "@RCOEF";
}

bool isIdentity(const std::string& word) {
    return word == "@IDENT" || word == "@IDENTITY";
}

// The equation text of a line whose first word is word: the rest after it
// for state-like and identity lines, the whole line otherwise.
std::string equationOf(const std::string& text, const std::string& word) {
    if (!isStateLike(word) && !isIdentity(word)) return text;
    const char* rest = nullptr;
    (void)sspace::firstWord(text.c_str(), &rest);
    return rest != nullptr ? std::string(rest) : std::string();
}

// Left and right side of an equation text; false (error cleared) when it
// is empty or does not split.
bool splitSides(const std::string& equation, std::string& left, std::string& right) {
    if (equation.empty()) return false;
    vstring l, r, term, list;
    sspace::splitEquationText(vstring(equation.c_str()), l, r, term, list);
    if (errorPending()) {
        clearError();
        return false;
    }
    left = l.text();
    right = r.text();
    return true;
}

} // namespace

std::vector<std::string> version3Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string::npos) end = text.size();
        std::size_t start = i;
        while (start < end && static_cast<unsigned char>(text[start]) <= 32)
            ++start;
        if (start < end) lines.emplace_back(text.substr(start, end - start));
        if (end >= text.size()) break;
        i = end + 1;
    }
    return lines;
}

Version3States scanVersion3States(const std::vector<std::string>& lines) {
    Version3States out;
    MathSymTable table(1);
    MathExpr coefficient(table, "C(1)");
    for (const std::string& text : lines) {
        const OldLine line = readLine(text);
        // Only keywords written in upper case count here.
        if (!takesPart(line.word)) continue;
        std::string left, right;
        if (!splitSides(equationOf(text, line.word), left, right) || right.empty()) continue;
        MathExpr e(table, right);
        if (e.isError()) continue;
        int lowest = 0, highest = 0;
        if (!coefficient.isError() &&
            sym::mathexpr_irange1d(e.get(), coefficient.get(), &lowest, &highest) != 0)
            out.highestC = std::max(out.highestC, highest);
        if (line.word == "@STATE") out.names.push_back(left);
        if (line.word == "@RCOEF") out.names.push_back(right);
    }
    return out;
}

int buildVersion3LagTable(const std::vector<std::string>& lines, const Version3States& states,
                          std::vector<int>& maxLag) {
    maxLag.assign(states.names.size(), 0);
    if (states.names.empty()) return 0;
    MathSymTable table(0);
    for (const std::string& name : states.names)
        table.declare(name, 44);
    std::vector<std::unique_ptr<MathExpr>> stateExprs;
    for (const std::string& name : states.names)
        stateExprs.push_back(std::make_unique<MathExpr>(table, name));
    for (const std::string& text : lines) {
        const OldLine line = readLine(text);
        if (!takesPart(line.upperWord) || line.upperWord == "@RCOEF") continue;
        std::string left, right;
        if (!splitSides(equationOf(text, line.upperWord), left, right) || right.empty()) continue;
        MathExpr e(table, right);
        if (e.isError()) continue;
        for (std::size_t i = 0; i < states.names.size(); ++i) {
            if (stateExprs[i]->isError()) continue;
            int lowest = 0, highest = 0;
            if (sym::mathexpr_irange1d(e.get(), stateExprs[i]->get(), &lowest, &highest) == 0)
                continue;
            // A state equation refers to lag 1 by its nature.
            const int lag = line.upperWord == "@STATE" ? -lowest - 1 : -lowest;
            maxLag[i] = std::max(maxLag[i], lag);
        }
    }
    int k = 0;
    for (int lag : maxLag)
        k = std::max(k, lag);
    return k;
}

std::string translateVersion3Text(const std::string& oldText) {
    const std::vector<std::string> lines = version3Lines(oldText);
    const Version3States states = scanVersion3States(lines);
    std::vector<int> maxLag;
    const int deepest = buildVersion3LagTable(lines, states, maxLag);
    int k = states.highestC + 1;
    auto lagName = [&](std::size_t i, int j) {
        return j == 0 ? states.names[i] : states.names[i] + "_L" + std::to_string(j);
    };

    std::string out = "\r\n' automatically translated state space specification\r\n";
    for (const std::string& text : lines) {
        const OldLine line = readLine(text);
        if (!takesPart(line.upperWord)) {
            out += text + "\r\n";
            continue;
        }
        std::string work = text;
        const bool rcoef = line.upperWord == "@RCOEF";
        const bool stateLike = isStateLike(line.upperWord);
        if (rcoef) replacePlain(work, "@RCOEF", "@STATE");
        if (!stateLike) {
            replacePlain(work, "@IDENTITY ", "");
            replacePlain(work, "@IDENT ", "");
        }
        if (deepest > 0) {
            for (std::size_t i = 0; i < states.names.size(); ++i)
                for (int j = 1; j <= maxLag[i]; ++j) {
                    if (stateLike)
                        replaceWhole(work, states.names[i] + "(-" + std::to_string(j + 1) + ")",
                                     lagName(i, j) + "(-1)");
                    else
                        replaceWhole(work, states.names[i] + "(-" + std::to_string(j) + ")",
                                     lagName(i, j));
                }
        }
        if (rcoef) {
            const char* rest = nullptr;
            (void)sspace::firstWord(text.c_str(), &rest);
            const vstring name = sspace::firstWord(rest != nullptr ? rest : "", nullptr);
            work += " = ";
            work += name.text();
            work += "(-1)";
        } else if (!isIdentity(line.upperWord)) {
            work += " + [var=exp(C(" + std::to_string(k) + "))]";
            ++k;
        }
        out += work + "\r\n";
    }
    if (deepest > 0) {
        out += "\r\n' automatically generated state lag transformations\r\n";
        for (std::size_t i = 0; i < states.names.size(); ++i)
            for (int j = 1; j <= maxLag[i]; ++j)
                out += "@STATE " + lagName(i, j) + " = " + lagName(i, j - 1) + "(-1)\r\n";
    }
    out += "\r\n' original version 3 state space object\r\n";
    for (const std::string& text : lines)
        out += "' " + text + "\r\n";
    return out;
}

// ---------------------------------------------------------------------------
// The old record

namespace {

// The fixed part of record 42 without the message and option links.
constexpr std::int64_t Version3RecordBaseSize = 344;

} // namespace

void StateSpace::readVersion3Record(diskBuffer& record, workIOFile& file) {
    if (errorPending()) return;
    if (record.size() < Version3RecordBaseSize) {
        raiseErrorIfNone(err::NotWorkfileFormat);
        return;
    }
    record.setPosition(0);
    // The old results have no place in the object: each is read (so that
    // the record is walked in order) and dropped at once.
    auto dropObject = [&record]() { delete record.getObject(); };
    coefficientNames = record.getString();
    specNames = record.getString();
    sampleText = record.getString();
    for (int i = 0; i < 4; ++i)
        dropObject();
    record.getShort(); // a workfile's objects are never window-owned
    windowOwned = 0;
    const std::int32_t n = record.getInt();
    estimated = record.getShort();
    coefficientCount = record.getShort();
    estimationTime = record.getInt();
    sampleObs = record.getInt();
    record.getShort();
    const int m = record.getShort();
    const int c = record.getShort();
    if (errorPending()) return;
    if (n < 0 || m < 0 || c < 0 ||
        record.size() < Version3RecordBaseSize + std::int64_t(RecordLinkSize) * (m + c)) {
        raiseErrorIfNone(err::NotWorkfileFormat);
        return;
    }
    messageCount = std::min(m, StateSpaceMessageLimit);
    for (int i = 0; i < m && !errorPending(); ++i) {
        if (i < StateSpaceMessageLimit)
            messages[std::size_t(i)] = record.getString();
        else
            record.getLink();
    }
    for (int i = 0; i < c && !errorPending(); ++i) {
        if (i < StateSpaceOptionCount)
            estOptions[std::size_t(i)] = record.getString();
        else
            record.getLink();
    }
    record.getShort();
    dropObject();
    dropObject();
    record.getShort();
    record.getShort();
    for (int i = 0; i < 4; ++i)
        dropObject();
    diffuseCount = record.getShort();
    for (int i = 0; i < 3; ++i)
        (void)record.getString();
    record.getShort();
    coefficientNames = record.getString();
    if (errorPending()) return;

    // The text is the trailing block: n bytes and a NUL.
    const DiskLink& link = record.link();
    if (std::int64_t(link.blockSize) != std::int64_t(n) + 1) {
        raiseErrorIfNone(err::NotWorkfileFormat);
        return;
    }
    std::string bytes(std::size_t(n) + 1, '\0');
    if (!file.readAt(std::int64_t(link.position) + link.fixedSize(), std::int64_t(n) + 1,
                     bytes.data())) {
        raiseErrorIfNone(err::NotWorkfileFormat);
        return;
    }
    setText(bytes.data(), static_cast<std::uint32_t>(std::strlen(bytes.c_str())));
}

void StateSpace::dropLegacyResults() {
    clearResults();
}

void StateSpace::translateVersion3() {
    if (errorPending()) return;
    const std::string rewritten = translateVersion3Text(std::string(text(), textLength()));
    setText(rewritten.c_str(), static_cast<std::uint32_t>(rewritten.size()));
    changed = 0;
}
