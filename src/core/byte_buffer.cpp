// byte_buffer.cpp - byte buffers, the two-pass CRC-16 checksum and the rolling-key scrambler.
//
// The CRC tables are built once, on the first pass, without a lock: only the
// user-interface thread loads and saves programs.
#include "core/byte_buffer.h"

#include "core/error_codes.h"
#include "core/memory_manager.h"
#include "core/pending_error.h"
#include "core/vstring.h"

#include <cstring>

namespace {

const std::uint8_t StaticZeroByte = 0;

std::uint16_t crcTable[256];
std::uint8_t reversalTable[256];
bool tablesBuilt = false;

void buildTables() {
    static const std::uint8_t reversedNibble[16] = {0x0, 0x8, 0x4, 0xC, 0x2, 0xA, 0x6, 0xE,
                                                    0x1, 0x9, 0x5, 0xD, 0x3, 0xB, 0x7, 0xF};
    for (int i = 0; i < 256; ++i) {
        crcTable[i] = crcTableEntry(static_cast<std::uint16_t>(i << 8), 0);
        reversalTable[i] =
            static_cast<std::uint8_t>((reversedNibble[i & 0xF] << 4) | reversedNibble[i >> 4]);
    }
    tablesBuilt = true;
}

std::uint16_t readWord(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[at]) |
                                      (static_cast<std::uint8_t>(s[at + 1]) << 8));
}

void appendWord(std::string& s, std::uint16_t w) {
    s.push_back(static_cast<char>(w & 0xFF));
    s.push_back(static_cast<char>(w >> 8));
}

} // namespace

std::uint16_t crcTableEntry(std::uint16_t value, std::uint8_t byte) {
    std::uint16_t r = static_cast<std::uint16_t>(value ^ (byte << 8));
    for (int k = 0; k < 8; ++k)
        r = static_cast<std::uint16_t>((r & 0x8000) ? (r << 1) ^ 0x1021 : (r << 1));
    return r;
}

std::uint16_t crc16Pass(const std::uint8_t* bytes, std::size_t n, std::uint8_t seed,
                        int direction) {
    if (!tablesBuilt) buildTables();
    const bool reversed = direction < 0;
    std::uint16_t r = static_cast<std::uint16_t>((seed << 8) | seed);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = reversed ? reversalTable[bytes[i]] : bytes[i];
        r = static_cast<std::uint16_t>(crcTable[((r >> 8) ^ b) & 0xFF] ^ ((r & 0xFF) << 8));
    }
    if (!reversed) return r;
    return static_cast<std::uint16_t>(reversalTable[r >> 8] | (reversalTable[r & 0xFF] << 8));
}

std::uint32_t checksum32(const std::uint8_t* bytes, std::size_t n) {
    const std::uint32_t low = crc16Pass(bytes, n, ChecksumSeed, 0);
    const std::uint32_t high = crc16Pass(bytes, n, ChecksumSeed, -1);
    return (high << 16) | low;
}

// ---------------------------------------------------------------------------
// ByteBuffer

ByteBuffer::ByteBuffer(const ByteBuffer& other) : bufferObject() {
    copyFrom(other);
}

ByteBuffer::ByteBuffer(const char* text) {
    if (text != nullptr) assignBytes(text, static_cast<std::uint32_t>(std::strlen(text)));
}

std::uint32_t ByteBuffer::length() const {
    const std::int64_t size = blockSize();
    return size > 0 ? static_cast<std::uint32_t>(size - 1) : 0;
}

const std::uint8_t* ByteBuffer::bytes() const {
    return block != nullptr ? reinterpret_cast<const std::uint8_t*>(block) : &StaticZeroByte;
}

std::uint8_t* ByteBuffer::bytes() {
    // Without a block the static byte is answered; it must not be written.
    return block != nullptr ? reinterpret_cast<std::uint8_t*>(block)
                            : const_cast<std::uint8_t*>(&StaticZeroByte);
}

std::uint32_t ByteBuffer::setLength(std::uint32_t n) {
    objectAllocator().allocateBuffer(static_cast<std::int64_t>(n) + 1, *this);
    // The bytes begin at the block; there is no object header.
    data = nullptr;
    if (block == nullptr) return 0;
    std::memset(block, 0, static_cast<std::size_t>(n) + 1);
    return n;
}

void ByteBuffer::assignBytes(const void* source, std::uint32_t n) {
    if (source == nullptr) {
        freeBlock();
        return;
    }
    if (setLength(n) != n || block == nullptr) return;
    if (n > 0) std::memcpy(block, source, n);
}

void ByteBuffer::copyFrom(const ByteBuffer& other) {
    if (&other == this) return;
    if (other.length() == 0) {
        freeBlock();
        return;
    }
    assignBytes(other.bytes(), other.length());
}

void ByteBuffer::assignText(const vstring& text) {
    if (text.empty()) {
        freeBlock();
        return;
    }
    assignBytes(text.text(), static_cast<std::uint32_t>(text.length()));
}

void ByteBuffer::freeBlock() {
    if (block == nullptr) return;
    objectAllocator().release(block);
    block = data = nullptr;
}

std::uint32_t ByteBuffer::checksum() const {
    return checksum32(bytes(), length());
}

void ByteBuffer::scramble(std::uint16_t key) {
    if (errorPending()) return;
    std::uint8_t* p = bytes();
    const std::uint32_t words = length() / 2;
    for (std::uint32_t i = 0; i < words; ++i, p += 2) {
        const std::uint16_t w = static_cast<std::uint16_t>((p[0] | (p[1] << 8)) ^ key);
        p[0] = static_cast<std::uint8_t>(w & 0xFF);
        p[1] = static_cast<std::uint8_t>(w >> 8);
        key = static_cast<std::uint16_t>((key << 1) | (key >> 15));
    }
}

// ---------------------------------------------------------------------------
// Encrypted program files

std::string encryptProgramText(const std::string& text, std::uint16_t key) {
    ByteBuffer body;
    body.assignBytes(text.data(), static_cast<std::uint32_t>(text.size()));
    body.scramble(key);
    const std::uint32_t check = body.checksum();
    std::string out;
    appendWord(out, EncryptedProgramMarker);
    appendWord(out, key);
    appendWord(out, static_cast<std::uint16_t>(check & 0xFFFF));
    appendWord(out, static_cast<std::uint16_t>(check >> 16));
    out.append(reinterpret_cast<const char*>(body.bytes()), body.length());
    return out;
}

bool isEncryptedProgram(const std::string& fileBytes) {
    return fileBytes.size() >= EncryptedProgramHeaderSize &&
           readWord(fileBytes, 0) == EncryptedProgramMarker;
}

bool decryptProgramText(const std::string& fileBytes, std::string& text) {
    text.clear();
    if (!isEncryptedProgram(fileBytes)) {
        raiseError(err::InvalidChecksum);
        return false;
    }
    const std::uint16_t key = readWord(fileBytes, 2);
    const std::uint32_t stored =
        readWord(fileBytes, 4) | (static_cast<std::uint32_t>(readWord(fileBytes, 6)) << 16);
    ByteBuffer body;
    body.assignBytes(fileBytes.data() + EncryptedProgramHeaderSize,
                     static_cast<std::uint32_t>(fileBytes.size() - EncryptedProgramHeaderSize));
    if (errorPending()) return false;
    if (body.checksum() != stored) {
        raiseError(err::InvalidChecksum);
        return false;
    }
    body.scramble(key);
    text.assign(reinterpret_cast<const char*>(body.bytes()), body.length());
    return true;
}
