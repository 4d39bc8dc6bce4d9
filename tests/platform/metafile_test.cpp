// Byte checks of the enhanced and standard metafile writers: each record is
// compared with the bytes the formats define, written out by hand here.
#include "platform/metafile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace platform::metafile;

namespace {

std::uint32_t u32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}
std::int32_t i32(const std::string& b, std::size_t at) {
    return static_cast<std::int32_t>(u32(b, at));
}
std::uint16_t u16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Little-endian words as bytes.
std::string words32(std::initializer_list<std::uint32_t> words) {
    std::string out;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i) out += static_cast<char>((w >> (8 * i)) & 0xFF);
    return out;
}
std::string words16(std::initializer_list<std::uint16_t> words) {
    std::string out;
    for (std::uint16_t w : words) {
        out += static_cast<char>(w & 0xFF);
        out += static_cast<char>(w >> 8);
    }
    return out;
}

// The records of an enhanced metafile after its header, as (type, bytes).
std::vector<std::pair<std::uint32_t, std::string>> enhancedRecords(const std::string& b) {
    std::vector<std::pair<std::uint32_t, std::string>> out;
    std::size_t at = 0;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = u32(b, at + 4);
        if (size < 8 || at + size > b.size()) break;
        out.emplace_back(u32(b, at), b.substr(at, size));
        at += size;
    }
    return out;
}

} // namespace

TEST(EnhancedMetafile, HeaderHoldsBoundsFrameCountsAndDevice) {
    EnhancedMetafile m(192, Box{-150, -150, 12850, 7770});
    m.moveTo(10, 20);
    m.lineTo(300, 40);
    m.lineTo(50, 400);
    m.rectangle(Box{5, 6, 100, 200});
    const std::string b = m.finish();
    ASSERT_GE(b.size(), EnhancedHeaderSize + 20);
    EXPECT_EQ(u32(b, 0), 1u);   // header record
    EXPECT_EQ(u32(b, 4), 108u); // its size
    // Bounds: every drawn point, inclusive (the rectangle ends at 99, 199).
    EXPECT_EQ(i32(b, 8), 5);
    EXPECT_EQ(i32(b, 12), 6);
    EXPECT_EQ(i32(b, 16), 300);
    EXPECT_EQ(i32(b, 20), 400);
    EXPECT_EQ(i32(b, 24), -150);
    EXPECT_EQ(i32(b, 28), -150);
    EXPECT_EQ(i32(b, 32), 12850);
    EXPECT_EQ(i32(b, 36), 7770);
    EXPECT_EQ(u32(b, 40), 0x464D4520u);
    EXPECT_EQ(b.substr(40, 4), " EMF");
    EXPECT_EQ(u32(b, 44), 0x10000u);
    EXPECT_EQ(u32(b, 48), b.size());
    // Header, move, polyline-to, rectangle, end of file.
    EXPECT_EQ(u32(b, 52), 5u);
    EXPECT_EQ(u16(b, 56), 1u); // no objects: the table holds the metafile alone
    // 1920 pixels on 254 mm: 192 to the inch.
    EXPECT_EQ(u32(b, 72), 1920u);
    EXPECT_EQ(u32(b, 80), 254u);
    EXPECT_EQ(u32(b, 100), 254000u);
    // The last record is the end of file: type 14, 20 bytes, its size last.
    EXPECT_EQ(b.substr(b.size() - 20), words32({14, 20, 0, 16, 20}));
}

