// net_test.cpp - the FTP client against a loopback server: transfers, refusals, bad replies and limits.
#include "platform/net.h"

#include "ftp_stub/ftp_test_server.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class FtpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("qxftp-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "input");
        fs::create_directories(root_ / "output" / "sub");
        std::ofstream(root_ / "output" / "data.txt", std::ios::binary) << "line 1\r\nline 2\r\n";
    }
    void TearDown() override { fs::remove_all(root_); }

    platform::FtpOptions options(const FtpTestServer& server) {
        platform::FtpOptions o;
        o.host = server.host();
        o.user = "ftp";
        o.password = "s3cret";
        o.connectSeconds = 5;
        o.replySeconds = 5;
        o.trace = [this](const std::string& line) { trace_.push_back(line); };
        return o;
    }
    fs::path root_;
    std::vector<std::string> trace_;
};

TEST_F(FtpClientTest, StoresListsAndRetrievesOverOneLogin) {
    FtpTestServer server(root_, {});
    platform::FtpClient client(options(server));
    ASSERT_TRUE(client.connect().ok());
    ASSERT_TRUE(client.changeDirectory("/input").ok());
    EXPECT_EQ(client.currentDirectory(), "/input");
    // In text mode the lines travel with the protocol's line ends.
    const platform::FtpResult stored = client.store("server2", "ten bytes\n", true);
    ASSERT_TRUE(stored.ok()) << stored.replyText;
    std::ifstream in(root_ / "input" / "server2", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "ten bytes\r\n");

    ASSERT_TRUE(client.changeDirectory("../output").ok());
    std::vector<std::string> names;
    ASSERT_TRUE(client.nameList("", names).ok());
    EXPECT_EQ(names, (std::vector<std::string>{"data.txt", "sub"}));
    ASSERT_TRUE(client.nameList("sub", names).ok());
    EXPECT_TRUE(names.empty());

    // A text transfer drops the carriage returns; a binary one keeps them.
    std::string bytes;
    ASSERT_TRUE(client.retrieve("data.txt", bytes, true).ok());
    EXPECT_EQ(bytes, "line 1\nline 2\n");
    ASSERT_TRUE(client.retrieve("data.txt", bytes, false).ok());
    EXPECT_EQ(bytes, "line 1\r\nline 2\r\n");

    client.close();
    int logins = 0;
    for (const std::string& c : server.commands())
        logins += c.rfind("USER ", 0) == 0;
    EXPECT_EQ(logins, 1);
}

TEST_F(FtpClientTest, ThePasswordNeverReachesTheTrace) {
    FtpTestServer server(root_, {});
    platform::FtpClient client(options(server));
    ASSERT_TRUE(client.connect().ok());
    bool masked = false;
    for (const std::string& line : trace_) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        masked = masked || line == "--> PASS ****";
    }
    EXPECT_TRUE(masked);
    // The server did receive it.
    const auto commands = server.commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "PASS s3cret"), commands.end());
}

TEST_F(FtpClientTest, ServerRefusalsCarryTheirReply) {
    struct Case {
        const char* what;
        FtpServerScript script;
        platform::FtpStatus status;
        int code;
        const char* text;
    };
    FtpServerScript refused;
    refused.password = "other";
    FtpServerScript noAddress;
    noAddress.replies["PASV"] = "227 no address here";
    FtpServerScript garbage;
    garbage.garbageOn = "PASV";
    FtpServerScript noList;
    noList.replies["NLST"] = "451 Local error in processing.";
    const Case cases[] = {
        {"wrong password", refused, platform::FtpStatus::LoginRefused, 530, "530 Login incorrect."},
        {"passive reply without an address", noAddress, platform::FtpStatus::BadReply, 227,
         "227 no address here"},
        // A line without a reply code is no reply: the wait goes on to its limit.
        {"no reply code", garbage, platform::FtpStatus::TimedOut, 0, ""},
        {"listing refused", noList, platform::FtpStatus::ServerError, 451, "451 Local error in processing."},
    };
    for (const Case& c : cases) {
        FtpTestServer server(root_, c.script);
        platform::FtpOptions o = options(server);
        o.replySeconds = 1;
        platform::FtpClient client(o);
        platform::FtpResult r = client.connect();
        if (r.ok()) {
            std::vector<std::string> names;
            r = client.nameList("", names);
        }
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.replyText;
        if (c.code != 0) {
            EXPECT_EQ(r.replyCode, c.code) << c.what;
            EXPECT_EQ(r.replyText, c.text) << c.what;
        }
    }
}

