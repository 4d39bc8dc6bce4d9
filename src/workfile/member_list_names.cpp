// member_list_names.cpp - the name-list language: words that name series, lags, ranges, groups.
//
// A name list is a blank-separated text of words. A word is a series name,
// a name with a lag in parentheses X(-1), a lag range X(-1 TO -4), a group
// (all its members) or a group element G(2), a database reference db::name,
// a wildcard pattern X* naming every matching series, or a series
// expression LOG(Y), which becomes an unnamed formula series that the
// workfile caches, so that the same expression twice shares one series.
// Lists of coefficients and of matrix and vector elements read the simpler
// form NAME(i) or NAME(i,j) through `addObjectName`.
//
// Words that add several members at one position (a group, a lag range)
// insert them at successive positions, so the members keep their order
// wherever they go. Reading stops at the first error; the members added
// before it stay. Long lists look at the message queue every 500 words, so
// the user can break them.
#include "workfile/member_list.h"

#include "core/file_names.h"
#include "core/engine_services.h"
#include "core/names.h"
#include "core/number_text.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "core/wildcard.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int MaxWordLength = 2000;
constexpr int MaxGroupOptions = 20;
constexpr const char* ConstantName = "C";

// The workfile's scratch series, which stands in a group for a deleted or
// missing series.
bool keepsScratch(const nobject* item) {
    return item != nullptr && activeWorkfile != nullptr && !item->isNamed() &&
           item->typeCode() == TypeSeries && activeWorkfile->keepsForItself(*item);
}

bool isBlank(char c) {
    return isTextBlank(c);
}

// Whether the registry searches the registered databases for a name that
// the workfile lacks.
bool databaseAutoSearch() {
    DatabaseSearch search;
    if (databaseServices().searchSettings != nullptr) databaseServices().searchSettings(search);
    return search.automatic;
}

// The errors of making a link or formula series that stay pending: the
// object is in no database, a database cannot be had or failed, or a
// frequency function does not fit the workfile.
bool isKeptSeriesError(int code) {
    return code == err::WasNotFound || code == err::DatabaseError ||
           code == err::DatabaseNotFound || code == err::FrequencyFunction;
}

// The position after which the next of several members goes: successive
// places when the caller gave one inside the list, else the end.
int nextPosition(int position, int insertedAt, int countBefore) {
    if (position < 0 || position >= countBefore) return position;
    return insertedAt + 1;
}

// A database reference is valid when its object name is a valid name and
// its database part is empty or a base name without a blank.
bool validDatabaseReference(const vstring& text) {
    vstring objectName, database;
    splitDatabaseName(text, objectName, database);
    if (checkObjectName(objectName, false) != 0) return false;
    if (database.empty()) return true;
    toBaseName(database);
    return !database.hasBlank();
}

} // namespace

namespace member_list_detail {

vstring nextListWord(const vstring& text, int& position) {
    const char* s = text.text();
    const int n = text.length();
    int p = std::max(0, position);
    while (p < n && isBlank(s[p]))
        ++p;
    std::string word;
    int depth = 0;
    bool quoted = false;
    while (p < n && static_cast<int>(word.size()) < MaxWordLength) {
        const char c = s[p];
        if (depth == 0 && !quoted && isBlank(c)) break;
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) {
                raiseError(err::UnmatchedParenthesis);
                break;
            }
            --depth;
        } else if (c == '@' && depth == 0 && !quoted && (p + 1 >= n || isBlank(s[p + 1]))) {
            break;
        }
        word.push_back(c);
        ++p;
        if (c == ')' && depth == 0 && !quoted) {
            // F(X) Y gives F(X); F(X)+1 goes on.
            const char next = p < n ? s[p] : '\0';
            if (next == '\0' || std::strchr("+-*/^><=.", next) == nullptr) break;
        }
    }
    while (p < n && isBlank(s[p]))
        ++p;
    position = p;
    if (!errorPending()) {
        if (depth > 0)
            raiseError(err::UnmatchedParenthesis);
        else if (quoted)
            raiseError(err::UnmatchedQuotes);
    }
    return vstring(word.data(), static_cast<int>(word.size()));
}

