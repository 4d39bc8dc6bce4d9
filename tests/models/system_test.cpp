// system_test.cpp - the system object: its record 37 (layout, byte-identical round trips,
// damaged records), APPEND, and the estimation words, which are refused and change nothing.
#include "workfile_file_fixture.h"

#include "core/keyword_table.h"
#include "core/record_classes.h"
#include "core/text_object.h"
#include "core/views.h"
#include "models/system.h"

#include <cstring>
#include <string>

namespace {

const char* const Spec = "INST Z C\r\n"
                         "Y1 = C(1) + C(2)*Y2\r\n"
                         "Y2 = C(3) + C(4)*Z\r\n";

class SystemTest : public WorkfileFileTest {
  protected:
    SystemTest() : WorkfileFileTest("quarix-system-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installSystemServices();
        annualWorkfile("1951", "2000");
    }
    System* named(const char* name, const char* text) {
        auto* s = new System(1, nullptr);
        s->setText(text, static_cast<std::uint32_t>(std::strlen(text)));
        EXPECT_EQ(s->rename(vstring(name), 1, 1), 1);
        return s;
    }
    Bytes saved(const char* file) {
        const std::string p = path(file);
        EXPECT_EQ(saveToFile(*currentWorkfile(), vstring(p.c_str())), 1) << pendingErrorCode();
        return readBytes(p);
    }
    System* reopened(const std::string& p, const char* name) {
        workfile* back = nullptr;
        if (open(p, back) != 0 || back == nullptr) return nullptr;
        return dynamic_cast<System*>(back->findObject(name, 0, false));
    }
    static std::string textOf(const TextObject& t) {
        return std::string(t.text(), t.textLength());
    }
};

TEST_F(SystemTest, RecordHoldsTheTextAndRoundTripsByteForByte) {
    named("S1", Spec);
    named("S2", "");
    const Bytes a = saved("a.wf1");
    const std::size_t e = entryOf(a, "S1");
    ASSERT_NE(e, 0u);
    EXPECT_EQ(le16(a, e), RecordClassSystem);
    const std::size_t at = std::size_t(le32(a, e + 10));
    const std::int32_t n = std::int32_t(std::strlen(Spec));
    // Reserved word, length, wide-lines and fixed-font flags, the text, a NUL.
    EXPECT_EQ(le32(a, e + 2), 10 + n + 1);
    EXPECT_EQ(le16(a, at), 0);
    EXPECT_EQ(le32(a, at + 2), n);
    EXPECT_EQ(std::memcmp(&a[at + 10], Spec, std::size_t(n) + 1), 0);

    System* back = reopened(path("a.wf1"), "S1");
    ASSERT_NE(back, nullptr) << pendingErrorCode();
    EXPECT_EQ(back->typeCode(), TypeSystem);
    EXPECT_EQ(textOf(*back), Spec);
    System* empty = dynamic_cast<System*>(currentWorkfile()->findObject("S2", 0, false));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->textLength(), 0u);
    EXPECT_EQ(saved("b.wf1"), a);
}

TEST_F(SystemTest, DamagedRecordsAreRefused) {
    named("S1", Spec);
    const Bytes a = saved("a.wf1");
    const std::size_t e = entryOf(a, "S1");
    ASSERT_NE(e, 0u);
    const std::size_t at = std::size_t(le32(a, e + 10));
    const struct {
        const char* what;
        std::int32_t length;
    } cases[] = {{"length past the record", 0x7FFFFFF0}, {"negative length", -5}};
    for (const auto& c : cases) {
        Bytes damaged = a;
        put32(damaged, at + 2, c.length);
        const std::string p = path("damaged.wf1");
        writeBytes(p, damaged);
        workfile* back = nullptr;
        EXPECT_NE(open(p, back), 0) << c.what;
        clearError();
    }
}

TEST_F(SystemTest, AppendAddsALine) {
    System* s = named("S1", "");
    int code = viewCode(*s, vstring("APPEND"));
    ASSERT_EQ(code, SystemAppendProcCode);
    EXPECT_EQ(s->runProc(code, nullptr, vstring("Y = C(1)*X")), 1);
    code = viewCode(*s, vstring("APPEND"));
    EXPECT_EQ(s->runProc(code, nullptr, vstring("Z = C(2)")), 1);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(textOf(*s), "Y = C(1)*X\r\nZ = C(2)\r\n");
    EXPECT_EQ(code, 0);
}

TEST_F(SystemTest, EstimationWordsAreOutsideThisSystem) {
    System* s = named("S1", Spec);
    for (const char* word : {"LS", "WLS", "SUR", "TSLS", "WTSLS", "3SLS", "GMM", "FIML"}) {
        int code = viewCode(*s, vstring(word));
        ASSERT_EQ(pendingErrorCode(), 0) << word;
        EXPECT_EQ(s->runProc(code, nullptr, vstring()), 0) << word;
        EXPECT_EQ(pendingErrorCode(), err::OutsideThisSystem) << word;
        EXPECT_EQ(std::string(errorMessageText().text()),
                  "Estimating systems is outside this system")
            << word;
        clearError();
        EXPECT_EQ(textOf(*s), Spec) << word;
    }
}

} // namespace
