// files_test.cpp - the files layer: names, case lookup, the file handle, atomic saves.
//
// Every test works in its own folder under QUARIX_HOME.
#include "platform/files.h"
#include "platform/worker_pool.h"

#include "held_to_permissions.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Runs the body under a file size limit of 1000 bytes: a longer write fails
// part way, as on a full disk.
template <class Body>
void underASmallFileSizeLimit(Body body) {
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    body();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
}

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::path(std::getenv("QUARIX_HOME")) /
                ("files-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string at(const std::string& relative) const { return (root_ / relative).string(); }
    void put(const std::string& relative, const std::string& contents) const {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << contents;
    }
    std::string get(const std::string& relative) const {
        std::string out;
        EXPECT_EQ(readWholeFile(at(relative), out), FileError::None) << relative;
        return out;
    }

    fs::path root_;
};

TEST(FileNames, CodePageTextBecomesUtf8AndBack) {
    struct Case {
        std::string text, system;
    } cases[] = {
        {"a\\b\\c.wf1", "a/b/c.wf1"}, {"caf\xE9", "caf\xC3\xA9"}, // e acute
        {"\x80", "\xE2\x82\xAC"},                                 // euro sign
        {"\x8A", "\xC5\xA0"},                                     // S caron
        {"\x81", "\xC2\x81"},                                     // undefined byte keeps its number
        {"\xFF", "\xC3\xBF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toSystemName(c.text), c.system);
        std::string back = c.text;
        for (char& ch : back)
            if (ch == '\\') ch = '/';
        EXPECT_EQ(fromSystemName(c.system), back);
    }
    std::string every;
    for (int b = 1; b < 256; ++b)
        if (b != '\\') every += static_cast<char>(b);
    EXPECT_EQ(fromSystemName(toSystemName(every)), every);
    // A character outside the code page, and a malformed sequence.
    EXPECT_EQ(fromSystemName("x\xE4\xB8\xAD.txt"), "x?.txt");
    EXPECT_EQ(fromSystemName("x\xC3"), "x?");
}

TEST(FileNames, CaseIsIgnoredForCodePageLetters) {
    struct Case {
        const char *a, *b;
        bool equal;
    } cases[] = {
        {"Data.WF1", "data.wf1", true},
        {"\xC9t\xE9", "\xE9T\xC9", true},
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true},
        {"\xD7", "\xF7", false}, // multiplication and division signs are no pair
        {"a1", "A2", false},
        {"ab", "abc", false},
        {"[", "{", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesEqualIgnoringCase(c.a, c.b), c.equal) << c.a;
}

TEST_F(FilesTest, NameMissingAsGivenTakesTheOneCaseMatch) {
    put("Data/Sub/File.WF1", "x");
    File file;
    ASSERT_TRUE(file.open(at("DATA\\SUB\\file.wf1"), OpenMode::Read));
    EXPECT_EQ(file.name(), at("Data/Sub/File.WF1"));
    EXPECT_TRUE(fileExists(at("data/sub/FILE.wf1")));
    EXPECT_TRUE(isDirectory(at("DATA/sub")));
    // A new name lands in the existing folder, spelt as typed.
    EXPECT_EQ(resolveFileName(at("DATA/New.TXT")), at("Data/New.TXT"));
    ASSERT_TRUE(file.open(at("DATA/New.TXT"), OpenMode::Create));
    file.close();
    EXPECT_TRUE(fs::exists(root_ / "Data/New.TXT"));
}

TEST_F(FilesTest, TwoCaseMatchesAreNoMatchButTheExactNameIsUsed) {
    put("a.txt", "lower");
    put("A.txt", "upper");
    File file;
    EXPECT_FALSE(file.open(at("a.TXT"), OpenMode::Read));
    EXPECT_EQ(file.error(), FileError::NotFound);
    EXPECT_EQ(get("A.txt"), "upper");
    EXPECT_EQ(get("a.txt"), "lower");
}

TEST_F(FilesTest, ReadWriteSeekAcrossTheBuffer) {
    // Larger than the buffer so reads and writes cross its edge.
    std::string pattern;
    for (int i = 0; i < 200000; ++i)
        pattern += static_cast<char>('a' + i % 26);
    File file;
    ASSERT_TRUE(file.open(at("big.bin"), OpenMode::Create));
    ASSERT_TRUE(file.write(pattern.data(), 70000));
    ASSERT_TRUE(file.write(pattern.data() + 70000, pattern.size() - 70000));
    EXPECT_EQ(file.size(), 200000);
    ASSERT_TRUE(file.seek(10));
    ASSERT_TRUE(file.write("XYZ", 3));
    EXPECT_EQ(file.tell(), 13);
    ASSERT_TRUE(file.seek(-2, SeekOrigin::End));
    ASSERT_TRUE(file.write("!!!!", 4)); // extends the file by two
    EXPECT_EQ(file.size(), 200002);

    ASSERT_TRUE(file.seek(8));
    char got[8] = {};
    EXPECT_EQ(file.read(got, 7), 7u);
    EXPECT_EQ(std::string(got, 7), "ijXYZno");
    ASSERT_TRUE(file.seek(65530));
    std::string middle(12, '\0');
    EXPECT_EQ(file.read(middle.data(), 12), 12u);
    EXPECT_EQ(middle, pattern.substr(65530, 12));
    EXPECT_EQ(file.peekChar(), pattern[65542]);
    EXPECT_EQ(file.getChar(), pattern[65542]);
    ASSERT_TRUE(file.seek(-3, SeekOrigin::Current));
    EXPECT_EQ(file.tell(), 65540);
    EXPECT_TRUE(file.close());

    std::string all = get("big.bin");
    ASSERT_EQ(all.size(), 200002u);
    EXPECT_EQ(all.substr(10, 3), "XYZ");
    EXPECT_EQ(all.substr(199998), "!!!!");
    EXPECT_EQ(all.substr(13, 199985), pattern.substr(13, 199985));
}

TEST_F(FilesTest, ShortReadSetsEndUntilASeek) {
    put("short.txt", "abc");
    File file;
    ASSERT_TRUE(file.open(at("short.txt"), OpenMode::Read));
    char buffer[10];
    EXPECT_EQ(file.read(buffer, 10), 3u);
    EXPECT_TRUE(file.atEnd());
    EXPECT_FALSE(file.failed());
    EXPECT_EQ(file.getChar(), -1);
    ASSERT_TRUE(file.seek(1));
    EXPECT_FALSE(file.atEnd());
    EXPECT_EQ(file.getChar(), 'b');
    EXPECT_FALSE(file.write("x", 1)); // opened for reading
    EXPECT_TRUE(file.failed());
    EXPECT_FALSE(file.close());
}

TEST_F(FilesTest, OpenFailuresHaveTheirKinds) {
    put("here.txt", "x");
    fs::create_directories(root_ / "folder");
    struct Case {
        std::string name;
        OpenMode mode;
        FileError error;
    } cases[] = {
        {"missing.txt", OpenMode::Read, FileError::NotFound},
        {"missing.txt", OpenMode::Update, FileError::NotFound},
        {"nofolder/x.txt", OpenMode::Create, FileError::NotFound},
        {"here.txt/x", OpenMode::Read, FileError::NotFound},
        {"folder", OpenMode::Read, FileError::IsFolder},
        {"folder", OpenMode::Create, FileError::IsFolder},
        {"here.txt", OpenMode::CreateNew, FileError::AlreadyExists},
    };
    for (const auto& c : cases) {
        File file;
        EXPECT_FALSE(file.open(at(c.name), c.mode)) << c.name;
        EXPECT_EQ(file.error(), c.error) << c.name;
        EXPECT_FALSE(file.isOpen());
    }
    EXPECT_EQ(get("here.txt"), "x");
}

TEST_F(FilesTest, ReadOnlyFileRefusesWriting) {
    put("ro.txt", "keep");
    fs::permissions(root_ / "ro.txt", fs::perms::owner_read);
    HeldToPermissions held;
    ASSERT_TRUE(held.held());
    for (OpenMode mode : {OpenMode::Update, OpenMode::Create}) {
        File file;
        EXPECT_FALSE(file.open(at("ro.txt"), mode));
        EXPECT_EQ(file.error(), FileError::NoPermission);
    }
    File reader;
    EXPECT_TRUE(reader.open(at("ro.txt"), OpenMode::Read));
    EXPECT_EQ(get("ro.txt"), "keep");
}

TEST_F(FilesTest, FullDiskShowsWhenTheBufferIsWritten) {
    File file;
    if (!file.open("/dev/full", OpenMode::Update)) GTEST_SKIP() << "no /dev/full";
    EXPECT_TRUE(file.write("abc", 3)); // still in the buffer
    EXPECT_FALSE(file.flush());
    EXPECT_EQ(file.error(), FileError::DiskFull);
    EXPECT_FALSE(file.close());
}

TEST_F(FilesTest, SharingLocksExcludeConflictingOpens) {
    put("shared.wf1", "contents");
    File reader1, reader2, writer;
    ASSERT_TRUE(reader1.open(at("shared.wf1"), OpenMode::Read, ShareMode::ReadShare));
    EXPECT_TRUE(reader2.open(at("shared.wf1"), OpenMode::Read, ShareMode::ReadShare));
    EXPECT_FALSE(writer.open(at("shared.wf1"), OpenMode::Create, ShareMode::Exclusive));
    EXPECT_EQ(writer.error(), FileError::Locked);
    EXPECT_EQ(get("shared.wf1"), "contents"); // the refused open truncated nothing
    reader1.close();
    reader2.close();
    EXPECT_TRUE(writer.open(at("shared.wf1"), OpenMode::Create, ShareMode::Exclusive));
    EXPECT_FALSE(reader1.open(at("shared.wf1"), OpenMode::Read, ShareMode::ReadShare));
    EXPECT_EQ(reader1.error(), FileError::Locked);
}

TEST_F(FilesTest, AtomicSaveReplacesWholeOrNotAtAll) {
    put("save.wf1", "old contents");
    fs::permissions(root_ / "save.wf1",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(writeFileAtomically(at("SAVE.WF1"), "new"), FileError::None);
    EXPECT_EQ(get("save.wf1"), "new");
    EXPECT_FALSE(fs::exists(root_ / "SAVE.WF1")); // the case match was replaced
    EXPECT_EQ(fs::status(root_ / "save.wf1").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    {
        AtomicFile atomic;
        ASSERT_TRUE(atomic.begin(at("save.wf1")));
        atomic.file().write("abandoned");
    } // no commit
    EXPECT_EQ(get("save.wf1"), "new");

    // A write that fails half-way: the file size limit stops it.
    FileError e = FileError::None;
    underASmallFileSizeLimit(
        [&] { e = writeFileAtomically(at("save.wf1"), std::string(300000, 'z')); });
    EXPECT_EQ(e, FileError::DiskFull);
    EXPECT_EQ(get("save.wf1"), "new");
    std::vector<FolderEntry> entries;
    ASSERT_EQ(listFolder(root_.string(), entries), FileError::None);
    ASSERT_EQ(entries.size(), 1u); // no temporary left behind
    EXPECT_EQ(entries[0].name, "save.wf1");
}

TEST_F(FilesTest, ALongAtomicSaveKeepsEveryByteInOrder) {
    // Past the points where a long save asks the system to start writing to
    // disk: small buffered writes, a large direct one, a seek back and an
    // overwrite, each byte where it was written.
    const std::size_t piece = 4093;
    std::string expected;
    {
        AtomicFile atomic;
        ASSERT_TRUE(atomic.begin(at("long.csv")));
        File& f = atomic.file();
        for (std::size_t i = 0; expected.size() < (std::size_t{20} << 20); ++i) {
            std::string text(piece, static_cast<char>('a' + i % 26));
            ASSERT_TRUE(f.write(text));
            expected += text;
        }
        std::string big((std::size_t{18} << 20) + 7, 'Z');
        ASSERT_TRUE(f.write(big));
        expected += big;
        ASSERT_TRUE(f.seek(5));
        ASSERT_TRUE(f.write("12345"));
        expected.replace(5, 5, "12345");
        ASSERT_TRUE(atomic.commit());
    }
    const std::string got = get("long.csv");
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

TEST_F(FilesTest, AtomicSaveThroughALinkKeepsTheLink) {
    put("real.txt", "one");
    fs::create_symlink(root_ / "real.txt", root_ / "link.txt");
    EXPECT_EQ(writeFileAtomically(at("link.txt"), "two"), FileError::None);
    EXPECT_TRUE(fs::is_symlink(root_ / "link.txt"));
    EXPECT_EQ(get("real.txt"), "two");
    fs::create_directories(root_ / "dir");
    EXPECT_EQ(writeFileAtomically(at("dir"), "x"), FileError::IsFolder);
}

// A save never renames over a pipe, a device or a link to one: each is
// refused and stays what it was. A link whose end does not exist yet gets
// the file made at its end, and the link stays.
TEST_F(FilesTest, AtomicSaveRefusesWhatIsNotARegularFile) {
    ASSERT_EQ(mkfifo(at("pipe.wf1").c_str(), 0600), 0);
    fs::create_symlink(root_ / "pipe.wf1", root_ / "to_pipe.wf1");
    fs::create_symlink("to_pipe.wf1", root_ / "to_link.wf1"); // relative, two hops
    const bool haveDevice = mknod(at("null.wf1").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    struct Case {
        const char* name;
        fs::file_type kind;
    };
    std::vector<Case> cases = {{"pipe.wf1", fs::file_type::fifo},
                               {"to_pipe.wf1", fs::file_type::symlink},
                               {"to_link.wf1", fs::file_type::symlink}};
    if (haveDevice) cases.push_back({"null.wf1", fs::file_type::character});
    for (const Case& c : cases) {
        EXPECT_EQ(writeFileAtomically(at(c.name), "bytes"), FileError::NotAFile) << c.name;
        EXPECT_EQ(checkReplaceableTarget(at(c.name)), FileError::NotAFile) << c.name;
        EXPECT_EQ(fs::symlink_status(root_ / c.name).type(), c.kind) << c.name;
    }
    EXPECT_EQ(fs::status(root_ / "to_link.wf1").type(), fs::file_type::fifo);
    // An old file whose backup name is a pipe: the save goes on without
    // the backup, and the pipe stays.
    put("d.wf1", "old");
    ASSERT_EQ(mkfifo(at("d.~f1").c_str(), 0600), 0);
    AtomicFile atomic;
    ASSERT_TRUE(atomic.begin(at("d.wf1")));
    ASSERT_TRUE(atomic.file().write("new"));
    EXPECT_TRUE(atomic.commit(at("d.~f1")));
    EXPECT_EQ(get("d.wf1"), "new");
    EXPECT_EQ(fs::symlink_status(root_ / "d.~f1").type(), fs::file_type::fifo);
    // A dangling link: the file is made at its end.
    fs::create_symlink("made.wf1", root_ / "dangling.wf1");
    EXPECT_EQ(checkReplaceableTarget(at("dangling.wf1")), FileError::None);
    EXPECT_EQ(writeFileAtomically(at("dangling.wf1"), "fresh"), FileError::None);
    EXPECT_TRUE(fs::is_symlink(root_ / "dangling.wf1"));
    EXPECT_EQ(get("made.wf1"), "fresh");
}

// The run folders of processes that are gone are swept; a folder whose
// owner runs, one being made (no owner file yet) and one held here stay.
TEST_F(FilesTest, OrphanedRunFoldersAreSweptAndLiveOnesStay) {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    auto plant = [&](const std::string& name, const std::string& owner) {
        fs::create_directories(root_ / name / "inner");
        put(name + "/inner/data.txt", "x");
        if (!owner.empty()) put(name + "/" + OwnedTempFolder::OwnerFileName, owner + "\n");
    };
    plant("QX0000DEAD", std::to_string(child));
    plant("QX0000A11E", std::to_string(getppid()));
    plant("QX0000BEEF", "");
    plant("QY0000DEAD", std::to_string(child)); // another prefix
    OwnedTempFolder held;
    std::string made;
    ASSERT_EQ(held.create(at(""), "QX", made), FileError::None);
    removeOrphanedTempFolders(at(""), "QX");
    EXPECT_FALSE(fs::exists(root_ / "QX0000DEAD"));
    for (const char* stays : {"QX0000A11E", "QX0000BEEF", "QY0000DEAD"})
        EXPECT_TRUE(fs::exists(root_ / stays / "inner" / "data.txt")) << stays;
    EXPECT_TRUE(fs::exists(toSystemName(made)));
    EXPECT_EQ(get(fs::path(made).filename().string() + "/" + OwnedTempFolder::OwnerFileName),
              std::to_string(getpid()) + "\n");
}

// The temporary of a save has a short name of its own, so every name the
// system allows (255 bytes) can be saved, not only those 14 shorter.
TEST_F(FilesTest, AtomicSaveTakesNamesUpToTheSystemLimit) {
    for (std::size_t length : {242u, 255u}) {
        const std::string name(length, 'n');
        EXPECT_EQ(writeFileAtomically(at(name), "v1"), FileError::None) << length;
        EXPECT_EQ(writeFileAtomically(at(name), "v2"), FileError::None) << length;
        EXPECT_EQ(get(name), "v2");
        fs::remove(root_ / name);
    }
    EXPECT_TRUE(fs::is_empty(root_)); // no temporary left behind
}

// A save killed half-way (here by the file-size signal, which ends a process
// unless ignored) leaves the old file whole under its name and a temporary
// beside it; the next save of the same file removes that leftover, but not
// a temporary whose writer still runs or still holds its lock.
TEST_F(FilesTest, KilledSaveLeavesTheOldFileAndTheNextSaveSweepsItsTemporary) {
    put("k.wf1", "old");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit small {};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        writeFileAtomically(at("k.wf1"), std::string(200000, 'z'));
        _exit(0); // not reached when the signal kills
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(get("k.wf1"), "old");

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(root_))
        if (entry.path().filename() != "k.wf1") left.push_back(entry.path().filename().string());
    ASSERT_EQ(left.size(), 1u);
    const std::string leftover = left[0];
    ASSERT_EQ(leftover.size(), 33u) << leftover;
    EXPECT_EQ(leftover.substr(0, 3), ".qx");

    // Two more temporaries of k.wf1: one whose process runs (this test's
    // parent), one of the dead child that someone still holds locked.
    char parent[9];
    std::snprintf(parent, sizeof parent, "%08X", static_cast<unsigned>(getppid()));
    std::string live = leftover;
    live.replace(12, 8, parent);
    std::string locked = leftover;
    locked.replace(21, 8, "ABCDEF01");
    put(live, "");
    put(locked, "");
    int lockFd = ::open(at(locked).c_str(), O_RDWR);
    ASSERT_GE(lockFd, 0);
    ASSERT_EQ(flock(lockFd, LOCK_EX), 0);

    EXPECT_EQ(writeFileAtomically(at("k.wf1"), "new"), FileError::None);
    ::close(lockFd);
    EXPECT_EQ(get("k.wf1"), "new");
    EXPECT_FALSE(fs::exists(root_ / leftover));
    EXPECT_TRUE(fs::exists(root_ / live));
    EXPECT_TRUE(fs::exists(root_ / locked));
}

// A backup is a second name of the old file; the old name is never empty.
TEST_F(FilesTest, LinkOrCopyGivesTheFileASecondName) {
    put("d.wf1", "current");
    put("d.~f1", "older");
    EXPECT_EQ(linkOrCopyFile(at("D.WF1"), at("d.~f1")), FileError::None);
    EXPECT_EQ(get("d.wf1"), "current");
    EXPECT_EQ(get("d.~f1"), "current");
    EXPECT_EQ(fs::hard_link_count(root_ / "d.wf1"), 2u);
    EXPECT_EQ(linkOrCopyFile(at("d.wf1"), at("d.~f1")), FileError::None); // the same file
    fs::create_symlink(root_ / "d.wf1", root_ / "link.wf1");
    EXPECT_EQ(linkOrCopyFile(at("link.wf1"), at("link.~f1")), FileError::None);
    EXPECT_FALSE(fs::is_symlink(root_ / "link.~f1"));
    EXPECT_EQ(get("link.~f1"), "current");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 4);
    EXPECT_EQ(linkOrCopyFile(at("none.wf1"), at("none.~f1")), FileError::NotFound);
}

// A save with a backup: the old file under the backup name, the new one
// under the target's, a backup from before replaced, and no temporary left
// (the name that kept the replaced backup's blocks is gone too). The backup
// and the sync of the new bytes run side by side on the worker pool, or one
// after the other on one thread; both give the same files.
TEST_F(FilesTest, AtomicSaveWithBackupKeepsTheOldFileUnderTheBackupName) {
    struct Case {
        const char* what;
        const char* target; // null: no file under the target's name
        const char* backup; // null: no backup yet
        const char* backupAfter;
    };
    const Case cases[] = {
        {"first save", nullptr, nullptr, nullptr},
        {"first backup", "version 1", nullptr, "version 1"},
        {"backup replaced", "version 2", "version 1", "version 2"},
        {"backup already the target", "version 2", "=", "version 2"},
    };
    for (std::size_t threads : {1u, 4u}) {
        setWorkerCount(threads);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", threads " + std::to_string(threads));
            fs::remove_all(root_);
            fs::create_directories(root_);
            if (c.target) put("w.wf1", c.target);
            if (c.backup && std::string(c.backup) == "=")
                fs::create_hard_link(root_ / "w.wf1", root_ / "w.~f1");
            else if (c.backup)
                put("w.~f1", c.backup);
            AtomicFile atomic;
            ASSERT_TRUE(atomic.begin(at("w.wf1")));
            atomic.file().write("new version");
            ASSERT_TRUE(atomic.commit(at("w.~f1")));
            EXPECT_EQ(get("w.wf1"), "new version");
            EXPECT_EQ(fs::exists(root_ / "w.~f1"), c.backupAfter != nullptr);
            if (c.backupAfter) {
                EXPECT_EQ(get("w.~f1"), c.backupAfter);
            }
            EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()),
                      c.backupAfter ? 2 : 1);
        }
    }
    setWorkerCount(0);
}

