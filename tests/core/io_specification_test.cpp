// io_specification_test.cpp - file streams: bytes, seeks, the file errors, formatted text,
// the counting stream and the database stream.
#include "core/io_specification.h"

#include "core/file_names.h"
#include "core/na.h"
#include "core/pending_error.h"

#include "held_to_permissions.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class StreamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        folder = fs::path(std::getenv("QUARIX_HOME")) /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        clearError();
        std::error_code ec;
        fs::permissions(folder, fs::perms::all, ec);
        fs::remove_all(folder, ec);
    }

    std::string pathOf(const char* name) const { return (folder / name).string(); }
    void makeFile(const char* name, const std::string& bytes) const {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::string contents(const char* name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string message() { return errorMessageText().c_str(); }

    fs::path folder;
};

// ---- bytes and seeks ----

TEST_F(StreamTest, WritesSeeksAndReadsBackBytes) {
    FileSpecification out(pathOf("a.bin").c_str());
    ASSERT_EQ(out.openWrite(true, true, true), 1);
    out.write("0123456789", 10);
    out.seekWrite(4, SeekFromStart);
    out.write("ab", 2);
    out.seekWrite(-1, SeekFromEnd);
    out.write("Z", 1);
    EXPECT_EQ(out.seekEnd(), 10);
    EXPECT_EQ(out.close(), 0);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(contents("a.bin"), "0123ab678Z");

    FileSpecification in(pathOf("a.bin").c_str());
    ASSERT_EQ(in.openRead(true), 1);
    char buffer[16] = {};
    in.seekRead(2, SeekFromStart);
    EXPECT_EQ(in.read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "23a");
    in.seekRead(2, SeekFromCurrent);
    EXPECT_EQ(in.tell(), 7);
    // A short read at the end is no error.
    EXPECT_EQ(in.read(buffer, 16), 3u);
    EXPECT_EQ(std::string(buffer, 3), "78Z");
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(in.peekChar(), -1);
}

TEST_F(StreamTest, UpdateKeepsTheBytesItDoesNotWrite) {
    makeFile("u.bin", "abcdef");
    FileSpecification f(pathOf("u.bin").c_str());
    ASSERT_EQ(f.openWrite(false, true, true), 1);
    f.seekWrite(2, SeekFromStart);
    f.write("XY", 2);
    f.close();
    EXPECT_EQ(contents("u.bin"), "abXYef");
    // Create empties the file.
    ASSERT_EQ(f.openWrite(true, true, true), 1);
    f.write("q", 1);
    f.close();
    EXPECT_EQ(contents("u.bin"), "q");
    EXPECT_FALSE(errorPending());
}

TEST_F(StreamTest, PathLosesQuotesAndObjectNameIsTheBaseName) {
    std::string quoted = "\"" + pathOf("Sales.WF1") + "\"";
    FileSpecification f(quoted.c_str());
    EXPECT_STREQ(f.path().c_str(), pathOf("Sales.WF1").c_str());
    EXPECT_STREQ(f.objectName().c_str(), "Sales");
    std::unique_ptr<IOSpecification> copy(f.clone());
    EXPECT_STREQ(copy->path().c_str(), pathOf("Sales.WF1").c_str());
    EXPECT_STREQ(copy->objectName().c_str(), "Sales");
    FileSpecification other;
    other.copyPathFrom(f);
    EXPECT_STREQ(other.displayName().c_str(), pathOf("Sales.WF1").c_str());
    EXPECT_STREQ(other.objectName().c_str(), "Sales");
}

TEST_F(StreamTest, OpensANameThatDiffersOnlyInLetterCase) {
    makeFile("Mixed.TXT", "x");
    FileSpecification f(pathOf("mixed.txt").c_str());
    EXPECT_EQ(f.openRead(true), 1);
    EXPECT_EQ(f.getChar(), 'x');
}

TEST_F(StreamTest, RemoveFileClosesAndDeletes) {
    FileSpecification f(pathOf("gone.bin").c_str());
    ASSERT_EQ(f.create(true, true), 1);
    f.write("1", 1);
    EXPECT_TRUE(f.removeFile());
    EXPECT_FALSE(f.isOpen());
    EXPECT_FALSE(fs::exists(folder / "gone.bin"));
    EXPECT_FALSE(f.removeFile());
}

// ---- the file errors ----

TEST_F(StreamTest, MissingFileIsNotFoundWithThePathInFront) {
    FileSpecification f(pathOf("none.wf1").c_str());
    EXPECT_EQ(f.openRead(true), 0);
    EXPECT_EQ(pendingErrorCode(), err::NotFoundOnDisk);
    EXPECT_EQ(message(), pathOf("none.wf1") + " not found on disk");
    EXPECT_FALSE(fs::exists(folder / "none.wf1"));
}

TEST_F(StreamTest, ExistingFileNeedsLeaveToOverwrite) {
    makeFile("old.wf1", "keep");
    for (bool create : {false, true}) {
        FileSpecification f(pathOf("old.wf1").c_str());
        EXPECT_EQ(f.openWrite(create, true, false), 0);
        EXPECT_EQ(pendingErrorCode(), err::ObjectAlreadyExists);
        EXPECT_EQ(message(), "Object already exists " + pathOf("old.wf1"));
        clearError();
        EXPECT_EQ(f.create(true, false), 0);
        EXPECT_EQ(pendingErrorCode(), err::ObjectAlreadyExists);
        clearError();
    }
    EXPECT_EQ(contents("old.wf1"), "keep");
    // Updating a file that does not exist cannot open it.
    FileSpecification f(pathOf("new.wf1").c_str());
    EXPECT_EQ(f.openWrite(false, true, true), 0);
    EXPECT_EQ(pendingErrorCode(), err::UnableToOpenFile);
}

TEST_F(StreamTest, FolderGivenAsFileCannotBeOpened) {
    fs::create_directories(folder / "sub.wf1");
    std::string name = pathOf("sub.wf1");
    FileSpecification f(name.c_str());
    EXPECT_EQ(f.openRead(true), 0);
    EXPECT_EQ(pendingErrorCode(), err::UnableToOpenFile);
    EXPECT_EQ(message(), "Unable to open file " + name);
    clearError();
    EXPECT_EQ(f.openWrite(true, true, true), 0);
    EXPECT_EQ(pendingErrorCode(), err::UnableToOpenFile);
    EXPECT_EQ(message(), "Unable to open file " + name);
}

TEST_F(StreamTest, StreamWithoutFileGivesUnableToOpen) {
    FileSpecification f(pathOf("closed.bin").c_str());
    char c;
    struct Case {
        const char* what;
        std::function<void()> run;
    } cases[] = {
        {"write", [&] { f.write("x", 1); }},
        {"read", [&] { f.read(&c, 1); }},
        {"seekRead", [&] { f.seekRead(0, SeekFromStart); }},
        {"seekWrite", [&] { f.seekWrite(0, SeekFromStart); }},
        {"seekEnd", [&] { EXPECT_EQ(f.seekEnd(), 0); }},
        {"writeLine", [&] { f.writeLine("text"); }},
    };
    for (const Case& k : cases) {
        k.run();
        EXPECT_EQ(pendingErrorCode(), err::UnableToOpenFile) << k.what;
        clearError();
    }
}

TEST_F(StreamTest, FailedSeekIsAReadOrWriteErrorAndClosesTheFile) {
    makeFile("s.bin", "abc");
    struct Case {
        bool forWrite;
        int code;
        const char* text;
    } cases[] = {{false, err::ErrorReadingFile, "Error reading file "},
                 {true, err::ErrorWritingFile, "Error writing file "}};
    for (const Case& k : cases) {
        FileSpecification f(pathOf("s.bin").c_str());
        ASSERT_EQ(k.forWrite ? f.openWrite(false, true, true) : f.openRead(true), 1);
        if (k.forWrite)
            f.seekWrite(-4, SeekFromStart);
        else
            f.seekRead(-4, SeekFromStart);
        EXPECT_EQ(pendingErrorCode(), k.code);
        EXPECT_EQ(message(), k.text + pathOf("s.bin"));
        EXPECT_FALSE(f.isOpen());
        clearError();
        // After the error the stream opens again.
        EXPECT_EQ(f.openRead(true), 1);
    }
}

TEST_F(StreamTest, PendingErrorStopsEverySequenceAtItsStart) {
    FileSpecification f(pathOf("p.bin").c_str());
    ASSERT_EQ(f.create(true, true), 1);
    f.write("ab", 2);
    raiseError(err::ErrorReadingFile);
    f.write("cd", 2);
    char buffer[4];
    EXPECT_EQ(f.read(buffer, 4), 0u);
    EXPECT_EQ(f.seekEnd(), 0);
    EXPECT_EQ(f.tell(), 0);
    EXPECT_EQ(f.openRead(true), 0);
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(pendingErrorCode(), err::ErrorReadingFile); // the first cause is kept
    clearError();
    EXPECT_EQ(contents("p.bin"), "ab");
}

TEST_F(StreamTest, CloseNamesTheFileInFileErrorsOnly) {
    FileSpecification f(pathOf("c.bin").c_str());
    raiseErrorTexts(err::NotPartOfEquation, "", "");
    f.close();
    EXPECT_STREQ(pendingError.argument2.c_str(), pathOf("c.bin").c_str());
    raiseErrorTexts(err::MissingDataPreventsComputing, "", "other");
    f.close();
    EXPECT_STREQ(pendingError.argument2.c_str(), "other");
}

TEST_F(StreamTest, WriterHoldsTheFileAgainstReaders) {
    FileSpecification writer(pathOf("lock.bin").c_str());
    ASSERT_EQ(writer.create(true, true), 1);
    FileSpecification reader(pathOf("lock.bin").c_str());
    EXPECT_EQ(reader.openRead(true), 0);
    EXPECT_EQ(pendingErrorCode(), err::UnableToOpenFile);
    clearError();
    writer.close();
    EXPECT_EQ(reader.openRead(true), 1);
    // Readers share the file with each other.
    FileSpecification second(pathOf("lock.bin").c_str());
    EXPECT_EQ(second.openRead(true), 1);
}

// Runs body in a child process and returns the code it exits with; the
// child reports through its exit code only.
template <typename Body> int inChild(Body body) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

TEST_F(StreamTest, FileWithoutPermissionCannotBeOpened) {
    makeFile("locked.txt", "secret");
    makeFile("readonly.txt", "fixed");
    fs::permissions(folder, fs::perms::all);
    fs::permissions(folder / "locked.txt", fs::perms::none);
    fs::permissions(folder / "readonly.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The opens are held to the permissions even when the test runs as root.
    HeldToPermissions held;
    ASSERT_TRUE(held.held());
    auto attempt = [&](bool write, const char* name) {
        clearError();
        FileSpecification f(pathOf(name).c_str());
        int ok = write ? f.openWrite(false, true, true) : f.openRead(true);
        const int code = ok ? 0 : pendingErrorCode();
        clearError();
        return code;
    };
    EXPECT_EQ(attempt(false, "locked.txt"), 46);
    EXPECT_EQ(attempt(true, "readonly.txt"), 46);
    EXPECT_EQ(attempt(false, "readonly.txt"), 0);
    EXPECT_EQ(contents("readonly.txt"), "fixed");
}

TEST_F(StreamTest, FullDiskIsAWriteErrorEvenWhenOnlyTheCloseNoticesIt) {
    // A file-size limit stands in for a full disk; with SIGXFSZ ignored a
    // write past it fails with an error instead of ending the process.
    for (bool closeOnly : {true, false}) {
        int code = inChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{1000, 1000};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
            clearError();
            FileSpecification f(pathOf("full.bin").c_str());
            if (!f.create(true, true)) return 101;
            std::string block(closeOnly ? 3000 : 1 << 20, 'x');
            f.write(block.data(), block.size());
            if (closeOnly && errorPending()) return 102; // still in the buffer
            f.close();
            if (message() != "Error writing file " + pathOf("full.bin")) return 103;
            return pendingErrorCode();
        });
        EXPECT_EQ(code, err::ErrorWritingFile) << (closeOnly ? "on close" : "on write");
    }
}

