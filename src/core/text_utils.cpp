// text_utils.cpp - tests and rewrites of expression text, dates and times as text.
//
// The rewrites build their result in a local string and move it into the
// argument, so an argument that itself points into the scratch buffer (the
// text of a number format, say) is never overwritten while it is read. Texts
// that grow without bound are cut at the scratch capacity, the limit every
// text of the engine keeps.
#include "core/engine_services.h"
#include "core/text_utils.h"

#include "ui/ui.h"

#include "core/engine_clock.h"
#include "core/pending_error.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>


namespace {

bool isBlank(char c) {
    return isTextBlank(c);
}
bool isControlOrBlank(char c) {
    return isTextBlank(c);
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isLetter(char c) {
    return isUpperLetter(c) || (c >= 'a' && c <= 'z');
}

vstring& temporaryOf(const std::string& text) {
    vstring& t = nextTempString();
    if (text.empty()) return t.clear();
    vstring copy(text.data(), static_cast<int>(text.size()));
    t.takeFrom(copy);
    return t;
}

void assignFrom(vstring& target, const std::string& text) {
    if (text.empty()) {
        target.clear();
        return;
    }
    vstring copy(text.data(), static_cast<int>(text.size()));
    target.takeFrom(copy);
}

// Trimmed copy of the characters [begin, end) of a text.
std::string trimmedPart(const char* begin, const char* end) {
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    return std::string(begin, end);
}

int scratchLimit() {
    initTextScratch();
    return std::max(textScratch.capacity - 1, 0);
}

// The next token of an expression text from position pos: a word, a number
// with its exponent, a quoted text or one operator character. Empty at the
// end of the text or at a comment. A word longer than 200 characters raises
// error 14.
constexpr int MaxWordLength = 200;

std::string nextExpressionToken(const char* text, size_t& pos) {
    while (text[pos] && isControlOrBlank(text[pos]))
        ++pos;
    const size_t start = pos;
    const char c = text[pos];
    if (c == '\0' || c == '\'') return std::string();
    if (c == '"') {
        ++pos;
        while (text[pos] && text[pos] != '"')
            ++pos;
        if (text[pos] == '"') ++pos;
    } else if (isDigit(c) || (c == '.' && isDigit(text[pos + 1]))) {
        while (isDigit(text[pos]) || text[pos] == '.')
            ++pos;
        if (text[pos] == 'E' || text[pos] == 'e') {
            size_t p = pos + 1;
            if (text[p] == '+' || text[p] == '-') ++p;
            if (isDigit(text[p])) {
                while (isDigit(text[p]))
                    ++p;
                pos = p;
            }
        }
    } else if (isLetter(c) || c == '_' || c == '$') {
        while (isLetter(text[pos]) || isDigit(text[pos]) || text[pos] == '_' || text[pos] == '$')
            ++pos;
        if (pos - start > MaxWordLength) {
            raiseError(err::SyntaxError);
            return std::string();
        }
    } else {
        ++pos;
    }
    return std::string(text + start, pos - start);
}

// The first free name of the base and a number of at least two digits. The
// base is cut so that base and number stay within a name's 24 characters.
constexpr int MaxNameLength = 24;

std::string newUniqueName(std::string base) {
    if (base.empty()) base = "VAR";
    for (int number = 1; number < 10000000; ++number) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%02d", number);
        const size_t room = MaxNameLength - std::strlen(digits);
        std::string name = base.substr(0, room) + digits;
        if (!workfileServices().hasName || !workfileServices().hasName(name.c_str())) return name;
    }
    return base.substr(0, MaxNameLength);
}

// Local time of a time value; 0 means now. False when the time has no local
// calendar form (the conversion then answers an all-zero record).
bool localTimeOf(std::time_t time, std::tm& out) {
    if (time == 0) time = static_cast<std::time_t>(engineTimeSeconds());
    out = engineLocalTime(time);
    return out.tm_mday != 0;
}

vstring& timeText(std::time_t time, const char* format) {
    std::tm local{};
    if (!localTimeOf(time, local)) return nextTempString().clear();
    char text[64];
    const size_t n = std::strftime(text, sizeof text, format, &local);
    return temporaryOf(std::string(text, n));
}

} // namespace

