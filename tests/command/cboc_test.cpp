// cboc_test.cpp - the remote data service: its settings, the CBOC options and dialogs, and whole exchanges.
//
// The exchanges run against the loopback FTP server of tests/ftp_stub,
// which plays the service: a request stored in /input is answered in
// /output by the database it names (see ftp_test_server.h).
#include "command/cboc_config.h"
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/settings.h"
#include "ftp_stub/ftp_test_server.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Two annual series of a TSD file, 1995 to 1997 and 1996 to 1997.
const char* const AnswerTsd = "GDP             Gross product\r\n"
                              "                CBOC            01/01/001200199501  199701  A0 0\r\n"
                              " 1.50000000E+00 2.50000000E+00 3.25000000E+00\r\n"
                              "CPI             Prices\r\n"
                              "                CBOC            01/01/001200199601  199701  A0 0\r\n"
                              " 1.00000000E+02 1.02000000E+02\r\n";

class ScriptedUi : public ui::HeadlessUi {
  public:
    explicit ScriptedUi(std::ostream* out) : HeadlessUi(out) {}
    int runDialog(std::string_view dialog) override {
        shown.emplace_back(dialog);
        if (steps.empty()) return ui::IdCancel;
        auto step = std::move(steps.front());
        steps.pop_front();
        return step();
    }
    std::deque<std::function<int()>> steps;
    std::vector<std::string> shown;
};

class CbocTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }

    void SetUp() override {
        clearError();
        ui::install(&ui_);
        scratch_ = fs::path(std::getenv("QUARIX_HOME")) /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(scratch_);
        for (const char* folder : {"data", "ini", "temp", "ftp/input", "ftp/output"})
            fs::create_directories(scratch_ / folder);
        settings_.iniPath = (scratch_ / "ini").c_str();
        settings_.tempPath = (scratch_ / "temp").c_str();
        settings_.dataPath = (scratch_ / "data").c_str();
        savedSettings_ = quarixIni;
        quarixIni = &settings_;
        savedErrorBox_ = errorBoxSetting;
        errorBoxSetting = 0;
        cbocPassword.clear();
        writeList("BASIC\n  MISSING  \n\nSILENT\nDECOY\nDAMAGED\n");
    }

    void TearDown() override {
        clearError();
        WorkfileList::closeAll();
        cbocPassword.clear();
        quarixIni = savedSettings_;
        errorBoxSetting = savedErrorBox_;
        ui::install(nullptr);
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    void writeList(const std::string& lines) {
        std::ofstream(scratch_ / "temp" / "db.lst", std::ios::binary) << lines;
    }
    void writeSettings(const std::string& lines) {
        std::ofstream(scratch_ / "ini" / "CBOC_FTP.INI", std::ios::binary) << "[FTPConfig]\r\n" << lines;
    }
    // Settings for the server: user "tester", short limits, then the lines.
    void settingsFor(const FtpTestServer& server, const std::string& more = "") {
        writeSettings(more + "HostName=" + server.host() +
                      "\r\nCBUserName=tester\r\nConnectTimeout=5\r\nReplyTimeout=5\r\nPollTimeout=1\r\n");
    }

    // Runs a line as typed; what it printed.
    std::string run(const std::string& text) {
        out_.str("");
        executeTypedLine(vstring(text.c_str()));
        return out_.str();
    }

    std::vector<double> values(const char* name) {
        std::vector<double> out;
        workfile* wf = currentWorkfile();
        auto* s = wf != nullptr ? dynamic_cast<series*>(wf->findObject(name, TypeSeries, false)) : nullptr;
        if (s == nullptr) return out;
        out.assign(s->elements(), s->elements() + s->length());
        return out;
    }

    fs::path data(const char* name) const { return scratch_ / "data" / name; }

    std::ostringstream out_;
    ScriptedUi ui_{&out_};
    fs::path scratch_;
    TQuarixIni settings_;
    TQuarixIni* savedSettings_ = nullptr;
    int savedErrorBox_ = 1;
};

