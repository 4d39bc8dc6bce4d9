// cboc_exchange.cpp - CBOC: a request to the remote data service and its answer, over FTP.
//
// The exchange is a protocol of the service on top of FTP. The request file
// ("input.cmd" in the data folder, ten lines) is stored in the service's
// input folder as "server" + k, k drawn from 1 to the number of servers.
// The service answers in a folder of the output folder named by the
// request tag (the service user name and the request's time): first the
// folder, then its status file "FOUND.LOG", then the data "GETDATA.TSD",
// which is retrieved and read into the active workfile as a TSD file.
//
// The request file carries the service password, so it is written readable
// by its owner only and deleted at the end of every exchange, whatever
// happened. The transfer log ("xferlog.txt", only with the X option) holds
// the protocol's replies and commands with the password masked, and the
// byte counts of the data, never the request's bytes.
//
// Waits pump the engine's messages about ten times a second: a user break
// stops the transfer at once. The time limits come from the settings
// (120 s to connect and log in, 130 s for each reply, 240 s for each poll).
// Logging out and closing always run; their failures never replace an
// earlier error.
#include "command/cboc_config.h"
#include "command/command_interpreter.h"
#include "command/command_services.h"
#include "core/engine_clock.h"
#include "core/error_codes.h"
#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "core/text_object.h"
#include "database/store_fetch.h"
#include "foreign/tsd_file.h"
#include "numeric/sort_index.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/net.h"
#include "shell/base_window.h"
#include "shell/frame_state.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* StatusFileName = "FOUND.LOG";

std::string timeText(std::int64_t seconds) {
    const std::tm t = engineLocalTime(seconds);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y", &t);
    return buffer;
}

class FTPHandler {
  public:
    explicit FTPHandler(CBOCconfig& config);
    ~FTPHandler();
    FTPHandler(const FTPHandler&) = delete;
    FTPHandler& operator=(const FTPHandler&) = delete;

    void runExchange();

  private:
    bool writeRequestFile();
    void connectAndLogin();
    void changeDirectory(const std::string& path);
    void storeFile(const std::string& localFile, const std::string& remoteName);
    void listDirectory(const std::string& path);
    void pollForFile(const std::string& path, int seconds);
    void retrieveFile(const std::string& remoteName, const std::string& localFile);
    void fetchStatusFile(const std::string& localFile, bool failure);
    void logoutAndClose();

    // A new wait: its progress text, shown from its first full second.
    void beginWait(const std::string& text) {
        progressText_ = text;
        lastProgress_ = 0;
    }
    bool keepGoing();
    bool checkBreak();
    void waitSeconds(int seconds);
    void fail(const platform::FtpResult& result, const std::string& waitText);
    void timedOut(const std::string& text);
    void show(const std::string& text);
    void log(const std::string& text);
    std::int64_t secondsElapsed() const;

    CBOCconfig& config_;
    std::unique_ptr<platform::FtpClient> client_;
    bool logFlag_ = false;
    std::string logFileName_;
    std::string logText_;
    bool loggedIn_ = false;
    bool requestWritten_ = false;
    int listingResult_ = 0; // 0 no listing yet, 1 found, 2 not found
    std::int64_t exchangeStart_ = 0;
    std::int64_t lastProgress_ = 0;
    std::string progressText_;
};

FTPHandler::FTPHandler(CBOCconfig& config) : config_(config) {
    logFlag_ = config.logFlag != 0;
    vstring logName("xferlog.txt");
    makeFullFileName(logName, "");
    if (errorPending()) return;
    logFileName_ = logName.text();
    if (!writeRequestFile()) return;
    setFrameDataTransfer(true);
    log("Download started at " + timeText(engineTimeSeconds()));
}

FTPHandler::~FTPHandler() {
    setFrameDataTransfer(false);
    clearStatusLine();
    if (!logFlag_ || logFileName_.empty()) return;
    log("Download ended at " + timeText(engineTimeSeconds()));
    GlobalErrorHolder hold;
    platform::writeFileAtomically(logFileName_, logText_);
}

void FTPHandler::log(const std::string& text) {
    if (logFlag_) logText_ += text + "\n";
}

void FTPHandler::show(const std::string& text) {
    setStatusLineText(text.c_str());
    log(text);
}