// A replacement that frees the old file after the commit: the new bytes
// under the target at once, the old file's extra name gone soon after; a
// failed write leaves the old file alone and no second name.
TEST_F(FilesTest, AtomicSaveThatFreesTheReplacedFileLater) {
    const auto names = [&] {
        return std::distance(fs::directory_iterator(root_), fs::directory_iterator());
    };
    for (std::size_t threads : {1u, 4u}) {
        setWorkerCount(threads);
        SCOPED_TRACE("threads " + std::to_string(threads));
        put("t.csv", "old rows");
        {
            AtomicFile atomic;
            atomic.freeReplacedFileLater(true);
            ASSERT_TRUE(atomic.begin(at("t.csv")));
            atomic.file().write("new rows");
            ASSERT_TRUE(atomic.commit());
        }
        EXPECT_EQ(get("t.csv"), "new rows");
        for (int wait = 0; wait < 500 && names() > 1; ++wait)
            usleep(10000);
        EXPECT_EQ(names(), 1);

        bool begun = false, committed = true;
        underASmallFileSizeLimit([&] {
            AtomicFile atomic;
            atomic.freeReplacedFileLater(true);
            begun = atomic.begin(at("t.csv"));
            atomic.file().write(std::string(300000, 'z'));
            committed = atomic.commit();
        });
        EXPECT_TRUE(begun);
        EXPECT_FALSE(committed);
        EXPECT_EQ(get("t.csv"), "new rows");
        EXPECT_EQ(fs::hard_link_count(root_ / "t.csv"), 1u);
        EXPECT_EQ(names(), 1);
    }
    setWorkerCount(0);
}