TEST_F(FtpClientTest, MissingFoldersAndFilesAreServerErrors) {
    FtpTestServer server(root_, {});
    platform::FtpClient client(options(server));
    ASSERT_TRUE(client.connect().ok());
    platform::FtpResult r = client.changeDirectory("/nowhere");
    EXPECT_EQ(r.status, platform::FtpStatus::ServerError);
    EXPECT_EQ(r.replyCode, 550);
    EXPECT_EQ(r.replyText, "550 Failed to change directory.");
    EXPECT_EQ(client.currentDirectory(), "/");
    std::string bytes;
    r = client.retrieve("absent.tsd", bytes, true);
    EXPECT_EQ(r.status, platform::FtpStatus::ServerError);
    EXPECT_EQ(r.replyCode, 550);
    // The session goes on after a refusal.
    EXPECT_TRUE(client.changeDirectory("/output").ok());
    EXPECT_TRUE(client.retrieve("data.txt", bytes, true).ok());
}

TEST_F(FtpClientTest, NoConnectionIsAConnectFailure) {
    int port = 0;
    {
        FtpTestServer closed(root_, {});
        port = closed.port();
    }
    platform::FtpOptions o;
    o.host = "127.0.0.1:" + std::to_string(port);
    o.user = "ftp";
    o.connectSeconds = 2;
    o.replySeconds = 2;
    platform::FtpClient client(o);
    EXPECT_EQ(client.connect().status, platform::FtpStatus::ConnectFailed);
}

TEST_F(FtpClientTest, ASilentServerRunsIntoTheTimeLimit) {
    FtpServerScript script;
    script.silentOn = "RETR";
    FtpTestServer server(root_, script);
    platform::FtpOptions o = options(server);
    o.replySeconds = 1;
    platform::FtpClient client(o);
    ASSERT_TRUE(client.connect().ok());
    ASSERT_TRUE(client.changeDirectory("/output").ok());
    std::string bytes;
    const auto start = std::chrono::steady_clock::now();
    const platform::FtpResult r = client.retrieve("data.txt", bytes, true);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, platform::FtpStatus::TimedOut);
    EXPECT_LT(seconds, 4.0);
}

TEST_F(FtpClientTest, KeepGoingFalseStopsATransferAtOnce) {
    FtpServerScript script;
    script.silentOn = "RETR";
    FtpTestServer server(root_, script);
    platform::FtpOptions o = options(server);
    int asked = 0;
    bool stop = false;
    o.keepGoing = [&] {
        ++asked;
        return !stop;
    };
    platform::FtpClient client(o);
    ASSERT_TRUE(client.connect().ok());
    stop = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.changeDirectory("output").status, platform::FtpStatus::Stopped);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(asked, 0);
    EXPECT_LT(seconds, 2.0);
}

TEST(FtpNames, HostsAndPathsAreCheckedBeforeUse) {
    struct Case {
        const char* host;
        bool valid;
    };
    const Case hosts[] = {
        {"ftp.example.org", true}, {"127.0.0.1:2121", true}, {"[::1]:21", true}, {"[::1]", true},
        {"", false},               {"a b", false},           {"host/x", false},  {"user@host", false},
        {"host:0", false},         {"host:65536", false},    {"host:", false},   {"-host", false},
        {"h\r\nUSER x", false},
    };
    for (const Case& c : hosts)
        EXPECT_EQ(platform::isValidFtpHost(c.host), c.valid) << c.host;
    EXPECT_TRUE(platform::isValidFtpPath("/output/tester946728000"));
    EXPECT_TRUE(platform::isValidFtpPath("name with blanks"));
    EXPECT_FALSE(platform::isValidFtpPath("a\r\nDELE x"));
    EXPECT_FALSE(platform::isValidFtpPath("a//b"));
    EXPECT_EQ(platform::joinFtpPath("/input", "../output/x"), "/output/x");
    EXPECT_EQ(platform::joinFtpPath("/a/b", "/c"), "/c");
    EXPECT_EQ(platform::joinFtpPath("/", ".."), "/");
    EXPECT_EQ(platform::joinFtpPath("/a", ""), "/a");
}

TEST_F(FtpClientTest, NamesThatNeedEscapingTravelWhole) {
    FtpTestServer server(root_, {});
    platform::FtpClient client(options(server));
    ASSERT_TRUE(client.connect().ok());
    ASSERT_TRUE(client.changeDirectory("input").ok());
    ASSERT_TRUE(client.store("a b%20c#1", "x", false).ok());
    EXPECT_TRUE(fs::exists(root_ / "input" / "a b%20c#1"));
    // A file name is one component; a control character never reaches the server.
    EXPECT_EQ(client.store("../server1", "x", false).status, platform::FtpStatus::BadName);
    EXPECT_EQ(client.store("x\r\nDELE y", "x", false).status, platform::FtpStatus::BadName);
}

} // namespace
