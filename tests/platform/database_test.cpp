// database_test.cpp - the database library: files, blobs, searches, passwords and failures.
#include "platform/database.h"

#include <gtest/gtest.h>

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace qx = platform::qxdb;

namespace {

int matchStar(const char* name, const char* pattern) {
    // A small matcher for these tests: "*" at the end only, case ignored.
    std::string n(name), p(pattern);
    if (!p.empty() && p.back() == '*') {
        p.pop_back();
        return strncasecmp(n.c_str(), p.c_str(), p.size()) == 0;
    }
    return strcasecmp(n.c_str(), p.c_str()) == 0;
}

class DatabaseLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        qx::qx_dbase_initialise(matchStar, nullptr);
        qx::clear_error();
        dir = std::filesystem::temp_directory_path() /
              ("qxdb-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "test.qdb").string();
    }
    void TearDown() override {
        qx::qx_dbase_cleanup();
        std::filesystem::remove_all(dir);
    }
    int openNew() {
        int h = -1;
        EXPECT_EQ(qx::open_database_ex(h, 1, path, 1, 1, 3000, "", "", ""), 0) << qx::get_errmsg();
        return h;
    }
    void put(int h, const std::string& name, const std::string& bytes, int mode = qx::BlobReplace) {
        int word = 0;
        ASSERT_EQ(qx::open_blob_by_name(h, name, mode, 0, word), 0) << qx::get_errmsg();
        ASSERT_EQ(qx::write_blob(h, bytes.data(), static_cast<std::int64_t>(bytes.size())), 0);
        ASSERT_EQ(qx::close_blob(h), 0) << qx::get_errmsg();
    }
    std::string get(int h, const std::string& name) {
        int word = 0;
        if (qx::open_blob_by_name(h, name, qx::BlobRead, 0, word) != 0) return "<" + qx::get_errmsg() + ">";
        qx::seek_blob(h, 0, 2);
        std::int64_t size = 0;
        qx::tell_blob(h, size);
        qx::seek_blob(h, 0, 0);
        std::string out(static_cast<std::size_t>(size), '\0');
        std::int64_t got = 0;
        qx::read_blob(h, out.data(), size, got);
        qx::close_blob(h);
        return out;
    }
    std::vector<std::string> names(int h, const std::string& condition) {
        std::vector<std::string> out;
        EXPECT_EQ(qx::select_record_by_search(h, "name", condition, "name"), 0) << qx::get_errmsg();
        for (;;) {
            std::string row;
            int more = 0;
            qx::read_record(h, row, ",", more);
            if (!more) break;
            out.push_back(row);
        }
        return out;
    }

    std::filesystem::path dir;
    std::string path;
};

TEST_F(DatabaseLibrary, BlobsRoundTripAndReplace) {
    int h = openNew();
    put(h, "X", std::string("abc\0def", 7));
    EXPECT_EQ(get(h, "x"), std::string("abc\0def", 7)); // names ignore letter case
    put(h, "X", "new");
    EXPECT_EQ(get(h, "X"), "new");
    int word = 0;
    EXPECT_EQ(qx::open_blob_by_name(h, "X", qx::BlobCreate, 0, word), qx::ErrObjectExists);
    EXPECT_NE(qx::get_errmsg().find("'X'"), std::string::npos);
    EXPECT_EQ(qx::open_blob_by_name(h, "NOPE", qx::BlobRead, 0, word), qx::ErrObjectNotFound);
    EXPECT_EQ(qx::open_blob_by_name(h, "", qx::BlobRead, 0, word), qx::ErrIllegalName);
    EXPECT_EQ(qx::open_blob_by_name(h, std::string(65, 'A'), qx::BlobRead, 0, word), qx::ErrIllegalName);
    qx::close_database(h);
}

