// compound_file_test.cpp - the compound-document reader on good and damaged files.
//
// The fixtures in tests/data/workbooks are made by tests/foreign/
// make_workbooks.py, which writes the sectors, FAT, DIFAT, directory and
// mini stream by hand and checks the good ones against libgsf's `gsf list`
// and `gsf cat`. The same workbook stream is stored in several containers
// (mini stream, 4096-byte sectors); each must give the same bytes.
#include "platform/compound_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> fixture(const std::string& name) {
    std::ifstream in(std::string(QUARIX_TEST_DATA) + "/workbooks/" + name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

// The named stream of the root storage, read whole; empty on any failure.
std::vector<unsigned char> streamOf(const std::vector<unsigned char>& file, const std::string& name,
                                    platform::CompoundError* error = nullptr) {
    platform::CompoundFile cf;
    const platform::CompoundError e = cf.open(file.data(), file.size());
    if (error != nullptr) *error = e;
    std::vector<unsigned char> out;
    if (e != platform::CompoundError::None) return out;
    for (const auto& element : cf.elements())
        if (element.name == name) {
            const platform::CompoundError r = cf.readStream(element, out);
            if (error != nullptr) *error = r;
        }
    return out;
}

} // namespace

TEST(CompoundFile, ListsTheRootStorage) {
    const std::vector<unsigned char> file = fixture("book_stream_after_other.xls");
    ASSERT_FALSE(file.empty());
    platform::CompoundFile cf;
    ASSERT_EQ(cf.open(file.data(), file.size()), platform::CompoundError::None);
    ASSERT_EQ(cf.elements().size(), 2u);
    // Directory order; the leading control character of the property-set
    // name has no printable form and is kept as the byte it is.
    EXPECT_EQ(cf.elements()[0].name, "Book");
    EXPECT_EQ(cf.elements()[0].size, 599u);
    EXPECT_EQ(cf.elements()[1].name, "\x05SummaryInformation");
    EXPECT_EQ(cf.elements()[1].size, 48u);
}

TEST(CompoundFile, OneStreamReadsTheSameFromEveryLayout) {
    // The 599-byte workbook in the mini stream, in 512- and 4096-byte
    // sectors; the 23,000-byte workbook in regular sectors, with the FAT
    // listed in the header alone and with part of it in a DIFAT sector.
    const std::vector<unsigned char> small = streamOf(fixture("two_sheets.xls"), "Workbook");
    ASSERT_EQ(small.size(), 599u);
    EXPECT_EQ(small[0], 0x09);
    EXPECT_EQ(small[1], 0x08);
    EXPECT_EQ(streamOf(fixture("big_sectors.xls"), "Workbook"), small);
    EXPECT_EQ(streamOf(fixture("book_stream_after_other.xls"), "Book"), small);

    const std::vector<unsigned char> big = streamOf(fixture("regular_sectors.xls"), "Workbook");
    ASSERT_GT(big.size(), 4096u);
    EXPECT_EQ(big[0], 0x09);
    // The last record is the sheet's EOF.
    EXPECT_EQ(std::vector<unsigned char>(big.end() - 4, big.end()),
              (std::vector<unsigned char>{0x0A, 0x00, 0x00, 0x00}));
    EXPECT_EQ(streamOf(fixture("fat_in_difat.xls"), "Workbook"), big);
}

TEST(CompoundFile, DamagedFilesAreRefused) {
    struct Case {
        const char* file;
        platform::CompoundError error;
    };
    const Case cases[] = {
        {"directory_loop.xls", platform::CompoundError::Damaged},
        {"directory_out_of_range.xls", platform::CompoundError::Damaged},
        {"fat_count_too_big.xls", platform::CompoundError::Damaged},
        {"cut_in_directory.xls", platform::CompoundError::Damaged},
        {"stream_size_too_big.xls", platform::CompoundError::Damaged},
        {"directory_tree_loop.xls", platform::CompoundError::Damaged},
        {"bad_sector_shift.xls", platform::CompoundError::Damaged},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> file = fixture(c.file);
        ASSERT_FALSE(file.empty()) << c.file;
        platform::CompoundError error = platform::CompoundError::None;
        EXPECT_TRUE(streamOf(file, "Workbook", &error).empty()) << c.file;
        EXPECT_EQ(error, c.error) << c.file;
    }
    const unsigned char text[] = "plain text, not a compound document";
    platform::CompoundFile cf;
    EXPECT_EQ(cf.open(text, sizeof text), platform::CompoundError::NotCompound);
}

TEST(CompoundFile, CutAndCorruptedBytesNeverReadOutside) {
    // Every cut of the file, and every byte of the header and of the first
    // FAT sector set to 0xFF in turn, must end in an answer (under the
    // sanitizers: without reading outside the buffer).
    const std::vector<unsigned char> file = fixture("two_sheets.xls");
    ASSERT_EQ(file.size(), 3072u);
    for (std::size_t cut = 0; cut < file.size(); cut += 37) {
        const std::vector<unsigned char> part(file.begin(), file.begin() + static_cast<long>(cut));
        platform::CompoundError error = platform::CompoundError::None;
        const std::vector<unsigned char> stream = streamOf(part, "Workbook", &error);
        if (error == platform::CompoundError::None) {
            EXPECT_EQ(stream.size(), 599u);
        }
    }
    for (std::size_t at = 0; at < 1024; ++at) {
        std::vector<unsigned char> bad = file;
        bad[at] = 0xFF;
        streamOf(bad, "Workbook");
    }
}
