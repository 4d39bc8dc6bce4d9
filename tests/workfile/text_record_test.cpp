// text_record_test.cpp - text objects saved with a workfile and read back: the record's bytes,
// files of the older layout without flag words, and damaged lengths.
//
// A workfile of one annual observation holds C, RESID and the constant
// series besides the text, so the directory has (objects + 5) entries of 70
// bytes at 174; an entry holds the class (16 bits) at 0, the total at 2,
// the trailing block at 6, the record's position at 10 and the name at 18.
#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/text_object.h"
#include "core/work_io_file.h"
#include "workfile/object_records.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

std::int32_t le32(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                     std::uint32_t(b[at + 3]) << 24);
}
std::int16_t le16(const Bytes& b, std::size_t at) {
    return static_cast<std::int16_t>(b[at] | b[at + 1] << 8);
}

class TextRecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        installObjectRecordReaders();
        dir_ = fs::temp_directory_path() /
               ("quarix-textrec-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        clearError();
        for (workfile* wf : made_) {
            WorkfileList::forget(wf);
            delete wf;
        }
        setCurrentWorkfile(nullptr);
        clearError();
        fs::remove_all(dir_);
    }
    workfile* activate(workfile* wf) {
        made_.push_back(wf);
        WorkfileList::add(wf, nullptr);
        setCurrentWorkfile(wf);
        return wf;
    }
    workfile* newWorkfile() {
        workfile* wf = activate(new workfile);
        EXPECT_EQ(wf->create(FreqAnnual, vstring("2001"), vstring("2001")), 1)
            << pendingErrorCode();
        return wf;
    }
    int open(const std::string& p, workfile*& wf) {
        wf = activate(new workfile);
        readNative(*wf, vstring(p.c_str()));
        return pendingErrorCode();
    }
    TextObject* makeText(const char* name, const std::string& text) {
        auto* t = new TextObject;
        t->setText(text.data(), static_cast<std::uint32_t>(text.size()));
        EXPECT_EQ(t->rename(vstring(name), 1, 1), 1) << pendingErrorCode();
        return t;
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    static Bytes readBytes(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void writeBytes(const std::string& p, const Bytes& b) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    // The directory entry of the name; 0 when there is none.
    static std::size_t entryOf(const Bytes& b, const char* name) {
        const std::size_t entries = std::size_t(le32(b, 148));
        for (std::size_t i = 0; i < entries; ++i) {
            const std::size_t e = 174 + 70 * i;
            if (e + 70 <= b.size() &&
                std::strcmp(reinterpret_cast<const char*>(&b[e + 18]), name) == 0)
                return e;
        }
        return 0;
    }

    fs::path dir_;
    std::vector<workfile*> made_;
};

TextObject* findText(workfile* wf, const char* name) {
    nobject* found = wf->findObject(name, 0, false);
    return found != nullptr && found->typeCode() == TypeText ? static_cast<TextObject*>(found)
                                                             : nullptr;
}

TEST_F(TextRecordTest, RecordHoldsLengthFlagsTextAndNulAndReadsBack) {
    workfile* wf = newWorkfile();
    TextObject* t = makeText("NOTES", "ab\r\nc");
    t->wideLines = 1;
    t->changed = 1;
    const std::string p = path("text.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();

    const Bytes b = readBytes(p);
    const std::size_t e = entryOf(b, "NOTES");
    ASSERT_NE(e, 0u);
    EXPECT_EQ(le16(b, e), 33);     // record class of a text object
    EXPECT_EQ(le32(b, e + 2), 16); // 2 + 4 + 2 + 2 + 5 text bytes + NUL
    EXPECT_EQ(le32(b, e + 6), 0);  // all of it in the fixed part
    EXPECT_EQ(le16(b, e + 58), 6); // type code TEXT
    const std::size_t r = std::uint32_t(le32(b, e + 10));
    ASSERT_LE(r + 16, b.size());
    const unsigned char expected[16] = {0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 'a', 'b', '\r', '\n', 'c', 0};
    EXPECT_EQ(Bytes(b.begin() + std::ptrdiff_t(r), b.begin() + std::ptrdiff_t(r) + 16),
              Bytes(std::begin(expected), std::end(expected)));

    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    TextObject* read = findText(back, "NOTES");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::string(read->text(), read->textLength()), "ab\r\nc");
    EXPECT_EQ(read->text()[read->textLength()], '\0');
    EXPECT_EQ(read->wideLines, 1);
    EXPECT_EQ(read->fixedFont, 0);
    EXPECT_EQ(read->changed, 0);
    EXPECT_EQ(read->windowOwned, 0);
    EXPECT_FALSE(read->hasIndex());
}

TEST_F(TextRecordTest, EmptyTextAndFixedFontRoundTrip) {
    workfile* wf = newWorkfile();
    makeText("EMPTY", "")->fixedFont = 1;
    const std::string p = path("empty.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
    const Bytes b = readBytes(p);
    const std::size_t e = entryOf(b, "EMPTY");
    ASSERT_NE(e, 0u);
    EXPECT_EQ(le32(b, e + 2), 11);

    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    TextObject* read = findText(back, "EMPTY");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->textLength(), 0u);
    EXPECT_EQ(read->fixedFont, 1);
    EXPECT_EQ(read->wideLines, 0);
}

// A file of version 800432 has no flag words: the four bytes after the
// length are the text's first bytes, and both flags stay 0.
TEST_F(TextRecordTest, OlderFileHasNoFlagWords) {
    workfile* wf = newWorkfile();
    TextObject* t = makeText("OLD", "xyz");
    t->wideLines = 1;
    const std::string p = path("old.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
    Bytes b = readBytes(p);
    const std::size_t e = entryOf(b, "OLD");
    ASSERT_NE(e, 0u);
    const std::size_t r = std::uint32_t(le32(b, e + 10));
    // Minor version 432; the record's length word says 5: 1, 0, 0, 0, 'x'.
    b[36] = 432 & 0xFF;
    b[37] = 432 >> 8;
    b[r + 2] = 5;
    writeBytes(p, b);

    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    TextObject* read = findText(back, "OLD");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::string(read->text(), read->textLength()), std::string("\x01\0\0\0x", 5));
    EXPECT_EQ(read->wideLines, 0);
    EXPECT_EQ(read->fixedFont, 0);
}

// A length past the end of the record, or a negative one, is a damaged
// record: the object is left out with error 51.
TEST_F(TextRecordTest, LengthBeyondTheRecordIsAFileError) {
    for (const std::uint32_t n : {7u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(n);
        workfile* wf = newWorkfile();
        makeText("BAD", "abc");
        const std::string p = path("bad.wf1");
        ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
        Bytes b = readBytes(p);
        const std::size_t e = entryOf(b, "BAD");
        ASSERT_NE(e, 0u);
        const std::size_t r = std::uint32_t(le32(b, e + 10));
        for (int i = 0; i < 4; ++i)
            b[r + 2 + std::size_t(i)] = static_cast<unsigned char>(n >> (8 * i));
        writeBytes(p, b);

        workfile* back = nullptr;
        EXPECT_EQ(open(p, back), err::NotWorkfileFormat);
        clearError();
        EXPECT_EQ(findText(back, "BAD"), nullptr);
    }
}

} // namespace
