// number_format.cpp - numbers as text: the fixed-width formats of tables and reports.
//
// The three formatters fill a picture state (value, width, decimals, the
// exponent and point flags) and hand it to `pictureText`, which builds the
// text in the scratch buffer behind its first 64 bytes. Widths and decimals
// come from callers' settings and files, so both are clamped to what the
// scratch buffer holds and printf is only ever given a bounded buffer and
// non-negative decimals.
#include "core/number_format.h"

#include "core/base_thread.h"
#include "core/na.h"
#include "core/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The picture state of one formatting call.
struct PictureState {
    double x = 0;
    int width = 0;
    int decimals = 0;
    bool exponent = false; // scientific notation
    bool point = false;    // keep the point even with no decimals
};

constexpr int ScratchOffset = 64;
// A field never grows past this; a start-up scratch buffer holds it with room
// to spare, so a field fits whatever the buffer's later size.
constexpr int MaxFieldWidth = TextScratch::StartCapacity - ScratchOffset - 1024;

// The scratch buffer, or a block of its start-up size when it could not be had
// (the formatters never fail).
char fallbackScratch[TextScratch::StartCapacity + 8];

// A worker thread (the graph painter) formats into a block of its own: the
// text scratch is the user-interface thread's alone.
char* workerScratch() {
    thread_local std::unique_ptr<char[]> block;
    if (!block) block = std::make_unique<char[]>(TextScratch::StartCapacity + 8);
    return block.get();
}

char* scratchText() {
    if (onWorkerThread()) return workerScratch() + ScratchOffset;
    initTextScratch();
    return (textScratch.buffer ? textScratch.buffer : fallbackScratch) + ScratchOffset;
}

int scratchRoom() {
    if (onWorkerThread()) return TextScratch::StartCapacity - ScratchOffset;
    return (textScratch.buffer ? textScratch.capacity : TextScratch::StartCapacity) - ScratchOffset;
}

int clampWidth(double w) {
    if (!(w > 0)) return 0;
    if (w > MaxFieldWidth) return MaxFieldWidth;
    return static_cast<int>(w);
}

// Digits before the point plus one, roughly: trunc(log10(|x|) + 2.000000025).
int magnitudeDigits(double magnitude) {
    if (magnitude == 0) return 1;
    return static_cast<int>(std::log10(magnitude) + 2.000000025);
}

// The general form in width w for a value of m magnitude digits.
void generalForm(PictureState& s, int w, int m) {
    s.width = w;
    if (m < -1 || m > w) {
        s.exponent = true;
        s.decimals = w - 7;
    } else if (m < 3) {
        s.decimals = w - 3;
    } else {
        s.decimals = w - m - 1;
        if (s.decimals < 0) {
            s.decimals = 0;
            s.point = false;
        }
    }
}

const char* pictureText(PictureState& s) {
    char* out = scratchText();
    const int room = scratchRoom();
    const int width = std::min(s.width, MaxFieldWidth);

    if (isNA(s.x)) {
        const int at = (width - 1) / 2 > 0 ? (width - 1) / 2 : 0;
        const int length = std::max(width, at + 2);
        std::memset(out, ' ', static_cast<size_t>(length));
        out[at] = 'N';
        out[at + 1] = 'A';
        out[length] = '\0';
        return out;
    }

    // "%#*.*E" or "%*.*f" (with "#" when the point stays); a negative
    // field width left-aligns, as printf takes it.
    NumberFormat format;
    format.conversion = s.exponent ? 'E' : 'f';
    format.alternate = s.point;
    const int fieldWidth = width - (s.exponent ? 4 : 0);
    format.leftAlign = fieldWidth < 0;
    format.width = fieldWidth < 0 ? -fieldWidth : fieldWidth;
    for (;;) {
        const int decimals = std::max(s.decimals, 0);
        format.precision = decimals;
        const std::string text = formatDouble(s.x, format);
        const int length = static_cast<int>(text.size());
        const std::size_t kept = std::min(text.size(), static_cast<std::size_t>(room) - 1);
        std::memcpy(out, text.data(), kept);
        out[kept] = '\0';
        const int over = length - width;
        if (over > 0 && over < decimals) {
            s.decimals = decimals - over;
            continue;
        }
        if (over > 0 || length < 0) {
            out[0] = ' ';
            const int stars = std::max(width - 1, 0);
            std::memset(out + 1, '*', static_cast<size_t>(stars));
            out[stars + 1] = '\0';
            return out;
        }
        const int pad = width - length;
        if (pad > 0) {
            std::memmove(out + pad, out, static_cast<size_t>(length) + 1);
            std::memset(out, ' ', static_cast<size_t>(pad));
        }
        return out;
    }
}