bool splitTrailingOptions(vstring& word, std::vector<vstring>& options, int limit) {
    options.clear();
    word.trim();
    const char* s = word.text();
    const int n = word.length();
    const char* first = std::strchr(s, '(');
    if (first == nullptr) return false;
    const int open = static_cast<int>(first - s);
    int depth = 0;
    int close = -1;
    for (int i = open; i < n; ++i) {
        if (s[i] == '(') ++depth;
        if (s[i] == ')' && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close < 0) return false;
    for (int i = close + 1; i < n; ++i)
        if (!isBlank(s[i])) return false;

    std::vector<vstring> parts;
    int start = open + 1;
    depth = 0;
    for (int i = open + 1; i <= close; ++i) {
        const char c = s[i];
        if (c == '(') ++depth;
        if (c == ')' && i < close) --depth;
        if ((c == ',' && depth == 0) || i == close) {
            vstring part(s + start, i - start);
            part.trim();
            parts.push_back(part);
            start = i + 1;
        }
    }
    if (static_cast<int>(parts.size()) > limit) {
        vstring where("in ");
        where.append(word);
        raiseErrorArgs(err::TooManyArguments, vstring(), where);
        return false;
    }
    options.swap(parts);
    vstring head(s, open);
    head.trim();
    word.takeFrom(head);
    return true;
}

} // namespace member_list_detail

using member_list_detail::nextListWord;
using member_list_detail::splitTrailingOptions;

// ---------------------------------------------------------------------------
// Reading a whole list

void var_list::addEntries(const vstring& text, int create, int allowDuplicates, int formulaMode) {
    int position = 0;
    int words = 0;
    while (!errorPending()) {
        const vstring word = nextListWord(text, position);
        if (errorPending() || word.empty()) break;
        addEntry(word, create, allowDuplicates, AtListEnd, 1, formulaMode);
        if (++words % NameListPumpInterval == 0) pumpMessages();
    }
    if (!errorPending()) shrinkToFit();
}

void var_list::addNames(const vstring& text, int create, int allowDuplicates, int formulaMode,
                        int wildcards, int keepMissing) {
    int position = 0;
    int words = 0;
    while (!errorPending()) {
        const vstring word = nextListWord(text, position);
        if (errorPending() || word.empty()) break;
        AddNameOptions options;
        options.create = create != 0;
        options.allowDuplicates = allowDuplicates != 0;
        options.formulaMode = formulaMode;
        options.wildcards = wildcards != 0;
        options.keepMissing = keepMissing != 0;
        addName(word, options);
        if (++words % NameListPumpInterval == 0) pumpMessages();
    }
    if (!errorPending()) shrinkToFit();
}

int var_list::addEntry(const vstring& word, int create, int allowDuplicates, int position,
                       int allowC, int formulaMode) {
    if (memberClass() == TypeSeries) {
        AddNameOptions options;
        options.create = create != 0;
        options.allowDuplicates = allowDuplicates != 0;
        options.position = position;
        options.allowC = allowC != 0;
        options.formulaMode = formulaMode;
        return addName(word, options);
    }
    return addObjectName(word, create, allowDuplicates, position);
}

// ---------------------------------------------------------------------------
// Elements of coefficients, vectors and matrices