TEST_F(CbocTest, SettingsTakeTheirDefaultsAndMendBadValues) {
    {
        CBOCconfig config;
        ASSERT_FALSE(errorPending());
        EXPECT_EQ(config.hostName, CbocDefaultHost);
        EXPECT_EQ(config.ftpUserName, "ftp");
        EXPECT_EQ(config.remoteInput, "/input");
        EXPECT_EQ(config.remoteOutput, "/output");
        EXPECT_EQ(config.localStatusFile, "FOUND.LOG");
        EXPECT_EQ(config.localOutputFile, data("getdata.tsd").string());
        EXPECT_EQ(config.localRequestFile, data("input.cmd").string());
        EXPECT_EQ(config.remoteDataFile, "GETDATA.TSD");
        EXPECT_EQ((std::vector<int>{config.mergeFlag, config.keepFlag, config.logFlag}),
                  (std::vector<int>{1, 1, 0}));
        EXPECT_EQ(config.pollingDelay, 0);
        EXPECT_EQ(config.numberOfServers, 4);
        EXPECT_EQ(config.databases,
                  (std::vector<std::string>{"BASIC", "MISSING", "SILENT", "DECOY", "DAMAGED"}));
        EXPECT_EQ(config.chosenDatabase, 0);
    }
    writeSettings("PollingDelay=-5\r\nNumberOfServers=0\r\nMergeData=true\r\nKeepFiles=no\r\n"
                  "LogTransactions=True\r\nCBDatabase=SILENT\r\nOutputFile=Answer\r\n");
    CBOCconfig config;
    EXPECT_EQ(config.pollingDelay, 0);
    EXPECT_EQ(config.numberOfServers, 1);
    EXPECT_EQ((std::vector<int>{config.mergeFlag, config.keepFlag, config.logFlag}),
              (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(config.chosenDatabaseName(), "SILENT");
    // The name keeps the case it was given in.
    EXPECT_EQ(config.localOutputFile, data("Answer.tsd").string());
    for (const auto& [text, delay, servers] : std::vector<std::tuple<const char*, int, int>>{
             {"abc", 0, 1}, {"10", 10, 10}, {"", 0, 1}, {" 3 ", 3, 3}})
        EXPECT_EQ(std::make_pair(cbocPollingDelay(text), cbocServerCount(text)), std::make_pair(delay, servers))
            << text;
}

TEST_F(CbocTest, TheDatabaseListMustHoldANameAndExist) {
    writeList("\n   \n");
    {
        CBOCconfig config;
        EXPECT_EQ(pendingErrorCode(), err::NoDatabaseNamesInList);
        clearError();
    }
    fs::remove(scratch_ / "temp" / "db.lst");
    CBOCconfig config;
    EXPECT_EQ(pendingErrorCode(), err::UnableToOpenFile);
}

TEST(CbocYears, YearsAreSentAsAnnualDateFields) {
    const std::pair<const char*, const char*> cases[] = {
        {"1995.1", "199501"}, {"1995:1", "199501"}, {"1995", "199501"}, {"", "ALL"},
        {"all", "ALL"},       {"ALL", "ALL"},       {".5", ".501"},
    };
    for (const auto& [given, sent] : cases)
        EXPECT_EQ(cbocRequestYear(given), sent) << given;
}

TEST_F(CbocTest, OptionsSetTheRequestAndKeepTheCaseOfIdentities) {
    CBOCconfig config;
    ASSERT_FALSE(errorPending());
    const vstring options[] = {vstring("u=MixedUser"), vstring("P=ProJ"), vstring("w=PassWord"),
                               vstring("G=10"),        vstring("X"),      vstring("k"),
                               vstring("d=MISSING"),   vstring("o=out"),  vstring("E=2001:2")};
    EXPECT_EQ(config.applyCommand("gdp cpi", options, 9), 1);
    EXPECT_EQ(config.serviceUser, "MixedUser");
    EXPECT_EQ(config.project, "ProJ");
    EXPECT_EQ(cbocPassword, "PassWord");
    EXPECT_EQ(config.pollingDelay, 10);
    EXPECT_EQ(config.startYear, "ALL");
    EXPECT_EQ(config.endYear, "2001:2");
    EXPECT_EQ((std::vector<int>{config.mergeFlag, config.keepFlag, config.logFlag}),
              (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(config.chosenDatabaseName(), "MISSING");
    EXPECT_EQ(config.localOutputFile, data("out.tsd").string());
    EXPECT_EQ(config.seriesNames, "GDP CPI");
    // A database that is not on the list.
    const vstring other[] = {vstring("d=OTHER")};
    EXPECT_EQ(config.applyCommand("gdp", other, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::NoDatabaseNamesInList);
}

TEST_F(CbocTest, NamesOnTheCommandLineSetTheFlagsWhateverTheSettingsSay) {
    writeSettings("MergeData=FALSE\r\nKeepFiles=FALSE\r\nLogTransactions=TRUE\r\nCBUserName=tester\r\n");
    cbocPassword = "pw";
    CBOCconfig config;
    EXPECT_EQ(config.applyCommand("gdp", nullptr, 0), 1);
    EXPECT_EQ((std::vector<int>{config.mergeFlag, config.keepFlag, config.logFlag}),
              (std::vector<int>{1, 1, 0}));
}

TEST_F(CbocTest, TheIdentityDialogKeepsThePasswordBehindItsStars) {
    cbocPassword = "secret";
    CBOCconfig config;
    ui_.steps.push_back([] {
        EXPECT_STREQ(ftpPasswordRecord.password, "******");
        std::strcpy(ftpPasswordRecord.user, "Someone");
        return static_cast<int>(ui::IdOk);
    });
    EXPECT_EQ(config.editIdentity(), 1);
    EXPECT_EQ(cbocPassword, "secret");
    EXPECT_EQ(config.serviceUser, "Someone");
    // Written to the settings, but never the password.
    const std::string ini = readAll(scratch_ / "ini" / "CBOC_FTP.INI");
    EXPECT_NE(ini.find("CBUserName=Someone"), std::string::npos);
    EXPECT_EQ(ini.find("secret"), std::string::npos);
    ui_.steps.push_back([] {
        std::strcpy(ftpPasswordRecord.password, "fresh");
        return static_cast<int>(ui::IdOk);
    });
    EXPECT_EQ(config.editIdentity(), 1);
    EXPECT_EQ(cbocPassword, "fresh");
    EXPECT_STREQ(ftpPasswordRecord.password, "");
}

TEST_F(CbocTest, AMissingIdentityIsAskedForAndTheRequestDialogCanConfigure) {
    CBOCconfig config;
    // No password: the identification dialog, then (names missing) the
    // request dialog, whose Configure button opens the settings dialog.
    ui_.steps.push_back([] {
        std::strcpy(ftpPasswordRecord.user, "tester");
        std::strcpy(ftpPasswordRecord.password, "pw");
        return static_cast<int>(ui::IdOk);
    });
    ui_.steps.push_back([] {
        EXPECT_EQ(ftpFetchRecord.databases.size(), 5u);
        std::strcpy(ftpFetchRecord.names, "gdp");
        std::strcpy(ftpFetchRecord.startYear, "1995");
        ftpFetchRecord.chosen = 1;
        FtpFetchDialog::active()->controlNotified(999);
        return static_cast<int>(ui::IdOk);
    });
    ui_.steps.push_back([] {
        EXPECT_STREQ(ftpConfigRecord.inputPath, "/input");
        std::strcpy(ftpConfigRecord.host, "127.0.0.1:21");
        std::strcpy(ftpConfigRecord.delay, "-3");
        return static_cast<int>(ui::IdOk);
    });
    EXPECT_EQ(config.applyCommand("", nullptr, 0), 1);
    EXPECT_EQ(ui_.shown, (std::vector<std::string>{"FtpPasswordDlg", "FtpFetchDlg", "FtpConfigDlg"}));
    EXPECT_EQ(config.seriesNames, "GDP");
    EXPECT_EQ(config.startYear, "1995");
    EXPECT_EQ(config.chosenDatabaseName(), "MISSING");
    EXPECT_EQ(config.hostName, "127.0.0.1:21");
    EXPECT_EQ(config.pollingDelay, 0);
    const std::string ini = readAll(scratch_ / "ini" / "CBOC_FTP.INI");
    for (const char* line : {"HostName=127.0.0.1:21", "PollingDelay=0", "CBDatabase=MISSING", "MergeData=TRUE"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;
    // Cancel ends without an error.
    CBOCconfig again;
    ui_.steps.push_back([] { return static_cast<int>(ui::IdCancel); });
    EXPECT_EQ(again.applyCommand("", nullptr, 0), 0);
    EXPECT_FALSE(errorPending());
}

// ---- whole exchanges ----

class CbocExchange : public CbocTest {
  protected:
    void SetUp() override {
        CbocTest::SetUp();
        FtpServerScript script;
        auto service = answerServiceRequests(scratch_ / "ftp", AnswerTsd);
        // At the moment the request arrives, note who may read the local copy.
        script.onStore = [this, service](const std::string& path, const std::string& bytes) {
            struct stat st {};
            if (::stat(data("input.cmd").c_str(), &st) == 0) requestMode_ = st.st_mode & 0777;
            storedRequest_ = bytes;
            service(path, bytes);
        };
        server_ = std::make_unique<FtpTestServer>(scratch_ / "ftp", script);
        settingsFor(*server_);
        run("create a 1990 2000");
    }
    void TearDown() override {
        server_.reset();
        CbocTest::TearDown();
    }
    std::vector<std::string> stores() const {
        std::vector<std::string> out;
        for (const std::string& c : server_->commands())
            if (c.rfind("STOR ", 0) == 0) out.push_back(c.substr(5));
        return out;
    }
    std::unique_ptr<FtpTestServer> server_;
    unsigned requestMode_ = 0;
    std::string storedRequest_;
};

TEST_F(CbocExchange, AGoodRunMergesTheAnswerAndLeavesNoRequestBehind) {
    settingsFor(*server_, "NumberOfServers=3\r\n");
    const std::string printed = run("cboc(w=Pa55, p=Proj, b=1995.1) gdp cpi");
    ASSERT_FALSE(errorPending()) << printed;
    const std::vector<double> nan(5, std::nan(""));
    std::vector<double> gdp = values("GDP");
    ASSERT_EQ(gdp.size(), 11u);
    EXPECT_EQ(std::vector<double>(gdp.begin() + 5, gdp.begin() + 8), (std::vector<double>{1.5, 2.5, 3.25}));
    EXPECT_TRUE(std::isnan(gdp[4]) && std::isnan(gdp[8]));
    std::vector<double> cpi = values("CPI");
    ASSERT_EQ(cpi.size(), 11u);
    EXPECT_EQ(std::vector<double>(cpi.begin() + 6, cpi.begin() + 8), (std::vector<double>{100, 102}));

    const std::vector<std::string> stored = stores();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0] == "server1" || stored[0] == "server2" || stored[0] == "server3") << stored[0];
    // The request: the clock's seconds (2000-01-01 12:00 local), user,
    // password, project, "data", database, years, "TSD", the names.
    std::vector<std::string> lines;
    std::stringstream in(storedRequest_);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.size() - (!line.empty() && line.back() == '\r')));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{"tester", "Pa55", "Proj", "data", "BASIC", "199501", "ALL", "TSD",
                                        "GDP CPI"}));
    EXPECT_EQ(requestMode_, 0600u);
    EXPECT_FALSE(fs::exists(data("input.cmd")));
    // The keep flag: the answer stays; no log without X.
    EXPECT_EQ(readAll(data("getdata.tsd")).substr(0, 16), "GDP             ");
    EXPECT_FALSE(fs::exists(data("xferlog.txt")));
}

TEST_F(CbocExchange, TheTransferLogNeverHoldsThePassword) {
    run("cboc(w=Pa55, x, k) gdp");
    ASSERT_FALSE(errorPending());
    const std::string log = readAll(data("xferlog.txt"));
    EXPECT_EQ(log.rfind("Download started at ", 0), 0u) << log;
    EXPECT_NE(log.find("Send: ---> Transferring: "), std::string::npos);
    EXPECT_NE(log.find("Download ended at "), std::string::npos);
    EXPECT_EQ(log.find("Pa55"), std::string::npos) << log;
    // Without the keep flag the answer and the status file go after the merge.
    EXPECT_EQ(values("GDP").size(), 11u);
    EXPECT_FALSE(fs::exists(data("getdata.tsd")));
    EXPECT_FALSE(fs::exists(data("FOUND.LOG")));
}

TEST_F(CbocExchange, FailuresEndWithTheirErrorsAndDeleteTheRequest) {
    struct Case {
        const char* line;
        int code;
        const char* message; // a part of the printed message
    };
    const Case cases[] = {
        // The data are missing: the status file's first line joins the error.
        {"cboc(w=pw, u=a, d=MISSING) gdp", err::FtpError, "FTP error : No data for GDP"},
        // No answer at all, and a longer name holding the tag: the wait
        // ends, the change into the tag's folder is refused.
        {"cboc(w=pw, u=b, d=SILENT) gdp", err::FtpError, "FTP error 550 Failed to change directory."},
        {"cboc(w=pw, u=c, d=DECOY) gdp", err::FtpError, "FTP error 550 Failed to change directory."},
        // An answer that is no TSD file.
        {"cboc(w=pw, u=d, d=DAMAGED) gdp", err::UnexpectedEndOfFile, "getdata.tsd"},
    };
    for (const Case& c : cases) {
        const std::string printed = run(c.line);
        EXPECT_NE(printed.find(std::string(errorTableText(c.code))), std::string::npos) << c.line;
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.line << "\n" << printed;
        EXPECT_FALSE(fs::exists(data("input.cmd"))) << c.line;
        EXPECT_TRUE(values("GDP").empty()) << c.line;
        clearError();
    }
}

TEST_F(CbocExchange, ARefusedLoginASilentServerAndAnAbsentHostAreErrors) {
    server_.reset();
    FtpServerScript refusing;
    refusing.password = "not the user name";
    server_ = std::make_unique<FtpTestServer>(scratch_ / "ftp", refusing);
    settingsFor(*server_);
    std::string printed = run("cboc(w=pw) gdp");
    EXPECT_NE(printed.find("FTP error 530 Login incorrect."), std::string::npos) << printed;
    // A server that never answers the listing: the wait's limit.
    server_.reset();
    FtpServerScript silent;
    silent.silentOn = "NLST";
    server_ = std::make_unique<FtpTestServer>(scratch_ / "ftp", silent);
    settingsFor(*server_, "ReplyTimeout=1\r\n");
    printed = run("cboc(w=pw) gdp");
    EXPECT_NE(printed.find("FTP Timeout Waiting for Host to process request"), std::string::npos) << printed;
    const std::string host = server_->host();
    server_.reset();
    writeSettings("HostName=" + host + "\r\nCBUserName=tester\r\nConnectTimeout=2\r\n");
    printed = run("cboc(w=pw) gdp");
    EXPECT_NE(printed.find("FTP connect failed"), std::string::npos) << printed;
    EXPECT_FALSE(fs::exists(data("input.cmd")));
}

TEST_F(CbocExchange, ABreakStopsTheWaitAtOnce) {
    // The break comes while the server keeps the listing's reply back.
    server_.reset();
    FtpServerScript script;
    script.silentOn = "NLST";
    script.onStore = [this](const std::string&, const std::string&) { ui_.raiseUserBreak(); };
    server_ = std::make_unique<FtpTestServer>(scratch_ / "ftp", script);
    settingsFor(*server_, "ReplyTimeout=60\r\n");
    const auto start = std::chrono::steady_clock::now();
    const std::string printed = run("cboc(w=pw) gdp");
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_NE(printed.find(std::string(errorTableText(err::UserBreak))), std::string::npos) << printed;
    EXPECT_LT(seconds, 20.0);
    EXPECT_FALSE(fs::exists(data("input.cmd")));
}

} // namespace