const char* shortestText(const char* format, double x) {
    char* out = scratchText();
    printDouble(out, static_cast<size_t>(scratchRoom()), format, x);
    return out;
}

namespace {

// Lays out the significant digits (no trailing zeros, n >= 1) of a value
// whose first digit stands at the power exponent of ten in the general
// printf style of the precision; returns the end of the text.
char* layOutGeneral(char* o, bool negative, const char* digits, int n, int exponent, int precision) {
    if (negative) *o++ = '-';
    if (exponent >= -4 && exponent < precision) {
        if (exponent >= 0) {
            for (int i = 0; i <= exponent; ++i)
                *o++ = i < n ? digits[i] : '0';
            if (n > exponent + 1) {
                *o++ = '.';
                for (int i = exponent + 1; i < n; ++i)
                    *o++ = digits[i];
            }
        } else {
            *o++ = '0';
            *o++ = '.';
            for (int i = 0; i < -exponent - 1; ++i)
                *o++ = '0';
            for (int i = 0; i < n; ++i)
                *o++ = digits[i];
        }
    } else {
        *o++ = digits[0];
        if (n > 1) {
            *o++ = '.';
            for (int i = 1; i < n; ++i)
                *o++ = digits[i];
        }
        *o++ = 'e';
        *o++ = exponent < 0 ? '-' : '+';
        const int e = exponent < 0 ? -exponent : exponent;
        if (e >= 100) *o++ = static_cast<char>('0' + e / 100);
        *o++ = static_cast<char>('0' + e / 10 % 10);
        *o++ = static_cast<char>('0' + e % 10);
    }
    *o = '\0';
    return o;
}

// Powers of ten that a double holds exactly (5^22 < 2^53).
constexpr int ExactTenPowers = 22;
double tenPower(int k) {
    static const auto table = [] {
        std::array<double, ExactTenPowers + 1> t{};
        double p = 1;
        for (int i = 0; i <= ExactTenPowers; ++i, p *= 10)
            t[static_cast<std::size_t>(i)] = p;
        return t;
    }();
    return table[static_cast<std::size_t>(k)];
}

// The precision's significant digits of |x| rounded to nearest. The value
// scaled by an exact power of ten is held as a sum of two doubles (the
// product's or quotient's error found by a fused multiply-add), exact to
// far below a millionth of a unit, so its rounding is the exact value's
// unless it lies within a millionth of a unit of a tie, which is left to
// the full conversion (false). Also false where the scale needs an inexact
// power or more than 12 digits.
bool scaledDigits(double x, int precision, char* digits, int& n, int& exponent) {
    if (!std::isfinite(x) || x == 0 || precision < 1 || precision > 12) return false;
    const double a = std::fabs(x);
    // The binary exponent of a normal value, as frexp gives it.
    const int binary = static_cast<int>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ff) - 1022;
    // 10^e <= a < 10^(e+1), first guessed from the binary exponent.
    int e = static_cast<int>(std::floor((binary - 1) * 0.30102999566398120));
    const double low = tenPower(precision - 1), high = tenPower(precision);
    for (int tries = 0; tries < 3; ++tries) {
        const int k = precision - 1 - e;
        if (k > ExactTenPowers || -k > ExactTenPowers) return false;
        // a * 10^k = hi + lo.
        double hi = 0, lo = 0;
        if (k >= 0) {
            const double p = tenPower(k);
            hi = a * p;
            lo = std::fma(a, p, -hi);
        } else {
            const double p = tenPower(-k);
            hi = a / p;
            lo = std::fma(-hi, p, a) / p;
        }
        if (hi < low) {
            --e;
            continue;
        }
        if (hi >= high) {
            ++e;
            continue;
        }
        double whole = std::floor(hi);
        double fraction = (hi - whole) + lo;
        if (fraction < 0) {
            whole -= 1;
            fraction += 1;
        } else if (fraction >= 1) {
            whole += 1;
            fraction -= 1;
        }
        if (std::fabs(fraction - 0.5) < 1e-6) return false;
        auto q = static_cast<unsigned long long>(whole) + (fraction > 0.5 ? 1 : 0);
        if (static_cast<double>(q) >= high) {
            // Rounded up to the next power: one digit, one place higher.
            digits[0] = '1';
            n = 1;
            exponent = e + 1;
            return true;
        }
        if (static_cast<double>(q) < low) return false;
        // Two digits a step, from the right.
        static constexpr auto Pairs = [] {
            std::array<char, 200> t{};
            for (int v = 0; v < 100; ++v) {
                t[static_cast<std::size_t>(2 * v)] = static_cast<char>('0' + v / 10);
                t[static_cast<std::size_t>(2 * v + 1)] = static_cast<char>('0' + v % 10);
            }
            return t;
        }();
        int i = precision - 1;
        for (; i >= 1; i -= 2, q /= 100) {
            const auto pair = static_cast<std::size_t>(q % 100) * 2;
            digits[i - 1] = Pairs[pair];
            digits[i] = Pairs[pair + 1];
        }
        if (i == 0) digits[0] = static_cast<char>('0' + q % 10);
        n = precision;
        while (n > 1 && digits[n - 1] == '0')
            --n;
        exponent = e;
        return true;
    }
    return false;
}

} // namespace

