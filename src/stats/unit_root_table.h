// unit_root_table.h - the coefficient file "urctab.bin" of the unit root p-values and critical
// values, and the response-surface evaluator on its blocks.
//
// The file holds one block per (niv, itt, itv): niv the number of I(1)
// series (1 to 12), itt 1 for a t-statistic (tau) or 2 for a normalised
// bias (z), itv the deterministic case + 1 (1 none, 2 constant, 3 constant
// and trend, 4 constant, trend and trend squared), itv fastest, then itt,
// then niv: block b = 8 (niv - 1) + 4 (itt - 1) + (itv - 1). A block carries
// MacKinnon's (1994) asymptotic p-value surface of its statistic and, for
// tau, the finite-sample critical values of MacKinnon (2010) at 1%, 5% and
// 10%; either part may be absent (flags), and then the evaluator answers NA.
//
// Layout, little-endian (docs/urctab.md describes it for outside readers):
//   header, 32 bytes: "QXURCTAB" (8 bytes), version (u32, 1), block count
//     (u32, 96), block size (u32, 216), FNV-1a 32-bit checksum of the
//     blocks (u32), 8 zero bytes;
//   96 blocks of 216 bytes: niv, itt, itv, the smallest sample size the
//     block's numbers hold for (0: asymptotic, no warning), flags (bit 0
//     p-value surface, bit 1 critical values), a zero word (six i32); then
//     12 doubles of the p-value surface and 12 of the critical values.
//   p-value part for tau: tau_star, tau_min, tau_max, small-p d0 d1 d2, 0,
//     large-p d0 d1 d2 d3, 0; for z: z_star, 0, 0, small-p d0 d1 d2 d3,
//     large-p d0 .. d4.
//   critical-value part: for the sizes 0.01, 0.05, 0.10 in turn, b_inf, b1,
//     b2, b3 of b_inf + b1/T + b2/T^2 + b3/T^3.
// The whole file is 32 + 96 x 216 = 20,768 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int UnitRootTableBlockCount = 96;
constexpr int UnitRootTableBlockSize = 216;
constexpr int UnitRootTableHeaderSize = 32;
constexpr int UnitRootTableFileSize =
    UnitRootTableHeaderSize + UnitRootTableBlockCount * UnitRootTableBlockSize;
constexpr std::uint32_t UnitRootTableVersion = 1;
constexpr int UnitRootBlockHasPValues = 1;
constexpr int UnitRootBlockHasCriticalValues = 2;

struct UnitRootBlock {
    std::int32_t niv = 0, itt = 0, itv = 0;
    std::int32_t smallestSample = 0;
    std::int32_t flags = 0;
    double pvalue[12] = {};
    double critical[12] = {};
};

// The block number of (niv, itt, itv), -1 outside the ranges.
int unitRootBlockIndex(int niv, int itt, int itv);
// The file's bytes for 96 blocks (in block order).
std::string encodeUnitRootTable(const std::vector<UnitRootBlock>& blocks);
// Checks the bytes (size, magic, version, counts, checksum, each block's
// own niv, itt and itv) and takes block `index` out; false when anything
// fails.
bool decodeUnitRootBlock(const std::string& bytes, int index, UnitRootBlock& out);
// FNV-1a over the bytes.
std::uint32_t unitRootTableChecksum(const unsigned char* data, std::size_t n);

// The evaluator on one block: nc 2 asks for the p-value of the statistic
// arg, nc 1 for the critical value at the size arg (0.01, 0.05 or 0.10)
// for nobs observations. NA when the block lacks the part asked for, for
// another size, or for the z surface of a constant with two I(1) series,
// whose published rows disagree.
double unitRootSurfaceValue(const UnitRootBlock& block, int nc, int nobs, double arg);

// The path of "urctab.bin": the program folder, "/", the name.
std::string unitRootTablePath();
// Reads block (niv, itt, itv) of the file. 0 on success; -1 with error 500
// "input error!" for an index outside the ranges, error 46 with the path
// for a file that cannot be opened or that fails its checks.
int readUnitRootTable(int niv, int itt, int itv, UnitRootBlock& out);

// What a test asks of the tables.
struct UnitRootPValueRequest {
    double argument = 0;      // the statistic, or the size of the test
    std::int32_t nobs = 0;    // the sample size
    std::int32_t niv = 1;     // number of I(1) series
    std::int32_t exogenous = 1; // deterministic case 0 to 3
    std::uint8_t tType = 1;   // 1 t-statistic, 0 normalised bias
    std::uint8_t pValue = 1;  // 1 p-value, 0 critical value
    std::int32_t* warning = nullptr; // receives the block's smallest sample size
};
// The p-value or critical value; NA with the error pending when the table
// cannot be read, NA without an error where the surfaces have no answer.
double unitRootPValue(UnitRootPValueRequest request);
