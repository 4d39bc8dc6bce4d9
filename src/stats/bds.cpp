// bds.cpp - the BDS independence test: options and dialog, epsilon, the correlation-integral
// counts, the statistics, the bootstrap and the output table.
//
// Counting walks the values in sorted order with two forward-only pointers
// for the pairs within epsilon. The pairs of m-histories come from bit rows
// (bit b of the row of observation s: observation s + 1 + b within epsilon
// of x(s)), ANDed over rows s, s-1, ..., s-m+1 and counted. The rows are
// never held whole: a tile holds a block of at most 2,048 rows (and the
// M - 1 rows before it) over 8,192 of their bits, about 2 MB, built and
// counted while it stays in the processor's cache. A tile's rows are cut
// out of a running set of the observations within epsilon, carried along
// the block's rows in sorted order; the set covers only the chunks of
// observations the tile's rows reach, each listed once in sorted order, so
// a chunk's observations enter and leave it once per tile. The ANDs and
// their bit counts run sixteen words at a time where the processor has AVX2.
// The tiles of a block run on the worker threads; the counts are whole
// numbers, the same on any number of threads. The full method counts
// without looking at the messages; the rolling method sizes its blocks by
// its memory limit, shows its progress and stops on a user break.
#include "stats/bds.h"
#include "stats/series_sample.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "expr/scalar_expression.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "numeric/sort_index.h"
#include "platform/worker_pool.h"
#include "stats/option_text.h"
#include "stats/view_object.h"
#include "table/dense_table.h"
#include "table/table_cells.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <numeric>
#include <string>