// "%.{precision}g" of x straight into the scratch text: the characters the
// general printf form gives (sign, "nan" and "inf" included), without the
// parse of a format text. A value whose shortest round-trip digits number
// no more than the precision rounds to exactly those digits (a double is
// far closer to them than half a unit of the precision's last place), so
// they are laid out in the general form's style; longer ones take the
// rounding of the full conversion. Most normal values take their digits
// from a scaling in the extended type first.
const char* generalText(int precision, double x) {
    char* out = scratchText();
    const std::size_t room = static_cast<std::size_t>(scratchRoom());
    char digits[24];
    int n = 0, exponent = 0;
    // Normal values mostly take the scaled digits.
    if (std::fabs(x) >= std::numeric_limits<double>::min() && scaledDigits(x, precision, digits, n, exponent)) {
        layOutGeneral(out, std::signbit(x), digits, n, exponent, precision);
        return out;
    }
    // Subnormal values carry fewer digits than that, and take the full
    // conversion.
    if (std::isfinite(x) && std::fabs(x) >= std::numeric_limits<double>::min()) {
        char shortest[40];
        const std::to_chars_result s =
            std::to_chars(shortest, shortest + sizeof shortest - 1, x, std::chars_format::scientific);
        *s.ptr = '\0';
        const char* p = shortest;
        n = 0;
        const bool negative = *p == '-';
        if (negative) ++p;
        for (; p < s.ptr && *p != 'e'; ++p)
            if (*p != '.' && n < 24) digits[n++] = *p;
        exponent = p < s.ptr ? std::atoi(p + 1) : 0;
        if (s.ec == std::errc() && n >= 1 && n <= precision && n < 24) {
            layOutGeneral(out, negative, digits, n, exponent, precision);
            return out;
        }
    }
    const std::to_chars_result r = std::to_chars(out, out + room - 1, x, std::chars_format::general, precision);
    if (r.ec != std::errc()) return shortestText(precision == 12 ? "%.12g" : "%.14g", x);
    *r.ptr = '\0';
    return out;
}

// True when format holds exactly one conversion of a double and nothing a
// printf call could misread.
bool isSingleDoubleFormat(const char* format) {
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        int digits = 0;
        while (*p >= '0' && *p <= '9')
            ++p, ++digits;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9')
                ++p, ++digits;
        }
        if (digits > 6 || !*p || !std::strchr("fFeEgGaA", *p)) return false;
        ++conversions;
    }
    return conversions == 1;
}

vstring& temporaryText(const char* text) {
    vstring& t = nextTempString();
    t.assignText(text);
    return t;
}

} // namespace

vstring& intToString(int value) {
    return longToString(value);
}

vstring& longToString(long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    return temporaryText(text);
}

vstring& zeroPaddedInt(int value, int width) {
    char text[64];
    if (value < 0) {
        std::snprintf(text, sizeof text, "%d", value);
    } else {
        std::snprintf(text, sizeof text, "%0*d", std::clamp(width, 0, 40), value);
    }
    return temporaryText(text);
}

vstring& shortHexString(std::uint32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value & 0xFFFFu));
    return temporaryText(text);
}

vstring& numberToString(double x) {
    if (isNA(x)) return temporaryText("NA");
    char text[40];
    printDouble(text, sizeof text, "%.10g", x);
    return temporaryText(text);
}

vstring& formatValue(double x, const char* format) {
    if (isNA(x)) return temporaryText("NA");
    if (!format || !isSingleDoubleFormat(format)) return numberToString(x);
    return temporaryText(printDouble(format, x).c_str());
}

