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

#include "workfile_file_fixture.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

class TextRecordTest : public WorkfileFileTest {
  protected:
    TextRecordTest() : WorkfileFileTest("quarix-textrec-") {}
    workfile* newWorkfile() { return annualWorkfile("2001", "2001"); }
    TextObject* makeText(const char* name, const std::string& text) {
        auto* t = new TextObject;
        t->setText(text.data(), static_cast<std::uint32_t>(text.size()));
        EXPECT_EQ(t->rename(vstring(name), 1, 1), 1) << pendingErrorCode();
        return t;
    }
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