namespace {

BDSOptions sharedRecord;
constexpr std::int64_t ViewMemoryLimit = 8388608;

bool halfSecondPassed(std::clock_t& last) {
    const std::clock_t now = std::clock();
    if (now - last < CLOCKS_PER_SEC / 2) return false;
    last = now;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Options and dialog

BDSDialog::BDSDialog(BDSOptions& record)
    : RecordResourceDialog(ui::CommandWindowRef, "BDSSpec", "BDS Test Statistic", record) {}

int BDSDialog::execute() {
    const int answer = ResourceDialog::execute();
    record_.epsilonValue[BdsTextSize - 1] = '\0';
    record_.maxDimension[BdsTextSize - 1] = '\0';
    record_.repetitions[BdsTextSize - 1] = '\0';
    return answer;
}

void initBDSOptions(BDSOptions& r, int n, const vstring* options) {
    r = BDSOptions();
    r.pairsFraction = 1;
    std::strcpy(r.epsilonValue, ".7");
    std::strcpy(r.maxDimension, "6");
    const char* reps = n < 100 ? "10000" : n < 200 ? "5000" : n < 500 ? "2500" : n < 1000 ? "1000" : "";
    std::strcpy(r.repetitions, reps);
    if (options == nullptr || errorPending()) return;
    const std::string method = blankTrimmed(getOptionValue('M', options).text());
    if (!method.empty()) {
        const char c = method[0];
        if (c == 'P' || c == 'S' || c == 'R' || c == 'V') {
            r.pairsFraction = c == 'P';
            r.standardDeviations = c == 'S';
            r.rangeFraction = c == 'R';
            r.fixedValue = c == 'V';
        }
    }
    const std::string e = blankTrimmed(getOptionValue('E', options).text());
    if (!e.empty() && !storeOptionText(r.epsilonValue, BdsTextSize, e, "E")) return;
    const std::string d = blankTrimmed(getOptionValue('D', options).text());
    if (!d.empty() && !storeOptionText(r.maxDimension, BdsTextSize, d, "D")) return;
    if (hasOptionWord("B", options)) {
        r.bootstrap = 1;
    } else {
        for (int i = 0; i < MaxOptions; ++i) {
            const std::string o(options[i].text());
            if (o.empty() || o[0] != 'B' || o.find('=') == std::string::npos) continue;
            r.bootstrap = 1;
            const std::string b = blankTrimmed(o.substr(o.find('=') + 1));
            if (!b.empty()) storeOptionText(r.repetitions, BdsTextSize, b, "B");
            break;
        }
    }
}

void readBDSOptions(const BDSOptions& r, int& method, double& epsilon, int& maxDimension,
                    int& repetitions) {
    method = r.pairsFraction != 0        ? BdsMethod::PairsFraction
             : r.standardDeviations != 0 ? BdsMethod::StandardDeviations
             : r.rangeFraction != 0      ? BdsMethod::RangeFraction
                                         : BdsMethod::FixedValue;
    epsilon = NA;
    maxDimension = 0;
    repetitions = 0;
    epsilon = evalScalarExpression(upperCased(r.epsilonValue).c_str());
    if (errorPending()) return;
    maxDimension = evalIntegerExpression(vstring(upperCased(r.maxDimension).c_str()));
    if (errorPending()) return;
    if (r.bootstrap != 0)
        repetitions = evalIntegerExpression(vstring(upperCased(r.repetitions).c_str()));
}

// ---------------------------------------------------------------------------
// Epsilon

namespace {

// Pairs within e on the sorted values, with the gaps u (smallest distance
// to the first value beyond e) and d (largest distance to the last value
// within e).
std::int64_t pairsWithin(const std::vector<double>& s, double e, double& u, double& d) {
    const int n = static_cast<int>(s.size());
    u = s[n - 1] - s[0];
    d = 0;
    std::int64_t sum = 0;
    int p = 0;
    for (int j = 0; j < n; ++j) {
        if (p < j + 1) p = j + 1;
        while (p < n && s[p] - s[j] <= e) ++p;
        sum += p - j;
        if (p < n) {
            const double beyond = s[p] - s[j];
            if (beyond < u)
                u = beyond;
            else if (s[p - 1] - s[j] > d)
                d = s[p - 1] - s[j];
        }
    }
    return sum - n;
}

} // namespace

double epsilonForPairFraction(const double* x, const int* sorted, int n, double f, double t,
                              double* achieved) {
    if (n < 2) {
        if (achieved != nullptr) *achieved = NA;
        return 0;
    }
    std::vector<double> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s[i] = x[sorted[i]];
    const double total = double(n) * double(n - 1) / 2;
    const double range = s[n - 1] - s[0];
    const double g = std::floor(total * f);
    auto finish = [&](double e, double count) {
        if (achieved != nullptr) *achieved = count / total;
        return e;
    };
    if (g <= 0) {
        double u = 0, d = 0;
        return finish(0, double(pairsWithin(s, 0, u, d)));
    }
    if (g >= total) return finish(range, total);
    const double low = std::floor(total * (f - t)), high = std::floor(total * (f + t));
    double lowE = 0, lowC = 0, upE = range, upC = total;
    double e = range / 2;
    // The brackets close in at every step; the cap guards against a
    // rounding cycle.
    for (int step = 0; step < 1000; ++step) {
        double u = 0, d = 0;
        const double c = double(pairsWithin(s, e, u, d));
        if (c >= low && c <= high) return finish(e, c);
        if (c < low) {
            lowE = e;
            lowC = c;
            double next = e + (upE - e) * (g - c) / (upC - c);
            if (next < u) next = u;
            if (next >= upE) {
                if (upC != total && std::fabs(upC / total - f) <= std::fabs(c / total - f))
                    return finish(upE, upC);
                return finish(e, c);
            }
            e = next;
        } else {
            upE = e;
            upC = c;
            double next = lowE + (e - lowE) * (g - lowC) / (c - lowC);
            if (next > d) next = d;
            if (next <= lowE) {
                if (lowC != 0 && std::fabs(lowC / total - f) <= std::fabs(c / total - f))
                    return finish(lowE, lowC);
                return finish(e, c);
            }
            e = next;
        }
    }
    double u = 0, d = 0;
    return finish(e, double(pairsWithin(s, e, u, d)));
}

double bdsEpsilon(const double* x, const int* sorted, int n, int method, double v) {
    if (n <= 0) return NA;
    switch (method) {
    case BdsMethod::FixedValue:
        return v;
    case BdsMethod::StandardDeviations: {
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += x[i];
        const double mean = sum / n;
        double q = 0;
        for (int i = 0; i < n; ++i) q += (x[i] - mean) * (x[i] - mean);
        return v * std::sqrt(q / n);
    }
    case BdsMethod::RangeFraction:
        return v * (x[sorted[n - 1]] - x[sorted[0]]);
    default:
        return epsilonForPairFraction(x, sorted, n, v, 0.005, nullptr);
    }
}

// ---------------------------------------------------------------------------
// Counting

void copyBits(std::uint64_t* destination, const std::uint64_t* source, std::int64_t first,
              std::int64_t count) {
    if (count <= 0) return;
    const std::int64_t words = (count + 63) / 64;
    const std::int64_t w0 = first / 64;
    const int shift = static_cast<int>(first % 64);
    if (shift == 0) {
        std::memcpy(destination, source + w0, std::size_t(words) * sizeof(std::uint64_t));
    } else {
        const std::int64_t lastSource = (first + count - 1) / 64;
        for (std::int64_t k = 0; k < words; ++k) {
            std::uint64_t w = source[w0 + k] >> shift;
            if (w0 + k + 1 <= lastSource) w |= source[w0 + k + 1] << (64 - shift);
            destination[k] = w;
        }
    }
    const int tail = static_cast<int>(count % 64);
    if (tail != 0) destination[words - 1] &= (std::uint64_t(1) << tail) - 1;
}

namespace {

// A tile is the part of the rows of a block of observations that covers
// 8,192 bits of them (bits 64 q0 .. 64 q0 + 8191 of every row).
constexpr int TileWords = 128;
constexpr std::int64_t TileBits = 64 * TileWords;
// The observations of a block at the most and at the least; a tile keeps
// its block's rows, and the M - 1 rows before them, at TileWords words each.
constexpr int BlockRowsMost = 2048;
constexpr int BlockRowsLeast = 64;
// Tiles given to the worker threads between two looks at the clock.
constexpr std::size_t TilesPerRound = 48;
// Words of a row are ANDed sixteen at a time; a row is padded with zeros
// to a multiple of sixteen words.
constexpr int LaneWords = 16;

inline std::int64_t paddedWords(std::int64_t bits) {
    const std::int64_t words = (bits + 63) / 64;
    return (words + LaneWords - 1) / LaneWords * LaneWords;
}

// The set bits of rows[0] & rows[1] & ... & rows[k], summed over the rows
// of a tile into counts[k] for k = 1 .. m - 1. Row s of the tile starts at
// first + s * pitch and has words(s) words (a multiple of sixteen); its
// k-th predecessor lies k rows before it.
struct TileRows {
    const std::uint64_t* first;
    std::int64_t pitch; // words from one row to the next: TileWords, or fewer for a short series
    int rows;
    std::int64_t bitsOfFirst; // bits of the first row in the tile; one fewer per row after it
};

inline std::int64_t rowWords(const TileRows& t, int s) {
    return std::min<std::int64_t>(paddedWords(std::max<std::int64_t>(t.bitsOfFirst - s, 0)), t.pitch);
}

#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target_clones("popcnt", "default")))
#endif
void andTilePlain(const TileRows& t, int m, std::int64_t* counts) {
    for (int s = 0; s < t.rows; ++s) {
        const std::int64_t words = rowWords(t, s);
        const std::uint64_t* row = t.first + std::int64_t(s) * t.pitch;
        for (std::int64_t i = 0; i < words; ++i) {
            std::uint64_t a = row[i];
            for (int k = 1; k < m; ++k) {
                a &= row[i - std::int64_t(k) * t.pitch];
                counts[k] += __builtin_popcountll(a);
            }
        }
    }
}

#if defined(__GNUC__) && defined(__x86_64__)
#define BDS_WIDE_KERNELS 1

// copyBits four words at a time; the source holds at least one word past
// the last one copied.
__attribute__((target("avx2"))) void copyBitsWide(std::uint64_t* destination, const std::uint64_t* source,
                                                  std::int64_t first, std::int64_t count) {
    const std::int64_t words = (count + 63) / 64;
    const std::uint64_t* p = source + first / 64;
    const int shift = static_cast<int>(first % 64);
    // A shift by 64 gives zero, so a whole-word start needs no case of its own.
    const __m128i right = _mm_cvtsi32_si128(shift);
    const __m128i left = _mm_cvtsi32_si128(64 - shift);
    std::int64_t i = 0;
    for (; i + 4 <= words; i += 4) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i),
                            _mm256_or_si256(_mm256_srl_epi64(a, right), _mm256_sll_epi64(b, left)));
    }
    for (; i < words; ++i) destination[i] = shift == 0 ? p[i] : (p[i] >> shift) | (p[i + 1] << (64 - shift));
    const int tail = static_cast<int>(count % 64);
    if (tail != 0) destination[words - 1] &= (std::uint64_t(1) << tail) - 1;
}