// ---- formatted text ----

TEST_F(StreamTest, FormattedWritesUseTheirFormats) {
    FileSpecification f(pathOf("t.txt").c_str());
    ASSERT_EQ(f.create(false, true), 1);
    f.writeShort(-12).writeChar(',').writeLong(-2147483647 - 1).writeChar(',');
    f.writeULong(4294967295u).writeChar(',').writeFloat(0.5f).writeChar(',');
    f.writeDouble(-2.25).writeChar(',').writeNumberText(1.0 / 3.0).writeChar(',');
    f.writeNumberText(1e20).writeChar(',').writeString("s");
    f.writeLine(" end");
    f.close();
    EXPECT_EQ(contents("t.txt"),
              "-12,-2147483648,4294967295,0.500000,-2.250000,0.333333333333,1e+20,s end\n");
}

TEST_F(StreamTest, FormattedReadsScanNumbersAndCharacters) {
    makeFile("r.txt", "  -12 70000\n 4294967295 -1 2.5e2 -0.125x .5 7 ,tail");
    FileSpecification f(pathOf("r.txt").c_str());
    ASSERT_EQ(f.openRead(false), 1);
    std::int16_t s = 0;
    std::int32_t l = 0;
    std::uint32_t u = 0, minusOne = 0;
    double d = 0;
    float x = 0;
    char c = 0;
    f.readShort(s).readLong(l).readULong(u).readULong(minusOne).readDouble(d).readFloat(x);
    EXPECT_EQ(s, -12);
    EXPECT_EQ(l, 70000);
    EXPECT_EQ(u, 4294967295u);
    EXPECT_EQ(minusOne, 4294967295u);
    EXPECT_EQ(d, 250.0);
    EXPECT_EQ(x, -0.125f);
    f.readChar(c);
    EXPECT_EQ(c, 'x');
    f.readDouble(d);
    EXPECT_EQ(d, 0.5);
    // No number: the variable keeps its value.
    char last = 0;
    f.readUntilComma(last);
    EXPECT_EQ(last, ',');
    l = 5;
    f.readLong(l);
    EXPECT_FALSE(f.lastScanMatched());
    EXPECT_EQ(l, 5);
    f.readUntilComma(last); // stops at the end of the file
    EXPECT_EQ(last, 'l');
    EXPECT_FALSE(errorPending());
}