// Readers open regular files only: a named pipe would block the open until
// a writer comes (for ever, when none does) and a device may never end.
TEST_F(FilesTest, ReadRefusesPipesAndDevices) {
    ASSERT_EQ(mkfifo(at("p.wf1").c_str(), 0600), 0);
    // A writer is there, so even an open that took the pipe would not block.
    int writer = ::open(at("p.wf1").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    for (const std::string& name : {at("p.wf1"), std::string("/dev/null")}) {
        File file;
        EXPECT_FALSE(file.open(name, OpenMode::Read)) << name;
        EXPECT_EQ(file.error(), FileError::NotAFile) << name;
        std::string out;
        EXPECT_EQ(readWholeFile(name, out), FileError::NotAFile) << name;
    }
    ::close(writer);
}

// A stream read goes on until the end, whatever size the name reports.
TEST_F(FilesTest, StreamReadGoesToTheEndOfAPipe) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string text = "line one\nline two\n";
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(ends[1]);
    std::string out;
    bool truncated = true, openFailed = true;
    EXPECT_EQ(readStreamToEnd("/dev/fd/" + std::to_string(ends[0]), out, 1 << 20, &truncated,
                              &openFailed),
              FileError::None);
    ::close(ends[0]);
    EXPECT_EQ(out, text);
    EXPECT_FALSE(truncated);
    EXPECT_FALSE(openFailed);

    put("ten.txt", "0123456789");
    EXPECT_EQ(readStreamToEnd(at("TEN.TXT"), out, 4, &truncated), FileError::None);
    EXPECT_EQ(out, "0123");
    EXPECT_TRUE(truncated);
    fs::create_directories(root_ / "folder");
    for (const auto& [name, error] : {std::pair{std::string("missing"), FileError::NotFound},
                                      std::pair{std::string("folder"), FileError::IsFolder}}) {
        openFailed = false;
        EXPECT_EQ(readStreamToEnd(at(name), out, 100, nullptr, &openFailed), error) << name;
        EXPECT_TRUE(openFailed) << name;
    }
}

