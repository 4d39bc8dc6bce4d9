// cboc_config.cpp - the remote data service's settings, the CBOC options and the three dialogs.
#include "command/cboc_config.h"

#include "core/error_codes.h"
#include "core/file_names.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/text_utils.h"
#include "core/registry_access.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

std::string cbocPassword;
FtpFetchRecord ftpFetchRecord;
FtpConfigRecord ftpConfigRecord;
FtpPasswordRecord ftpPasswordRecord;

namespace {

std::string trimmed(const std::string& text) {
    const std::size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    const std::size_t b = text.find_last_not_of(" \t\r\n");
    return text.substr(a, b - a + 1);
}

std::string lowerCased(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The leading whole number of a text; false when it has none.
bool leadingNumber(const std::string& text, long& value) {
    const std::string t = trimmed(text);
    if (t.empty()) return false;
    char* end = nullptr;
    value = std::strtol(t.c_str(), &end, 10);
    return end != t.c_str();
}

template <std::size_t N> void copyField(char (&field)[N], const std::string& text) {
    std::strncpy(field, text.c_str(), N - 1);
    field[N - 1] = '\0';
}

// A full path against the data folder, with the extension added unless the
// name ends in it (any case); "" with an error pending.
std::string fullName(const std::string& name, const char* extension) {
    if (name.empty()) return name;
    vstring v(name.c_str());
    makeFullFileName(v, extension);
    return errorPending() ? std::string() : std::string(v.text());
}

// The settings folder; without a settings object (a run without windows)
// the folder the settings would choose below the application-data folder.
std::string settingsFolder() {
    if (quarixIni != nullptr) return quarixIni->iniPath.text();
    const std::string appData = platform::specialFolder(platform::SpecialFolder::ApplicationData);
    return appData.empty() ? appData : appData + "/" + SettingsSubfolder;
}

// The temporary folder, read the same way.
std::string temporaryFolder() {
    if (quarixIni != nullptr) return quarixIni->tempPath.text();
    vstring value;
    if (readRegistrySetting("TempPath", value) && platform::isDirectory(value.text())) return value.text();
    return platform::specialFolder(platform::SpecialFolder::Temporary);
}

const char* flagText(int flag) {
    return flag != 0 ? "TRUE" : "FALSE";
}

} // namespace

int cbocPollingDelay(const std::string& text) {
    long value = 0;
    if (!leadingNumber(text, value) || value < 0) return 0;
    return static_cast<int>(std::min<long>(value, 1000000));
}

int cbocServerCount(const std::string& text) {
    long value = 0;
    if (!leadingNumber(text, value) || value < 1) return 1;
    return static_cast<int>(std::min<long>(value, 1000000));
}

int cbocFlag(const std::string& text) {
    return upperCased(trimmed(text)) == "TRUE" ? 1 : 0;
}

std::string cbocRequestYear(const std::string& year) {
    std::string y = upperCased(trimmed(year));
    if (y.empty() || y == "ALL") return "ALL";
    std::size_t cut = y.find('.');
    if (cut == std::string::npos) cut = y.find(':');
    if (cut != std::string::npos && cut > 0) y.resize(cut);
    return y + "01";
}

CBOCconfig::CBOCconfig() {
    readDatabaseList();
    if (!errorPending()) load();
}

std::string CBOCconfig::settingsFileName() const {
    const std::string folder = settingsFolder();
    return folder.empty() ? std::string(CbocSettingsFile) : folder + "/" + CbocSettingsFile;
}

std::string CBOCconfig::readKey(const char* key, const char* defaultValue) const {
    std::string value = platform::readProfileString(settingsFileName(), CbocSection, key, "");
    if (value.size() > 127) value.resize(127);
    return value.empty() ? std::string(defaultValue) : value;
}

void CBOCconfig::writeKey(const char* key, const std::string& value) const {
    platform::writeProfileString(settingsFileName(), CbocSection, key, value);
}

void CBOCconfig::readDatabaseList() {
    databases.clear();
    const std::string folder = temporaryFolder();
    const std::string path = (folder.empty() ? std::string(".") : folder) + "/" + CbocDatabaseList;
    std::string text;
    const platform::FileError e = platform::readWholeFile(path, text);
    if (e != platform::FileError::None) {
        raiseErrorArgs(err::UnableToOpenFile, vstring(), vstring(path.c_str()));
        return;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = text.find('\n', i);
        if (j == std::string::npos) j = text.size();
        const std::string line = trimmed(text.substr(i, j - i));
        if (!line.empty()) databases.push_back(line);
        i = j + 1;
    }
    if (databases.empty()) raiseErrorArgs(err::NoDatabaseNamesInList, vstring(), vstring(path.c_str()));
}

void CBOCconfig::load() {
    remoteDataFile = "GETDATA.TSD";
    hostName = readKey("HostName", CbocDefaultHost);
    ftpUserName = readKey("FTPUserName", "ftp");
    serviceUser = readKey("CBUserName", "");
    project = readKey("CBProject", "");
    remoteInput = readKey("RemoteInputPath", "/input");
    remoteOutput = readKey("RemoteOutputPath", "/output");
    const std::string database = readKey("CBDatabase", "");
    for (std::size_t k = 0; k < databases.size(); ++k)
        if (databases[k] == database) chosenDatabase = static_cast<int>(k);
    localOutputFile = readKey("OutputFile", "getdata.tsd");
    localStatusFile = readKey("StatusFile", "FOUND.LOG");
    logFlag = cbocFlag(readKey("LogTransactions", "FALSE"));
    keepFlag = cbocFlag(readKey("KeepFiles", "TRUE"));
    mergeFlag = cbocFlag(readKey("MergeData", "TRUE"));
    pollingDelay = cbocPollingDelay(readKey("PollingDelay", "0"));
    numberOfServers = cbocServerCount(readKey("NumberOfServers", "4"));
    connectSeconds = cbocServerCount(readKey("ConnectTimeout", "120"));
    replySeconds = cbocServerCount(readKey("ReplyTimeout", "130"));
    pollSeconds = cbocServerCount(readKey("PollTimeout", "240"));
    // A missing data folder leaves the names relative; the exchange then
    // fails on the first file it writes.
    GlobalErrorHolder hold;
    localOutputFile = fullName(localOutputFile, ".tsd");
    clearError();
    localRequestFile = fullName("input.cmd", "");
    clearError();
}

std::string CBOCconfig::chosenDatabaseName() const {
    if (chosenDatabase < 0 || chosenDatabase >= static_cast<int>(databases.size())) return "";
    return databases[static_cast<std::size_t>(chosenDatabase)];
}

bool CBOCconfig::isValid() const {
    return !hostName.empty() && !ftpUserName.empty() && !remoteInput.empty() && !remoteOutput.empty() &&
           !remoteDataFile.empty();
}

bool CBOCconfig::isRequestComplete() const {
    return !localStatusFile.empty() && !localOutputFile.empty() && !seriesNames.empty();
}

int CBOCconfig::applyCommand(const std::string& arguments, const vstring* rawOptions, int optionCount) {
    startYear = "ALL";
    endYear = "ALL";
    if (!arguments.empty()) {
        mergeFlag = 1;
        keepFlag = 1;
        logFlag = 0;
    }
    for (int i = 0; i < optionCount; ++i) {
        const std::string option = trimmed(rawOptions[i].text());
        if (option.empty()) continue;
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(option[0])));
        const std::size_t equals = option.find('=');
        if (equals == std::string::npos) {
            if (letter == 'F') mergeFlag = 0;
            if (letter == 'K') keepFlag = 0;
            if (letter == 'X') logFlag = 1;
            continue;
        }
        const std::string value = trimmed(option.substr(equals + 1));
        switch (letter) {
        case 'B':
            startYear = upperCased(value);
            break;
        case 'E':
            endYear = upperCased(value);
            break;
        case 'D': {
            const auto at = std::find(databases.begin(), databases.end(), upperCased(value));
            const auto exact = std::find(databases.begin(), databases.end(), value);
            // Compared exactly with the list; options otherwise read upper case.
            const auto found = exact != databases.end() ? exact : at;
            if (found == databases.end()) {
                raiseErrorArgs(err::NoDatabaseNamesInList, vstring(), vstring(value.c_str()));
                return 0;
            }
            chosenDatabase = static_cast<int>(found - databases.begin());
            break;
        }
        case 'G':
            pollingDelay = cbocPollingDelay(value);
            break;
        case 'O':
            localOutputFile = value;
            break;
        case 'R':
            localStatusFile = value;
            break;
        case 'U':
            serviceUser = value;
            break;
        case 'P':
            project = value;
            break;
        case 'W':
            cbocPassword = value;
            break;
        default:
            break;
        }
    }
    localStatusFile = fullName(localStatusFile, "");
    localOutputFile = fullName(localOutputFile, ".tsd");
    if (errorPending()) return 0;
    seriesNames = upperCased(arguments);
    if (!isValid()) {
        raiseError(err::FtpConfigurationInvalid);
        return 0;
    }
    for (;;) {
        if (!cbocPassword.empty() && !serviceUser.empty()) {
            for (;;) {
                if (isRequestComplete()) return 1;
                if (errorPending()) return 0;
                // A program cannot answer the dialogs.
                if (programRunning()) {
                    raiseError(err::IncompleteCommandInBatch);
                    return 0;
                }
                if (editRequest() != 1) return 0;
            }
        }
        if (errorPending()) return 0;
        if (programRunning()) {
            raiseError(err::IncompleteCommandInBatch);
            return 0;
        }
        if (editIdentity() != 1) return 0;
    }
}