// A blob read in pieces gives the stored bytes in order; a read left open
// when its database closes ends there, so the pooled connection sees later
// writes of other connections.
TEST_F(DatabaseLibrary, BlobReadInPiecesAndLeftOpen) {
    int h = openNew();
    std::string bytes(100000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 % 251);
    put(h, "BIG", bytes);
    int word = 0;
    ASSERT_EQ(qx::open_blob_by_name(h, "BIG", qx::BlobRead, 0, word), 0);
    EXPECT_EQ(word, 100000);
    std::string back(bytes.size(), '\0');
    std::int64_t got = 0;
    ASSERT_EQ(qx::read_blob(h, back.data(), 40000, got), 0);
    ASSERT_EQ(qx::read_blob(h, back.data() + 40000, 60000, got), 0);
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(qx::read_blob(h, back.data(), 1, got), qx::ErrFailure); // past the end
    qx::close_database(h); // the blob still open
    int writer = openNew();
    put(writer, "BIG", "changed");
    qx::close_database(writer);
    int reader = -1;
    ASSERT_EQ(qx::open_database_ex(reader, 1, path, 0, 0, 3000, "", "", ""), 0);
    EXPECT_EQ(get(reader, "BIG"), "changed");
    qx::close_database(reader);
}

TEST_F(DatabaseLibrary, AbandonedWriteKeepsTheOldObject) {
    int h = openNew();
    put(h, "X", "old");
    int word = 0;
    ASSERT_EQ(qx::open_blob_by_name(h, "X", qx::BlobReplace, 0, word), 0);
    qx::write_blob(h, "partial", 7);
    qx::abandon_blob(h);
    EXPECT_EQ(get(h, "X"), "old");
    qx::close_database(h);
}

TEST_F(DatabaseLibrary, RecordBeyondTheSizeLimitIsRefusedAndTheStoredOneKept) {
    int h = openNew();
    put(h, "M", "stored before");
    ASSERT_EQ(qx::set_record_size_limit(h, 16), 0);
    int word = 0;
    ASSERT_EQ(qx::open_blob_by_name(h, "M", qx::BlobReplace, 0, word), 0) << qx::get_errmsg();
    const std::string big(17, 'x');
    ASSERT_EQ(qx::write_blob(h, big.data(), static_cast<std::int64_t>(big.size())), 0);
    EXPECT_NE(qx::close_blob(h), 0);
    const std::string message = qx::get_errmsg();
    EXPECT_NE(message.find("17 bytes"), std::string::npos) << message;
    EXPECT_NE(message.find("16 bytes"), std::string::npos) << message;
    EXPECT_EQ(get(h, "M"), "stored before");
    ASSERT_EQ(qx::set_record_size_limit(h, 4096), 0);
    put(h, "M", big);
    EXPECT_EQ(get(h, "M"), big);
    qx::close_database(h);
}

TEST_F(DatabaseLibrary, MissingAndForeignFiles) {
    int h = -1;
    EXPECT_EQ(qx::open_database_ex(h, 1, path, 0, 0, 3000, "", "", ""), qx::ErrDatabaseNotFound);
    EXPECT_EQ(qx::get_errmsg().rfind("file '", 0), 0u);
    {
        std::ofstream text(path);
        text << "not a database at all, just some words that fill a page of text\n";
    }
    EXPECT_EQ(qx::open_database_ex(h, 1, path, 0, 0, 3000, "", "", ""), qx::ErrFailure);
    EXPECT_NE(qx::get_errmsg().find(path), std::string::npos);
    // Other formats and servers are named, not opened.
    EXPECT_EQ(qx::open_database_ex(h, 5, dir.string() + "/x.rat", 0, 0, 3000, "", "", ""), qx::ErrFailure);
    EXPECT_NE(qx::get_errmsg().find("RATS"), std::string::npos);
    EXPECT_EQ(qx::open_database_ex(h, 10, "db", 0, 0, 3000, "host", "", ""), qx::ErrFailure);
}

