// model_test.cpp - the model object: link lines from names, record 35 saved with a workfile and
// read back byte for byte, files of the layout without flag words, damaged records,
// nobject::makeModel of linkable and represented objects, and the model's variables.
//
// A workfile of one annual observation holds C, RESID and the constant
// series besides the objects, so the directory has (objects + 5) entries
// of 70 bytes at 174; an entry holds the class (16 bits) at 0, the total at
// 2, the record's position at 10 and the name at 18.
#include "models/model.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "expr/compiled_code.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cstdint>
#include <string>

namespace {

std::string textOf(const TextObject& t) {
    return std::string(t.text(), t.textLength());
}

Model* findModel(workfile* wf, const char* name) {
    nobject* found = wf->findObject(name, 0, false);
    return found != nullptr && found->typeCode() == TypeModel ? dynamic_cast<Model*>(found)
                                                              : nullptr;
}

// An object with a representation text and no link of its own (as a
// likelihood object is), or a linkable one by its type code.
class Represented : public TextObject {
  public:
    Represented(int type, const char* text) : type_(type), text_(text) {}
    int typeCode() const override { return type_; }
    TextObject* representationText(int) override {
        if (text_ == nullptr) return nullptr;
        auto* made = new TextObject;
        made->setText(text_, static_cast<std::uint32_t>(std::string(text_).size()));
        return made;
    }

