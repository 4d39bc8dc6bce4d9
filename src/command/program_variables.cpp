// program_variables.cpp - symbol tables, variable names and substitution of program variables.
//
// Symbols hang in hash buckets; a new symbol goes to the head of its bucket.
// A table that fills up grows its buckets (keeping the order of each
// bucket), so that finding a name costs the same with 40,000 variables as
// with forty.
// Substitution works on one table at a time; the line runner runs it over the
// handler's tables and then removes what no table knows. A value that holds
// its own name would be replaced without end: a replacement that would make
// the text longer than the string limit (65535 characters) with a value that
// names a variable ends the run at once with error 103, and so does the
// replacement after MaxReplacements (for a value that does not grow). The
// error names the text as it was before the substitution began. A value
// that names no variable and is too long for the limit gives error 242 with
// the length the line would have.
#include "command/program_variables.h"

#include "command/subroutines.h"

#include "command/command_text.h"
#include "core/keyword_table.h"
#include "command/line_runner.h"
#include "command/scanner.h"
#include "core/na.h"
#include "core/names.h"
#include "core/nobject.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int MaxNameLength = 24;
constexpr int MaxSubstitutedLength = 65535;
constexpr int MaxReplacements = 1000;

// The text of a number variable: NA, a whole number in 32-bit range as a
// decimal integer, otherwise under the mode's format.
vstring numberText(double x, int mode) {
    if (isNA(x)) return vstring("NA");
    if (x == std::floor(x) && x >= -2147483648.0 && x <= 2147483647.0) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(x));
        return vstring(buffer);
    }
    if (mode == SubstituteBraces) return vstring(numberToString(x));
    return vstring(printDouble("%.12G", x).c_str());
}

// Replaces every occurrence of search in text by value. False, with the
// text unchanged, when the result would grow past the string limit; needed
// then holds the length it would have had.
bool replaceAll(vstring& text, const vstring& search, const vstring& value, std::size_t& needed) {
    const std::string_view s(text.text(), static_cast<std::size_t>(text.length()));
    const std::string_view from(search.text(), static_cast<std::size_t>(search.length()));
    const std::string_view to(value.text(), static_cast<std::size_t>(value.length()));
    if (from.empty()) return true;
    constexpr auto limit = static_cast<std::size_t>(MaxSubstitutedLength);
    std::size_t hits = 0;
    for (std::size_t at = s.find(from); at != std::string_view::npos; at = s.find(from, at + from.size()))
        ++hits;
    needed = s.size() - hits * from.size() + hits * to.size();
    if (needed > limit) return false;
    std::string out;
    out.reserve(needed);
    std::size_t at = 0;
    for (;;) {
        std::size_t hit = s.find(from, at);
        if (hit == std::string_view::npos) break;
        out.append(s, at, hit - at);
        out.append(to);
        at = hit + from.size();
    }
    out.append(s, at, std::string_view::npos);
    text = vstring(out.data(), static_cast<int>(out.size()));
    return true;
}

// 1-based position of the n-th occurrence of c, 0 when there is none.
int nthChar(const vstring& text, char c, int n) {
    const char* s = text.text();
    for (int i = 0; i < text.length(); ++i)
        if (s[i] == c && --n == 0) return i + 1;
    return 0;
}

bool endsPlainName(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\0' || std::strchr("+-*/^(),<=>!%", c);
}

void raiseNameError(int code, const vstring& name) {
    vstring shown = name.empty() ? vstring("An empty string") : name;
    raiseErrorArgs(code, shown, vstring());
}

// Error 103 for a replacement that runs away, naming the text as written.
void raiseRunawayReplacement(const vstring& original) {
    raiseErrorArgs(err::UnmatchedBraces, vstring(), original);
}

// A replacement that would make the text longer than the string limit: a
// value that names a variable again (its own name, say) runs away (error
// 103); any other value is simply too long for a line (error 242, with the
// length it would have and the limit).
void raiseOverlongReplacement(const vstring& original, const vstring& value, std::size_t needed) {
    const char* v = value.text();
    if (std::strpbrk(v, "%!{") != nullptr) {
        raiseRunawayReplacement(original);
        return;
    }
    raiseSubstitutedLineTooLong(needed);
}

bool runawayReplacement(int& count, const vstring& original) {
    if (++count <= MaxReplacements) return false;
    raiseRunawayReplacement(original);
    return true;
}