TEST_F(StreamTest, ParseDoubleOrNA) {
    struct Case {
        const char* text;
        bool stored;
        double value; // NA checked apart
        bool na;
    } cases[] = {
        {"3.5", true, 3.5, false}, {"  -1e3 ", true, -1000.0, false}, {"12abc", true, 12.0, false},
        {"na", true, 0, true},     {"Missing nA", true, 0, true},     {"banana", true, 0, true},
        {"abc", false, 0, false},  {"N A", false, 0, false},          {"", false, 0, false},
    };
    for (const Case& k : cases) {
        double v = 42.0;
        EXPECT_EQ(parseDoubleOrNA(k.text, v), k.stored) << k.text;
        if (k.na)
            EXPECT_TRUE(isNA(v)) << k.text;
        else if (k.stored)
            EXPECT_EQ(v, k.value) << k.text;
        else
            EXPECT_EQ(v, 42.0) << k.text;
    }
    raiseError(err::IllegalFunctionCall);
    double v = 0;
    EXPECT_FALSE(parseDoubleOrNA("1", v));
}

// ---- reading lines ----

TEST_F(StreamTest, ReadTextLineSplitsLinesAndReportsTheEnd) {
    std::string longLine(300, 'q');
    makeFile("lines.txt", "first\n\n" + longLine + "\nwin\r\nlast");
    FileSpecification f(pathOf("lines.txt").c_str());
    ASSERT_EQ(f.openRead(false), 1);
    vstring line;
    const char* expected[] = {"first", "", longLine.c_str(), "win", "last"};
    for (const char* text : expected) {
        readTextLine(f, line, true);
        EXPECT_STREQ(line.c_str(), text);
        EXPECT_FALSE(errorPending()) << text;
    }
    readTextLine(f, line, false);
    EXPECT_FALSE(errorPending());
    readTextLine(f, line, true);
    EXPECT_EQ(pendingErrorCode(), err::UnexpectedEndOfFile);
    EXPECT_EQ(message(), "Unexpected end of file " + pathOf("lines.txt"));
}

