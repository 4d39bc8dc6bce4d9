// compound_file.cpp - header, FAT and DIFAT chains, directory and mini stream of a compound document.
#include "platform/compound_file.h"

#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {

namespace {

constexpr unsigned char Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t HeaderSize = 512;
constexpr std::size_t HeaderFatEntries = 109;
constexpr std::size_t EntrySize = 128;
constexpr std::size_t MiniSectorSize = 64;
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t NoEntry = 0xFFFFFFFF;
constexpr std::size_t Unlimited = std::numeric_limits<std::size_t>::max();

std::uint16_t get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads 32-bit table entries from raw sector bytes.
void appendEntries(const std::vector<unsigned char>& bytes, std::vector<std::uint32_t>& table) {
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
        table.push_back(get32(bytes.data() + i));
}

} // namespace

bool hasCompoundSignature(const unsigned char* data, std::size_t size) {
    return size >= sizeof Signature && std::memcmp(data, Signature, sizeof Signature) == 0;
}

void CompoundFile::appendSector(std::uint32_t sector, std::vector<unsigned char>& out) const {
    const std::size_t offset = (static_cast<std::size_t>(sector) + 1) * sectorSize_;
    const std::size_t available = offset < size_ ? std::min(sectorSize_, size_ - offset) : 0;
    if (available > 0) out.insert(out.end(), data_ + offset, data_ + offset + available);
    out.resize(out.size() + (sectorSize_ - available), 0);
}

bool CompoundFile::followChain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                               std::size_t needed, std::vector<std::uint32_t>& chain) const {
    chain.clear();
    const std::size_t limit = table.size();
    std::vector<char> seen(limit, 0);
    std::uint32_t s = start;
    while (chain.size() < needed && s != EndOfChain) {
        if (s >= limit || seen[s]) return false;
        seen[s] = 1;
        chain.push_back(s);
        s = table[s];
    }
    return needed == Unlimited || chain.size() == needed;
}

CompoundError CompoundFile::open(const unsigned char* data, std::size_t size) {
    *this = CompoundFile();
    if (!hasCompoundSignature(data, size) || size < HeaderSize) return CompoundError::NotCompound;
    data_ = data;
    size_ = size;
    const unsigned char* h = data;
    if (get16(h + 0x1C) != 0xFFFE) return CompoundError::NotCompound;
    const int shift = get16(h + 0x1E);
    if ((shift != 9 && shift != 12) || get16(h + 0x20) != 6) return CompoundError::Damaged;
    sectorSize_ = std::size_t{1} << shift;
    if (size_ <= sectorSize_) return CompoundError::Damaged;
    sectorCount_ = (size_ - sectorSize_ + sectorSize_ - 1) / sectorSize_;
    miniCutoff_ = get32(h + 0x38);
    if (!readFat() || !readDirectory() || !readMiniStream() || !listRootElements())
        return CompoundError::Damaged;
    return CompoundError::None;
}

bool CompoundFile::readFat() {
    const unsigned char* h = data_;
    const std::size_t fatSectors = get32(h + 0x2C);
    if (fatSectors == 0 || fatSectors > sectorCount_) return false;
    std::vector<std::uint32_t> list;
    for (std::size_t i = 0; i < std::min(fatSectors, HeaderFatEntries); ++i)
        list.push_back(get32(h + 0x4C + 4 * i));
    // The rest of the list is in the DIFAT chain: each of its sectors holds
    // entries and, in its last four bytes, the next DIFAT sector.
    std::uint32_t difat = get32(h + 0x44);
    std::vector<char> seen(sectorCount_, 0);
    const std::size_t perSector = sectorSize_ / 4 - 1;
    std::vector<unsigned char> bytes;
    while (list.size() < fatSectors) {
        if (difat >= sectorCount_ || seen[difat]) return false;
        seen[difat] = 1;
        bytes.clear();
        appendSector(difat, bytes);
        for (std::size_t i = 0; i < perSector && list.size() < fatSectors; ++i)
            list.push_back(get32(bytes.data() + 4 * i));
        difat = get32(bytes.data() + 4 * perSector);
    }
    std::fill(seen.begin(), seen.end(), 0);
    bytes.clear();
    bytes.reserve(fatSectors * sectorSize_);
    for (std::uint32_t s : list) {
        if (s >= sectorCount_ || seen[s]) return false;
        seen[s] = 1;
        appendSector(s, bytes);
    }
    appendEntries(bytes, fat_);
    // Entries past the sectors the file holds can never be followed.
    if (fat_.size() > sectorCount_) fat_.resize(sectorCount_);
    return true;
}