// The type of a plain name: an object of the active workfile, a number text,
// a new name, or an error.
int plainNameType(const vstring& name) {
    if (workfile* wf = currentWorkfile()) {
        if (nobject* item = wf->findObject(name.text(), 0, false)) return objectTypeWordCode(*item);
    }
    if (isNumberText(name.text())) return SymbolNumberText;
    if (name.length() <= MaxNameLength) return SymbolNewName;
    if (!errorPending())
        raiseNameError(atStatementStart ? err::IllegalOrReservedName : err::UnrecognizedName, name);
    return 0;
}

} // namespace

void raiseSubstitutedLineTooLong(std::size_t length) {
    std::string text = "(" + std::to_string(length) +
                       " characters once its program variables are replaced; a line holds at most " +
                       std::to_string(MaxSubstitutedLength) + ")";
    raiseErrorArgs(err::LineTooLong, vstring(),
                   vstring(text.data(), static_cast<int>(text.size())));
}

// ---- symbols and tables --------------------------------------------------------------

Symbol::~Symbol() {
    if ((flags & SymbolArgument) == 0) delete valueObject;
}

SymbolTable::SymbolTable(int bucketCount)
    : buckets_(static_cast<std::size_t>(bucketCount < 1 ? 1 : bucketCount), nullptr) {}

SymbolTable::~SymbolTable() {
    clear();
}

std::uint32_t SymbolTable::hash(const char* name, int length) {
    std::uint32_t h = 0;
    for (int i = 0; i < length; ++i) {
        h = (h << 4) + static_cast<unsigned char>(name[i]);
        std::uint32_t top = h & 0xF0000000u;
        if (top != 0) h = (h ^ (top >> 24)) & 0x0FFFFFFFu;
    }
    return h;
}

void SymbolTable::clear() {
    for (Symbol*& head : buckets_) {
        while (head) {
            Symbol* next = head->nextInBucket;
            delete head;
            head = next;
        }
    }
    count_ = 0;
}

Symbol* SymbolTable::add(const vstring& name, int type) {
    auto* symbol = new Symbol;
    symbol->name = name;
    symbol->type = type;
    if (type == SymbolNumberVariable)
        symbol->valueObject = new Scalar(0.0);
    else if (type == SymbolStringVariable)
        symbol->valueObject = new vstring;
    if (count_ >= GrowthLoad * buckets_.size()) grow();
    std::uint32_t b =
        hash(name.text(), name.length()) % static_cast<std::uint32_t>(buckets_.size());
    symbol->nextInBucket = buckets_[b];
    buckets_[b] = symbol;
    ++count_;
    return symbol;
}

void SymbolTable::grow() {
    // Every symbol keeps its place relative to the others of its new
    // bucket: two symbols of one name share a bucket at any size, and the
    // newer one is still found first.
    const std::size_t size = buckets_.size() < 257 ? 257 : 2 * buckets_.size() + 1;
    std::vector<Symbol*> grown(size, nullptr);
    std::vector<Symbol*> tails(size, nullptr);
    for (Symbol* head : buckets_) {
        for (Symbol* s = head; s;) {
            Symbol* next = s->nextInBucket;
            const std::uint32_t b =
                hash(s->name.text(), s->name.length()) % static_cast<std::uint32_t>(size);
            s->nextInBucket = nullptr;
            if (tails[b])
                tails[b]->nextInBucket = s;
            else
                grown[b] = s;
            tails[b] = s;
            s = next;
        }
    }
    buckets_.swap(grown);
}

Symbol* SymbolTable::find(const vstring& name) const {
    vstring key = upperTrimmed(name);
    std::uint32_t b = hash(key.text(), key.length()) % static_cast<std::uint32_t>(buckets_.size());
    for (Symbol* s = buckets_[b]; s; s = s->nextInBucket)
        if (s->name.length() == key.length() &&
            std::memcmp(s->name.text(), key.text(), static_cast<std::size_t>(key.length())) == 0)
            return s;
    return nullptr;
}

const double* SymbolTable::numberValue(const vstring& name) const {
    Symbol* s = find(name);
    if (!s || (s->flags & SymbolHoldsNumber) == 0 || !s->valueObject ||
        s->valueObject->typeCode() != TypeScalar)
        return nullptr;
    return &static_cast<Scalar*>(s->valueObject)->value;
}