TEST_F(StreamTest, ReadTextLineReturnsTheCharacterAfterTheLineEnd) {
    // A line feed followed by a carriage return is one line end too, and a
    // byte 0xFF is a character of the code page like any other.
    makeFile("lf.txt", "a\n\rb\xFF"
                       "c\n");
    FileSpecification f(pathOf("lf.txt").c_str());
    ASSERT_EQ(f.openRead(true), 1);
    vstring line;
    EXPECT_EQ(readTextLine(f, line, true), '\r');
    EXPECT_STREQ(line.c_str(), "a");
    EXPECT_EQ(readTextLine(f, line, true), -1);
    EXPECT_STREQ(line.c_str(), "b\xFF"
                               "c");
    EXPECT_FALSE(errorPending());
}

TEST_F(StreamTest, TextModeReadsCarriageReturnLineFeedAsOneLineFeed) {
    makeFile("crlf.txt", "ab\r\ncd\r");
    char buffer[8] = {};
    for (bool binary : {false, true}) {
        FileSpecification f(pathOf("crlf.txt").c_str());
        ASSERT_EQ(f.openRead(binary), 1);
        std::size_t n = f.read(buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer, n), binary ? "ab\r\ncd\r" : "ab\ncd\r");
    }
}

// ---- the counting stream and the database stream ----

