// qt_text_test.cpp - the Windows-1252 code page at the seam between engine and widgets.
#include "ui/qt/qt_text.h"

#include <gtest/gtest.h>

namespace {

TEST(QtText, CodePageBytesBecomeTheirUnicodeLettersAndBack) {
    struct Case {
        const char* bytes;
        char16_t unicode;
    };
    // From the published Windows-1252 table.
    for (const Case& c :
         {Case{"\x80", 0x20AC}, Case{"\x8A", 0x0160}, Case{"\x93", 0x201C}, Case{"\x9F", 0x0178},
          Case{"\xE9", 0x00E9}, Case{"\xA0", 0x00A0}, Case{"\x81", 0x0081}, Case{"A", 0x0041}}) {
        const QString text = ui::qt::fromEngine(c.bytes);
        ASSERT_EQ(text.size(), 1) << c.bytes;
        EXPECT_EQ(text[0].unicode(), c.unicode)
            << static_cast<int>(static_cast<unsigned char>(c.bytes[0]));
        EXPECT_EQ(ui::qt::toEngine(text), std::string(c.bytes));
    }
}

TEST(QtText, ACharacterOutsideTheCodePageBecomesAQuestionMark) {
    EXPECT_EQ(ui::qt::toEngine(QString::fromUtf8("x\xE2\x88\x9A"
                                                 "y")),
              "x?y"); // the square root sign
    EXPECT_EQ(ui::qt::toEngine(QString()), "");
    EXPECT_EQ(ui::qt::fromEngine(std::string_view("a\0b", 3)).size(), 3);
}

} // namespace