int var_list::addObjectName(const vstring& word, int create, int allowDuplicates, int position) {
    if (errorPending() || requireWorkfile()) return 0;
    workfile* wf = currentWorkfile();
    vstring whole(word);
    whole.trim();
    vstring name(whole);
    std::vector<vstring> parts;
    splitTrailingOptions(name, parts, 2);
    if (errorPending()) return 0;

    nobject* item = wf->findObject(name.text(), memberClass(), false);
    if (item == nullptr && create && memberClass() == TypeSeries &&
        checkObjectName(name, false) == 0) {
        auto* made = new series(name, 1, 1);
        if (errorPending())
            delete made;
        else
            item = made;
    }
    if (item == nullptr) {
        if (!errorPending()) raiseErrorArgs(err::NotDefined, name.empty() ? whole : name, {});
        return 0;
    }

    const int type = item->typeCode();
    int offset = 0;
    int row = 0;
    int column = 0;
    if (type == TypeSeries) {
        if (parts.size() == 2) {
            raiseErrorArgs(err::IllegalLagSpecificationNamed, vstring(), whole);
            return 0;
        }
        if (parts.size() == 1) offset = evalIntegerExpression(parts[0]);
        if (errorPending()) return 0;
    } else if (const auto* numeric = dynamic_cast<const BaseMatrix*>(item)) {
        if (!parts.empty()) row = evalIntegerExpression(parts[0]) - 1;
        if (parts.size() > 1) column = evalIntegerExpression(parts[1]) - 1;
        if (errorPending()) return 0;
        if (!numeric->checkIndex(column, row, 1)) {
            if (!errorPending()) raiseErrorArgs(err::NotValidIndex, whole, vstring());
            return 0;
        }
        // A vector's element is its index; a matrix cell lies by columns.
        offset = dynamic_cast<const Vector*>(item) != nullptr
                     ? row + column
                     : static_cast<int>(numeric->cellIndex(column, row));
    }

    if (!allowDuplicates && (position < 0 || position >= count())) {
        const int found = findMember(item, offset);
        if (found >= 0) return found;
    }
    vstring label(name);
    if (type == TypeSym || type == TypeMatrix) {
        label.appendIndexPair(row + 1, column + 1);
    } else {
        const auto* numeric = dynamic_cast<const nvMatrix*>(item);
        const bool manyRows = numeric != nullptr && numeric->rowCount() > 1;
        if (offset != 0 || type == TypeVector || type == TypeCoef ||
            (typeCode() == TypeCoefList && manyRows))
            label.appendIndex(type == TypeSeries ? offset : offset + 1);
    }
    return insertEntry(item, offset, label, 0, position);
}

// ---------------------------------------------------------------------------
// Names and expressions
//
// addName takes the word apart (name, trailing group, lag), then goes by
// what the name stands for: the constant C, a group, a series found by name
// (perhaps with a lag range), or nothing yet (a pattern, an expression, a
// series to make or to keep as missing).

// A word taken apart: the whole word, the name before a trailing group, the
// group's text and, when it evaluates to an integer, the lag it gives.
struct var_list::ParsedName {
    vstring whole;
    vstring name;
    vstring groupText;
    bool hasGroup = false;
    bool groupInteger = true; // no group, or one that is an integer
    int lag = 0;
};

namespace {

// The options a word inside another word's expansion (a group member, a
// term of a lag range) is read with: the caller's, without patterns,
// missing names or ownership, at the given place.
AddNameOptions nestedOptions(const AddNameOptions& options, int position) {
    AddNameOptions nested;
    nested.create = options.create;
    nested.allowDuplicates = options.allowDuplicates;
    nested.position = position;
    nested.allowC = options.allowC;
    nested.formulaMode = options.formulaMode;
    return nested;
}

} // namespace

int var_list::addName(const vstring& word, const AddNameOptions& options) {
    if (errorPending() || requireWorkfile()) return 0;
    workfile* wf = currentWorkfile();

    // The name and its trailing group.
    ParsedName parsed;
    parsed.whole = word;
    parsed.whole.trim();
    parsed.name = parsed.whole;
    std::vector<vstring> groups;
    parsed.hasGroup = splitTrailingOptions(parsed.name, groups, MaxGroupOptions);
    if (errorPending()) return 0;
    if (parsed.hasGroup) parsed.groupText = groups.front();
    if (parsed.hasGroup && parsed.name.empty()) {
        // A word that is only a parenthesised group.
        vstring inner(parsed.groupText);
        spaceAndOr(inner);
        if (errorPending()) return 0;
        parsed.name = inner.hasBlank() ? parsed.whole : inner;
        parsed.hasGroup = false;
        parsed.groupText.clear();
    }

    // The lag.
    if (parsed.hasGroup) {
        parsed.lag = evalIntegerExpression(parsed.groupText);
        if (errorPending()) {
            clearError();
            parsed.groupInteger = false;
            parsed.lag = 0;
        }
    }

    if (compareText(parsed.name.text(), ConstantName) == 0) {
        if (!options.allowC) return count() - 1;
        nobject* constant =
            static_cast<nobject*>(wf->objects()->findByName(ConstantSeriesName, 0, false));
        if (constant == nullptr) {
            raiseErrorArgs(err::NotDefined, parsed.name, vstring());
            return 0;
        }
        return addFoundSeries(constant, parsed, options, false);
    }

    if (nobject* member = wf->findObject(parsed.name.text(), 0, false)) {
        const int type = member->typeCode();
        if (type != TypeSeries && type != TypeGroup) {
            raiseErrorArgs(err::NotASeries, parsed.name, vstring());
            return 0;
        }
        if (type == TypeGroup) {
            auto* group = dynamic_cast<var_list*>(member);
            if (group == nullptr) {
                raiseError(err::InternalError);
                return 0;
            }
            return addGroupName(*group, parsed, options);
        }
        return addFoundSeries(member, parsed, options, true);
    }

    // A name the workfile lacks may come from the registered databases.
    const bool validName = checkObjectName(parsed.name, false) == 0;
    if (options.formulaMode != 0 && parsed.groupInteger &&
        (validDatabaseReference(parsed.name) || validName) && !options.create &&
        databaseAutoSearch()) {
        nobject* member =
            wf->findOrMakeAutoSeries(parsed.name, true, options.formulaMode == 2, false);
        if (member != nullptr) {
            parsed.name = member->name();
            return addFoundSeries(member, parsed, options, true);
        }
        // The search's own fault (not found after the search, a database
        // that cannot be had) is the one the user needs.
        if (errorPending() && isKeptSeriesError(pendingErrorCode())) return 0;
        clearError();
        return addUnknownName(parsed, options, true);
    }
    return addUnknownName(parsed, options, false);
}

