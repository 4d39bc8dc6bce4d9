// number_text.cpp - reading and writing numbers as text, the same under every process locale.
//
// The readers put the C library's rules for the prefix (blanks, one sign,
// "0x") in front of std::from_chars, which reads the digits the same way in
// every locale; from_chars leaves the value alone when it is out of range,
// so the magnitude of the text decides between infinity and zero, as strtod
// rounds. The writers put printf's flags and padding around std::to_chars,
// which is defined as printf in the "C" locale for the digits themselves.
#include "core/number_text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool isCBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// For a text from_chars found out of range: true when its magnitude is
// above one (an overflow), false when below (an underflow). digits are
// decimal or hexadecimal; the exponent letter is "e" or "p".
bool overflows(const char* first, const char* last, bool hex) {
    long long magnitude = 0; // in digits of the base, relative to the point
    bool point = false;
    bool nonZero = false;
    const char* p = first;
    for (; p < last; ++p) {
        const char c = *p;
        if (c == '.') {
            point = true;
            continue;
        }
        if (!(hex ? isHexDigit(c) : isDecimalDigit(c))) break;
        if (c != '0') nonZero = true;
        if (nonZero && !point) ++magnitude;
        if (!nonZero && point) --magnitude;
    }
    long long exponent = 0;
    if (p < last && (lowerAscii(*p) == (hex ? 'p' : 'e'))) {
        ++p;
        bool negative = false;
        if (p < last && (*p == '+' || *p == '-')) negative = *p++ == '-';
        for (; p < last && isDecimalDigit(*p); ++p)
            exponent = std::min<long long>(exponent * 10 + (*p - '0'), LLONG_MAX / 20);
        if (negative) exponent = -exponent;
    }
    // A hexadecimal digit is four binary places; the exponent counts binary places.
    if (hex) return 4 * magnitude + exponent > 0;
    return magnitude + exponent > 0;
}

template <typename Real> Real readReal(const char* text, const char** end) {
    const char* p = text;
    while (isCBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    const char* last = p + std::strlen(p);
    Real value = 0;
    const char* stop = text;
    bool hex = false;
    std::from_chars_result result{p, std::errc::invalid_argument};
    const char* digits = p;
    if (p[0] == '0' && lowerAscii(p[1]) == 'x' &&
        (isHexDigit(p[2]) || (p[2] == '.' && isHexDigit(p[3])))) {
        hex = true;
        digits = p + 2;
        result = std::from_chars(digits, last, value, std::chars_format::hex);
    } else if (*p != '+' && *p != '-') {
        result = std::from_chars(p, last, value, std::chars_format::general);
    }
    if (result.ec == std::errc::invalid_argument) {
        if (end != nullptr) *end = text;
        return 0;
    }
    stop = result.ptr;
    if (result.ec == std::errc::result_out_of_range)
        value = overflows(digits, stop, hex) ? std::numeric_limits<Real>::infinity() : Real(0);
    if (end != nullptr) *end = stop;
    return negative ? -value : value;
}

// The digits of an integer at p with the C rules for blanks and sign;
// magnitude saturates at ULLONG_MAX. False when no digit follows. The end
// of what was read (text itself when nothing) goes to end when it is given.
bool readMagnitude(const char* text, const char** end, bool& negative,
                   unsigned long long& magnitude, bool& saturated) {
    const char* p = text;
    while (isCBlank(*p))
        ++p;
    negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!isDecimalDigit(*p)) {
        if (end != nullptr) *end = text;
        return false;
    }
    magnitude = 0;
    saturated = false;
    for (; isDecimalDigit(*p); ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (magnitude > (ULLONG_MAX - digit) / 10) saturated = true;
        if (!saturated) magnitude = magnitude * 10 + digit;
    }
    if (saturated) magnitude = ULLONG_MAX;
    if (end != nullptr) *end = p;
    return true;
}

void toUpper(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// The digits of a finite, non-negative value under the conversion, no sign.
std::string finiteDigits(double a, const NumberFormat& f) {
    const char conversion = lowerAscii(f.conversion);
    const int precision = f.precision;
    // Enough for the 309 integer digits of the largest double and the
    // requested fraction.
    std::string out(static_cast<std::size_t>(std::max(precision, 0)) + 400, '\0');
    char* first = out.data();
    char* last = out.data() + out.size();
    std::to_chars_result r{};
    if (conversion == 'f') {
        r = std::to_chars(first, last, a, std::chars_format::fixed, precision < 0 ? 6 : precision);
        out.resize(static_cast<std::size_t>(r.ptr - first));
        if (f.alternate && out.find('.') == std::string::npos) out += '.';
        return out;
    }
    if (conversion == 'e') {
        r = std::to_chars(first, last, a, std::chars_format::scientific,
                          precision < 0 ? 6 : precision);
        out.resize(static_cast<std::size_t>(r.ptr - first));
        if (f.alternate && out.find('.') == std::string::npos) out.insert(1, 1, '.');
        return out;
    }
    if (conversion == 'a') {
        r = precision < 0 ? std::to_chars(first, last, a, std::chars_format::hex)
                          : std::to_chars(first, last, a, std::chars_format::hex, precision);
        out.resize(static_cast<std::size_t>(r.ptr - first));
        if (f.alternate && out.find('.') == std::string::npos) out.insert(out.find('p'), 1, '.');
        return out;
    }
    // "g": the style follows the exponent X of the "e" form with P - 1
    // decimals: "f" with P - 1 - X decimals when P > X >= -4, else "e".
    const int p = precision < 0 ? 6 : std::max(precision, 1);
    if (!f.alternate) {
        r = std::to_chars(first, last, a, std::chars_format::general, p);
        out.resize(static_cast<std::size_t>(r.ptr - first));
        return out;
    }
    r = std::to_chars(first, last, a, std::chars_format::scientific, p - 1);
    out.resize(static_cast<std::size_t>(r.ptr - first));
    const int exponent = static_cast<int>(readInteger(out.c_str() + out.find('e') + 1));
    if (p > exponent && exponent >= -4) {
        NumberFormat fixed = f;
        fixed.conversion = 'f';
        fixed.precision = p - 1 - exponent;
        return finiteDigits(a, fixed);
    }
    if (out.find('.') == std::string::npos) out.insert(1, 1, '.');
    return out;
}

} // namespace