// The set bits of each byte of v.
__attribute__((target("avx2"))) inline __m256i byteCounts(__m256i v) {
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1, 2, 1, 2, 2,
                                           3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i low = _mm256_set1_epi8(0x0f);
    const __m256i lo = _mm256_and_si256(v, low);
    const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), low);
    return _mm256_add_epi8(_mm256_shuffle_epi8(table, lo), _mm256_shuffle_epi8(table, hi));
}

__attribute__((target("avx2"))) inline std::int64_t laneSum(__m256i v) {
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
    return std::int64_t(lanes[0] + lanes[1] + lanes[2] + lanes[3]);
}

// Carry-save adding of three bit vectors: the bits of a + b + c are
// 2 high + low.
__attribute__((target("avx2"))) inline void carrySave(__m256i& high, __m256i& low, __m256i a, __m256i b,
                                                      __m256i c) {
    const __m256i u = _mm256_xor_si256(a, b);
    high = _mm256_or_si256(_mm256_and_si256(a, b), _mm256_and_si256(u, c));
    low = _mm256_xor_si256(u, c);
}

// M rows ANDed (M - 1 dimensions counted), sixteen words at a time. Each
// dimension adds its four vectors into a carry-save counter of ones and
// twos in registers, and only the fours that come out are counted; the
// byte counters add at most 8 per step and are folded into 64-bit lanes
// every 31 steps. The count is 4 fours + 2 twos + ones.
template <int M>
__attribute__((target("avx2"))) void andTileWide(const TileRows& t, std::int64_t* counts) {
    __m256i fours[M], bytes[M], twos[M], ones[M];
    for (int k = 0; k < M; ++k) fours[k] = bytes[k] = twos[k] = ones[k] = _mm256_setzero_si256();
    int pending = 0;
    for (int s = 0; s < t.rows; ++s) {
        const std::int64_t words = rowWords(t, s);
        const std::uint64_t* row = t.first + std::int64_t(s) * t.pitch;
        for (std::int64_t i = 0; i < words; i += LaneWords) {
            const __m256i* p = reinterpret_cast<const __m256i*>(row + i);
            __m256i a = _mm256_loadu_si256(p), b = _mm256_loadu_si256(p + 1);
            __m256i c = _mm256_loadu_si256(p + 2), d = _mm256_loadu_si256(p + 3);
            for (int k = 1; k < M; ++k) {
                const __m256i* q = reinterpret_cast<const __m256i*>(row + i - std::int64_t(k) * t.pitch);
                a = _mm256_and_si256(a, _mm256_loadu_si256(q));
                b = _mm256_and_si256(b, _mm256_loadu_si256(q + 1));
                c = _mm256_and_si256(c, _mm256_loadu_si256(q + 2));
                d = _mm256_and_si256(d, _mm256_loadu_si256(q + 3));
                __m256i twosAB, twosCD, carry;
                carrySave(twosAB, ones[k], ones[k], a, b);
                carrySave(twosCD, ones[k], ones[k], c, d);
                carrySave(carry, twos[k], twos[k], twosAB, twosCD);
                bytes[k] = _mm256_add_epi8(bytes[k], byteCounts(carry));
            }
            if (++pending == 31) {
                for (int k = 1; k < M; ++k) {
                    fours[k] = _mm256_add_epi64(fours[k], _mm256_sad_epu8(bytes[k], _mm256_setzero_si256()));
                    bytes[k] = _mm256_setzero_si256();
                }
                pending = 0;
            }
        }
    }
    const __m256i zero = _mm256_setzero_si256();
    for (int k = 1; k < M; ++k) {
        fours[k] = _mm256_add_epi64(fours[k], _mm256_sad_epu8(bytes[k], zero));
        counts[k] += 4 * laneSum(fours[k]) + 2 * laneSum(_mm256_sad_epu8(byteCounts(twos[k]), zero)) +
                     laneSum(_mm256_sad_epu8(byteCounts(ones[k]), zero));
    }
}