TEST_F(DatabaseLibrary, TruncatedFileIsRefused) {
    int h = openNew();
    for (int i = 0; i < 50; ++i)
        put(h, "S" + std::to_string(i), std::string(5000, static_cast<char>('a' + i % 26)));
    qx::close_database(h);
    qx::qx_dbase_cleanup(); // closes the pooled connection, checkpointing the WAL
    qx::qx_dbase_initialise(matchStar, nullptr);
    std::filesystem::resize_file(path, 1000);
    int g = -1;
    const int r = qx::open_database_ex(g, 1, path, 0, 0, 3000, "", "", "");
    if (r == 0) {
        // The header page may still read; any object then fails cleanly.
        int word = 0;
        EXPECT_NE(qx::open_blob_by_name(g, "S10", qx::BlobRead, 0, word), 0);
        qx::close_database(g);
    } else {
        EXPECT_EQ(r, qx::ErrFailure);
    }
}

TEST_F(DatabaseLibrary, SearchesBindEveryText) {
    int h = openNew();
    for (const char* name : {"GDP", "GNP", "CPI", "A'B", "A B", "X\"); DROP TABLE objects; --"})
        put(h, name, "bytes");
    EXPECT_EQ(names(h, "name matches \"G*\""), (std::vector<std::string>{"GDP", "GNP"}));
    EXPECT_EQ(names(h, "name matches \"A'B\""), (std::vector<std::string>{"A'B"}));
    EXPECT_EQ(names(h, "(name matches \"GDP\" or name matches \"CPI\") and type = 0"),
              (std::vector<std::string>{"CPI", "GDP"}));
    EXPECT_EQ(names(h, "name matches \"X\"\"); DROP TABLE objects; --\""),
              (std::vector<std::string>{"X\"); DROP TABLE objects; --"}));
    EXPECT_EQ(qx::select_record_by_search(h, "name", "name matches", ""), qx::ErrFailure);
    EXPECT_EQ(qx::select_record_by_search(h, "name; drop", "", ""), qx::ErrFailure);
    // A name with a blank or a quote deletes only itself.
    EXPECT_EQ(qx::delete_record_by_name(h, "A B"), 0);
    EXPECT_EQ(names(h, "name matches \"A*\""), (std::vector<std::string>{"A'B"}));
    EXPECT_EQ(qx::delete_record_by_search(h, "name matches \"G*\""), 0);
    EXPECT_EQ(names(h, ""), (std::vector<std::string>{"A'B", "CPI", "X\"); DROP TABLE objects; --"}));
    qx::close_database(h);
}

TEST_F(DatabaseLibrary, PasswordsAreHashedAndChecked) {
    int h = openNew();
    put(h, "X", "secret data");
    ASSERT_EQ(qx::set_database_passwords(h, "", "Hunter2"), 0) << qx::get_errmsg();
    qx::close_database(h);
    qx::qx_dbase_cleanup();
    qx::qx_dbase_initialise(matchStar, nullptr);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The password itself is nowhere in the file.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("Hunter2"), std::string::npos);
    int g = -1;
    EXPECT_EQ(qx::open_database_ex(g, 1, path, 0, 1, 3000, "", "", ""), qx::ErrCredentialsNeeded);
    EXPECT_EQ(qx::open_database_ex(g, 1, path, 0, 1, 3000, "", "", "hunter2"), qx::ErrPasswordRefused);
    EXPECT_EQ(qx::open_database_ex(g, 1, path, 0, 1, 3000, "", "", "Hunter2"), 0);
    qx::close_database(g);
    EXPECT_EQ(qx::open_database_ex(g, 1, path, 0, 0, 3000, "", "", ""), 0); // no read password
    qx::close_database(g);
}