TEST_F(FilesTest, RenameDeleteAndCopy) {
    put("a.wf1", "A");
    put("b.wf1", "B");
    EXPECT_EQ(renameFile(at("a.wf1"), at("b.wf1"), false), FileError::AlreadyExists);
    EXPECT_EQ(renameFile(at("A.WF1"), at("B.WF1")), FileError::None); // replaces b.wf1
    EXPECT_FALSE(fs::exists(root_ / "a.wf1"));
    EXPECT_EQ(get("b.wf1"), "A");
    EXPECT_EQ(renameFile(at("b.wf1"), at("B.Wf1")), FileError::None); // spelling only
    EXPECT_TRUE(fs::exists(root_ / "B.Wf1"));
    EXPECT_FALSE(fs::exists(root_ / "b.wf1"));
    EXPECT_EQ(renameFile(at("gone.wf1"), at("x.wf1")), FileError::NotFound);

    setModifiedTime(at("B.Wf1"), {946728000, 0});
    EXPECT_EQ(copyFile(at("b.wf1"), at("copy.wf1")), FileError::None);
    EXPECT_EQ(get("copy.wf1"), "A");
    FileInfo info;
    ASSERT_EQ(fileInfo(at("copy.wf1"), info), FileError::None);
    EXPECT_EQ(info.modified.seconds, 946728000); // 2000-01-01 12:00:00 UTC
    EXPECT_EQ(info.size, 1);
    EXPECT_EQ(copyFile(at("b.wf1"), at("copy.wf1"), false), FileError::AlreadyExists);
    EXPECT_EQ(copyFile(at("none.wf1"), at("c2.wf1")), FileError::NotFound);

    fs::create_directories(root_ / "folder");
    EXPECT_EQ(deleteFile(at("folder")), FileError::IsFolder);
    EXPECT_EQ(deleteFile(at("COPY.WF1")), FileError::None);
    EXPECT_EQ(deleteFile(at("copy.wf1")), FileError::NotFound);
}