  private:
    int type_;
    const char* text_;
};

class ModelTest : public WorkfileFileTest {
  protected:
    ModelTest() : WorkfileFileTest("quarix-model-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installModelServices();
    }
    workfile* newWorkfile() { return annualWorkfile("2001", "2001"); }
    Model* makeModel(const char* name, const std::string& text) {
        auto* m = new Model;
        m->setText(text.data(), static_cast<std::uint32_t>(text.size()));
        EXPECT_EQ(m->rename(vstring(name), 1, 1), 1) << pendingErrorCode();
        return m;
    }
};

TEST(ModelLinks, EachWordBecomesALinkLine) {
    clearError();
    struct Case {
        const char* names;
        const char* text;
        int error;
    };
    const Case cases[] = {
        {"eq1 v1", ":EQ1\r\n:V1\r\n", 0},
        {"  S9  ", ":S9\r\n", 0},
        {"", "", 0},
        // One illegal word: nothing is linked.
        {"EQ1 X-Y", "", err::IllegalOrReservedName},
        {"EQ1 9A", "", err::IllegalOrReservedName},
    };
    for (const Case& c : cases) {
        Model m(64, vstring(c.names));
        EXPECT_EQ(pendingErrorCode(), c.error) << c.names;
        clearError();
        EXPECT_EQ(textOf(m), c.text) << c.names;
        EXPECT_EQ(m.typeCode(), TypeModel);
    }
    for (int type : {TypeEquation, TypeModel, TypeSystem, TypeVar})
        EXPECT_TRUE(isModelLinkable(type)) << type;
    for (int type : {TypeSeries, TypeGroup, TypeLogl, TypeSspace, TypePool})
        EXPECT_FALSE(isModelLinkable(type)) << type;
}

TEST(ModelLinks, SolveIsOutsideThisSystemAndLeavesTheText) {
    clearError();
    Model m(16, vstring("EQ1"));
    int code = 103;
    EXPECT_EQ(m.runProc(code, nullptr, vstring()), 0);
    EXPECT_EQ(pendingErrorCode(), err::OutsideThisSystem);
    EXPECT_STREQ(errorMessageText().text(), "Solving models is outside this system");
    clearError();
    EXPECT_EQ(textOf(m), ":EQ1\r\n");
}

TEST_F(ModelTest, RecordOfClass35SavesReadsAndSavesAgainByteForByte) {
    workfile* wf = newWorkfile();
    Model* m = makeModel("M1", ":EQ1\r\nY = 2*X\r\n");
    m->fixedFont = 1;
    const std::string p = path("model.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
    const Bytes b = readBytes(p);
    const std::size_t e = entryOf(b, "M1");
    ASSERT_NE(e, 0u);
    EXPECT_EQ(le16(b, e), RecordClassModel);
    // Reserved word, length 15, the two flag words, the 15 bytes and a NUL.
    EXPECT_EQ(le32(b, e + 2), 2 + 4 + 2 + 2 + 15 + 1);
    const std::size_t r = std::uint32_t(le32(b, e + 10));
    EXPECT_EQ(le32(b, r + 2), 15);
    EXPECT_EQ(le16(b, r + 6), 0);
    EXPECT_EQ(le16(b, r + 8), 1);

    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    Model* read = findModel(back, "M1");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(textOf(*read), ":EQ1\r\nY = 2*X\r\n");
    EXPECT_EQ(read->fixedFont, 1);
    const std::string again = path("again.wf1");
    ASSERT_EQ(saveToFile(*back, vstring(again.c_str())), 1) << pendingErrorCode();
    const Bytes c = readBytes(again);
    const std::size_t e2 = entryOf(c, "M1");
    ASSERT_NE(e2, 0u);
    const std::size_t r2 = std::uint32_t(le32(c, e2 + 10));
    EXPECT_EQ(Bytes(c.begin() + std::ptrdiff_t(r2), c.begin() + std::ptrdiff_t(r2) + 26),
              Bytes(b.begin() + std::ptrdiff_t(r), b.begin() + std::ptrdiff_t(r) + 26));
}

// A file of version 800432 has no flag words: the four bytes after the
// length are the text's own, and both flags stay 0.
TEST_F(ModelTest, OlderFileHasNoFlagWords) {
    workfile* wf = newWorkfile();
    makeModel("OLD", ":AB")->wideLines = 1;
    const std::string p = path("old.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
    Bytes b = readBytes(p);
    const std::size_t e = entryOf(b, "OLD");
    ASSERT_NE(e, 0u);
    const std::size_t r = std::uint32_t(le32(b, e + 10));
    b[36] = 432 & 0xFF;
    b[37] = 432 >> 8;
    // The length word says 5: the flag words 1, 0, 0, 0 and ':'.
    b[r + 2] = 5;
    writeBytes(p, b);
    workfile* back = nullptr;
    ASSERT_EQ(open(p, back), 0);
    Model* read = findModel(back, "OLD");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(textOf(*read), std::string("\x01\0\0\0:", 5));
    EXPECT_EQ(read->wideLines, 0);
    EXPECT_EQ(read->fixedFont, 0);
}

// A length past the end of the record is a damaged record: the model is
// left out with error 51.
TEST_F(ModelTest, LengthBeyondTheRecordIsAFileError) {
    for (const std::uint32_t n : {6u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(n);
        workfile* wf = newWorkfile();
        makeModel("BAD", ":EQ1");
        const std::string p = path("bad.wf1");
        ASSERT_EQ(saveToFile(*wf, vstring(p.c_str())), 1) << pendingErrorCode();
        Bytes b = readBytes(p);
        const std::size_t e = entryOf(b, "BAD");
        ASSERT_NE(e, 0u);
        put32(b, std::uint32_t(le32(b, e + 10)) + 2, static_cast<std::int32_t>(n));
        writeBytes(p, b);
        workfile* back = nullptr;
        open(p, back);
        if (back != nullptr) {
            EXPECT_EQ(findModel(back, "BAD"), nullptr);
        }
        clearError();
    }
}

TEST_F(ModelTest, MakeModelLinksOrTakesTheRepresentationText) {
    workfile* wf = newWorkfile();
    ASSERT_NE(wf, nullptr);
    auto* eq = new Represented(TypeEquation, "Y = 0.5*X\r\n\r\n");
    ASSERT_EQ(eq->rename(vstring("EQ1"), 1, 1), 1);
    auto* logl = new Represented(TypeLogl, "RES = Y - 1.5\r\n\r\n");
    ASSERT_EQ(logl->rename(vstring("LL1"), 1, 1), 1);
    auto* bare = new Represented(TypeLogl, nullptr);
    ASSERT_EQ(bare->rename(vstring("LL2"), 1, 1), 1);

    eq->makeModel(vstring("m5 extra"));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    ASSERT_NE(findModel(wf, "M5"), nullptr);
    EXPECT_EQ(textOf(*findModel(wf, "M5")), ":EQ1\r\n");

    logl->makeModel(vstring("M6"));
    ASSERT_NE(findModel(wf, "M6"), nullptr);
    EXPECT_EQ(textOf(*findModel(wf, "M6")), "RES = Y - 1.5\r\n\r\n");

    // Without a representation text nothing is made.
    bare->makeModel(vstring("M7"));
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(wf->findObject("M7", 0, false), nullptr);
}

// The model's variables: one proxy per name, whatever the prefix, case or
// lag it is written with; each reference at another lag is another member
// of the equation's list. A new proxy starts from the workfile series of
// its name (X = 4.5), or NA without one.
TEST_F(ModelTest, VariablesAreProxiesNamedOnceAndReadAtTheirLags) {
    workfile* wf = newWorkfile();
    ASSERT_NE(wf, nullptr);
    auto* x = new series(vstring("X"), 1, 1);
    x->values()[0] = 4.5;
    Model m;
    RPNequation eq;
    struct Case {
        const char* text;
        int member;
        const char* name;
        int lag;
    } cases[] = {
        {"x", 0, "X", 0},        {"MYDB::X(-1)", 1, "X", -1}, {" X ", 0, "X", 0},
        {"y( -2 )", 2, "Y", -2}, {"db::y(+3)", 3, "Y", 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m.variables.addVariable(eq, vstring(c.text)), c.member) << c.text;
        ASSERT_FALSE(errorPending()) << c.text << ": " << pendingErrorCode();
        const SeriesMember& member = eq.seriesList[static_cast<std::size_t>(c.member)];
        EXPECT_EQ(member.object, m.variables.find(vstring(c.name))) << c.text;
        EXPECT_EQ(member.lag, c.lag) << c.text;
    }
    ASSERT_EQ(m.variables.count(), 2);
    ModSeries* proxyX = m.variables.find(vstring("X"));
    EXPECT_NE(static_cast<series*>(proxyX), x);
    EXPECT_EQ(proxyX->values()[0], 4.5);
    EXPECT_TRUE(isNA(m.variables.find(vstring("Y"))->values()[0]));

    for (const char* bad : {"1X", "X(1.5)", "X()", "X(-1", ""}) {
        EXPECT_EQ(m.variables.addVariable(eq, vstring(bad)), -1) << bad;
        EXPECT_EQ(pendingErrorCode(), err::IllegalOrReservedName) << bad;
        clearError();
    }
    EXPECT_EQ(m.variables.count(), 2);
    EXPECT_EQ(eq.seriesList.size(), 4u);
}

} // namespace