bool CompoundFile::readDirectory() {
    std::vector<std::uint32_t> chain;
    if (!followChain(fat_, get32(data_ + 0x30), Unlimited, chain) || chain.empty()) return false;
    std::vector<unsigned char> bytes;
    bytes.reserve(chain.size() * sectorSize_);
    for (std::uint32_t s : chain)
        appendSector(s, bytes);
    const bool wideSizes = sectorSize_ == 4096;
    for (std::size_t offset = 0; offset + EntrySize <= bytes.size(); offset += EntrySize) {
        const unsigned char* e = bytes.data() + offset;
        Entry entry;
        const std::size_t nameBytes = std::min<std::size_t>(get16(e + 0x40), 64);
        const std::size_t chars = nameBytes >= 2 ? nameBytes / 2 - 1 : 0;
        for (std::size_t i = 0; i < chars; ++i) {
            const int b = codePageByteOfUnicode(get16(e + 2 * i));
            entry.name.push_back(b < 0 ? '_' : static_cast<char>(b));
        }
        entry.type = e[0x42];
        entry.left = get32(e + 0x44);
        entry.right = get32(e + 0x48);
        entry.child = get32(e + 0x4C);
        entry.start = get32(e + 0x74);
        entry.size = get32(e + 0x78);
        if (wideSizes) entry.size |= static_cast<std::uint64_t>(get32(e + 0x7C)) << 32;
        entries_.push_back(std::move(entry));
    }
    return !entries_.empty() && entries_[0].type == 5;
}

bool CompoundFile::readMiniStream() {
    const Entry& root = entries_[0];
    std::vector<std::uint32_t> chain;
    if (root.size > 0) {
        if (root.size > size_) return false;
        const std::size_t needed = (static_cast<std::size_t>(root.size) + sectorSize_ - 1) / sectorSize_;
        if (!followChain(fat_, root.start, needed, chain)) return false;
        miniStream_.reserve(needed * sectorSize_);
        for (std::uint32_t s : chain)
            appendSector(s, miniStream_);
        miniStream_.resize(static_cast<std::size_t>(root.size));
    }
    const std::uint32_t firstMiniFat = get32(data_ + 0x3C);
    if (firstMiniFat == EndOfChain || get32(data_ + 0x40) == 0) return true;
    if (!followChain(fat_, firstMiniFat, Unlimited, chain)) return false;
    std::vector<unsigned char> bytes;
    for (std::uint32_t s : chain)
        appendSector(s, bytes);
    appendEntries(bytes, miniFat_);
    const std::size_t miniSectors = miniStream_.size() / MiniSectorSize;
    if (miniFat_.size() > miniSectors) miniFat_.resize(miniSectors);
    return true;
}

bool CompoundFile::listRootElements() {
    std::vector<char> seen(entries_.size(), 0);
    std::vector<std::uint32_t> stack;
    std::vector<std::size_t> found;
    if (entries_[0].child != NoEntry) stack.push_back(entries_[0].child);
    seen[0] = 1;
    while (!stack.empty()) {
        const std::uint32_t index = stack.back();
        stack.pop_back();
        if (index >= entries_.size() || seen[index]) return false;
        seen[index] = 1;
        const Entry& entry = entries_[index];
        if (entry.type == 1 || entry.type == 2) found.push_back(index);
        if (entry.left != NoEntry) stack.push_back(entry.left);
        if (entry.right != NoEntry) stack.push_back(entry.right);
    }
    std::sort(found.begin(), found.end());
    for (std::size_t index : found) {
        const Entry& entry = entries_[index];
        Element element;
        element.name = entry.name;
        element.type = entry.type == 1 ? ElementType::Storage : ElementType::Stream;
        element.size = entry.size;
        element.entry = index;
        elements_.push_back(std::move(element));
    }
    return true;
}

CompoundError CompoundFile::readStream(const Element& element, std::vector<unsigned char>& out) const {
    out.clear();
    if (element.entry >= entries_.size() || entries_[element.entry].type != 2)
        return CompoundError::Damaged;
    const Entry& entry = entries_[element.entry];
    if (entry.size == 0) return CompoundError::None;
    std::vector<std::uint32_t> chain;
    if (entry.size < miniCutoff_) {
        const std::size_t needed =
            (static_cast<std::size_t>(entry.size) + MiniSectorSize - 1) / MiniSectorSize;
        if (!followChain(miniFat_, entry.start, needed, chain)) return CompoundError::Damaged;
        out.reserve(needed * MiniSectorSize);
        for (std::uint32_t m : chain) {
            const unsigned char* p = miniStream_.data() + static_cast<std::size_t>(m) * MiniSectorSize;
            out.insert(out.end(), p, p + MiniSectorSize);
        }
    } else {
        if (entry.size > size_) return CompoundError::Damaged;
        const std::size_t needed =
            (static_cast<std::size_t>(entry.size) + sectorSize_ - 1) / sectorSize_;
        if (!followChain(fat_, entry.start, needed, chain)) return CompoundError::Damaged;
        out.reserve(needed * sectorSize_);
        for (std::uint32_t s : chain)
            appendSector(s, out);
    }
    out.resize(static_cast<std::size_t>(entry.size));
    return CompoundError::None;
}

} // namespace platform