TEST_F(DatabaseLibrary, OnePasswordChangesAndTheOtherStays) {
    int h = openNew();
    put(h, "X", "data");
    ASSERT_EQ(qx::set_database_password(h, false, "Reader"), 0) << qx::get_errmsg();
    ASSERT_EQ(qx::set_database_password(h, true, "Writer"), 0) << qx::get_errmsg();
    qx::close_database(h);
    int g = -1;
    // The read password set first is still asked for, in its own case.
    EXPECT_EQ(qx::open_database_ex(g, 1, path, 0, 0, 3000, "", "", "READER"), qx::ErrPasswordRefused);
    EXPECT_EQ(qx::open_database_ex(g, 1, path, 0, 0, 3000, "", "", "Reader"), 0);
    qx::close_database(g);
    EXPECT_EQ(qx::open_database_ex(g, 1, path, 0, 1, 3000, "", "", "Reader"), qx::ErrPasswordRefused);
    ASSERT_EQ(qx::open_database_ex(g, 1, path, 0, 1, 3000, "", "", "Writer"), 0);
    // An empty read password clears that one alone.
    ASSERT_EQ(qx::set_database_password(g, false, ""), 0);
    qx::close_database(g);
    EXPECT_EQ(qx::open_database_ex(g, 1, path, 0, 0, 3000, "", "", ""), 0);
    qx::close_database(g);
    EXPECT_EQ(qx::open_database_ex(g, 1, path, 0, 1, 3000, "", "", ""), qx::ErrCredentialsNeeded);
}

TEST_F(DatabaseLibrary, MaintenanceCopiesPacksAndChecks) {
    int h = openNew();
    put(h, "A", "one");
    put(h, "B", "two");
    EXPECT_EQ(qx::rename_record_by_name(h, "A", "C"), 0);
    EXPECT_EQ(qx::copy_record_by_name(h, "B", "C", 0), qx::ErrObjectExists);
    EXPECT_EQ(qx::copy_record_by_name(h, "B", "D", 0), 0);
    EXPECT_EQ(qx::pack_all(h), 0);
    int found = -1;
    EXPECT_EQ(qx::check_all(h, found), 0);
    EXPECT_EQ(found, 0);
    std::int32_t stats[3] = {};
    EXPECT_EQ(qx::get_record_file_stats(h, stats), 0);
    EXPECT_EQ(stats[0], 3);
    qx::close_database(h);
    const std::string copy = (dir / "copy.qdb").string();
    EXPECT_EQ(qx::copy_database_ex(1, path, "", "", "", 1, copy, "", "", "", 0), 0) << qx::get_errmsg();
    EXPECT_EQ(qx::copy_database_ex(1, path, "", "", "", 1, copy, "", "", "", 0), qx::ErrNameInUse);
    int g = -1;
    ASSERT_EQ(qx::open_database_ex(g, 1, copy, 0, 0, 3000, "", "", ""), 0);
    EXPECT_EQ(get(g, "C"), "one");
    EXPECT_EQ(get(g, "D"), "two");
    qx::close_database(g);
    EXPECT_EQ(qx::remove_database_ex(1, copy, "", "", ""), 0);
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(qx::remove_database_ex(1, copy, "", "", ""), qx::ErrDatabaseNotFound);
}

TEST_F(DatabaseLibrary, InjectedFailureDescribesTheCall) {
    int h = openNew();
    qx::fail_next_call("open_blob_by_name", qx::ErrObjectExists, "object 'X' exists");
    int word = 0;
    EXPECT_EQ(qx::open_blob_by_name(h, "X", qx::BlobCreate, 0, word), qx::ErrObjectExists);
    EXPECT_EQ(qx::get_errno(), qx::ErrObjectExists);
    EXPECT_EQ(qx::get_errmsg(), "object 'X' exists");
    qx::clear_error();
    EXPECT_EQ(qx::get_errno(), 0);
    qx::close_database(h);
}

