// ss_version3_test.cpp - state space objects of version-3 workfiles: the rewriting of the old
// specification language and the old record 42, damaged copies of it included.
#include "workfile_file_fixture.h"

#include "core/pending_error.h"
#include "core/record_classes.h"
#include "statespace/ss_version3.h"
#include "statespace/state_space.h"
#include "workfile/series.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class SSVersion3Test : public WorkfileFileTest {
  protected:
    SSVersion3Test() : WorkfileFileTest("quarix-ss-version3-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installStateSpaceServices();
        annualWorkfile("1951", "2000");
        // Series that the old texts read besides their states.
        for (const char* name : {"X", "XX", "Y", "Z"})
            new series(vstring(name), 1, 1);
    }
};

TEST_F(SSVersion3Test, OldTextsAreRewrittenWithTheirOriginalAsComments) {
    const struct {
        const char* name;
        const char* old;
        const char* translated; // before the comment block of the old lines
    } cases[] = {
        {"implicit_errors", "@STATE SV1 = SV1(-1)\r\ny = c(1) + sv1\r\n",
         "@STATE SV1 = SV1(-1) + [var=exp(C(2))]\r\ny = c(1) + sv1 + [var=exp(C(3))]\r\n"},
        {"random_walk_coefficient", "@RCOEF B1\r\ny = B1*x\r\n",
         "@STATE B1 = B1(-1)\r\ny = B1*x + [var=exp(C(1))]\r\n"},
        {"identity", "@STATE S = S(-1)\r\n@IDENTITY z = c(2) + S\r\n",
         "@STATE S = S(-1) + [var=exp(C(3))]\r\nz = c(2) + S\r\n"},
        // Lag 2 in a signal equation: two auxiliary states carry it.
        {"signal_lag_two", "@STATE SV1 = SV1(-1)\r\ny = c(1) + SV1(-2)\r\n",
         "@STATE SV1 = SV1(-1) + [var=exp(C(2))]\r\ny = c(1) + SV1_L2 + [var=exp(C(3))]\r\n"
         "\r\n' automatically generated state lag transformations\r\n"
         "@STATE SV1_L1 = SV1(-1)\r\n@STATE SV1_L2 = SV1_L1(-1)\r\n"},
        // Lag 2 in a state equation is one lag beyond its own.
        {"state_lag_two", "@STATE SV1 = 0.5*SV1(-1) + 0.2*SV1(-2)\r\ny = SV1\r\n",
         "@STATE SV1 = 0.5*SV1(-1) + 0.2*SV1_L1(-1) + [var=exp(C(1))]\r\n"
         "y = SV1 + [var=exp(C(2))]\r\n"
         "\r\n' automatically generated state lag transformations\r\n"
         "@STATE SV1_L1 = SV1(-1)\r\n"},
        // A state X leaves the name XX alone.
        {"whole_names", "@STATE X = X(-1)\r\ny = X(-1) + XX(-1)\r\n",
         "@STATE X = X(-1) + [var=exp(C(1))]\r\ny = X_L1 + XX(-1) + [var=exp(C(2))]\r\n"
         "\r\n' automatically generated state lag transformations\r\n"
         "@STATE X_L1 = X(-1)\r\n"},
        // Comments and other statements are copied; priors take no error.
        {"other_lines", "' a note\r\n@STATE S = S(-1)\r\n@MPRIOR m0\r\n",
         "' a note\r\n@STATE S = S(-1) + [var=exp(C(1))]\r\n@MPRIOR m0\r\n"},
    };
    for (const auto& c : cases) {
        std::string expected = "\r\n' automatically translated state space specification\r\n";
        expected += c.translated;
        expected += "\r\n' original version 3 state space object\r\n";
        for (const std::string& line : version3Lines(c.old))
            expected += "' " + line + "\r\n";
        EXPECT_EQ(translateVersion3Text(c.old), expected) << c.name;
        EXPECT_EQ(pendingErrorCode(), 0) << c.name;
    }
}