int CBOCconfig::editRequest() {
    if (localOutputFile.empty()) localOutputFile = "getdata.tsd";
    localOutputFile = fullName(localOutputFile, ".tsd");
    if (errorPending()) return 0;
    if (seriesNames.empty()) {
        if (workfile* wf = currentWorkfile(); wf != nullptr && wf->objects() != nullptr)
            seriesNames = trimmed(wf->objects()->seriesAndGroupNames(16).text());
    }
    FtpFetchRecord& r = ftpFetchRecord;
    r = FtpFetchRecord{};
    r.merge = mergeFlag;
    r.keep = keepFlag;
    r.log = logFlag;
    copyField(r.names, lowerCased(seriesNames));
    copyField(r.startYear, lowerCased(startYear));
    copyField(r.endYear, lowerCased(endYear));
    copyField(r.outputFile, localOutputFile);
    r.databases = databases;
    r.chosen = chosenDatabase;
    const int result = runModalDialog(new FtpFetchDialog(*this), false);
    if (result != ui::IdOk) return 0;
    seriesNames = upperCased(trimmed(r.names));
    startYear = upperCased(trimmed(r.startYear));
    endYear = upperCased(trimmed(r.endYear));
    mergeFlag = r.merge != 0;
    keepFlag = r.keep != 0;
    logFlag = r.log != 0;
    if (r.chosen >= 0 && r.chosen < static_cast<int>(databases.size())) chosenDatabase = r.chosen;
    localOutputFile = fullName(trimmed(r.outputFile).empty() ? "getdata.tsd" : trimmed(r.outputFile), ".tsd");
    if (errorPending()) return 0;
    writeKey("OutputFile", localOutputFile);
    writeKey("CBDatabase", chosenDatabaseName());
    writeKey("LogTransactions", flagText(logFlag));
    writeKey("MergeData", flagText(mergeFlag));
    writeKey("KeepFiles", flagText(keepFlag));
    return 1;
}