// Processes that create the same missing database at once each get a
// complete database: none opens the file between its creation and its
// schema. Each round starts four children on a fresh path together.
TEST_F(DatabaseLibrary, ConcurrentCreationOfOneDatabase) {
    qx::qx_dbase_cleanup();
    int failedRounds = 0;
    for (int round = 0; round < 12; ++round) {
        const std::string target = (dir / ("race" + std::to_string(round) + ".qdb")).string();
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> children;
        for (int k = 0; k < 4; ++k) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(go[1]);
                char byte = 0;
                if (::read(go[0], &byte, 1) < 0) ::_exit(3);
                qx::qx_dbase_initialise(nullptr, nullptr);
                int h = -1;
                if (qx::open_database_ex(h, 1, target, 1, 1, 3000, "", "", "") != 0) ::_exit(1);
                int word = 0;
                const std::string name = "X" + std::to_string(k);
                if (qx::open_blob_by_name(h, name, qx::BlobReplace, 0, word) != 0 ||
                    qx::write_blob(h, "v", 1) != 0 || qx::close_blob(h) != 0)
                    ::_exit(2);
                qx::close_database(h);
                ::_exit(0);
            }
            children.push_back(child);
        }
        ::close(go[0]);
        ::close(go[1]); // every child reads end of file at once
        bool failed = false;
        for (pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
        }
        if (failed) ++failedRounds;
        // No temporary file is left beside the database.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos)
                << entry.path();
    }
    EXPECT_EQ(failedRounds, 0);
    qx::qx_dbase_initialise(matchStar, nullptr);
}

// A store killed part way leaves the old version whole, and the file passes
// the integrity check. The child replaces a 12,000,000-byte object (the size
// of 1,500,000 observations) over and over until it is killed.
TEST_F(DatabaseLibrary, KilledStoreLeavesTheOldVersion) {
    int h = openNew();
    const std::string old(12000000, 'o');
    put(h, "BIG", old);
    qx::close_database(h);
    qx::qx_dbase_cleanup();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        qx::qx_dbase_initialise(nullptr, nullptr);
        int w = -1;
        if (qx::open_database_ex(w, 1, path, 0, 1, 3000, "", "", "") != 0) ::_exit(2);
        for (int i = 0;; ++i) {
            const std::string fresh(12000000, i % 2 == 0 ? 'n' : 'm');
            int word = 0;
            qx::open_blob_by_name(w, "BIG", qx::BlobReplace, 0, word);
            for (std::size_t at = 0; at < fresh.size(); at += 1000000)
                qx::write_blob(w, fresh.data() + at, 1000000);
            qx::close_blob(w); // stored in one transaction; a kill may land inside it
        }
    }
    ::usleep(700000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    qx::qx_dbase_initialise(matchStar, nullptr);
    int g = -1;
    ASSERT_EQ(qx::open_database_ex(g, 1, path, 0, 0, 3000, "", "", ""), 0) << qx::get_errmsg();
    const std::string got = get(g, "BIG");
    ASSERT_EQ(got.size(), old.size());
    EXPECT_EQ(got.find_first_not_of(got[0]), std::string::npos); // one whole version
    qx::close_database(g);
    // The command-line program of SQLite agrees.
    const std::string command = "sqlite3 '" + path + "' 'pragma integrity_check' 2>&1";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char line[256] = {};
        const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
        ::pclose(pipe);
        if (read) {
            EXPECT_STREQ(line, "ok\n");
        }
    }
    ASSERT_EQ(qx::open_database_ex(g, 1, path, 0, 0, 3000, "", "", ""), 0);
    int found = -1;
    EXPECT_EQ(qx::check_all(g, found), 0);
    EXPECT_EQ(found, 0) << qx::get_errmsg();
    qx::close_database(g);
}

