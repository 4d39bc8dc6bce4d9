// published_blocks.h - the 96 blocks of "urctab.bin" from the published response-surface
// coefficients (unit_root_coefficients.inc), for the build step that writes the file and for
// the tests that check its numbers.
#pragma once

#include "stats/unit_root_table.h"

#include <cmath>
#include <vector>

inline std::vector<UnitRootBlock> publishedUnitRootBlocks() {
    std::vector<UnitRootBlock> blocks(UnitRootTableBlockCount);
    for (int niv = 1; niv <= 12; ++niv)
        for (int itt = 1; itt <= 2; ++itt)
            for (int itv = 1; itv <= 4; ++itv) {
                UnitRootBlock& b = blocks[unitRootBlockIndex(niv, itt, itv)];
                b.niv = niv;
                b.itt = itt;
                b.itv = itv;
            }
    auto tau = [&](int itv, int niv) -> UnitRootBlock& {
        return blocks[unitRootBlockIndex(niv, 1, itv)];
    };
    auto z = [&](int itv, int niv) -> UnitRootBlock& {
        return blocks[unitRootBlockIndex(niv, 2, itv)];
    };
    // A p-value surface counts once its bounds, both rows are in.
    std::vector<int> parts(UnitRootTableBlockCount, 0);
    auto mark = [&](UnitRootBlock& b, int bit) {
        parts[unitRootBlockIndex(b.niv, b.itt, b.itv)] |= bit;
    };
#define TAU_BOUNDS(itv, niv, s, lo, hi)                                                           \
    {                                                                                              \
        UnitRootBlock& b = tau(itv, niv);                                                          \
        b.pvalue[0] = s;                                                                           \
        b.pvalue[1] = lo;                                                                          \
        b.pvalue[2] = hi;                                                                          \
        mark(b, 1);                                                                                \
    }
#define TAU_SMALLP(itv, niv, d0, d1, d2)                                                           \
    {                                                                                              \
        UnitRootBlock& b = tau(itv, niv);                                                          \
        b.pvalue[3] = d0;                                                                          \
        b.pvalue[4] = d1;                                                                          \
        b.pvalue[5] = d2;                                                                          \
        mark(b, 2);                                                                                \
    }
#define TAU_LARGEP(itv, niv, d0, d1, d2, d3)                                                       \
    {                                                                                              \
        UnitRootBlock& b = tau(itv, niv);                                                          \
        b.pvalue[7] = d0;                                                                          \
        b.pvalue[8] = d1;                                                                          \
        b.pvalue[9] = d2;                                                                          \
        b.pvalue[10] = d3;                                                                         \
        mark(b, 4);                                                                                \
    }
#define Z_STAR(itv, niv, s)                                                                        \
    {                                                                                              \
        UnitRootBlock& b = z(itv, niv);                                                            \
        b.pvalue[0] = s;                                                                           \
        mark(b, 1);                                                                                \
    }
#define Z_SMALLP(itv, niv, d0, d1, d2, d3)                                                         \
    {                                                                                              \
        UnitRootBlock& b = z(itv, niv);                                                            \
        b.pvalue[3] = d0;                                                                          \
        b.pvalue[4] = d1;                                                                          \
        b.pvalue[5] = d2;                                                                          \
        b.pvalue[6] = d3;                                                                          \
        mark(b, 2);                                                                                \
    }
#define Z_LARGEP(itv, niv, d0, d1, d2, d3, d4)                                                     \
    {                                                                                              \
        UnitRootBlock& b = z(itv, niv);                                                            \
        b.pvalue[7] = d0;                                                                          \
        b.pvalue[8] = d1;                                                                          \
        b.pvalue[9] = d2;                                                                          \
        b.pvalue[10] = d3;                                                                         \
        b.pvalue[11] = d4;                                                                         \
        mark(b, 4);                                                                                \
    }
#define TAU_CRIT(itv, niv, size, binf, b1, b2, b3)                                                 \
    {                                                                                              \
        UnitRootBlock& b = tau(itv, niv);                                                          \
        const int k = (size) < 0.03 ? 0 : (size) < 0.07 ? 1 : 2;                                   \
        b.critical[4 * k] = binf;                                                                  \
        b.critical[4 * k + 1] = b1;                                                                \
        b.critical[4 * k + 2] = b2;                                                                \
        b.critical[4 * k + 3] = b3;                                                                \
        mark(b, 8 << k);                                                                           \
    }
#include "app/urctab/unit_root_coefficients.inc"
#undef TAU_BOUNDS
#undef TAU_SMALLP
#undef TAU_LARGEP
#undef Z_STAR
#undef Z_SMALLP
#undef Z_LARGEP
#undef TAU_CRIT
    for (UnitRootBlock& b : blocks) {
        const int got = parts[unitRootBlockIndex(b.niv, b.itt, b.itv)];
        if ((got & 7) == 7) b.flags |= UnitRootBlockHasPValues;
        if ((got & 56) == 56) b.flags |= UnitRootBlockHasCriticalValues;
        // Every surface of the file is asymptotic or holds for every T the
        // tests reach: no block asks for the small-sample warning.
        b.smallestSample = 0;
    }
    return blocks;
}