using WideTile = void (*)(const TileRows&, std::int64_t*);
// The wide counting for m rows, or none (m outside 2 .. 8, or no AVX2).
WideTile wideTile(int m) {
    static const bool wide = __builtin_cpu_supports("avx2");
    if (!wide) return nullptr;
    static constexpr WideTile kernels[] = {andTileWide<2>, andTileWide<3>, andTileWide<4>,
                                           andTileWide<5>, andTileWide<6>, andTileWide<7>,
                                           andTileWide<8>};
    return m >= 2 && m <= 8 ? kernels[m - 2] : nullptr;
}
#endif

// Tile and running-set buffers, one per thread at work, kept for the
// count and released with it.
struct TileScratch {
    std::vector<std::uint64_t> tile, running;
};

class ScratchPool {
  public:
    std::unique_ptr<TileScratch> take() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!free_.empty()) {
                std::unique_ptr<TileScratch> s = std::move(free_.back());
                free_.pop_back();
                return s;
            }
        }
        return std::make_unique<TileScratch>();
    }
    void give(std::unique_ptr<TileScratch> s) {
        const std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(std::move(s));
    }

  private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<TileScratch>> free_;
};

// The counting by tiles. Observations are cut into chunks of TileBits
// consecutive ones, each chunk listed in sorted order; a tile's running set
// covers the chunks its rows reach and is carried along its rows in sorted
// order, so each chunk's observations enter and leave the set once per
// tile. The tiles of a block are counted on the worker threads; the counts
// are whole numbers, the same on any number of threads.
class BdsCounter {
  public:
    BdsCounter(const double* x, const int* sorted, int n, int m, double eps)
        : x_(x), sorted_(sorted), n_(n), m_(m), eps_(eps),
          pitch_(std::min<std::int64_t>(TileWords, paddedWords(n))) {}

    bool run(int blockRows, bool rolling, BdsCounts& out);

  private:
    // A row to build: its observation and the window of its value.
    struct RowWindow {
        int row, low, high;
    };
    struct Block {
        int first = 0, end = 0, lead = 0; // rows [first, end); rows from lead on are built
        std::vector<RowWindow> byRank;    // rows lead .. end - 1 in sorted order
    };
    void firstCounts(BdsCounts& out);
    void makeChunks();
    void makeBlock(int first, int end, Block& b) const;
    void countTile(const Block& b, std::int64_t q0, TileScratch& scratch, std::int64_t* counts) const;

    const double* x_;
    const int* sorted_;
    int n_, m_;
    double eps_;
    // Words a row takes in a tile: no row of a short series is longer.
    std::int64_t pitch_;
    // The window of sorted positions within epsilon of each sorted value:
    // [low[j], high[j]), as the two forward-only pointers find it; rank_ is
    // the sorted position of each observation.
    std::vector<int> low_, high_, rank_;
    // Chunk c lists its observations at chunkObs_[chunkStart_[c] ..
    // chunkStart_[c + 1] - 1) in sorted order, their sorted positions beside
    // them in chunkRank_, and a stop entry after them.
    std::vector<int> chunkStart_, chunkObs_, chunkRank_;
};

void BdsCounter::firstCounts(BdsCounts& out) {
    const int n = n_, m = m_;
    out.r.assign(std::size_t(2 * m), 0.0);
    std::vector<int> within(static_cast<std::size_t>(n), 0);
    low_.assign(std::size_t(n), 0);
    high_.assign(std::size_t(n), 0);
    std::int64_t p = 0;
    double t = 0;
    int lo = 0, hi = 0;
    for (int j = 0; j < n; ++j) {
        const double v = x_[sorted_[j]];
        while (hi < n && x_[sorted_[hi]] - v <= eps_) ++hi;
        while (v - x_[sorted_[lo]] > eps_) ++lo;
        low_[std::size_t(j)] = lo;
        high_[std::size_t(j)] = hi;
        const std::int64_t k = hi - lo;
        within[sorted_[j]] = static_cast<int>(k);
        p += k;
        t += double(k) * double(k);
    }
    out.pairs = double(p);
    out.triples = t;
    for (int s = std::max(n - m + 1, 1); s < n; ++s) {
        int later = 0;
        for (int u = s + 1; u < n; ++u)
            if (std::fabs(x_[u] - x_[s]) <= eps_) ++later;
        out.r[std::size_t(m + n - s)] = within[s] - 1 - later;
    }
    out.r[std::size_t(m)] = double(p - n) / 2;
    for (int k = 1; k < m; ++k) out.r[std::size_t(m + k)] = out.r[std::size_t(m + k - 1)] - out.r[std::size_t(m + k)];
}