// One process stores while another reads: every read is one whole version.
TEST_F(DatabaseLibrary, ReadersNeverSeeAPartialObject) {
    int h = openNew();
    put(h, "X", std::string(200000, 'a'));
    qx::close_database(h);
    qx::qx_dbase_cleanup();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        qx::qx_dbase_initialise(nullptr, nullptr);
        int w = -1;
        if (qx::open_database_ex(w, 1, path, 0, 1, 3000, "", "", "") != 0) ::_exit(2);
        for (int i = 0; i < 60; ++i) {
            const std::string version(200000 + 1000 * (i % 7), static_cast<char>('b' + i % 20));
            int word = 0;
            if (qx::open_blob_by_name(w, "X", qx::BlobReplace, 0, word) != 0) ::_exit(3);
            qx::write_blob(w, version.data(), static_cast<std::int64_t>(version.size()));
            if (qx::close_blob(w) != 0) ::_exit(4);
        }
        ::_exit(0);
    }
    qx::qx_dbase_initialise(matchStar, nullptr);
    int r = -1;
    ASSERT_EQ(qx::open_database_ex(r, 1, path, 0, 0, 3000, "", "", ""), 0);
    int reads = 0;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0 || reads < 5) {
        const std::string got = get(r, "X");
        ASSERT_GE(got.size(), 200000u) << got.substr(0, 80);
        ASSERT_EQ((got.size() - 200000) % 1000, 0u);
        ASSERT_EQ(got.find_first_not_of(got[0]), std::string::npos);
        ++reads;
    }
    qx::close_database(r);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace

// ---- links ----

// A plain database answers the settings a new link takes; what is set is
// kept in the file; a link refuses an object its cache does not hold,
// naming its source, where a plain database answers "not found".
TEST_F(DatabaseLibrary, LinkSettingsAreKeptInTheFile) {
    int h = openNew();
    int kind = 0, connect = 0, conversation = 0, days = 0, kilobytes = 0;
    ASSERT_EQ(qx::get_link_type(h, kind), 0);
    EXPECT_EQ(kind, -1);
    ASSERT_EQ(qx::get_timeout_info(h, connect, conversation), 0);
    EXPECT_EQ(connect, 60000);
    EXPECT_EQ(conversation, 30000);
    ASSERT_EQ(qx::get_cache_control_info(h, days, kilobytes), 0);
    EXPECT_EQ(days, 1);
    EXPECT_EQ(kilobytes, 2000);
    int word = 0;
    EXPECT_EQ(qx::open_blob_by_name(h, "GDP", qx::BlobRead, 0, word), qx::ErrObjectNotFound);

    ASSERT_EQ(qx::set_connection_info(h, 1, "Default", "", "", "BASIC"), 0) << qx::get_errmsg();
    ASSERT_EQ(qx::set_timeout_info(h, 45000, 1500), 0);
    ASSERT_EQ(qx::set_cache_control_info(h, 7, 512), 0);
    EXPECT_EQ(qx::set_connection_info(h, 3, "Default", "", "", ""), qx::ErrFailure);
    qx::close_database(h);
    qx::qx_dbase_cleanup(); // no pooled connection: the values come from the file
    qx::qx_dbase_initialise(matchStar, nullptr);

    ASSERT_EQ(qx::open_database_ex(h, 15, path, 0, 0, 3000, "", "", ""), 0) << qx::get_errmsg();
    int format = 0;
    ASSERT_EQ(qx::get_format_type(h, format), 0);
    EXPECT_EQ(format, 1);
    ASSERT_EQ(qx::get_link_type(h, kind), 0);
    EXPECT_EQ(kind, 1);
    ASSERT_EQ(qx::get_timeout_info(h, connect, conversation), 0);
    EXPECT_EQ(connect, 45000);
    EXPECT_EQ(conversation, 1500);
    ASSERT_EQ(qx::get_cache_control_info(h, days, kilobytes), 0);
    EXPECT_EQ(days, 7);
    EXPECT_EQ(kilobytes, 512);
    EXPECT_EQ(qx::open_blob_by_name(h, "GDP", qx::BlobRead, 0, word), qx::ErrFailure);
    const std::string message = qx::get_errmsg();
    EXPECT_NE(message.find("'GDP' is not in the cache of link"), std::string::npos) << message;
    EXPECT_NE(message.find("'Default'"), std::string::npos) << message;
    // Read-only handles change nothing.
    EXPECT_EQ(qx::set_timeout_info(h, 1, 1), qx::ErrFailure);
    qx::close_database(h);
}