bool isNameChar(char c) {
    return isUpperLetter(c) || isDigit(c) || c == '_' || c == '$';
}

bool isDelimiterChar(char c) {
    return c == '\0' || c == '\t' || c == '\n' || c == ' ' || std::strchr("()*+,-/<=>^", c);
}

void parenthesizeExpression(vstring& text) {
    if (errorPending()) return;
    vstring core(text);
    removeTrailingArgs(core);
    const char* p = core.text();
    while (*p && isNameChar(*p))
        ++p;
    if (*p == '\0') return;
    std::string wrapped = "(";
    wrapped += text.text();
    wrapped += ")";
    assignFrom(text, wrapped);
}

void replaceText(vstring& text, const char* search, const char* replacement, bool firstOnly) {
    if (errorPending() || !search || !*search) return;
    if (!replacement) replacement = "";
    const size_t searchLength = std::strlen(search);
    const size_t limit = static_cast<size_t>(scratchLimit());
    std::string result;
    const char* p = text.text();
    bool replaced = false;
    while (*p && result.size() < limit) {
        if ((!firstOnly || !replaced) && std::strncmp(p, search, searchLength) == 0) {
            result.append(replacement, std::min(std::strlen(replacement), limit - result.size()));
            p += searchLength;
            replaced = true;
        } else {
            result.push_back(*p++);
        }
    }
    assignFrom(text, result);
}

bool replaceWord(vstring& text, const char* name, const char* replacement) {
    if (errorPending() || !name || !*name) return false;
    const char* all = text.text();
    const size_t nameLength = std::strlen(name);
    for (const char* hit = std::strstr(all, name); hit; hit = std::strstr(hit + 1, name)) {
        const bool wordStart = hit == all || !isNameChar(hit[-1]);
        if (!wordStart || isNameChar(hit[nameLength])) continue;
        std::string result(all, hit);
        result += replacement ? replacement : "";
        result += hit + nameLength;
        assignFrom(text, result);
        return true;
    }
    return false;
}

int findCommentStart(const char* text) {
    bool quoted = false;
    for (int i = 0; text[i]; ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == '\'' && !quoted)
            return i + 1;
    }
    return 0;
}

void stripComment(vstring& text) {
    const char* t = text.text();
    if (t[0] == '@' && static_cast<unsigned char>(t[1]) < 32) {
        text.clear();
        return;
    }
    const int at = findCommentStart(t);
    if (at > 0) assignFrom(text, std::string(t, static_cast<size_t>(at - 1)));
}

int findTopLevelEquals(const char* text) {
    int depth = 0;
    bool afterOperand = false;
    bool separator = false;
    bool inOperand = false;
    int result = 0;
    for (int i = 0; text[i]; ++i) {
        const char c = text[i];
        const bool operandChar =
            c != '"' && !std::strchr("()[]=*+,-/<>^", c) && !isControlOrBlank(c);
        if (!operandChar) inOperand = false;
        if (c == '"') {
            while (text[i + 1] && text[i + 1] != '"')
                ++i;
            if (text[i + 1]) ++i;
            afterOperand = true;
            separator = false;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            --depth;
            afterOperand = true;
            separator = false;
        } else if (c == '=') {
            if (result == 0 && depth == 0 && afterOperand) result = i + 1;
            afterOperand = false;
        } else if (std::strchr("*+,-/<>^", c)) {
            afterOperand = false;
        } else if (isControlOrBlank(c)) {
            separator = true;
        } else if (!inOperand) {
            inOperand = true;
            if (afterOperand && separator) {
                // Two operands side by side are a list unless the second is AND or OR.
                int end = i;
                while (text[end] && !std::strchr("\"()[]=*+,-/<>^", text[end]) &&
                       !isControlOrBlank(text[end]))
                    ++end;
                const std::string word(text + i, text + end);
                const char next = text[end];
                if ((word != "OR" && word != "AND") ||
                    !(next == ' ' || next == '(' || next == '+' || next == '-'))
                    return 0;
                afterOperand = false;
                separator = false;
                i = end - 1;
                inOperand = false;
                continue;
            }
            afterOperand = true;
            separator = false;
        }
    }
    return result;
}