void BdsCounter::makeChunks() {
    const int n = n_;
    const std::size_t chunks = std::size_t((n + TileBits - 1) / TileBits);
    rank_.assign(std::size_t(n), 0);
    // Each chunk ends in a stop entry of the largest sorted position, which
    // no window passes; its observation is the chunk's first.
    chunkStart_.assign(chunks + 1, 0);
    for (int j = 0; j < n; ++j) {
        rank_[std::size_t(sorted_[j])] = j;
        ++chunkStart_[std::size_t(sorted_[j] / TileBits) + 1];
    }
    for (std::size_t c = 0; c < chunks; ++c) chunkStart_[c + 1] += chunkStart_[c] + 1;
    chunkObs_.assign(std::size_t(n) + chunks, 0);
    chunkRank_.assign(std::size_t(n) + chunks, std::numeric_limits<int>::max());
    std::vector<int> fill(chunkStart_.begin(), chunkStart_.end() - 1);
    // Walking the sorted positions in order lists every chunk in sorted order.
    for (int j = 0; j < n; ++j) {
        const int at = fill[std::size_t(sorted_[j] / TileBits)]++;
        chunkObs_[std::size_t(at)] = sorted_[j];
        chunkRank_[std::size_t(at)] = j;
    }
    for (std::size_t c = 0; c < chunks; ++c) chunkObs_[std::size_t(chunkStart_[c + 1] - 1)] = int(c * TileBits);
}

void BdsCounter::makeBlock(int first, int end, Block& b) const {
    b.first = first;
    b.end = end;
    b.lead = std::max(first - (m_ - 1), 0);
    std::vector<int> rows(std::size_t(end - b.lead));
    std::iota(rows.begin(), rows.end(), b.lead);
    std::sort(rows.begin(), rows.end(), [&](int a, int c) { return rank_[std::size_t(a)] < rank_[std::size_t(c)]; });
    b.byRank.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t j = std::size_t(rank_[std::size_t(rows[i])]);
        b.byRank[i] = RowWindow{rows[i], low_[j], high_[j]};
    }
}

// The tile of block b over the row bits 64 q0 .. 64 q0 + TileBits - 1. Row
// r keeps slot r - (first - (M - 1)); the slots of rows before the first
// observation stay zero (missing rows count as all zeros).
void BdsCounter::countTile(const Block& b, std::int64_t q0, TileScratch& scratch, std::int64_t* counts) const {
    const int n = n_, m = m_;
    const std::int64_t bit0 = 64 * q0;
    const std::int64_t slot0 = std::int64_t(b.first) - (m - 1);
    const std::size_t slots = std::size_t(b.end - slot0);
    const std::size_t pitch = std::size_t(pitch_);
    if (scratch.tile.size() < slots * pitch) scratch.tile.resize(slots * pitch);
    std::uint64_t* tile = scratch.tile.data();
    if (slot0 < 0) std::fill(tile, tile + std::size_t(-slot0) * pitch, 0);

    // Observations that the tile's rows reach, and the chunks holding them.
    const std::int64_t reachFirst = b.lead + 1 + bit0;
    const std::int64_t reachEnd = std::min<std::int64_t>(n, b.end + bit0 + TileBits);
    const int chunk0 = int(reachFirst / TileBits), chunk1 = int((reachEnd - 1) / TileBits) + 1;
    const int base = int(std::int64_t(chunk0) * TileBits);
    const std::size_t runningWords = std::size_t(chunk1 - chunk0) * TileWords + LaneWords;
    scratch.running.assign(runningWords, 0);
    std::uint64_t* running = scratch.running.data();
    int enter[8], leave[8];
    std::vector<int> enterMore, leaveMore;
    int* in = enter;
    int* out = leave;
    if (chunk1 - chunk0 > 8) {
        enterMore.resize(std::size_t(chunk1 - chunk0));
        leaveMore.resize(std::size_t(chunk1 - chunk0));
        in = enterMore.data();
        out = leaveMore.data();
    }
    for (int c = chunk0; c < chunk1; ++c) in[c - chunk0] = out[c - chunk0] = chunkStart_[std::size_t(c)];
    const int* obs = chunkObs_.data();
    const int* ranks = chunkRank_.data();

    // The wide kernels come together: where the ANDs have none (no AVX2, or
    // more than 8 dimensions) the plain ones build and count the tile.
#ifdef BDS_WIDE_KERNELS
    const WideTile wide = wideTile(m);
    const auto copy = wide != nullptr ? copyBitsWide : copyBits;
#else
    const auto copy = copyBits;
#endif
    for (const RowWindow& w : b.byRank) {
        const int r = w.row, lo = w.low, hi = w.high;
        for (int c = 0; c < chunk1 - chunk0; ++c) {
            int e = in[c];
            for (; ranks[e] < hi; ++e) {
                const std::uint32_t o = std::uint32_t(obs[e] - base);
                running[o / 64] |= std::uint64_t(1) << (o % 64);
            }
            in[c] = e;
            // Every position below lo lies below hi, so it has entered.
            int l = out[c];
            for (; ranks[l] < lo; ++l) {
                const std::uint32_t o = std::uint32_t(obs[l] - base);
                running[o / 64] &= ~(std::uint64_t(1) << (o % 64));
            }
            out[c] = l;
        }
        const std::int64_t bits = std::min<std::int64_t>(std::int64_t(n) - 1 - r - bit0, TileBits);
        if (bits <= 0) continue; // a row no later row of the tile reads
        std::uint64_t* row = tile + std::size_t(r - slot0) * pitch;
        copy(row, running, std::int64_t(r) + 1 + bit0 - base, bits);
        std::fill(row + (bits + 63) / 64, row + paddedWords(bits), 0);
    }

    const TileRows rows{tile + std::size_t(b.first - slot0) * pitch, pitch_, b.end - b.first,
                        std::int64_t(n) - 1 - b.first - bit0};
#ifdef BDS_WIDE_KERNELS
    if (wide != nullptr) {
        wide(rows, counts);
        return;
    }
#endif
    andTilePlain(rows, m, counts);
}