TEST_F(DatabaseLibrary, ClearingEmptiesTheCacheAndResetKeepsItReadable) {
    int h = openNew();
    ASSERT_EQ(qx::set_connection_info(h, 1, "Default", "", "", ""), 0);
    put(h, "GDP", "cached");
    put(h, "M1", "cached too");
    ASSERT_EQ(qx::reset_cache(h), 0);
    EXPECT_EQ(get(h, "GDP"), "cached");
    ASSERT_EQ(qx::clear_database(h), 0);
    EXPECT_TRUE(names(h, "").empty());
    qx::close_database(h);
}

// ---- object alias maps ----

class AliasMaps : public DatabaseLibrary {
  protected:
    void SetUp() override {
        DatabaseLibrary::SetUp();
        file = (dir / "obalias.ini").string();
        ASSERT_EQ(qx::alias_map_create(map), 0);
    }
    void TearDown() override {
        qx::alias_map_destroy(map);
        DatabaseLibrary::TearDown();
    }
    std::string buffer() {
        std::string text;
        EXPECT_EQ(qx::alias_map_write_to_buffer(map, text), 0);
        return text;
    }
    std::string fileText() {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    int map = -1;
    std::string file;
};

TEST_F(AliasMaps, LookupsGoBothWaysIgnoringCase) {
    ASSERT_EQ(qx::alias_map_read_from_buffer(map, "GDP = GDP_US_Q\r\n\r\n  m1=money_1  \n"), 0) << qx::get_errmsg();
    std::string side;
    ASSERT_EQ(qx::alias_map_lookup_entry_by_lhs(map, "gdp", side), 0);
    EXPECT_EQ(side, "GDP_US_Q");
    ASSERT_EQ(qx::alias_map_lookup_entry_by_rhs(map, "MONEY_1", side), 0);
    EXPECT_EQ(side, "m1");
    EXPECT_EQ(qx::alias_map_lookup_entry_by_lhs(map, "GDP_US_Q", side), qx::ErrObjectNotFound);
    EXPECT_EQ(qx::alias_map_lookup_entry_by_rhs(map, "GDP", side), qx::ErrObjectNotFound);
    // A new right side for a known left side replaces the old one.
    ASSERT_EQ(qx::alias_map_insert_entry(map, "GDP", "GDP_EU"), 0);
    ASSERT_EQ(qx::alias_map_lookup_entry_by_lhs(map, "GDP", side), 0);
    EXPECT_EQ(side, "GDP_EU");
    EXPECT_EQ(qx::alias_map_lookup_entry_by_rhs(map, "GDP_US_Q", side), qx::ErrObjectNotFound);
    int count = 0;
    ASSERT_EQ(qx::alias_map_entry_count(map, count), 0);
    EXPECT_EQ(count, 2);
}

TEST_F(AliasMaps, SortingShowsNameOrderAndUnsortTheOrderMade) {
    ASSERT_EQ(qx::alias_map_insert_entry(map, "ZED", "R1"), 0);
    ASSERT_EQ(qx::alias_map_insert_entry(map, "ALPHA", "R2"), 0);
    ASSERT_EQ(qx::alias_map_insert_entry(map, "MID", "R3"), 0);
    ASSERT_EQ(qx::alias_map_sort(map), 0);
    EXPECT_EQ(buffer(), "ALPHA = R2\r\nMID = R3\r\nZED = R1\r\n");
    ASSERT_EQ(qx::alias_map_unsort(map), 0);
    EXPECT_EQ(buffer(), "ZED = R1\r\nALPHA = R2\r\nMID = R3\r\n");
}

// A bad text is refused naming its line, and the map keeps its entries.
TEST_F(AliasMaps, BadTextsAreRefusedWithTheMapUnchanged) {
    ASSERT_EQ(qx::alias_map_read_from_buffer(map, "GDP=R1\r\n"), 0);
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"GDP=R1\r\nNO EQUALS SIGN\r\n", "line 2"},
        {"=R1\r\n", "line 1"},
        {"GDP=\r\n", "line 1"},
        {"GDP=" + std::string(65, 'R') + "\r\n", "line 1"},
        {std::string(65, 'L') + "=R\r\n", "line 1"},
        {"A=R\x01X\r\n", "line 1"},
        {"A=R1\r\nB=R2\r\na=R3\r\n", "'a' a second alias"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qx::alias_map_read_from_buffer(map, c.text), qx::ErrFailure) << c.text;
        EXPECT_NE(qx::get_errmsg().find(c.says), std::string::npos) << qx::get_errmsg();
        EXPECT_EQ(buffer(), "GDP = R1\r\n") << c.text;
    }
    // 64 characters a side are kept.
    const std::string longest(64, 'X');
    EXPECT_EQ(qx::alias_map_read_from_buffer(map, longest + "=" + longest), 0);
}

