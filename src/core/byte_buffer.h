// byte_buffer.h - raw byte runs, their 32-bit checksum, and the scrambler of encrypted program
// files.
//
// A ByteBuffer holds bytes that are not a named object: the text of a
// program on its way into or out of an encrypted program file, or a byte
// string handed to a text (vstring::assignBuffer). The bytes lie at the start
// of the object's block, which always holds one byte more than the contents;
// an empty buffer has no block and its data pointer answers one static zero
// byte, so it is never null. Every resize takes a new block and drops the old
// contents.
//
// The checksum joins two CRC-16-CCITT passes (generator 0x1021, no final
// XOR) over the same bytes: the plain pass in the low 16 bits and the
// bit-reversed pass (each byte and the result reflected) in the high 16. The
// scrambler XORs each 16-bit little-endian word with a key that rotates left
// by one bit after every word; a last odd byte stays as it is, and applying
// it twice with the same key restores the bytes.
//
// An encrypted program file is an 8-byte header (the marker, the key, the
// checksum of the scrambled body; little-endian) and the scrambled text.
#pragma once

#include "core/object.h"

#include <cstdint>
#include <string>

class vstring;

// The seed byte of both checksum passes: the register starts as 0x1D1D.
constexpr std::uint8_t ChecksumSeed = 0x1D;
// The first 16-bit word of an encrypted program file (bytes 00 FF): a plain
// program never starts with a NUL byte.
constexpr std::uint16_t EncryptedProgramMarker = 0xFF00;
constexpr int EncryptedProgramHeaderSize = 8;

class ByteBuffer : public bufferObject {
  public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer& other);
    explicit ByteBuffer(const char* text);
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer() override = default;

    // The number of bytes held: the block's size less 1, 0 without a block.
    std::uint32_t length() const;
    // The first byte; the static zero byte without a block.
    const std::uint8_t* bytes() const;
    std::uint8_t* bytes();

    // A new block of n + 1 bytes, all 0 (the old contents dropped); n.
    std::uint32_t setLength(std::uint32_t n);
    // A null source empties the buffer; otherwise the n bytes are copied.
    void assignBytes(const void* source, std::uint32_t n);
    void copyFrom(const ByteBuffer& other);
    // The characters of the text, not its terminator.
    void assignText(const vstring& text);
    // Returns the block to the allocator.
    void freeBlock();

    // checksum32 of the bytes.
    std::uint32_t checksum() const;
    // Scrambles (or unscrambles) in place; nothing while an error is pending.
    void scramble(std::uint16_t key);
};

// The value XOR (byte << 8), shifted eight times through the generator.
std::uint16_t crcTableEntry(std::uint16_t value, std::uint8_t byte);
// One CRC-16 pass with the register starting at seed in both bytes; a
// negative direction gives the bit-reversed pass.
std::uint16_t crc16Pass(const std::uint8_t* bytes, std::size_t n, std::uint8_t seed, int direction);
// Plain pass in the low half, bit-reversed pass in the high half.
std::uint32_t checksum32(const std::uint8_t* bytes, std::size_t n);

// The bytes of an encrypted program file holding the text, scrambled under
// the key.
std::string encryptProgramText(const std::string& text, std::uint16_t key);
// True when the file's bytes are the encrypted form (at least 8 bytes that
// start with the marker).
bool isEncryptedProgram(const std::string& fileBytes);
// The text of an encrypted program file into text; false with error 1000
// raised (text emptied) when the checksum does not match the body.
bool decryptProgramText(const std::string& fileBytes, std::string& text);