bool BdsCounter::run(int blockRows, bool rolling, BdsCounts& out) {
    const int n = n_, m = m_;
    try {
        firstCounts(out);
        if (m > 1) makeChunks();
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return false;
    }
    std::vector<std::int64_t> counts(static_cast<std::size_t>(m), 0);
    ScratchPool pool;
    Block block;
    // The first look at the messages comes with the first tiles.
    std::clock_t last = std::clock() - CLOCKS_PER_SEC;
    // Row n - 1 is empty, and with one dimension nothing is ANDed.
    for (int first = 0; m > 1 && first < n - 1; first += blockRows) {
        const int end = int(std::min<std::int64_t>(n - 1, std::int64_t(first) + blockRows));
        try {
            makeBlock(first, end, block);
            const std::size_t tiles = std::size_t((std::int64_t(n) - 1 - first + TileBits - 1) / TileBits);
            for (std::size_t t0 = 0; t0 < tiles; t0 += TilesPerRound) {
                if (rolling && halfSecondPassed(last)) {
                    const std::string text = "Observation " + std::to_string(first + 1) + "...";
                    setStatusLine(vstring(text.c_str()));
                    if (pumpMessages() != 0) return false;
                }
                const std::size_t round = std::min(TilesPerRound, tiles - t0);
                std::vector<std::int64_t> partial(round * std::size_t(m), 0);
                platform::parallelChunks(round, [&](std::size_t i) {
                    std::unique_ptr<TileScratch> scratch = pool.take();
                    countTile(block, std::int64_t(t0 + i) * TileWords, *scratch,
                              partial.data() + i * std::size_t(m));
                    pool.give(std::move(scratch));
                });
                for (std::size_t i = 0; i < round; ++i)
                    for (int k = 1; k < m; ++k) counts[std::size_t(k)] += partial[i * std::size_t(m) + std::size_t(k)];
            }
        } catch (const std::bad_alloc&) {
            raiseError(err::OutOfMemory);
            return false;
        }
    }
    for (int k = 1; k < m; ++k) out.r[std::size_t(k)] = double(counts[std::size_t(k)]);
    out.r[0] = out.r[std::size_t(m)];
    if (rolling) clearStatusLine();
    return true;
}

} // namespace

int countCorrelationIntegralsFull(const double* x, const int* sorted, int n, int m, double epsilon,
                                  BdsCounts& out) {
    if (errorPending() || n < 1 || m < 1) return 0;
    BdsCounter counter(x, sorted, n, m, epsilon);
    return counter.run(BlockRowsMost, false, out) ? 1 : 0;
}

int countCorrelationIntegralsRolling(const double* x, const int* sorted, int n, int m,
                                     double epsilon, BdsCounts& out, std::int64_t memoryLimit) {
    if (errorPending() || n < 1 || m < 1) return 0;
    BdsCounter counter(x, sorted, n, m, epsilon);
    // A tile of a block takes at most a quarter of the memory limit.
    const std::int64_t rows = memoryLimit / (4 * TileWords * std::int64_t(sizeof(std::uint64_t)));
    const int blockRows = int(std::clamp<std::int64_t>(rows, BlockRowsLeast, BlockRowsMost));
    return counter.run(blockRows, true, out) ? 1 : 0;
}

int countCorrelationIntegrals(const double* x, const int* sorted, int n, int m, double epsilon,
                              BdsCounts& out, std::int64_t memoryLimit) {
    if (errorPending()) return 0;
    // (M + n)^2 / 16 in 64 bits: it passes 2^31 long before n is large.
    const std::int64_t need = (std::int64_t(m) + n) * (std::int64_t(m) + n) / 16;
    if (memoryLimit >= need) {
        if (countCorrelationIntegralsFull(x, sorted, n, m, epsilon, out) != 0) return 1;
        if (pendingErrorCode() != err::OutOfMemory) return 0;
        clearError();
    }
    return countCorrelationIntegralsRolling(x, sorted, n, m, epsilon, out, memoryLimit);
}

// ---------------------------------------------------------------------------
// Statistics