const vstring* SymbolTable::stringValue(const vstring& name) const {
    Symbol* s = find(name);
    if (!s || !s->valueObject || s->valueObject->typeCode() != TypeString) return nullptr;
    return static_cast<vstring*>(s->valueObject);
}

void SymbolTable::forgetObject(const nobject* item) {
    for (Symbol* head : buckets_)
        for (Symbol* s = head; s; s = s->nextInBucket)
            if (s->cachedObject == item) s->cachedObject = nullptr;
}

void SymbolTable::forgetWorkfile(const workfile* wf) {
    for (Symbol* head : buckets_)
        for (Symbol* s = head; s; s = s->nextInBucket)
            if (s->cachedWorkfile == wf) {
                s->cachedObject = nullptr;
                s->cachedWorkfile = nullptr;
            }
}

void SymbolTable::substitute(vstring& text, int mode) const {
    if (errorPending()) return;
    if (mode == SubstituteBraces)
        substituteBraceGroups(text);
    else
        substitutePlainWords(text);
}

void SymbolTable::substituteBraceGroups(vstring& text) const {
    const vstring original(text);
    int n = 1;
    int replacements = 0;
    for (;;) {
        int p = nthChar(text, '{', n);
        if (p == 0) break;
        int q = nthChar(text, '}', n);
        if (q == 0 || q < p) {
            vstring whole(text);
            raiseErrorArgs(err::UnmatchedBraces, vstring(), whole);
            return;
        }
        vstring inner = upperTrimmed(vstring(text.text() + p, q - p - 1));
        vstring value;
        bool found = false;
        if (inner.length() > 0 && inner[0] == '%') {
            if (const vstring* s = stringValue(inner)) {
                value = *s;
                found = true;
            }
        } else if (inner.length() > 0 && inner[0] == '!') {
            if (const double* x = numberValue(inner)) {
                value = numberText(*x, SubstituteBraces);
                found = true;
            }
        } else {
            raiseErrorArgs(err::NotValidStringOrScalarName, inner, vstring());
            return;
        }
        if (!found) {
            ++n;
            continue;
        }
        if (runawayReplacement(replacements, original)) return;
        vstring group(text.text() + p - 1, q - p + 1);
        std::size_t needed = 0;
        if (!replaceAll(text, group, value, needed)) {
            raiseOverlongReplacement(original, value, needed);
            return;
        }
    }
    trimTextBlanks(text);
}

void SymbolTable::substitutePlainWords(vstring& text) const {
    const vstring original(text);
    int nb = 1;
    int np = 1;
    int replacements = 0;
    while (!errorPending()) {
        int b = nthChar(text, '!', nb);
        int c = nthChar(text, '%', np);
        if (b == 0 && c == 0) break;
        int p = (b != 0 && (c == 0 || b < c)) ? b : c;
        const char* s = text.text();
        int end = p; // 0-based index after the name
        while (end < text.length() && !endsPlainName(s[end]))
            ++end;
        vstring written(s + p - 1, end - p + 1);
        if (!find(written) && written.length() > 2) written = vstring(s + p - 1, 2);
        vstring value;
        bool found = false;
        if (written[0] == '!') {
            if (const double* x = numberValue(written)) {
                value = numberText(*x, SubstitutePlain);
                found = true;
            }
        } else if (const vstring* v = stringValue(written)) {
            value = *v;
            found = true;
        }
        if (!found) {
            if (p == b)
                ++nb;
            else
                ++np;
            continue;
        }
        if (runawayReplacement(replacements, original)) return;
        std::size_t needed = 0;
        if (!replaceAll(text, written, value, needed)) {
            raiseOverlongReplacement(original, value, needed);
            return;
        }
    }
    trimTextBlanks(text);
}

// ---- names -------------------------------------------------------------------------------

int isValidVariableName(const vstring& name, int kind, bool silent) {
    if (errorPending()) return 0;
    if (kind != AnyVariableName && kind != NumberVariableName && kind != StringVariableName)
        return 1;
    bool valid = name.length() <= MaxNameLength;
    if (valid && kind != AnyVariableName) {
        char sign = kind == NumberVariableName ? '!' : '%';
        valid = name.length() >= 2 && name[0] == sign;
        if (valid) {
            std::string rest = "X";
            rest.append(name.text() + 1);
            valid = checkObjectName(rest.c_str(), false) == 0;
        }
    }
    if (silent) {
        if (errorPending()) clearError();
        return valid ? 1 : 0;
    }
    if (!valid && !errorPending()) raiseNameError(err::IllegalOrReservedName, name);
    return valid ? 1 : 0;
}