TEST_F(FilesTest, FoldersListingAndTempNames) {
    EXPECT_EQ(makeFolders(at("one\\two\\three")), FileError::None);
    EXPECT_TRUE(fs::is_directory(root_ / "one/two/three"));
    EXPECT_EQ(makeFolders(at("ONE/two")), FileError::None);
    EXPECT_EQ(makeFolder(at("one")), FileError::AlreadyExists);
    EXPECT_EQ(makeFolder(at("x/y")), FileError::NotFound);
    put("one/file.txt", "");
    EXPECT_EQ(makeFolders(at("one/file.txt/z")), FileError::AlreadyExists);

    std::vector<FolderEntry> entries;
    ASSERT_EQ(listFolder(at("One"), entries), FileError::None);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "file.txt");
    EXPECT_FALSE(entries[0].isFolder);
    EXPECT_EQ(entries[1].name, "two");
    EXPECT_TRUE(entries[1].isFolder);
    EXPECT_EQ(removeFolder(at("one/two")), FileError::Other); // not empty
    EXPECT_EQ(listFolder(at("nothing"), entries), FileError::NotFound);

    std::string first, second;
    ASSERT_EQ(createTempFile(at("one"), "QX", ".TMP", first), FileError::None);
    ASSERT_EQ(createTempFile(at("one"), "QX", ".TMP", second), FileError::None);
    EXPECT_NE(first, second);
    for (const std::string& name : {first, second}) {
        EXPECT_TRUE(fileExists(name));
        std::string base = fs::path(name).filename().string();
        ASSERT_EQ(base.size(), 14u) << base;
        EXPECT_EQ(base.substr(0, 2), "QX");
        EXPECT_EQ(base.find_first_not_of("0123456789ABCDEF", 2), 10u);
        EXPECT_EQ(base.substr(10), ".TMP");
    }
    EXPECT_EQ(createTempFile(at("nothing"), "QX", ".TMP", first), FileError::NotFound);
}

TEST_F(FilesTest, WholeFileReadStopsAtItsLimit) {
    put("ten.txt", "0123456789");
    std::string out;
    bool truncated = false;
    EXPECT_EQ(readWholeFile(at("ten.txt"), out, 4, &truncated), FileError::None);
    EXPECT_EQ(out, "0123");
    EXPECT_TRUE(truncated);
    EXPECT_EQ(readWholeFile(at("ten.txt"), out, 10, &truncated), FileError::None);
    EXPECT_FALSE(truncated);
    put("empty.txt", "");
    EXPECT_EQ(readWholeFile(at("empty.txt"), out), FileError::None);
    EXPECT_EQ(out, "");
}

} // namespace