void spaceAndOr(vstring& text) {
    if (errorPending()) return;
    const char* t = text.text();
    std::string result;
    size_t pos = 0;
    for (;;) {
        const std::string token = nextExpressionToken(t, pos);
        if (errorPending()) return;
        if (token.empty()) break;
        if (token == "AND" || token == "OR") {
            result += ' ';
            result += token;
            result += ' ';
        } else {
            result += token;
        }
    }
    assignFrom(text, result);
}

bool isParenthesizedGroup(const char* text) {
    const std::string t = trimmedPart(text, text + std::strlen(text));
    if (t.size() < 2 || t.front() != '(' || t.back() != ')') return false;
    int depth = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '(')
            ++depth;
        else if (t[i] == ')')
            --depth;
        if (depth == 0) return i + 1 == t.size();
    }
    return false;
}

void removeTrailingArgs(vstring& text) {
    if (errorPending()) return;
    text.trim();
    const char* t = text.text();
    int i = text.length() - 1;
    if (i < 0 || t[i] != ')') return;
    int depth = 0;
    for (; i >= 0; --i) {
        if (t[i] == ')')
            ++depth;
        else if (t[i] == '(' && --depth == 0)
            break;
    }
    if (i < 0) return; // unbalanced: nothing to take off
    assignFrom(text, std::string(t, static_cast<size_t>(i)));
}

vstring& removeParentheses(const vstring& text) {
    std::string result;
    for (const char* p = text.text(); *p; ++p)
        if (*p != '(' && *p != ')') result.push_back(*p);
    return temporaryOf(result);
}

vstring& textAfterEquals(const vstring& text) {
    const char* t = text.text();
    const char* equals = std::strchr(t, '=');
    if (!equals) return nextTempString().clear();
    return temporaryOf(trimmedPart(equals + 1, t + text.length()));
}

vstring& textBeforeEquals(const vstring& text) {
    const char* t = text.text();
    const char* equals = std::strchr(t, '=');
    if (!equals) return nextTempString().clear();
    return temporaryOf(trimmedPart(t, equals));
}

void makeValidName(vstring& text) {
    if (errorPending()) return;
    std::string name = trimmedPart(text.text(), text.text() + text.length());
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    bool changed = false;
    if (isIntegerText(name.c_str())) {
        name.insert(0, "NUM");
        changed = true;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool fits = i == 0 ? (isUpperLetter(c) || c == '_') : isNameChar(c);
        if (!fits) {
            name[i] = '_';
            changed = true;
        }
    }
    // A text too long for a name is made unique from its cut form as well.
    if (changed || name.empty() || name.size() > static_cast<size_t>(MaxNameLength))
        name = newUniqueName(name);
    assignFrom(text, name);
}

vstring& escapeAmpersands(const vstring& text) {
    std::string result;
    for (const char* p = text.text(); *p; ++p) {
        result.push_back(*p);
        if (*p == '&') result.push_back('&');
    }
    return temporaryOf(result);
}

vstring& bracedString(const vstring& text) {
    return temporaryOf("{" + std::string(text.text()) + "}");
}

void stripBraces(vstring& text) {
    const int n = text.length();
    const char* t = text.text();
    if (n >= 2 && t[0] == '{' && t[n - 1] == '}')
        assignFrom(text, std::string(t + 1, static_cast<size_t>(n - 2)));
}