const char* formatNumber(double x, float digits) {
    double d = digits;
    const bool missing = isNA(x);
    if (d == 0) {
        if (!missing) return generalText(12, x);
        d = 2;
    }
    PictureState s;
    s.x = x;
    const double w = std::trunc(std::fabs(d) + 0.001);
    s.width = clampWidth(w);
    s.point = true;
    const double magnitude = missing ? 1e-37 : std::fabs(x);
    if (d > 1) {
        s.decimals = clampWidth((d - w) * 10.001);
        if (s.decimals == 0) s.point = false;
    } else if (d > 0) {
        s.exponent = true;
        s.decimals = static_cast<int>(100.001 * d - 1);
        s.width = s.decimals + 7;
    } else {
        generalForm(s, s.width, magnitudeDigits(magnitude));
    }
    return pictureText(s);
}

const char* formatFixedWidth(double x, std::int8_t width, std::int8_t decimals) {
    int w = width;
    int k = decimals;
    const bool missing = isNA(x);
    if (w == 0) {
        if (!missing) return shortestText("%.14g", x);
        w = 2;
        k = 0;
    }
    PictureState s;
    s.width = std::abs(w);
    s.point = true;
    double magnitude = missing ? 1e-37 : std::fabs(x);
    if (magnitude <= 1e-200) {
        magnitude = 0;
        if (!missing) x = 0;
    }
    s.x = x;
    int m = 1;
    if (magnitude != 0) {
        const double half = (w > 0 && k >= 0 && k < 10) ? 0.5 / std::pow(10.0, k) : 0;
        m = magnitudeDigits(magnitude + half);
    }
    if (w > 0) {
        s.decimals = k;
        if (k == 0) s.point = false;
        if (m < 3) m = 2;
        s.width = std::max(m + k + (s.point ? 1 : 0), 0);
    } else {
        generalForm(s, s.width, m);
    }
    return pictureText(s);
}

const char* formatPicture(double x, const char* picture) {
    if (!picture) picture = "";
    const int width = clampWidth(static_cast<double>(std::strlen(picture)));
    const bool allowExponent = std::strstr(picture, "!!!!") != nullptr;
    const char* pointAt = std::strchr(picture, '.');

    PictureState s;
    s.x = x;
    s.width = width;
    s.exponent = std::strstr(picture, "^^^^") != nullptr;
    int p = pointAt ? static_cast<int>(pointAt - picture) + 1 : 0;
    if (p > 0 || s.exponent) {
        if (p < 3) p = 3;
        s.decimals = width - (s.exponent ? 4 : 0) - p;
        s.point = true;
    }
    if (allowExponent && !isNA(x)) {
        const double magnitude = std::fabs(x) < 1e-200 ? 0 : std::fabs(x);
        if (magnitude > 1e-200 && (std::log10(magnitude) > width - 6 || magnitude < 0.099999)) {
            s.exponent = true;
            s.decimals = width - 7;
            s.point = true;
        } else {
            // The number alone, with the exponent's four places left blank.
            const char* number = formatNumber(x, static_cast<float>(width - 4));
            const size_t length = std::strlen(number);
            char* out = const_cast<char*>(number);
            std::memset(out + length, ' ', 4);
            out[length + 4] = '\0';
            return out;
        }
    }
    return pictureText(s);
}

vstring& assignNumber(vstring& target, double x, float digits) {
    return target.assignText(formatNumber(x, digits));
}

vstring& assignFixed(vstring& target, double x, std::int8_t width, std::int8_t decimals) {
    return target.assignText(formatFixedWidth(x, width, decimals));
}

vstring& assignPicture(vstring& target, double x, const char* picture) {
    return target.assignText(formatPicture(x, picture));
}

vstring& assignNumberPadded(vstring& target, double x, float digits, int before, int after) {
    const char* number = formatNumber(x, digits);
    const int length = static_cast<int>(std::strlen(number));
    before = std::max(before, 0);
    after = std::max(after, 0);
    const int total = before + length + after;
    char* text = target.allocate(total);
    if (total == 0 || target.length() != total) return target; // empty, or out of memory
    std::memset(text, ' ', static_cast<size_t>(before));
    std::memcpy(text + before, number, static_cast<size_t>(length));
    std::memset(text + before + length, ' ', static_cast<size_t>(after));
    text[before + length + after] = '\0';
    return target;
}