double readDouble(const char* text, const char** end) {
    return readReal<double>(text, end);
}

float readFloat(const char* text, const char** end) {
    return readReal<float>(text, end);
}

long long readInteger(const char* text, const char** end) {
    bool negative = false;
    bool saturated = false;
    unsigned long long magnitude = 0;
    if (!readMagnitude(text, end, negative, magnitude, saturated)) return 0;
    if (negative) {
        if (magnitude > static_cast<unsigned long long>(LLONG_MAX) + 1) return LLONG_MIN;
        return static_cast<long long>(0ull - magnitude);
    }
    if (magnitude > static_cast<unsigned long long>(LLONG_MAX)) return LLONG_MAX;
    return static_cast<long long>(magnitude);
}

unsigned long long readUnsigned(const char* text, const char** end) {
    bool negative = false;
    bool saturated = false;
    unsigned long long magnitude = 0;
    if (!readMagnitude(text, end, negative, magnitude, saturated)) return 0;
    if (saturated) return ULLONG_MAX;
    return negative ? 0ull - magnitude : magnitude;
}

bool parseNumberFormat(const char*& p, NumberFormat& format) {
    NumberFormat f;
    const char* q = p;
    for (;; ++q) {
        if (*q == '-')
            f.leftAlign = true;
        else if (*q == '+')
            f.plusSign = true;
        else if (*q == ' ')
            f.spaceSign = true;
        else if (*q == '#')
            f.alternate = true;
        else if (*q == '0')
            f.zeroPad = true;
        else
            break;
    }
    constexpr int Limit = 1 << 20; // far above any field a caller asks for
    for (; isDecimalDigit(*q); ++q)
        f.width = std::min(f.width * 10 + (*q - '0'), Limit);
    if (*q == '.') {
        ++q;
        f.precision = 0;
        for (; isDecimalDigit(*q); ++q)
            f.precision = std::min(f.precision * 10 + (*q - '0'), Limit);
    }
    if (*q == 'l' || *q == 'L') ++q;
    if (*q == '\0' || std::strchr("fFeEgGaA", *q) == nullptr) return false;
    f.conversion = *q++;
    p = q;
    format = f;
    return true;
}

std::string formatDouble(double value, const NumberFormat& f) {
    const bool upper = f.conversion >= 'A' && f.conversion <= 'Z';
    const bool finite = std::isfinite(value);
    std::string prefix;
    if (std::signbit(value))
        prefix = "-";
    else if (f.plusSign)
        prefix = "+";
    else if (f.spaceSign)
        prefix = " ";
    std::string digits;
    if (!finite) {
        digits = std::isnan(value) ? "nan" : "inf";
    } else {
        digits = finiteDigits(std::fabs(value), f);
        if (lowerAscii(f.conversion) == 'a') prefix += "0x";
    }
    if (upper) {
        toUpper(prefix);
        toUpper(digits);
    }
    const std::size_t length = prefix.size() + digits.size();
    const std::size_t width = static_cast<std::size_t>(std::max(f.width, 0));
    if (width <= length) return prefix + digits;
    const std::size_t pad = width - length;
    if (f.leftAlign) return prefix + digits + std::string(pad, ' ');
    if (f.zeroPad && finite) return prefix + std::string(pad, '0') + digits;
    return std::string(pad, ' ') + prefix + digits;
}

std::string printDouble(const char* format, double value) {
    std::string out;
    if (format == nullptr) return out;
    for (const char* p = format; *p != '\0';) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        const char* q = p + 1;
        NumberFormat f;
        if (parseNumberFormat(q, f)) {
            out += formatDouble(value, f);
            p = q;
        } else {
            out += *p++;
        }
    }
    return out;
}

int printDouble(char* out, std::size_t size, const char* format, double value) {
    const std::string text = printDouble(format, value);
    if (size > 0) {
        const std::size_t n = std::min(text.size(), size - 1);
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
}