TEST_F(StreamTest, DummySpecCountsTheBytesAWriteWouldProduce) {
    DummySpec d;
    d.write(nullptr, 10);
    d.seekWrite(4, SeekFromStart);
    d.write(nullptr, 2);
    EXPECT_EQ(d.highWater(), 10);
    EXPECT_EQ(d.position(), 6);
    EXPECT_EQ(d.seekEnd(), 10);
    EXPECT_EQ(d.position(), 10);
    d.seekRead(25, SeekFromStart);
    EXPECT_EQ(d.seekEnd(), 25);
    d.seekWrite(-5, SeekFromEnd);
    d.write(nullptr, 8);
    EXPECT_EQ(d.highWater(), 28);
    d.seekWrite(2, SeekFromCurrent);
    EXPECT_EQ(d.position(), 30);
    char c;
    EXPECT_EQ(d.read(&c, 1), 0u);
    EXPECT_EQ(d.openRead(true), 0);
}

// ---- bytes in memory ----

TEST_F(StreamTest, MemoryStreamReadsAViewAsAFileReadsItsBytes) {
    const char bytes[] = {'a', 'b', 'c', 'd', 'e'};
    MemorySpecification m(bytes, sizeof bytes);
    m.setPath(vstring("in memory"));
    ASSERT_EQ(m.openRead(true), 1);
    EXPECT_EQ(m.seekEnd(), 5);
    m.seekRead(1, SeekFromStart);
    char out[8] = {};
    EXPECT_EQ(m.read(out, 3), 3u);
    EXPECT_STREQ(out, "bcd");
    // At and past the end a read gets what there is.
    EXPECT_EQ(m.read(out, 8), 1u);
    EXPECT_EQ(out[0], 'e');
    m.seekRead(10, SeekFromStart);
    EXPECT_EQ(m.read(out, 1), 0u);
    m.seekRead(-2, SeekFromEnd);
    EXPECT_EQ(m.read(out, 1), 1u);
    EXPECT_EQ(out[0], 'd');
    EXPECT_FALSE(errorPending());
    // A view cannot be written.
    EXPECT_EQ(m.openWrite(true, true, true), 0);
    EXPECT_EQ(pendingErrorCode(), err::UnableToOpenFile);
}