int classifyName(const vstring& name, int givenType, const Symbol* existing, int* extra) {
    if (givenType != 0) return givenType;
    const char* s = name.text();
    const char* firstSign = std::strpbrk(s, "!%");
    if (!firstSign) return runningHandler ? runningHandler->nameType(name) : plainNameType(name);
    if (firstSign == s && !std::strpbrk(s + 1, "!%")) {
        int kind = s[0] == '!' ? NumberVariableName : StringVariableName;
        if (isValidVariableName(name, kind, false))
            return kind == NumberVariableName ? SymbolNumberVariable : SymbolStringVariable;
        return 0;
    }
    int out = 0;
    if (existing && existing->extra != 0 && existing->extra != SymbolNewName) {
        out = existing->extra;
    } else {
        vstring copy(name);
        if (runningHandler && !errorPending()) {
            runningHandler->substituteBraces(copy);
            runningHandler->substitutePercents(copy);
        }
        vstring upper;
        upper.assignUpper(copy.text());
        if (errorPending()) {
            clearError();
            out = SymbolNewName;
        } else {
            out = runningHandler ? runningHandler->nameType(upper) : plainNameType(upper);
        }
    }
    if (extra) *extra = out;
    return SymbolComputedName;
}

int objectTypeWordCode(const nobject& item) {
    switch (item.typeCode()) {
    case TypeCoef: return 1401;
    case TypeVector: {
        const auto* vector = dynamic_cast<const BaseMatrix*>(&item);
        return vector != nullptr && !vector->isColumnVector() ? 1413 : 1402;
    }
    case TypeEquation: return 1403;
    case TypeGraph: return 1404;
    case TypeGroup: return 1405;
    case TypeMatrix: return 1406;
    case TypeModel: return 1407;
    case TypePool: return 1410;
    case TypeProgram: return SymbolProgram;
    case TypeScalar: return 1414;
    case TypeSeries: return 1415;
    case TypeSample: return 1416;
    case TypeString: return 1417;
    case TypeSym: return 1418;
    case TypeSystem: return 1419;
    case TypeTable: return 1420;
    case TypeText: return 1421;
    case TypeVar: return 1422;
    default: return SymbolUntypedObject;
    }
}

// ---- the handler's view of its tables --------------------------------------------

int ExecutionHandler::nameType(const vstring& name) {
    return plainNameType(name);
}

Symbol* ExecutionHandler::findVariable(const vstring& name) {
    if (!calls_.empty() && calls_.back()->argumentVariables)
        if (Symbol* bound = calls_.back()->argumentVariables->find(name)) return bound;
    return activeVariables().find(name);
}

Symbol* ExecutionHandler::declareVariable(const vstring& name, int type) {
    Symbol* symbol = findVariable(name);
    int extra = 0;
    int kind = classifyName(name, type, symbol, &extra);
    if (!symbol)
        symbol = activeVariables().add(name, kind);
    else if (symbol->type == SymbolNewName)
        symbol->type = kind;
    if (kind == SymbolComputedName) symbol->extra = extra;
    return symbol;
}

Symbol* ExecutionHandler::setStringVariable(const vstring& name, const vstring& text) {
    Symbol* symbol = findVariable(name);
    if (!symbol)
        symbol = activeVariables().add(upperTrimmed(name), SymbolStringVariable);
    if (!symbol->valueObject) symbol->valueObject = new vstring;
    if (symbol->valueObject->typeCode() != TypeString) {
        raiseErrorArgs(err::NotDefined, symbol->name, vstring());
        return symbol;
    }
    *static_cast<vstring*>(symbol->valueObject) = text;
    return symbol;
}

void bindProgramArguments(ExecutionHandler& handler, const vstring& text) {
    if (errorPending()) return;
    command words(text);
    for (int i = 0; !errorPending(); ++i) {
        vstring word(words.nextToken());
        if (word.empty()) break;
        vstring name("%");
        name.append(intToString(i));
        if (!handler.declareVariable(name, 0) || errorPending()) return;
        handler.setStringVariable(name, word);
    }
}