// Saving writes one section and keeps the others; an empty map removes
// its section; loading a missing file or section gives an empty map; a
// damaged section is refused and leaves the map as it was.
TEST_F(AliasMaps, SectionsOfTheFileAreKeptApart) {
    {
        std::ofstream out(file, std::ios::binary);
        out << "[/data/other]\r\nX=Y\r\n[/data/macro]\r\nOLD=ENTRY\r\n";
    }
    ASSERT_EQ(qx::alias_map_load(map, file, "/data/macro"), 0) << qx::get_errmsg();
    EXPECT_EQ(buffer(), "OLD = ENTRY\r\n");
    ASSERT_EQ(qx::alias_map_read_from_buffer(map, "GDP=GDP_US\r\nM1=MONEY\r\n"), 0);
    ASSERT_EQ(qx::alias_map_save(map, file, "/data/macro"), 0) << qx::get_errmsg();
    EXPECT_EQ(fileText(), "[/data/other]\r\nX=Y\r\n[/data/macro]\r\nGDP=GDP_US\r\nM1=MONEY\r\n");

    int other = -1;
    ASSERT_EQ(qx::alias_map_create(other), 0);
    ASSERT_EQ(qx::alias_map_load(other, file, "/DATA/MACRO"), 0); // section names ignore case
    std::string side;
    ASSERT_EQ(qx::alias_map_lookup_entry_by_lhs(other, "M1", side), 0);
    EXPECT_EQ(side, "MONEY");
    ASSERT_EQ(qx::alias_map_load(other, file, "/data/none"), 0);
    int count = -1;
    qx::alias_map_entry_count(other, count);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(qx::alias_map_load(other, (dir / "missing.ini").string(), "/data/macro"), 0);
    qx::alias_map_destroy(other);

    ASSERT_EQ(qx::alias_map_read_from_buffer(map, ""), 0);
    ASSERT_EQ(qx::alias_map_save(map, file, "/data/macro"), 0);
    EXPECT_EQ(fileText(), "[/data/other]\r\nX=Y\r\n");

    {
        std::ofstream out(file, std::ios::binary);
        out << "[/data/macro]\r\nbroken line\r\n";
    }
    ASSERT_EQ(qx::alias_map_insert_entry(map, "KEPT", "R"), 0);
    EXPECT_EQ(qx::alias_map_load(map, file, "/data/macro"), qx::ErrFailure);
    EXPECT_NE(qx::get_errmsg().find("line 1 of section '/data/macro'"), std::string::npos) << qx::get_errmsg();
    EXPECT_EQ(buffer(), "KEPT = R\r\n");
    EXPECT_EQ(qx::alias_map_save(map, file, "bad]name"), qx::ErrFailure);
    EXPECT_EQ(qx::alias_map_lookup_entry_by_lhs(9999, "X", side), qx::ErrFailure);
}