TEST_F(StreamTest, MemoryStreamWritesIntoTheCallersBytes) {
    std::vector<unsigned char> bytes;
    {
        MemorySpecification m(bytes);
        ASSERT_EQ(m.openWrite(true, true, false), 1);
        m.write("abc", 3);
        m.seekWrite(5, SeekFromStart); // past the end: the gap is zero bytes
        m.write("z", 1);
        m.seekWrite(1, SeekFromStart);
        m.write("B", 1);
        EXPECT_EQ(m.seekEnd(), 6);
        EXPECT_FALSE(errorPending());
    }
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("aBc\0\0z", 6));
    // Bytes already there are kept unless the writer may replace them.
    MemorySpecification again(bytes);
    EXPECT_EQ(again.openWrite(true, true, false), 0);
    EXPECT_EQ(pendingErrorCode(), err::ObjectAlreadyExists);
    clearError();
    ASSERT_EQ(again.openWrite(false, true, true), 1); // update in place
    again.write("A", 1);
    again.close();
    EXPECT_EQ(bytes.size(), 6u);
    EXPECT_EQ(bytes[0], 'A');
    ASSERT_EQ(again.openWrite(true, true, true), 1); // create: empty again
    EXPECT_TRUE(bytes.empty());
}

TEST_F(StreamTest, MemoryStreamErrorsAreTheFileStreams) {
    const char bytes[] = "abc";
    MemorySpecification m(bytes, 3);
    m.setPath(vstring("mem"));
    char c;
    // Without an open stream every operation is 46.
    struct Case {
        const char* what;
        std::function<void()> run;
    } closed[] = {
        {"write", [&] { m.write("x", 1); }},
        {"read", [&] { EXPECT_EQ(m.read(&c, 1), 0u); }},
        {"seekRead", [&] { m.seekRead(0, SeekFromStart); }},
        {"seekWrite", [&] { m.seekWrite(0, SeekFromStart); }},
        {"seekEnd", [&] { EXPECT_EQ(m.seekEnd(), 0); }},
    };
    for (const Case& k : closed) {
        k.run();
        EXPECT_EQ(pendingErrorCode(), err::UnableToOpenFile) << k.what;
        clearError();
    }
    // A seek before the start is 47 (reading) or 48 (writing) and closes.
    std::vector<unsigned char> store(3, 'x');
    MemorySpecification w(store);
    for (bool forWrite : {false, true}) {
        ASSERT_EQ(forWrite ? w.openWrite(false, true, true) : w.openRead(true), 1);
        if (forWrite)
            w.seekWrite(-4, SeekFromStart);
        else
            w.seekRead(-1, SeekFromCurrent);
        EXPECT_EQ(pendingErrorCode(), forWrite ? 48 : 47);
        EXPECT_FALSE(w.isOpen());
        clearError();
    }
    // A pending error stops a read before it starts.
    ASSERT_EQ(m.openRead(true), 1);
    raiseError(err::ErrorReadingFile);
    EXPECT_EQ(m.read(&c, 1), 0u);
    EXPECT_EQ(m.position(), 0);
    clearError();
}

TEST_F(StreamTest, DatabaseStreamOfAMissingDatabase) {
    DBIOSpecification db("macro");
    EXPECT_FALSE(errorPending());
    db.setPath("gdp");
    EXPECT_EQ(db.openRead(true), 0);
    EXPECT_EQ(pendingErrorCode(), err::DatabaseNotFound);
    EXPECT_NE(message().find(" The DB file '"), std::string::npos);
    EXPECT_EQ(db.mapRecordCode(5), 5);
}

} // namespace