TEST(EnhancedMetafile, RecordsHaveTheFormatsBytes) {
    EnhancedMetafile m(96, Box{0, 0, 100, 100});
    const std::uint32_t pen = m.createPen(PenSpec{false, 3, 0x0000FF});
    m.select(pen);
    const std::uint32_t brush = m.createBrush(BrushSpec{2, 0x00FF00, 4});
    m.select(brush);
    m.deleteObject(pen);
    const std::uint32_t again = m.createPen(PenSpec{true, 0, 0});
    m.select(Stock::NullBrush);
    m.moveTo(1, 2);
    m.lineTo(3, 4);
    m.ellipse(Box{0, 0, 10, 20});
    m.pie(Box{0, 0, 10, 10}, XY{10, 5}, XY{0, 5});
    const XY tri[3] = {{0, 0}, {8, 0}, {4, 6}};
    m.polygon(tri, 3);
    m.setClip(Box{1, 1, 11, 11});
    m.clearClip();
    m.setBackgroundMode(false);
    m.setTextColour(0x123456);
    const std::string b = m.finish();

    // A freed slot is taken again by the next object.
    EXPECT_EQ(pen, 1u);
    EXPECT_EQ(brush, 2u);
    EXPECT_EQ(again, 1u);
    EXPECT_EQ(u16(b, 56), 3u);

    const auto r = enhancedRecords(b);
    const std::vector<std::string> expected = {
        words32({38, 28, 1, 0, 3, 0, 0x0000FF}),   // create pen 1: solid, width 3
        words32({37, 12, 1}),                      // select 1
        words32({39, 24, 2, 2, 0x00FF00, 4}),      // hatched brush 2, cross
        words32({37, 12, 2}),                      // select 2
        words32({40, 12, 1}),                      // delete 1
        words32({38, 28, 1, 5, 0, 0, 0}),          // null pen into slot 1
        words32({37, 12, 0x80000005u}),            // the stock null brush
        words32({27, 16, 1, 2}),                   // move to (1, 2)
        words32({54, 16, 3, 4}),                   // one line: a line-to
        words32({42, 24, 0, 0, 10, 20}),           // ellipse
        words32({47, 40, 0, 0, 10, 10, 10, 5, 0, 5}), // pie: box, start, end
        words32({3, 52, 0, 0, 8, 6, 3, 0, 0, 8, 0, 4, 6}), // polygon: bounds, count, points
        words32({75, 64, 48, 5, 32, 1, 1, 16, 1, 1, 11, 11, 1, 1, 11, 11}), // clip region
        words32({75, 16, 0, 5}),                   // clip cleared
        words32({18, 12, 1}),                      // transparent background
        words32({24, 12, 0x123456}),               // text colour
        words32({14, 20, 0, 16, 20}),
    };
    ASSERT_EQ(r.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(r[i + 1].second, expected[i]) << "record " << i + 1;
}

TEST(EnhancedMetafile, ConsecutiveLinesBecomeOnePolyline) {
    EnhancedMetafile m(96, Box{});
    m.moveTo(0, 0);
    m.lineTo(10, 0);
    m.lineTo(10, 10);
    m.lineTo(-5, 3);
    m.moveTo(1, 1); // a new start ends the polyline
    const std::string b = m.finish();
    const auto r = enhancedRecords(b);
    ASSERT_EQ(r.size(), 4u); // header, move, polyline-to, end
    EXPECT_EQ(r[1].second, words32({27, 16, 0, 0}));
    EXPECT_EQ(r[2].second, words32({6, 52, static_cast<std::uint32_t>(-5), 0, 10, 10, 3, 10, 0,
                                    10, 10, static_cast<std::uint32_t>(-5), 3}));
}

TEST(EnhancedMetafile, TextIsWideCharactersWithTheirAdvances) {
    EnhancedMetafile m(96, Box{});
    FontSpec f;
    f.height = -12;
    f.weight = 700;
    f.italic = true;
    f.face = "Arial";
    const std::uint32_t font = m.createFont(f);
    // "\x80" is the euro sign of the code page.
    m.textOut(10, 20, "A\x80z", {7, 8, 9}, Box{10, 20, 34, 35});
    const auto r = enhancedRecords(m.finish());
    ASSERT_EQ(r.size(), 4u);
    const std::string& fr = r[1].second;
    EXPECT_EQ(font, 1u);
    EXPECT_EQ(u32(fr, 0), 82u);
    EXPECT_EQ(fr.size(), 104u);
    EXPECT_EQ(i32(fr, 12), -12);
    EXPECT_EQ(i32(fr, 28), 700);
    EXPECT_EQ(fr[32], 1); // italic
    EXPECT_EQ(fr.substr(40, 12), words16({'A', 'r', 'i', 'a', 'l', 0}));

    const std::string& t = r[2].second;
    EXPECT_EQ(u32(t, 0), 84u);
    // 76 bytes of fields, three characters padded to 8 bytes, three advances.
    EXPECT_EQ(t.size(), 76u + 8 + 12);
    EXPECT_EQ(t.substr(8, 16), words32({10, 20, 34, 35}));
    EXPECT_EQ(u32(t, 24), 1u);                   // compatible graphics mode
    EXPECT_EQ(t.substr(36, 8), words32({10, 20})); // reference point
    EXPECT_EQ(u32(t, 44), 3u);                   // characters
    EXPECT_EQ(u32(t, 48), 76u);                  // offset of the string
    EXPECT_EQ(u32(t, 72), 84u);                  // offset of the advances
    EXPECT_EQ(t.substr(76, 8), words16({'A', 0x20AC, 'z', 0}));
    EXPECT_EQ(t.substr(84), words32({7, 8, 9}));
}

TEST(PlaceableHeader, FieldsAndChecksum) {
    const std::string h = placeableHeader(5760, 3600, 720);
    ASSERT_EQ(h.size(), 22u);
    EXPECT_EQ(u32(h, 0), 0x9AC6CDD7u);
    EXPECT_EQ(h.substr(4, 16), words16({0, 0, 0, 5760, 3600, 720, 0, 0}));
    // The exclusive or of the ten words before it, by hand:
    // 0xCDD7 ^ 0x9AC6 = 0x5711; ^ 5760 (0x1680) = 0x4191; ^ 3600 (0x0E10)
    // = 0x4F81; ^ 720 (0x02D0) = 0x4D51.
    EXPECT_EQ(u16(h, 20), 0x4D51u);
}

TEST(StandardMetafile, HeaderAndRecords) {
    StandardMetafile m;
    m.setMapModeAnisotropic();
    m.setWindowOrigin(0, 0);
    m.setWindowExtent(5760, 3600);
    const std::uint16_t pen = m.createPen(PenSpec{false, 2, 0x0000FF});
    const std::uint16_t brush = m.createBrush(BrushSpec{0, 0xFFFFFF, 0});
    m.select(pen);
    m.moveTo(0, 0);
    m.lineTo(100, 50);
    m.lineTo(200, 0);
    m.rectangle(Box{1, 2, 3, 4});
    m.pie(Box{0, 0, 10, 10}, XY{10, 5}, XY{0, 5});
    m.textOut(7, 8, "abc", {5, 6, 7});
    m.deleteObject(brush);
    const std::string b = m.finish();

    EXPECT_EQ(pen, 0u);
    EXPECT_EQ(brush, 1u);
    const std::string body =
        words32({4}) + words16({0x0103, 8}) +                       // map mode anisotropic
        words32({5}) + words16({0x020B, 0, 0}) +                    // window origin (y, x)
        words32({5}) + words16({0x020C, 3600, 5760}) +              // window extent (y, x)
        words32({8}) + words16({0x02FA, 0, 2, 0, 0x00FF, 0x0000}) + // pen: style, width, colour
        words32({7}) + words16({0x02FC, 0, 0xFFFF, 0x00FF, 0}) +    // brush: style, colour, hatch
        words32({4}) + words16({0x012D, 0}) +                       // select pen 0
        words32({10}) + words16({0x0325, 3, 0, 0, 100, 50, 200, 0}) + // polyline from the move
        words32({7}) + words16({0x041B, 4, 3, 2, 1}) +              // rectangle: bottom, right, top, left
        words32({11}) + words16({0x081A, 5, 0, 5, 10, 10, 10, 0, 0}) + // pie: end, start, box
        words32({12}) + words16({0x0A32, 8, 7, 3, 0, 'a' | ('b' << 8), 'c', 5, 6, 7}) + // text
        words32({4}) + words16({0x01F0, 1}) +                       // delete brush 1
        words32({3}) + words16({0x0000});                           // end of file
    ASSERT_EQ(b.size(), StandardHeaderSize + body.size());
    // Header: in memory, 9 words, version 3, size in words, two objects,
    // the largest record (the text, 12 words), no parameters.
    const std::uint32_t totalWords = static_cast<std::uint32_t>(b.size() / 2);
    EXPECT_EQ(b.substr(0, 18), words16({1, 9, 0x0300}) + words32({totalWords}) + words16({2}) +
                                   words32({12}) + words16({0}));
    EXPECT_EQ(b.substr(18), body);
}

TEST(StandardMetafile, CoordinatesBeyondSixteenBitsAreClamped) {
    StandardMetafile m;
    m.rectangle(Box{-40000, 0, 40000, 70000});
    const std::string b = m.finish();
    EXPECT_EQ(b.substr(18, 14), words32({7}) + words16({0x041B, 32767, 32767, 0, 0x8000}));
}