int CBOCconfig::editSettings() {
    FtpConfigRecord& r = ftpConfigRecord;
    r = FtpConfigRecord{};
    copyField(r.host, hostName);
    copyField(r.ftpUser, ftpUserName);
    copyField(r.inputPath, remoteInput);
    copyField(r.outputPath, remoteOutput);
    copyField(r.statusFile, localStatusFile);
    copyField(r.delay, std::to_string(pollingDelay));
    auto* dialog = new ResourceDialog(ui::CommandWindowRef, "FtpConfigDlg");
    dialog->title = "Configure CBOC options";
    if (runModalDialog(dialog, false) != ui::IdOk) return 0;
    hostName = trimmed(r.host);
    ftpUserName = trimmed(r.ftpUser);
    remoteInput = trimmed(r.inputPath);
    remoteOutput = trimmed(r.outputPath);
    localStatusFile = fullName(trimmed(r.statusFile), "");
    pollingDelay = cbocPollingDelay(r.delay);
    if (errorPending()) return 0;
    writeKey("HostName", hostName);
    writeKey("FTPUserName", ftpUserName);
    writeKey("RemoteInputPath", remoteInput);
    writeKey("RemoteOutputPath", remoteOutput);
    writeKey("StatusFile", localStatusFile);
    writeKey("PollingDelay", std::to_string(pollingDelay));
    writeKey("NumberOfServers", std::to_string(numberOfServers));
    return 1;
}

int CBOCconfig::editIdentity() {
    FtpPasswordRecord& r = ftpPasswordRecord;
    r = FtpPasswordRecord{};
    copyField(r.user, serviceUser);
    copyField(r.project, project);
    copyField(r.password, std::string(std::min<std::size_t>(cbocPassword.size(), 256), '*'));
    auto* dialog = new ResourceDialog(ui::CommandWindowRef, "FtpPasswordDlg");
    dialog->title = "CBOC User Identification";
    const int result = runModalDialog(dialog, false);
    if (result == ui::IdOk) {
        serviceUser = trimmed(r.user);
        project = trimmed(r.project);
        // Stars left as they were keep the password.
        if (r.password[0] != '\0' && r.password[0] != '*') cbocPassword = r.password;
        writeKey("CBUserName", serviceUser);
        writeKey("CBProject", project);
    }
    // What was typed leaves the scratch record at once.
    std::memset(r.password, 0, sizeof r.password);
    return result == ui::IdOk ? 1 : 0;
}

namespace {
FtpFetchDialog* activeFetchDialog = nullptr;
}

FtpFetchDialog::FtpFetchDialog(CBOCconfig& config)
    : ResourceDialog(ui::CommandWindowRef, "FtpFetchDlg"), config_(config) {
    title = "Fetch from CBOC";
    outer_ = activeFetchDialog;
    activeFetchDialog = this;
}

FtpFetchDialog::~FtpFetchDialog() {
    activeFetchDialog = outer_;
}

FtpFetchDialog* FtpFetchDialog::active() {
    return activeFetchDialog;
}

int FtpFetchDialog::execute() {
    setupWindow();
    return ui::current().runDialog(resource_.text());
}

void FtpFetchDialog::controlNotified(int id) {
    if (id == 1315) {
        if (ftpFetchRecord.chosen >= 0 && ftpFetchRecord.chosen < static_cast<int>(config_.databases.size()))
            config_.chosenDatabase = ftpFetchRecord.chosen;
    } else if (id == 998) {
        config_.editIdentity();
    } else if (id == 999) {
        config_.editSettings();
    }
}
