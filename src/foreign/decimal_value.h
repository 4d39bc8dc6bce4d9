// decimal_value.h - the correctly rounded double of a decimal integer times a power of ten.
//
// A number text of at most 19 significant digits is an exact 64-bit
// integer w and a power of ten q. Its double is the value w * 10^q rounded
// once to 53 bits, ties to even. Where w is at most 2^53 and q within
// +-22 one floating operation gives it (both operands exact); the text
// readers do that themselves. `shortDecimalValue` gives the others for q
// within +-27, the range of files written with up to 19 digits of any
// number from 1e-27 to 1e46; it answers false when it cannot be sure, and
// the reader then rounds the text through std::from_chars.
//
// Two steps, each exact in what it answers:
// - With integers. 10^q = 5^q * 2^q, and the power of two only moves the
//   binary point. For q >= 0, w * 5^q is an exact integer of at most 127
//   bits, rounded here to 53. For q < 0, w / 5^-q is w times a 128-bit
//   reciprocal of 5^-q cut off below; the product's top 128 bits then lie
//   within two units below the true quotient's. Those units are 2^-73 of
//   the value or less, so the rounding is settled unless the bits below the
//   rounding position are within two units of a boundary (all ones) or are
//   zero beside a set round bit (a possible exact tie). Those cases go to
//   the second step; for random texts they come once in 2^70. (The top
//   64 bits of the reciprocal alone are tried first, with the wider margin
//   their error asks; once in 500 the whole reciprocal is needed.)
// - In the 80-bit extended format, where long double has it: the integer
//   times or divided by an exact extended power of ten, rounded once to 64
//   bits and then to 53. The second rounding is right unless the extended
//   result lies exactly halfway between two doubles (a midpoint has 54
//   significant bits, so it is an extended number, and rounding to the
//   nearest extended number never crosses one). An exact quotient (a
//   decimal that is a double, such as 1.5000000000000000) is exact here.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