vstring& mathExprToString(const void* expression, MathExprTextFunction writeText) {
    if (errorPending() || !writeText) return nextTempString().clear();
    initTextScratch();
    if (!textScratch.buffer) return nextTempString().clear();
    int needed = writeText(expression, textScratch.buffer, textScratch.capacity);
    if (needed >= textScratch.capacity) {
        // Grow (as far as the cap allows) and ask again.
        const int asked = std::min(needed, TextScratch::MaxCapacity - 1);
        if (ensureScratchBuffer(asked, 0x100000))
            writeText(expression, textScratch.buffer, textScratch.capacity);
    }
    textScratch.buffer[textScratch.capacity - 1] = '\0';
    vstring& t = nextTempString();
    t.assignText(textScratch.buffer);
    return t;
}

vstring& blanks(int n) {
    return repeatChar(' ', n);
}

vstring& repeatChar(char c, int n) {
    vstring& t = nextTempString();
    if (n <= 0) return t.clear();
    char* p = t.allocate(n);
    if (t.length() != n) return t; // out of memory: the error is pending
    std::memset(p, c, static_cast<size_t>(n));
    p[n] = '\0';
    return t;
}

void toHex(vstring& text, int n) {
    n = std::clamp(n, 0, text.length());
    static const char digits[] = "0123456789ABCDEF";
    std::string result;
    for (int i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(text.text()[i]);
        result.push_back(digits[b >> 4]);
        result.push_back(digits[b & 15]);
    }
    assignFrom(text, result);
}

vstring& formatDate(std::time_t time) {
    return timeText(time, "%m/%d/%y");
}
vstring& formatTime(std::time_t time) {
    return timeText(time, "%H:%M");
}
vstring& formatTimeSeconds(std::time_t time) {
    return timeText(time, "%H:%M:%S");
}

vstring& lastUpdatedText(std::time_t time) {
    const std::tm local = engineLocalTime(time);
    if (local.tm_mday == 0) return temporaryOf("Last updated: unknown");
    char text[64];
    const size_t n = std::strftime(text, sizeof text, "Last updated: %m/%d/%y - %H:%M", &local);
    return temporaryOf(std::string(text, n));
}

int takeLeadingNumber(vstring& text) {
    const char* t = text.text();
    const char* p = t;
    while (*p && !isDigit(*p))
        ++p;
    if (!*p) {
        text.clear();
        return 0;
    }
    long long value = 0;
    while (isDigit(*p)) {
        value = std::min<long long>(value * 10 + (*p - '0'), INT_MAX);
        ++p;
    }
    assignFrom(text, std::string(p));
    return static_cast<int>(value);
}

std::time_t parseDateTime(const vstring& text) {
    vstring rest(text);
    const int month = takeLeadingNumber(rest);
    const int day = takeLeadingNumber(rest);
    const int year = takeLeadingNumber(rest);
    const int hour = takeLeadingNumber(rest);
    const int minute = takeLeadingNumber(rest);
    std::tm when{};
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_year = year > 1900 ? year - 1900 : year;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = 1;
    when.tm_isdst = -1;
    return std::mktime(&when);
}

bool copyToClipboard(const vstring& text) {
    if (errorPending()) return false;
    return ui::current().setClipboardText(std::string_view(text.text(), text.length()));
}

vstring maskPasswordOptions(const vstring& text) {
    const std::string in = text.text();
    if (in.find('=') == std::string::npos) {
        const std::string masked = maskDbPasswordWord(in);
        return masked == in ? text : vstring(masked.c_str());
    }
    std::string out;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        out += c;
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '(') ++depth;
        if (c == ')' && depth > 0) --depth;
        if (depth == 0 || (c != '(' && c != ',')) continue;
        // An option starts here: blanks, then P and "=".
        std::size_t j = i + 1;
        while (j < in.size() && in[j] == ' ')
            ++j;
        if (j + 1 >= in.size() || (in[j] != 'P' && in[j] != 'p')) continue;
        std::size_t k = j + 1;
        while (k < in.size() && in[k] == ' ')
            ++k;
        if (k >= in.size() || in[k] != '=') continue;
        std::size_t end = k + 1;
        bool inQuotes = false;
        while (end < in.size() && (inQuotes || (in[end] != ',' && in[end] != ')'))) {
            if (in[end] == '"') inQuotes = !inQuotes;
            ++end;
        }
        out += in.substr(i + 1, k - i);
        out += "****";
        i = end - 1;
    }
    return vstring(maskDbPasswordWord(out).c_str());
}

