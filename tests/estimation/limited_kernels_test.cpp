// The blocked kernels of the likelihood passes over the workfile's limit of 4,000,000
// observations: the index of a block against the plain sum of each observation, and the
// curvature blocks and the weighted cross product against sums formed here in exact
// arithmetic.
#include "estimation/limited_dependent.h"
#include "platform/linalg.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int Limit = 4000000;

struct Draws {
    std::uint64_t seed;
    double next() {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return (double(seed >> 11) + 0.5) / double(1ull << 53);
    }
};

// The index of every observation, a block at a time as the passes take
// them, is bit for bit the sum b0 x0 + b1 x1 + ... formed one term after
// another, at any start and length of block (the four-lane part and the
// rest).
TEST(LimitedKernels, IndexBlockIsThePlainSumOfEachObservation) {
    Draws draw{11};
    const int columns = 7;
    std::vector<std::vector<double>> data(columns, std::vector<double>(Limit));
    std::vector<const double*> x;
    std::vector<double> b;
    for (int j = 0; j < columns; ++j) {
        for (double& v : data[static_cast<std::size_t>(j)])
            v = (draw.next() - 0.5) * (j + 1) * 1e3;
        x.push_back(data[static_cast<std::size_t>(j)].data());
        b.push_back(draw.next() - 0.3);
    }
    std::vector<double> out(limited::KernelBlock);
    int mismatches = 0;
    // Blocks of every length up to the largest, shifted through the data,
    // and full blocks to the end of the limit.
    for (int first = 0, length = 1; first < Limit;
         first += length, length = length % limited::KernelBlock + 1) {
        const int n = first + length <= Limit ? length : Limit - first;
        limited::indexBlock(x.data(), b.data(), columns, first, n, out.data());
        for (int i = 0; i < n; ++i) {
            double sum = 0.0;
            for (int j = 0; j < columns; ++j)
                sum += b[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)][first + i];
            if (std::memcmp(&sum, &out[static_cast<std::size_t>(i)], sizeof sum) != 0) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The curvature block of the passes, a block of observations at a time
// with their rows side by side, over 4,000,000 observations: small integers
// keep every sum exact. Only the cells from the diagonal on change.
TEST(LimitedKernels, RowWeightedBlocksOverTheLimit) {
    for (int m : {1, 4, 5}) {
        SCOPED_TRACE(testing::Message() << m << " columns");
        std::vector<std::vector<double>> data(static_cast<std::size_t>(m),
                                              std::vector<double>(Limit));
        std::vector<const double*> x;
        std::vector<double> w(Limit);
        for (int t = 0; t < Limit; ++t)
            w[static_cast<std::size_t>(t)] = double(t % 7) - 3;
        for (int j = 0; j < m; ++j) {
            for (int t = 0; t < Limit; ++t)
                data[static_cast<std::size_t>(j)][static_cast<std::size_t>(t)] =
                    double((t * (j + 3) + 2 * j) % 5) - 2;
            x.push_back(data[static_cast<std::size_t>(j)].data());
        }
        const int stride = m + 1;
        std::vector<double> cells(static_cast<std::size_t>(stride) * m, 0.25);
        std::vector<double> rows(static_cast<std::size_t>(limited::KernelBlock) * m);
        for (int from = 0; from < Limit; from += limited::KernelBlock) {
            const int n = std::min(Limit - from, limited::KernelBlock);
            limited::transposeBlock(x.data(), m, from, n, rows.data());
            limited::addRowWeighted(rows.data(), w.data() + from, n, m, cells.data(), stride);
        }
        for (int j = 0; j < m; ++j)
            for (int l = 0; l < stride; ++l) {
                double expected = 0.25;
                if (l >= j && l < m) {
                    std::int64_t sum = 0;
                    for (int t = 0; t < Limit; ++t)
                        sum += static_cast<std::int64_t>(w[static_cast<std::size_t>(t)]) *
                               static_cast<std::int64_t>(x[static_cast<std::size_t>(j)][t]) *
                               static_cast<std::int64_t>(x[static_cast<std::size_t>(l)][t]);
                    expected += static_cast<double>(sum);
                }
                EXPECT_EQ(cells[static_cast<std::size_t>(j) * stride + l], expected) << j << "," << l;
            }
    }
}

// Over 4,000,000 rows in one call, with weights of both signs and zeros:
// small integers keep every sum exact, so the kernel must give the sums
// of a plain loop exactly, whatever order it adds its terms in.
TEST(LimitedKernels, WeightedCrossProductOverTheLimit) {
    for (int n : {2, 5}) {
        SCOPED_TRACE(testing::Message() << n << " columns");
        std::vector<std::vector<double>> data(static_cast<std::size_t>(n),
                                              std::vector<double>(Limit));
        std::vector<const double*> x;
        std::vector<double> w(Limit);
        for (int t = 0; t < Limit; ++t)
            w[static_cast<std::size_t>(t)] = double(t % 5) - 2;
        for (int j = 0; j < n; ++j) {
            for (int t = 0; t < Limit; ++t)
                data[static_cast<std::size_t>(j)][static_cast<std::size_t>(t)] =
                    double((t * (j + 2) + j) % 7) - 3;
            x.push_back(data[static_cast<std::size_t>(j)].data());
        }
        std::vector<double> c(static_cast<std::size_t>(n) * n, 0.0);
        linalg::weightedCrossProductAdd(n, Limit, x.data(), w.data(), c.data(), n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j) {
                std::int64_t expected = 0;
                for (int t = 0; t < Limit; ++t)
                    expected += static_cast<std::int64_t>(w[static_cast<std::size_t>(t)]) *
                                static_cast<std::int64_t>(x[static_cast<std::size_t>(i)][t]) *
                                static_cast<std::int64_t>(x[static_cast<std::size_t>(j)][t]);
                EXPECT_EQ(c[static_cast<std::size_t>(j) * n + i], static_cast<double>(expected))
                    << i << "," << j;
            }
    }
}

} // namespace