namespace decimal_detail {

using Wide = unsigned __int128;

// The largest power of ten, either way, that `shortDecimalValue` takes.
inline constexpr int MaxPower = 27;

// 5^k, exact, for k = 0 .. 27 (5^27 < 2^63).
constexpr std::uint64_t powerOfFive(int k) {
    std::uint64_t p = 1;
    for (int i = 0; i < k; ++i)
        p *= 5;
    return p;
}

// The bit length of x > 0.
constexpr int bitLength(std::uint64_t x) {
    return 64 - std::countl_zero(x);
}

// floor(2^(127 + L) / 5^k), L the bit length of 5^k, for k = 1 .. 27: a
// 128-bit number with its top bit set, by long division one bit at a time.
struct Reciprocal {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

constexpr Reciprocal reciprocalOfFive(int k) {
    const std::uint64_t d = powerOfFive(k);
    const int top = 127 + bitLength(d);
    std::uint64_t remainder = 0;
    Wide quotient = 0;
    for (int bit = top; bit >= 0; --bit) {
        remainder = remainder * 2 + (bit == top ? 1 : 0); // below 2 * 5^k < 2^64
        const bool set = remainder >= d;
        if (set) remainder -= d;
        if (bit < 128) quotient = quotient * 2 + (set ? 1 : 0);
    }
    return {static_cast<std::uint64_t>(quotient >> 64), static_cast<std::uint64_t>(quotient)};
}

struct ReciprocalTable {
    Reciprocal r[MaxPower + 1];
    int bits[MaxPower + 1]; // the bit length of 5^k
    constexpr ReciprocalTable() : r{}, bits{} {
        for (int k = 1; k <= MaxPower; ++k) {
            r[k] = reciprocalOfFive(k);
            bits[k] = bitLength(powerOfFive(k));
        }
    }
};

inline constexpr ReciprocalTable Reciprocals{};

static_assert(Reciprocals.r[1].high == 0xCCCCCCCCCCCCCCCCULL &&
                  Reciprocals.r[1].low == 0xCCCCCCCCCCCCCCCCULL,
              "2^130 / 5 is 0xCCCC...CCCC.8");

// The double of the 64 bits x (top bit set) times 2^e, rounded to 53 bits:
// x's top 53 bits, its next bit the round bit and, below it, x's other bits
// and whether anything nonzero lies below x (sticky). Ties go to the even
// neighbour. No branch: a carry out of the 53 bits moves into the
// exponent field. The result must be a normal double.
[[gnu::always_inline]] inline double roundedDouble(std::uint64_t x, bool sticky, int e) {
    const std::uint64_t m = x >> 11; // [2^52, 2^53)
    const std::uint64_t roundBit = (x >> 10) & 1;
    const std::uint64_t rest = (x & 0x3FF) != 0 || sticky ? 1 : 0;
    const std::uint64_t up = roundBit & (rest | (m & 1));
    // m's top bit adds one to the exponent field, so the field holds e - 1
    // plus the bias; m * 2^(e + 11) is the value.
    const std::uint64_t bits = (static_cast<std::uint64_t>(e + 11 + 52 + 1023 - 1) << 52) + m + up;
    return std::bit_cast<double>(bits);
}

// The double of h * 2^scale, h in [2^126, 2^128) a product that lies below
// the true one (a quotient by a power of five): with the whole reciprocal
// less than two units of h's last bit below, with its top word alone less
// than 2^64 units. Moved one place left when its top bit is at 126, the
// high word holds the 53 bits, the round bit and ten bits below it; those
// settle the rounding unless a carry from the error may cross them (they
// are that near all ones: the high word may grow by two with the top word
// alone, the low word by four units with the whole reciprocal) or they and
// the low word are zero beside a set round bit (a tie, or just above one).
// False where they cannot decide. (Bitwise, not logical: the round bit is
// a coin toss, a branch on it would be mispredicted half the time.)
template <bool WholeReciprocal>
[[gnu::always_inline]] inline bool settledRounding(Wide h, int scale, double& value) {
    std::uint64_t high = static_cast<std::uint64_t>(h >> 64);
    std::uint64_t low = static_cast<std::uint64_t>(h);
    const int half = static_cast<int>(~high >> 63);
    high = (high << half) | (low >> 63 & static_cast<std::uint64_t>(half));
    low <<= half;
    const std::uint64_t belowRound = high & 0x3FF;
    const unsigned roundBit = static_cast<unsigned>(high >> 10) & 1;
    const unsigned nearCarry = WholeReciprocal
                                   ? static_cast<unsigned>(belowRound == 0x3FF) &
                                         static_cast<unsigned>(low >= ~std::uint64_t{0} - 2)
                                   : static_cast<unsigned>(belowRound >= 0x3FE);
    const unsigned nearTie = static_cast<unsigned>((belowRound | low) == 0) & roundBit;
    if ((nearCarry | nearTie) != 0) return false;
    value = roundedDouble(high, low != 0, scale - half);
    return true;
}

// The integer step for w > 0, |q| <= 27. False where the bits cannot
// decide.
[[gnu::always_inline]] inline bool integerDecimalValue(std::uint64_t w, int q, double& value) {
    if (q >= 0) {
        // w * 5^q, exact, normalized to its top bit at 127.
        const Wide p = static_cast<Wide>(w) * powerOfFive(q);
        const std::uint64_t high = static_cast<std::uint64_t>(p >> 64);
        const int zeros = high != 0 ? std::countl_zero(high)
                                    : 64 + std::countl_zero(static_cast<std::uint64_t>(p));
        const Wide n = p << zeros;
        value = roundedDouble(static_cast<std::uint64_t>(n >> 64),
                              static_cast<std::uint64_t>(n) != 0, q + 64 - zeros);
        return true;
    }
    const int k = -q;
    const int shift = std::countl_zero(w);
    const std::uint64_t n = w << shift; // top bit set
    const Reciprocal& r = Reciprocals.r[k];
    // The value is h * 2^scale, h the top 128 bits of n times the reciprocal.
    const int scale = 64 + 64 - 127 - Reciprocals.bits[k] - shift - k;
    // First with the reciprocal's top 64 bits alone; once in 500 (for
    // random texts) the whole reciprocal is needed.
    if (settledRounding<false>(static_cast<Wide>(n) * r.high, scale, value)) return true;
    const std::uint64_t carry = static_cast<std::uint64_t>((static_cast<Wide>(n) * r.low) >> 64);
    return settledRounding<true>(static_cast<Wide>(n) * r.high + carry, scale, value);
}

// The extended step; see above. False where it cannot decide, and where
// long double is not the 80-bit extended format.
[[gnu::always_inline]] inline bool extendedDecimalValue(std::uint64_t w, int q, double& value) {
    if constexpr (std::numeric_limits<long double>::digits != 64 ||
                  std::endian::native != std::endian::little) {
        return false;
    } else {
        static constexpr long double Powers[MaxPower + 1] = {
            1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
            1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
            1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
        const long double m = static_cast<long double>(w);
        const long double x = q < 0 ? m / Powers[-q] : m * Powers[q];
        // The 64-bit significand (its top bit the integer bit) is the first
        // eight bytes, little-endian. The eleven bits below a double's 53:
        // 100 0000 0000 is a midpoint.
        std::uint64_t significand = 0;
        std::memcpy(&significand, &x, sizeof significand);
        if ((significand & 0x7FF) == 0x400) return false;
        value = static_cast<double>(x);
        return true;
    }
}

} // namespace decimal_detail

// The correctly rounded double of w * 10^q for w of at most 19 digits;
// false for w = 0, for q beyond +-27 and where neither step can decide
// (the caller then rounds the text).
[[gnu::always_inline]] inline bool shortDecimalValue(std::uint64_t w, long q, double& value) {
    if (w == 0 || q < -decimal_detail::MaxPower || q > decimal_detail::MaxPower) return false;
    return decimal_detail::integerDecimalValue(w, static_cast<int>(q), value) ||
           decimal_detail::extendedDecimalValue(w, static_cast<int>(q), value);
}
