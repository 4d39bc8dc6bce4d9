// cboc_config.h - the remote data service: its settings, the request of one CBOC command and its dialogs.
//
// `CBOCconfig` holds what one exchange with the service needs: the FTP
// host and user, the service's user, project and database, the remote
// folders, the local files, the years and series asked for, and the merge,
// keep and log flags. It reads the settings file "CBOC_FTP.INI" (section
// "FTPConfig") in the settings folder and the list of databases "db.lst"
// in the temporary folder; a missing settings file gives the defaults, a
// missing or empty list is an error.
//
// The service password (`cbocPassword`) lives in memory for the run only:
// no settings file, log or dialog record keeps it after it is used. The
// identification dialog shows it as stars and keeps it when the stars come
// back unchanged.
//
// File names are taken in the case they were typed (the local output and
// status files are made full paths against the data folder, the output
// file with ".tsd" added unless it ends in it); only the request text sent
// to the service is upper-cased.
//
// The three dialogs ("FtpFetchDlg", "FtpConfigDlg", "FtpPasswordDlg")
// exchange their values through the records below, which the window layer
// binds to the controls; each returns 1 on OK.
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* CbocSettingsFile = "CBOC_FTP.INI";
inline constexpr const char* CbocSection = "FTPConfig";
inline constexpr const char* CbocDatabaseList = "db.lst";
inline constexpr const char* CbocDefaultHost = "ftp.remote-data.invalid";

// The service password of the run; empty at start.
extern std::string cbocPassword;

struct CBOCconfig {
    std::string hostName;
    std::string ftpUserName;
    std::string serviceUser;
    std::string project;
    std::vector<std::string> databases;
    int chosenDatabase = 0;
    std::string remoteInput;
    std::string remoteOutput;
    std::string localRequestFile;
    std::string localOutputFile;
    std::string remoteDataFile;
    std::string requestTag;
    std::string localStatusFile;
    std::string startYear;
    std::string endYear;
    std::string seriesNames;
    int mergeFlag = 1;
    int keepFlag = 1;
    int logFlag = 0;
    int pollingDelay = 0;
    int numberOfServers = 1;
    std::uint16_t conversionMethod = 0;
    // Time limits of the exchange in seconds: connecting, each reply, each
    // poll for the answer ("ConnectTimeout", "ReplyTimeout", "PollTimeout").
    int connectSeconds = 120;
    int replySeconds = 130;
    int pollSeconds = 240;

    // Reads the database list and, with no error pending, the settings.
    CBOCconfig();

    std::string settingsFileName() const;
    // One value of the settings file, cut at 127 characters; the default
    // for an empty or missing value.
    std::string readKey(const char* key, const char* defaultValue) const;
    void writeKey(const char* key, const std::string& value) const;

    void readDatabaseList();
    void load();
    std::string chosenDatabaseName() const;

    bool isValid() const;
    bool isRequestComplete() const;

    // Sets the request from the command's argument text (as typed) and its
    // options (as typed), asks for what is missing outside programs, and
    // returns 1 when the exchange may run.
    int applyCommand(const std::string& arguments, const vstring* rawOptions, int optionCount);

    int editRequest();
    int editSettings();
    int editIdentity();
};

// The polling delay of a text: not a number, or negative, gives 0.
int cbocPollingDelay(const std::string& text);
// The number of servers of a text: not a number, or below 1, gives 1.
int cbocServerCount(const std::string& text);
// A flag of the settings file: set when the text, upper-cased, is "TRUE".
int cbocFlag(const std::string& text);
// A start or end year as the request sends it: "ALL" for an empty text or
// "ALL", else the year (the text before a "." or ":" that is not its first
// character) followed by "01".
std::string cbocRequestYear(const std::string& year);

// ---- dialog records ----

struct FtpFetchRecord {
    std::int32_t merge = 0;
    std::int32_t keep = 0;
    std::int32_t log = 0;
    char names[257] = {};
    char startYear[13] = {};
    char endYear[13] = {};
    char outputFile[257] = {};
    std::vector<std::string> databases;
    std::int32_t chosen = 0;
};

struct FtpConfigRecord {
    char host[257] = {};
    char ftpUser[257] = {};
    char inputPath[257] = {};
    char outputPath[257] = {};
    char statusFile[257] = {};
    char delay[5] = {};
};

struct FtpPasswordRecord {
    char user[257] = {};
    char project[257] = {};
    char password[257] = {};
};

extern FtpFetchRecord ftpFetchRecord;
extern FtpConfigRecord ftpConfigRecord;
extern FtpPasswordRecord ftpPasswordRecord;

// The request dialog: its buttons 998 ("ID - Password") and 999 ("CBOC
// Configure") open the other two while it stays up.
class FtpFetchDialog : public ResourceDialog {
  public:
    explicit FtpFetchDialog(CBOCconfig& config);
    ~FtpFetchDialog() override;
    static FtpFetchDialog* active();
    int execute() override;
    void controlNotified(int id);

  private:
    CBOCconfig& config_;
    FtpFetchDialog* outer_ = nullptr;
};