std::int64_t FTPHandler::secondsElapsed() const {
    return (platform::coarseMilliseconds() - exchangeStart_) / 1000;
}

// The ten lines of the request; the password is line 3.
bool FTPHandler::writeRequestFile() {
    const std::int64_t now = engineTimeSeconds();
    config_.requestTag = config_.serviceUser + std::to_string(now);
    const std::string lines[] = {std::to_string(now),
                                 config_.serviceUser,
                                 cbocPassword,
                                 config_.project,
                                 "data",
                                 config_.chosenDatabaseName(),
                                 cbocRequestYear(config_.startYear),
                                 cbocRequestYear(config_.endYear),
                                 "TSD",
                                 config_.seriesNames};
    // Local text lines; the text transfer gives them the protocol's line ends.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    const platform::FileError e = platform::writeOwnerOnlyFile(config_.localRequestFile, text);
    std::fill(text.begin(), text.end(), '\0');
    if (e != platform::FileError::None) {
        raiseErrorArgs(err::UnableToOpenFile, vstring(), vstring(config_.localRequestFile.c_str()));
        return false;
    }
    requestWritten_ = true;
    return true;
}

// Between the steps of a transfer: pumps messages and shows the progress
// once a second; false once an error or a break is pending.
bool FTPHandler::keepGoing() {
    if (pumpMessages() != 0) return false;
    // The progress shows once a second, from the first full second of a
    // wait on (so a quick exchange writes nothing to the status line).
    const std::int64_t now = platform::coarseMilliseconds();
    if (lastProgress_ == 0) lastProgress_ = now;
    if (now - lastProgress_ >= 1000 && !progressText_.empty()) {
        lastProgress_ = now;
        setStatusLineText((progressText_ + ": " + std::to_string(secondsElapsed()) + " sec. elapsed").c_str());
    }
    return true;
}

bool FTPHandler::checkBreak() {
    pumpMessages();
    if (pendingErrorCode() == err::UserBreak) setStatusLineText("User Break");
    return errorPending();
}