void bdsStatistics(Table* table, int n, int m, double epsilon, const BdsCounts& counts,
                   const std::vector<double>* bootstrap, std::vector<double>& results) {
    const int dims = std::max(m - 1, 0);
    results.assign(std::size_t(3 * dims), NA);
    const double nn = n;
    const double c = counts.pairs / (nn * nn);
    const double kk = counts.triples / (nn * nn * nn);
    constexpr int Heading = cellflag::cellUnderline | cellflag::cellCentre;
    constexpr int Right = cellflag::cellRight;
    if (table != nullptr) {
        const char* heads[6] = {"Dimension", "BDS Statistic", "Std. Error", "z-Statistic",
                                bootstrap != nullptr ? "Normal Prob." : "Prob.", "Bootstrap Prob."};
        for (int j = 0; j < (bootstrap != nullptr ? 6 : 5); ++j)
            table->setCellTextAlignedC(j, 6, heads[j], Heading);
    }
    for (int d = 2; d <= m; ++d) {
        const double h = nn - d + 1;
        const double pairs = h * (h - 1) / 2;
        const double cm = counts.r[std::size_t(d - 1)] / pairs;
        const double c1 = counts.r[std::size_t(m + d - 1)] / pairs;
        const double w = cm - std::pow(c1, d);
        double sum = std::pow(kk, d) + (d - 1.0) * (d - 1.0) * std::pow(c, 2 * d) -
                     double(d) * d * kk * std::pow(c, 2 * d - 2);
        for (int j = 1; j <= d - 1; ++j) sum += 2 * std::pow(kk, d - j) * std::pow(c, 2 * j);
        double variance = 4 * sum;
        if (isNA(variance) || std::isnan(variance) || variance < 0) variance = 0;
        const double se = std::sqrt(variance) / std::sqrt(h);
        const double z = se == 0 || isNA(w) ? NA : w / se;
        const int i = d - 2;
        results[std::size_t(i)] = w;
        results[std::size_t(dims + i)] = se;
        results[std::size_t(2 * dims + i)] = z;
        if (table == nullptr) continue;
        const int row = 5 + d;
        table->setCellNumberAligned(0, row, d, 9, Right);
        table->setCellNumberAligned(1, row, w, -9, Right);
        table->setCellNumberAligned(2, row, se, -9, Right);
        table->setCellNumberAligned(3, row, z, -9, Right);
        table->setCellNumberAligned(4, row, isNA(z) ? NA : 2 * normalCdf(-std::fabs(z)), 9.4, Right);
        if (bootstrap != nullptr)
            table->setCellNumberAligned(5, row, (*bootstrap)[std::size_t(i)], 9.4, Right);
        const int lower = m + 11 + d;
        table->setCellNumberAligned(0, lower, d, 9, Right);
        table->setCellNumberAligned(1, lower, counts.r[std::size_t(d - 1)], 0, Right);
        table->setCellNumberAligned(2, lower, cm, -9, Right);
        table->setCellNumberAligned(3, lower, counts.r[std::size_t(m + d - 1)], 0, Right);
        table->setCellNumberAligned(4, lower, c1, -9, Right);
        table->setCellNumberAligned(5, lower, std::pow(c1, d), -9, Right);
    }
    if (table == nullptr) return;
    table->setCellTextAlignedC(0, m + 8, "Raw epsilon", 0);
    table->setCellNumberAligned(2, m + 8, epsilon, 0, Right);
    table->setCellTextAlignedC(0, m + 9, "Pairs within epsilon", 0);
    table->setCellNumberAligned(2, m + 9, counts.pairs, 0, Right);
    table->setCellTextAlignedC(3, m + 9, "V-statistic", cellflag::cellCentre);
    table->setCellNumberAligned(4, m + 9, c, 0, Right);
    table->setCellTextAlignedC(0, m + 10, "Triples within epsilon", 0);
    table->setCellNumberAligned(2, m + 10, counts.triples, 0, Right);
    table->setCellTextAlignedC(3, m + 10, "V-statistic", cellflag::cellCentre);
    table->setCellNumberAligned(4, m + 10, kk, 0, Right);
    const char* lowerHeads[6] = {"Dimension",    "C(m,n)",       "c(m,n)",
                                 "C(1,n-(m-1))", "c(1,n-(m-1))", "c(1,n-(m-1))^k"};
    for (int j = 0; j < 6; ++j) table->setCellTextAlignedC(j, m + 12, lowerHeads[j], Heading);
}

// ---------------------------------------------------------------------------
// The view

namespace {

bool allNA(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double a) { return isNA(a); });
}

// The bootstrap probabilities; false when stopped (a break, an error).
bool bootstrapProbabilities(const std::vector<double>& x, int m, int method, double value,
                            int repetitions, const std::vector<double>& data,
                            std::vector<double>& probabilities) {
    const int n = static_cast<int>(x.size());
    const int dims = m - 1;
    setStatusLineText("Bootstrapping pvals...");
    std::vector<std::int64_t> below(static_cast<std::size_t>(dims), 0), unusable(std::size_t(dims), 0);
    std::vector<double> draw(static_cast<std::size_t>(n));
    std::vector<int> order(static_cast<std::size_t>(n));
    std::vector<double> results;
    BdsCounts counts;
    std::clock_t last = std::clock();
    for (int rep = 0; rep < repetitions; ++rep) {
        for (int i = 0; i < n; ++i) draw[std::size_t(i)] = x[std::size_t(randomInteger(n - 1))];
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return draw[std::size_t(a)] < draw[std::size_t(b)] || (draw[std::size_t(a)] == draw[std::size_t(b)] && a < b);
        });
        const double eps = bdsEpsilon(draw.data(), order.data(), n, method, value);
        if (countCorrelationIntegrals(draw.data(), order.data(), n, m, eps, counts, ViewMemoryLimit) == 0)
            return false;
        bdsStatistics(nullptr, n, m, eps, counts, nullptr, results);
        for (int d = 0; d < dims; ++d) {
            const double zData = data[std::size_t(2 * dims + d)];
            const double zRes = results[std::size_t(2 * dims + d)];
            if (isNA(zData) || isNA(zRes)) {
                ++unusable[std::size_t(d)];
                continue;
            }
            const double gap = (results[std::size_t(d)] - data[std::size_t(d)]) / results[std::size_t(dims + d)];
            if (!(gap >= 0)) ++below[std::size_t(d)];
        }
        if (halfSecondPassed(last)) {
            const std::string text = std::to_string(rep + 1) + " repetitions...";
            setStatusLine(vstring(text.c_str()));
            if (pumpMessages() != 0) return false;
        }
    }
    probabilities.assign(std::size_t(dims), NA);
    for (int d = 0; d < dims; ++d) {
        if (isNA(data[std::size_t(2 * dims + d)])) continue;
        const std::int64_t v = repetitions - unusable[std::size_t(d)];
        std::int64_t b = below[std::size_t(d)];
        if (v - b < b) b = v - b;
        // No usable repetition: no probability.
        probabilities[std::size_t(d)] = v > 0 ? 2.0 * double(b) / double(v) : NA;
    }
    setStatusLineText("Boostrap complete");
    return !errorPending();
}