std::string maskDbPasswordWord(const std::string& line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos) return line;
    static constexpr std::string_view Word = "DBPASSWORD";
    if (line.size() - i < Word.size() || upperCased(line.substr(i, Word.size())) != Word) return line;
    i += Word.size();
    if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '(') return line;
    if (i < line.size() && line[i] == '(') {
        const std::size_t close = line.find(')', i);
        if (close == std::string::npos) return line;
        i = close + 1;
    }
    // The words after the options: the database, then the password.
    bool quoted = false;
    int word = 0;
    bool inWord = false;
    for (std::size_t j = i; j < line.size(); ++j) {
        const char c = line[j];
        if (c == '"') quoted = !quoted;
        const bool blank = !quoted && (c == ' ' || c == '\t');
        if (!blank && !inWord) {
            inWord = true;
            if (++word == 2) {
                std::size_t end = j;
                bool q = false;
                while (end < line.size() && (q || (line[end] != ' ' && line[end] != '\t'))) {
                    if (line[end] == '"') q = !q;
                    ++end;
                }
                return line.substr(0, j) + "****" + line.substr(end);
            }
        } else if (blank) {
            inWord = false;
        }
    }
    return line;
}

std::string maskPasswordLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t lineEnd = end;
        if (lineEnd > start && text[lineEnd - 1] == '\r') --lineEnd;
        out += maskPasswordOptions(vstring(text.substr(start, lineEnd - start).c_str())).text();
        out += text.substr(lineEnd, end - lineEnd + (end < text.size() ? 1 : 0));
        start = end + 1;
    }
    return out;
}

std::string upperCased(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string_view trimmedView(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32)
        --e;
    return text.substr(b, e - b);
}

std::string blankTrimmed(std::string_view text) {
    std::size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t'))
        ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t'))
        --b;
    return std::string(text.substr(a, b - a));
}

std::string trimmedText(std::string_view text) {
    return std::string(trimmedView(text));
}

std::string lowerCased(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::vector<std::string> blankSeparatedWords(std::string_view text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        if (c == '\0') break;
        if (isTextBlank(c)) {
            if (!word.empty()) out.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) out.push_back(std::move(word));
    return out;
}

std::string joinedWithBlanks(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) {
        if (!out.empty()) out += ' ';
        out += w;
    }
    return out;
}

std::vector<std::string> quotedWords(std::string_view text, bool lineBreaksSplit) {
    const auto isBreak = [lineBreaksSplit](char c) {
        return c == ' ' || c == '\t' || (lineBreaksSplit && (c == '\r' || c == '\n'));
    };
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBreak(text[i]))
            ++i;
        if (i >= text.size()) break;
        std::string word;
        bool quoted = false;
        while (i < text.size() && (quoted || !isBreak(text[i]))) {
            if (text[i] == '"')
                quoted = !quoted;
            else
                word += text[i];
            ++i;
        }
        words.push_back(word);
    }
    return words;
}

std::vector<std::string> splitAtSeparator(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find(separator, begin);
        parts.emplace_back(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    return parts;
}

vstring& expandChainedEquals(const vstring& text) {
    const std::string whole = text.text();
    std::string out;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t comma = whole.find(',', begin);
        const std::string part =
            whole.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
        if (begin > 0) out += ',';
        const std::size_t lastEquals = part.rfind('=');
        if (lastEquals == std::string::npos) {
            out += part;
        } else {
            const std::string value = part.substr(lastEquals);
            std::string left = part.substr(0, lastEquals);
            for (std::size_t at; (at = left.find('=', 1)) != std::string::npos;) {
                out += left.substr(0, at) + value + ',';
                left = left.substr(at + 1);
            }
            out += left + value;
        }
        if (comma == std::string::npos) break;
        begin = comma + 1;
    }
    return temporaryOf(out);
}
