// compound_file.h - a read-only reader of compound documents (structured storage files).
//
// A compound document is a small file system inside one file: a 512-byte
// header, then sectors of 512 or 4096 bytes. The sector allocation table
// (FAT) chains the sectors of each stream; the FAT's own sectors are listed
// in the header and, past the first 109, in a chain of DIFAT sectors. The
// directory is a stream of 128-byte entries (storages and streams, their
// siblings kept in a binary tree); streams shorter than the cut-off (4096
// bytes) live in 64-byte mini sectors inside the root entry's mini stream,
// chained by the mini FAT.
//
// The file is untrusted. Every sector number is checked against the number
// of sectors the file holds, every chain is followed with a mark per sector
// so that a loop ends it as damaged, a stream's size must fit in its chain,
// and the directory tree is walked with a mark per entry. Nothing is
// allocated beyond the size of the file. `open` keeps a pointer to the
// caller's bytes, which must outlive the reader.
//
// The reader stands in for the storage calls the workbook reader needs:
// telling a compound document by its signature, listing the elements of
// the root storage and reading one stream whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class CompoundError {
    None,
    NotCompound, // no compound-document signature, or a header of another kind
    Damaged,     // a count, an offset or a chain that the file cannot hold
};

// True when the bytes begin with the compound-document signature.
bool hasCompoundSignature(const unsigned char* data, std::size_t size);

class CompoundFile {
  public:
    enum class ElementType { Storage = 1, Stream = 2 };

    struct Element {
        std::string name; // code-page text; characters it lacks are "_"
        ElementType type = ElementType::Stream;
        std::uint64_t size = 0;
        std::size_t entry = 0; // directory entry index
    };

    // Reads the header, the FAT, the directory and the mini FAT.
    CompoundError open(const unsigned char* data, std::size_t size);

    // The storages and streams directly in the root storage, in directory
    // order (the order of their entries).
    const std::vector<Element>& elements() const { return elements_; }

    // Reads the whole stream of an element into `out`.
    CompoundError readStream(const Element& element, std::vector<unsigned char>& out) const;

    std::size_t sectorSize() const { return sectorSize_; }

  private:
    struct Entry {
        std::string name;
        int type = 0;
        std::uint32_t left = 0;
        std::uint32_t right = 0;
        std::uint32_t child = 0;
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };

    // The sectors of the chain from `start`, in order; false for a sector
    // out of range, a free or special sector inside the chain, or a loop.
    bool followChain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                     std::size_t sectorLimit, std::vector<std::uint32_t>& chain) const;
    // Appends the bytes of a sector (zeros past a cut-short end of file).
    void appendSector(std::uint32_t sector, std::vector<unsigned char>& out) const;
    bool readFat();
    bool readDirectory();
    bool readMiniStream();
    bool listRootElements();

    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t sectorSize_ = 512;
    std::size_t sectorCount_ = 0;
    std::uint32_t miniCutoff_ = 4096;
    std::vector<std::uint32_t> fat_;
    std::vector<std::uint32_t> miniFat_;
    std::vector<Entry> entries_;
    std::vector<unsigned char> miniStream_;
    std::vector<Element> elements_;
};

} // namespace platform
