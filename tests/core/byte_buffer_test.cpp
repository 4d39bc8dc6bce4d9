// byte_buffer_test.cpp - byte buffers, the checksum, the scrambler and the encrypted program file
// bytes.
//
// Expected values: the CRC-16-CCITT check values of "123456789" are the
// published ones (0x29B1 for the plain pass from 0xFFFF, 0x6F91 for the
// reflected pass); the scrambled bytes are worked out by hand word by word;
// the checksums of the small cases come from a bit-at-a-time evaluation of
// the generator 0x1021 from the register 0x1D1D.
#include "core/byte_buffer.h"

#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/vstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> contents(const ByteBuffer& b) {
    return std::vector<std::uint8_t>(b.bytes(), b.bytes() + b.length());
}

std::string bytesOf(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

TEST(ByteBuffer, EmptyBufferPointsAtAZeroByte) {
    ByteBuffer b;
    EXPECT_EQ(b.length(), 0u);
    ASSERT_NE(b.bytes(), nullptr);
    EXPECT_EQ(*b.bytes(), 0);
    EXPECT_EQ(b.setLength(0), 0u);
    EXPECT_EQ(b.length(), 0u);
    EXPECT_EQ(b.blockSize(), 1);
}

TEST(ByteBuffer, AssignsCopiesAndEmpties) {
    ByteBuffer b;
    b.assignBytes("abc", 3);
    EXPECT_EQ(contents(b), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(b.bytes()[3], 0); // the extra byte of the block
    ByteBuffer copy(b);
    EXPECT_EQ(contents(copy), contents(b));
    b.assignBytes(nullptr, 3);
    EXPECT_EQ(b.length(), 0u);
    b.assignText(vstring("text"));
    EXPECT_EQ(vstring(b).text(), std::string("text"));
    b.assignText(vstring());
    EXPECT_EQ(b.length(), 0u);
    EXPECT_EQ(ByteBuffer("xy").length(), 2u);
}

TEST(ByteBuffer, CrcPassesGiveThePublishedCheckValues) {
    const auto* digits = reinterpret_cast<const std::uint8_t*>("123456789");
    EXPECT_EQ(crc16Pass(digits, 9, 0xFF, 0), 0x29B1);
    EXPECT_EQ(crc16Pass(digits, 9, 0xFF, -1), 0x6F91);
    EXPECT_EQ(crcTableEntry(0x0100, 0), 0x1021);
}

TEST(ByteBuffer, ChecksumJoinsThePlainAndTheReversedPass) {
    struct Case {
        const char* text;
        std::uint32_t expected;
    };
    const Case cases[] = {
        // Empty: the seed register 0x1D1D, and its reversal 0xB8B8 above it.
        {"", 0xB8B81D1Du},
        {"A", 0x6AF68679u},
        {"AB", 0xF3C5E0C8u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ByteBuffer(c.text).checksum(), c.expected) << c.text;
}

TEST(ByteBuffer, ChecksumCoversMoreThan65535Bytes) {
    ByteBuffer b;
    b.setLength(70000);
    const std::uint32_t zeros = b.checksum();
    b.bytes()[69999] = 1;
    EXPECT_NE(b.checksum(), zeros);
}

TEST(ByteBuffer, ScramblesWordsUnderARotatingKey) {
    ByteBuffer b("ABCDE");
    // "AB" = 0x4241 ^ 0x8001 = 0xC240; the key becomes 0x0003 (bit 15 back
    // as bit 0); "CD" = 0x4443 ^ 0x0003 = 0x4440; the odd "E" stays.
    b.scramble(0x8001);
    EXPECT_EQ(contents(b), (std::vector<std::uint8_t>{0x40, 0xC2, 0x40, 0x44, 0x45}));
    b.scramble(0x8001);
    EXPECT_EQ(vstring(b).text(), std::string("ABCDE"));
}

TEST(ByteBuffer, ScrambleDoesNothingWhileAnErrorIsPending) {
    ByteBuffer b("AB");
    raiseError(err::OutOfMemory);
    b.scramble(0xFFFF);
    clearError();
    EXPECT_EQ(vstring(b).text(), std::string("AB"));
}

TEST(EncryptedProgram, FileBytesMatchAHandWorkedCase) {
    // "x=1" CR LF under the key 0x1234: 0x3D78 ^ 0x1234 = 0x2F4C, then
    // 0x0D31 ^ 0x2468 = 0x2959, and the LF stays; the checksum of those five
    // scrambled bytes is 0x4FD4A389.
    const std::string file = encryptProgramText("x=1\r\n", 0x1234);
    EXPECT_EQ(file, bytesOf({0x00, 0xFF, 0x34, 0x12, 0x89, 0xA3, 0xD4, 0x4F, 0x4C, 0x2F, 0x59, 0x29,
                             0x0A}));
    EXPECT_TRUE(isEncryptedProgram(file));
    std::string text;
    EXPECT_TRUE(decryptProgramText(file, text));
    EXPECT_EQ(text, "x=1\r\n");
}

TEST(EncryptedProgram, AWrongChecksumIsRefused) {
    std::string file = encryptProgramText("series y = 1\r\n", 0x4321);
    file[5] = static_cast<char>(file[5] ^ 1);
    std::string text("left over");
    EXPECT_FALSE(decryptProgramText(file, text));
    EXPECT_EQ(pendingErrorCode(), err::InvalidChecksum);
    EXPECT_TRUE(text.empty());
    clearError();
    // A changed body byte fails the same way.
    file = encryptProgramText("series y = 1\r\n", 0x4321);
    file[10] = static_cast<char>(file[10] ^ 0x40);
    EXPECT_FALSE(decryptProgramText(file, text));
    EXPECT_EQ(pendingErrorCode(), err::InvalidChecksum);
    clearError();
}

TEST(EncryptedProgram, PlainAndShortFilesAreNotEncrypted) {
    EXPECT_FALSE(isEncryptedProgram("series y = 1\r\n"));
    EXPECT_FALSE(isEncryptedProgram(bytesOf({0x00, 0xFF, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(isEncryptedProgram(encryptProgramText("", 7)));
    std::string text;
    EXPECT_TRUE(decryptProgramText(encryptProgramText("", 7), text));
    EXPECT_TRUE(text.empty());
}

} // namespace