// O=: the z-statistics, then the statistics and the standard errors.
void storeResults(const vstring& rawName, const std::vector<double>& results) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    vstring name(upperCased(rawName.text()).c_str());
    name.trim();
    const int size = static_cast<int>(results.size());
    const int dims = size / 3;
    nobject* found = wf->findObject(name.text(), 0, false);
    Vector* target = nullptr;
    if (found != nullptr) {
        target = found->typeCode() == TypeVector ? dynamic_cast<Vector*>(found) : nullptr;
        if (target == nullptr) {
            raiseErrorArgs(err::ExistsWithWrongType, name, vstring());
            return;
        }
        if (target->length() != size) {
            raiseError(err::MatrixSizeMismatch);
            return;
        }
    } else {
        target = new Vector(name, size, 1, 1);
        if (errorPending()) {
            delete target;
            return;
        }
    }
    double* out = target->elements();
    for (int d = 0; d < dims; ++d) {
        out[d] = results[std::size_t(2 * dims + d)];
        out[dims + d] = results[std::size_t(d)];
        out[2 * dims + d] = results[std::size_t(dims + d)];
    }
    target->markModified();
}

} // namespace

nobject* bdsTestView(series& x, const vstring* options) {
    if (errorPending()) return nullptr;
    const sample* current = viewSample(nullptr);
    if (current == nullptr) return nullptr;
    sample used(*current);
    used.excludeNAOfSeries(sampleMemberOf(x, 0));
    if (errorPending()) return nullptr;
    const int n = used.includedCount;
    if (n > 0 && used.last - used.first + 1 != n) {
        raiseError(err::BreaksInSampleNotAllowed);
        return nullptr;
    }
    initBDSOptions(sharedRecord, n, options);
    if (errorPending()) return nullptr;
    int method = 0, m = 0, repetitions = 0;
    double value = NA;
    if (programRunning()) {
        readBDSOptions(sharedRecord, method, value, m, repetitions);
        if (errorPending()) return nullptr;
        if (m < 2 || m >= n) {
            raiseError(err::SeriesHasTooFewObservations);
            return nullptr;
        }
        if (isNA(value) || value < 0) {
            raiseError(err::NonNegativeArgumentExpected);
            return nullptr;
        }
    } else {
        for (;;) {
            const int answer = runModalDialog(new BDSDialog(sharedRecord), false);
            if (answer != ui::IdOk || errorPending()) {
                if (!errorPending()) raiseError(err::SilentStop);
                clearStatusLine();
                return nullptr;
            }
            readBDSOptions(sharedRecord, method, value, m, repetitions);
            if (errorPending()) return nullptr;
            if (m < 2 || m >= n) {
                setStatusLineText("Illegal maximum dimension");
                continue;
            }
            if (!(value >= 0)) {
                setStatusLineText("Epsilon must be non-negative");
                continue;
            }
            break;
        }
    }

    std::vector<double> values;
    values.reserve(std::size_t(n));
    const double* v = x.values();
    for (int t = used.first; t <= used.last && t < x.observationCount(); ++t) values.push_back(v[t]);
    if (static_cast<int>(values.size()) != n) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return values[std::size_t(a)] < values[std::size_t(b)] ||
               (values[std::size_t(a)] == values[std::size_t(b)] && a < b);
    });
    const double epsilon = bdsEpsilon(values.data(), order.data(), n, method, value);
    BdsCounts counts;
    if (countCorrelationIntegrals(values.data(), order.data(), n, m, epsilon, counts, ViewMemoryLimit) == 0 ||
        errorPending()) {
        if (!errorPending()) raiseError(err::UserBreak);
        return nullptr;
    }
    std::vector<double> results;
    std::vector<double> probabilities;
    if (repetitions >= 1) {
        bdsStatistics(nullptr, n, m, epsilon, counts, nullptr, results);
        if (allNA(results)) {
            repetitions = 0;
        } else if (!bootstrapProbabilities(values, m, method, value, repetitions, results,
                                           probabilities)) {
            if (!errorPending()) raiseError(err::UserBreak);
            return nullptr;
        }
    }

    auto table = std::make_unique<DenseTable>(6, 2 * m + 14, 110, 0);
    if (errorPending()) return nullptr;
    table->setColumnWidth(0, 90);
    table->setColumnWidth(1, 120);
    vstring name(x.name());
    name.toOutputCase();
    std::string title = "BDS Test for ";
    title += name.text();
    table->setCellTextAlignedC(0, 0, title.c_str(), 0);
    int row = 1;
    table->writeSampleHeader(*current, row, true);
    bdsStatistics(table.get(), n, m, epsilon, counts, repetitions >= 1 ? &probabilities : nullptr,
                  results);
    table->setRowLine(2 * m + 13);
    if (errorPending()) return nullptr;

    const std::string target = options != nullptr ? blankTrimmed(getOptionValue('O', options).text()) : "";
    if (!target.empty()) {
        storeResults(vstring(target.c_str()), results);
        if (errorPending()) return nullptr;
    }
    return table.release();
}

void installBdsViewBuilder() {
    installViewBuilder(ViewKind::BdsTest, objectViewBuilder<series, bdsTestView>);
}