void FTPHandler::waitSeconds(int seconds) {
    const std::int64_t until = platform::coarseMilliseconds() + std::int64_t(seconds) * 1000;
    std::int64_t shown = -1;
    while (platform::coarseMilliseconds() < until) {
        if (pumpMessages() != 0) return;
        // Once a second, not at every turn of the loop.
        if (const std::int64_t elapsed = secondsElapsed(); elapsed != shown) {
            shown = elapsed;
            setStatusLineText(
                ("Waiting for Host to process request: " + std::to_string(elapsed) + " sec. elapsed").c_str());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void FTPHandler::timedOut(const std::string& text) {
    show(text + " timed out");
    raiseErrorArgs(err::FtpTimeout, vstring(), vstring(text.c_str()));
}

// The error of a failed operation, unless one is pending (a break).
void FTPHandler::fail(const platform::FtpResult& r, const std::string& waitText) {
    using platform::FtpStatus;
    if (errorPending()) {
        if (pendingErrorCode() == err::UserBreak) show("User Break");
        return;
    }
    switch (r.status) {
    case FtpStatus::Ok:
        return;
    case FtpStatus::Stopped:
        raiseError(err::UserBreak);
        show("User Break");
        return;
    case FtpStatus::TimedOut:
        timedOut(waitText);
        return;
    case FtpStatus::ConnectFailed:
        log("Exception: Error: ---> " + r.replyText + "<---");
        raiseError(err::FtpConnectFailed);
        return;
    default:
        log("Exception: Error: ---> " + std::to_string(r.replyCode) + " text: " + r.replyText + "<---");
        raiseErrorArgs(err::FtpError, vstring(), vstring(r.replyText.c_str()));
        return;
    }
}

void FTPHandler::connectAndLogin() {
    if (checkBreak()) return;
    exchangeStart_ = platform::coarseMilliseconds();
    platform::FtpOptions options;
    options.host = config_.hostName;
    options.user = config_.ftpUserName;
    // The service takes its user name as the FTP password.
    options.password = config_.serviceUser;
    options.connectSeconds = config_.connectSeconds;
    options.replySeconds = config_.replySeconds;
    options.keepGoing = [this] { return keepGoing(); };
    options.trace = [this](const std::string& line) {
        if (line.compare(0, 4, "<-- ") == 0)
            log("Reply ---> " + line.substr(4) + " <---");
        else
            log("Command ---> " + line.substr(std::min<std::size_t>(line.size(), 4)));
    };
    client_ = std::make_unique<platform::FtpClient>(std::move(options));
    log("Do connect and login");
    beginWait("Waiting for login");
    const platform::FtpResult r = client_->connect();
    if (!r.ok()) {
        fail(r, "Waiting for connect");
        return;
    }
    loggedIn_ = true;
}

void FTPHandler::changeDirectory(const std::string& path) {
    if (errorPending() || client_ == nullptr) return;
    beginWait("Waiting for Host to process request");
    const platform::FtpResult r = client_->changeDirectory(path);
    log("Do change directory " + path + " : status = " + std::to_string(r.replyCode));
    fail(r, "Waiting for Host to process request");
}

void FTPHandler::storeFile(const std::string& localFile, const std::string& remoteName) {
    if (errorPending() || client_ == nullptr) return;
    std::string bytes;
    if (platform::readWholeFile(localFile, bytes) != platform::FileError::None) {
        raiseErrorArgs(err::UnableToOpenFile, vstring(), vstring(localFile.c_str()));
        return;
    }
    beginWait("Waiting for Host to process request");
    const platform::FtpResult r = client_->store(remoteName, bytes, true);
    std::fill(bytes.begin(), bytes.end(), '\0');
    log("Storing " + localFile + " as " + remoteName + " status = " + std::to_string(r.replyCode));
    log("Send: ---> Transferring: " + std::to_string(r.bytes) + " bytes");
    fail(r, "Waiting for Host to process request");
}

// Lists the folder of the path and looks for its last component among the
// whole names of the complete listing.
void FTPHandler::listDirectory(const std::string& path) {
    if (errorPending() || client_ == nullptr) return;
    listingResult_ = 0;
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
    std::vector<std::string> names;
    beginWait("Waiting for Host to process request");
    const platform::FtpResult r = client_->nameList(folder, names);
    log("Do directory (" + path + ") : status = " + std::to_string(r.replyCode));
    if (!r.ok()) {
        // A folder that is not there yet lists as empty on some servers and
        // as a 550 reply on others: both mean "not found yet".
        if (r.status == platform::FtpStatus::ServerError && r.replyCode == 550 && !folder.empty()) {
            listingResult_ = 2;
            return;
        }
        fail(r, "Waiting for Host to process request");
        return;
    }
    log("Recv: ---> Transferred so far : " + std::to_string(r.bytes));
    listingResult_ = std::find(names.begin(), names.end(), name) != names.end() ? 1 : 2;
}

void FTPHandler::pollForFile(const std::string& path, int seconds) {
    if (checkBreak()) return;
    const std::int64_t start = platform::coarseMilliseconds();
    listingResult_ = 0;
    for (;;) {
        listDirectory(path);
        if (errorPending() || listingResult_ == 1) break;
        if (platform::coarseMilliseconds() - start >= std::int64_t(seconds) * 1000) break;
        if (config_.pollingDelay > 0) waitSeconds(config_.pollingDelay);
        else if (pumpMessages() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (errorPending()) break;
    }
    if (errorPending()) return;
    if (listingResult_ == 0)
        timedOut(path);
    else if (listingResult_ == 2)
        show("Request for " + path + " failed");
}

void FTPHandler::retrieveFile(const std::string& remoteName, const std::string& localFile) {
    if (errorPending() || client_ == nullptr) return;
    std::string bytes;
    beginWait("Retrieving " + localFile);
    const platform::FtpResult r = client_->retrieve(remoteName, bytes, true);
    log("Retrieving " + localFile + " : status = " + std::to_string(r.replyCode));
    if (!r.ok()) {
        fail(r, "Retrieving " + localFile);
        return;
    }
    log("Recv: ---> Transferred so far : " + std::to_string(bytes.size()));
    const std::int64_t elapsed = std::max<std::int64_t>(r.milliseconds, 1);
    log("Recv done: ---> Rate : " + std::to_string(static_cast<std::int64_t>(bytes.size()) * 1000 / elapsed) +
        " Bytes/Sec");
    if (platform::writeFileAtomically(localFile, bytes) != platform::FileError::None)
        raiseErrorArgs(err::UnableToOpenFile, vstring(), vstring(localFile.c_str()));
}

// The service's status file: its first line joins a failure's message, and
// it is shown when logging or when it says more than one line.
void FTPHandler::fetchStatusFile(const std::string& localFile, bool failure) {
    std::string message;
    bool more = false;
    {
        const bool wasPending = errorPending();
        GlobalErrorHolder hold;
        if (failure || (logFlag_ && !wasPending)) {
            retrieveFile(StatusFileName, localFile);
            // A status file left by an earlier exchange says nothing of this one.
            const bool retrieved = !errorPending();
            clearError();
            if (retrieved && platform::fileExists(localFile)) {
                auto* text = new TextObject();
                if (text->loadFile(vstring(localFile.c_str())) != 0) {
                    if (failure) {
                        if (const vstring* first = text->firstLine(false)) message = first->text();
                        const vstring* next = text->nextLine(false);
                        more = next != nullptr && !next->empty();
                    }
                }
                clearError();
                if (logFlag_ || more)
                    text->show(0, 1);
                else
                    delete text;
                clearError();
            }
        }
    }
    if (!message.empty() && errorPending()) pendingError.argument2 = vstring((": " + message).c_str());
}

void FTPHandler::logoutAndClose() {
    GlobalErrorHolder hold;
    if (client_ != nullptr) {
        log(std::string("State of FTP session at logout = ") + (loggedIn_ ? "4" : "0"));
        client_->close();
        log("Logged out connection state = 0");
        client_.reset();
    }
    loggedIn_ = false;
}

void FTPHandler::runExchange() {
    if (errorPending()) return;
    const int k = 1 + randomInteger(std::max(config_.numberOfServers, 1) - 1);
    const std::string remoteName = "server" + std::to_string(k);
    connectAndLogin();
    changeDirectory(config_.remoteInput);
    storeFile(config_.localRequestFile, remoteName);
    changeDirectory(config_.remoteOutput);
    pollForFile(config_.requestTag, config_.pollSeconds);
    pollForFile(config_.requestTag + "/" + StatusFileName, config_.pollSeconds);
    const bool pendingBefore = errorPending();
    changeDirectory(config_.requestTag);
    retrieveFile(config_.remoteDataFile, config_.localOutputFile);
    fetchStatusFile(config_.localStatusFile, !pendingBefore && errorPending());
    logoutAndClose();
    if (!errorPending() && config_.mergeFlag != 0)
        fetchTSDFile(vstring(config_.localOutputFile.c_str()), config_.conversionMethod);
    if (!errorPending() && config_.keepFlag == 0) {
        removeFileByName(vstring(config_.localOutputFile.c_str()));
        removeFileByName(vstring(config_.localStatusFile.c_str()));
    }
}

} // namespace

void cbocCommand(CommandInterpreter& ci) {
    if (errorPending() || requireWorkfile() != 0) return;
    int optionCount = 0;
    while (optionCount < MaxOptions && !ci.rawOptions[optionCount].empty())
        ++optionCount;
    CBOCconfig config;
    if (errorPending()) return;
    // Only C= gives the conversion method: F alone is the merge flag here.
    vstring conversion[MaxOptions];
    for (int i = 0, j = 0; i < optionCount; ++i)
        if (ci.options[i].text()[0] == 'C') conversion[j++] = ci.options[i];
    config.conversionMethod = parseConversionOption(conversion);
    if (errorPending()) return;
    std::string arguments = ci.rawArgs.text();
    arguments.erase(0, arguments.find_first_not_of(' '));
    arguments.erase(arguments.find_last_not_of(' ') + 1);
    if (config.applyCommand(arguments, ci.rawOptions, optionCount) != 1 || errorPending()) return;
    {
        FTPHandler handler(config);
        handler.runExchange();
    }
    // The request file holds the password: it goes whatever happened.
    if (!config.localRequestFile.empty()) platform::deleteFile(config.localRequestFile);
    if (!errorPending()) TBaseWindow::refreshViews(currentWorkfileWindow());
}