// Rewrites the saved record 49 of SS1 into the old layout of record 42 and
// marks the file as one of the old version.
Bytes asVersion3(const Bytes& good, std::size_t entry, std::int32_t textLength) {
    Bytes b = good;
    const std::size_t at = std::size_t(le32(good, entry + 10));
    // The sample text's link of record 49 (at 42) serves the old layout.
    Bytes sampleLink(good.begin() + std::ptrdiff_t(at + 42), good.begin() + std::ptrdiff_t(at + 60));
    std::memset(&b[at], 0, 622);
    std::memcpy(&b[at + 36], sampleLink.data(), 18);
    put32(b, at + 128, textLength);
    put16(b, at + 132, 1); // estimated: the old results are dropped
    put16(b, at + 146, 0); // messages
    put16(b, at + 148, 3); // three option strings, all empty
    put16(b, entry, RecordClassStateSpace);
    put16(b, 34, 8);  // version 800021
    put16(b, 36, 21);
    return b;
}

TEST_F(SSVersion3Test, AnOldRecordLoadsTranslatedAndUnestimated) {
    const char* old = "@STATE SV1 = SV1(-1)\r\ny = c(1) + sv1\r\n";
    auto* ss = new StateSpace;
    ss->setText(old, static_cast<std::uint32_t>(std::strlen(old)));
    ss->sampleText = "1951 2000";
    ASSERT_EQ(ss->rename(vstring("SS1"), 1, 1), 1);
    const std::string p = path("new.wf1");
    ASSERT_EQ(saveToFile(*currentWorkfile(), vstring(p.c_str())), 1);
    const Bytes good = readBytes(p);
    const std::size_t e = entryOf(good, "SS1");
    ASSERT_NE(e, 0u);
    const Bytes b = asVersion3(good, e, std::int32_t(std::strlen(old)));
    const std::string q = path("old.wf1");
    writeBytes(q, b);

    workfile* back = nullptr;
    ASSERT_EQ(open(q, back), 0);
    auto* loaded = dynamic_cast<StateSpace*>(back->findObject("SS1", 0, false));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->estimated, 0);
    EXPECT_STREQ(loaded->sampleText.text(), "1951 2000");
    EXPECT_EQ(std::string(loaded->text(), loaded->textLength()),
              "\r\n' automatically translated state space specification\r\n"
              "@STATE SV1 = SV1(-1) + [var=exp(C(2))]\r\n"
              "y = c(1) + sv1 + [var=exp(C(3))]\r\n"
              "\r\n' original version 3 state space object\r\n"
              "' @STATE SV1 = SV1(-1)\r\n' y = c(1) + sv1\r\n");

    // Damaged copies are refused or read within their limits.
    const std::size_t at = std::size_t(le32(b, e + 10));
    const struct {
        const char* name;
        std::size_t offset;
        int width;
        std::int32_t value;
    } cases[] = {
        {"v3_negative_messages", at + 146, 2, -1},
        {"v3_messages_past_record", at + 146, 2, 32000},
        {"v3_negative_options", at + 148, 2, -4},
        {"v3_text_past_block", at + 128, 4, 0x7FFFFFF0},
        {"v3_negative_text", at + 128, 4, -2},
        {"v3_fixed_part_short", e + 2, 4, le32(b, e + 6) + 100},
    };
    for (const auto& c : cases) {
        Bytes d = b;
        if (c.width == 2)
            put16(d, c.offset, static_cast<std::int16_t>(c.value));
        else
            put32(d, c.offset, c.value);
        const std::string r = path((std::string(c.name) + ".wf1").c_str());
        writeBytes(r, d);
        // QUARIX_SEED_OUT=folder keeps the files as fuzz seeds.
        if (const char* seeds = std::getenv("QUARIX_SEED_OUT")) {
            writeBytes(std::string(seeds) + "/sspace_" + c.name + ".wf1", d);
            writeBytes(std::string(seeds) + "/sspace_v3.wf1", b);
        }
        workfile* reopened = nullptr;
        EXPECT_EQ(open(r, reopened), err::NotWorkfileFormat) << c.name;
        clearError();
    }
}

} // namespace