int var_list::addFoundName(nobject* member, const vstring& name, const AddNameOptions& options) {
    if (errorPending() || member == nullptr) return 0;
    return insertNamed(member, name, 0, 0, options);
}

// A group by its name adds every member by its label, in order; with an
// index G(2), the one member.
int var_list::addGroupName(var_list& group, const ParsedName& word, const AddNameOptions& options) {
    if (word.hasGroup) {
        const int k = word.lag - 1;
        if (!word.groupInteger || k < 0 || k >= group.count()) {
            raiseErrorArgs(err::NotValidIndex, word.groupText, word.name);
            return 0;
        }
        nobject* element = group.memberAt(k);
        if (element == nullptr || keepsScratch(element)) {
            raiseErrorArgs(err::ContainsDeletedSeries, word.name, group.memberName(k));
            return 0;
        }
        return addMember(element, group.memberLag(k), 0, AtListEnd, 1, nullptr);
    }
    // The labels are taken first, so a group may even be added to itself.
    std::vector<vstring> labels;
    for (int i = 0; i < group.count(); ++i) {
        if (keepsScratch(group.memberAt(i))) {
            raiseErrorArgs(err::ContainsDeletedSeries, word.name, group.memberName(i));
            return 0;
        }
        labels.push_back(group.memberName(i));
    }
    int at = options.position;
    for (const vstring& label : labels) {
        const int before = count();
        const int index = addName(label, nestedOptions(options, at));
        if (errorPending()) return 0;
        at = nextPosition(at, index, before);
    }
    return count() - 1;
}

// A series found by name (or the constant): with a lag range X(-1 TO -4)
// each lag in turn, else the series at its lag.
int var_list::addFoundSeries(nobject* member, const ParsedName& word, const AddNameOptions& options,
                             bool rangesAllowed) {
    if (rangesAllowed && options.allowRanges && word.hasGroup && !word.groupInteger)
        return addLagRange(word, options);
    if (!word.groupInteger) {
        raiseErrorArgs(err::NotValidIndex, word.groupText, word.name);
        return 0;
    }
    return insertNamed(member, word.name, word.lag, 0, options);
}

