// unit_root_table.cpp - reading "urctab.bin" and evaluating its response surfaces.
#include "stats/unit_root_table.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "numeric/distributions.h"
#include "platform/files.h"

#include <cmath>
#include <cstring>

namespace {

constexpr char Magic[8] = {'Q', 'X', 'U', 'R', 'C', 'T', 'A', 'B'};

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putDouble(std::string& out, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}
std::uint32_t getU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
double getDouble(const unsigned char* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | p[i];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

double poly(const double* c, int n, double x) {
    double v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v * x + c[i];
    return v;
}

} // namespace

int unitRootBlockIndex(int niv, int itt, int itv) {
    if (niv < 1 || niv > 12 || itt < 1 || itt > 2 || itv < 1 || itv > 4) return -1;
    return 8 * (niv - 1) + 4 * (itt - 1) + (itv - 1);
}

std::uint32_t unitRootTableChecksum(const unsigned char* data, std::size_t n) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= data[i];
        h *= 16777619u;
    }
    return h;
}

std::string encodeUnitRootTable(const std::vector<UnitRootBlock>& blocks) {
    std::string body;
    for (const UnitRootBlock& b : blocks) {
        putU32(body, static_cast<std::uint32_t>(b.niv));
        putU32(body, static_cast<std::uint32_t>(b.itt));
        putU32(body, static_cast<std::uint32_t>(b.itv));
        putU32(body, static_cast<std::uint32_t>(b.smallestSample));
        putU32(body, static_cast<std::uint32_t>(b.flags));
        putU32(body, 0);
        for (double d : b.pvalue)
            putDouble(body, d);
        for (double d : b.critical)
            putDouble(body, d);
    }
    std::string out(Magic, sizeof Magic);
    putU32(out, UnitRootTableVersion);
    putU32(out, static_cast<std::uint32_t>(blocks.size()));
    putU32(out, UnitRootTableBlockSize);
    putU32(out, unitRootTableChecksum(reinterpret_cast<const unsigned char*>(body.data()),
                                      body.size()));
    out.append(8, '\0');
    out.append(body);
    return out;
}

bool decodeUnitRootBlock(const std::string& bytes, int index, UnitRootBlock& out) {
    if (index < 0 || index >= UnitRootTableBlockCount) return false;
    if (bytes.size() != static_cast<std::size_t>(UnitRootTableFileSize)) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (std::memcmp(p, Magic, sizeof Magic) != 0) return false;
    if (getU32(p + 8) != UnitRootTableVersion || getU32(p + 12) != UnitRootTableBlockCount ||
        getU32(p + 16) != UnitRootTableBlockSize)
        return false;
    const unsigned char* body = p + UnitRootTableHeaderSize;
    const std::size_t bodySize = bytes.size() - UnitRootTableHeaderSize;
    if (getU32(p + 20) != unitRootTableChecksum(body, bodySize)) return false;
    const unsigned char* b = body + static_cast<std::size_t>(index) * UnitRootTableBlockSize;
    out.niv = static_cast<std::int32_t>(getU32(b));
    out.itt = static_cast<std::int32_t>(getU32(b + 4));
    out.itv = static_cast<std::int32_t>(getU32(b + 8));
    out.smallestSample = static_cast<std::int32_t>(getU32(b + 12));
    out.flags = static_cast<std::int32_t>(getU32(b + 16));
    if (unitRootBlockIndex(out.niv, out.itt, out.itv) != index) return false;
    if (out.smallestSample < 0) return false;
    for (int i = 0; i < 12; ++i)
        out.pvalue[i] = getDouble(b + 24 + 8 * i);
    for (int i = 0; i < 12; ++i)
        out.critical[i] = getDouble(b + 120 + 8 * i);
    return true;
}

double unitRootSurfaceValue(const UnitRootBlock& block, int nc, int nobs, double arg) {
    if (isNA(arg)) return NA;
    if (nc == 1) {
        if ((block.flags & UnitRootBlockHasCriticalValues) == 0 || nobs <= 0) return NA;
        int size = -1;
        if (std::fabs(arg - 0.01) < 1e-12) size = 0;
        else if (std::fabs(arg - 0.05) < 1e-12) size = 1;
        else if (std::fabs(arg - 0.10) < 1e-12) size = 2;
        if (size < 0) return NA;
        const double* b = block.critical + 4 * size;
        const double t = nobs;
        return b[0] + b[1] / t + b[2] / (t * t) + b[3] / (t * t * t);
    }
    if (nc != 2 || (block.flags & UnitRootBlockHasPValues) == 0) return NA;
    const double* c = block.pvalue;
    if (block.itt == 1) {
        // tau: bounded; beyond the bounds the probability is 0 or 1.
        const double star = c[0], lowest = c[1], highest = c[2];
        if (arg > highest) return 1.0;
        if (arg < lowest) return 0.0;
        const double index = arg <= star ? poly(c + 3, 3, arg) : poly(c + 7, 4, arg);
        return normalCdf(index);
    }
    // z: the constant with two I(1) series has inconsistent published rows.
    if (block.itv == 2 && block.niv == 2) return NA;
    const double star = c[0];
    if (arg <= star) {
        const double l = std::log(std::fabs(arg));
        return normalCdf(poly(c + 3, 4, l));
    }
    return normalCdf(poly(c + 7, 5, arg));
}

std::string unitRootTablePath() {
    std::string path = programFolder;
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path.append("urctab.bin");
    return path;
}

int readUnitRootTable(int niv, int itt, int itv, UnitRootBlock& out) {
    if (errorPending()) return -1;
    const int index = unitRootBlockIndex(niv, itt, itv);
    if (index < 0) {
        raiseErrorTexts(err::InternalError, nullptr, "input error!");
        return -1;
    }
    const std::string path = unitRootTablePath();
    std::string bytes;
    bool truncated = false;
    const platform::FileError failed =
        platform::readWholeFile(path, bytes, UnitRootTableFileSize + 1, &truncated);
    if (failed != platform::FileError::None || truncated || !decodeUnitRootBlock(bytes, index, out)) {
        raiseErrorTexts(err::UnableToOpenFile, "", path.c_str());
        return -1;
    }
    return 0;
}

double unitRootPValue(UnitRootPValueRequest request) {
    if (errorPending()) return NA;
    UnitRootBlock block;
    const int itt = request.tType ? 1 : 2;
    if (readUnitRootTable(request.niv, itt, request.exogenous + 1, block) != 0) return NA;
    if (request.warning != nullptr && request.nobs > 0 && request.nobs < block.smallestSample)
        *request.warning = block.smallestSample;
    return unitRootSurfaceValue(block, request.pValue ? 2 : 1, request.nobs, request.argument);
}