int var_list::addLagRange(const ParsedName& word, const AddNameOptions& options) {
    const char* text = word.groupText.text();
    const char* to = std::strstr(text, "TO");
    if (to == nullptr) {
        raiseErrorArgs(err::NotValidIndex, word.groupText, word.name);
        return 0;
    }
    const long long from = to == text ? 0 : readInteger(std::string(text, to).c_str());
    const long long until = readInteger(to + 2);
    // A lag or lead beyond the workfile's length is refused before any
    // member is made: every term past it would be NA, and a range such as
    // X(1 TO 2147483647) would otherwise make members without end.
    const workfile* wf = currentWorkfile();
    const long long length = wf != nullptr ? wf->observationCount() : 0;
    if (std::llabs(from) > length || std::llabs(until) > length) {
        const std::string where = "in " + std::string(word.whole.text());
        raiseErrorTexts(err::MatrixIndexOutOfRange, nullptr, where.c_str());
        return 0;
    }
    const long long step = from < until ? 1 : -1;
    int last = 0;
    int at = options.position;
    int terms = 0;
    for (long long k = from;; k += step) {
        const int before = count();
        AddNameOptions term = nestedOptions(options, at);
        term.formulaMode = 1;
        last = addName(lagDiffTermText(word.name, static_cast<int>(k), 0, 0), term);
        if (errorPending()) return 0;
        at = nextPosition(at, last, before);
        if (k == until) break;
        if (++terms % NameListPumpInterval == 0 && pumpMessages() != 0) return 0;
    }
    return last;
}

// A name the workfile does not hold: a wildcard pattern, a series
// expression (a formula series), a series to make, the scratch series for a
// missing one, or an error.
int var_list::addUnknownName(const ParsedName& word, const AddNameOptions& options,
                             bool triedDatabases) {
    workfile* wf = currentWorkfile();
    const vstring& name = word.name;
    const bool validName = checkObjectName(name, false) == 0;
    const bool hasDatabasePart = std::strstr(name.text(), "::") != nullptr;

    objectList matches(0, false);
    if (options.wildcards && hasWildcardChars(name.text()))
        wf->collectObjects(matches, name.text(), true, true);
    if (options.formulaMode != 0 &&
        ((hasDatabasePart && !triedDatabases) || !validName || !word.groupInteger)) {
        nobject* formula = wf->findOrMakeAutoSeries(
            word.whole, true, options.formulaMode == 2 && hasDatabasePart, options.keepMissing);
        if (formula != nullptr) {
            const vstring label(formula->name());
            return insertNamed(formula, label, 0, 1, options);
        }
        if (errorPending()) {
            if (isKeptSeriesError(pendingErrorCode()) && matches.count == 0) return 0;
            clearError();
        }
    }

    if (matches.count > 0) {
        if (!word.groupInteger) {
            raiseErrorArgs(err::NotValidIndex, word.groupText, name);
            return 0;
        }
        int last = 0;
        for (int i = 0; i < matches.count; ++i) {
            last =
                addMember(static_cast<nobject*>(matches.at(i)), word.lag, 0, AtListEnd, 1, nullptr);
            if (errorPending()) return 0;
        }
        return last;
    }

    if (!validName || (!options.create && !options.keepMissing)) {
        const int code =
            validName || !options.create ? err::NotDefined : err::IllegalOrReservedName;
        raiseErrorArgs(code, !name.empty() && word.groupInteger ? name : word.whole, vstring());
        return 0;
    }
    if (!word.groupInteger) {
        raiseErrorArgs(err::NotValidIndex, word.groupText, name);
        return 0;
    }
    if (!options.create) {
        nobject* scratch = wf->scratchSeries();
        if (scratch == nullptr) return 0;
        return insertNamed(scratch, name, word.lag, 0, options);
    }
    auto* made = new series(name, 1, 1);
    if (errorPending()) {
        delete made;
        return 0;
    }
    return insertNamed(made, name, word.lag, options.own ? 1 : 0, options);
}

int var_list::addMissingMember(const vstring& label) {
    workfile* wf = currentWorkfile();
    nobject* scratch = wf != nullptr ? wf->scratchSeries() : nullptr;
    if (errorPending() || scratch == nullptr) return 0;
    AddNameOptions options;
    options.allowDuplicates = true;
    return insertNamed(scratch, label, 0, 0, options);
}

// The member at its lag under the label NAME or NAME(lag); without
// allowDuplicates, an entry of the same object and lag is answered instead
// when the member would go at the end.
int var_list::insertNamed(nobject* member, const vstring& name, int lag, int own,
                          const AddNameOptions& options) {
    ensureRoom();
    const int position = options.position;
    if (!options.allowDuplicates && (position < 0 || position >= count())) {
        const int found = findMember(member, lag);
        if (found >= 0) return found;
    }
    vstring label(name);
    if (lag != 0) label.appendIndex(lag);
    return insertEntry(member, lag, label, own, position);
}
