// ftp_test_server.h - a small FTP server on a loopback socket, serving a folder, for the tests.
//
// One thread accepts control connections on 127.0.0.1 (a port the system
// picks) one after another and answers USER, PASS, SYST, PWD, CWD, CDUP,
// TYPE, PASV, NLST, LIST, RETR, STOR, NOOP and QUIT over the folder it
// serves; EPSV and every other command get 502, so a client falls back to
// plain passive mode. A script makes it misbehave: refuse a login, never
// answer one command, answer one with a line that is no FTP reply, or give
// a fixed reply to a command.
//
// `answerServiceRequests` plays the remote data service: a request stored
// in /input as "serverN" is answered in /output, in a folder named by the
// request tag (line 2 followed by line 1 of the request). The database of
// line 6 says how: "SILENT" no answer, "MISSING" a status file of two lines
// and no data, "DECOY" only a folder whose name is the tag and one more
// letter, "DAMAGED" a data file that is no TSD file; any other the status
// file "Found" and the data given.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct FtpServerScript {
    std::string user = "ftp";
    std::string password;  // empty: any password is taken
    std::string silentOn;  // a command word never answered ("RETR")
    std::string garbageOn; // a command word answered with a line that is no reply
    std::map<std::string, std::string> replies; // command word -> the whole reply line
    // Called after each STOR with the file's path from the root and its bytes.
    std::function<void(const std::string& path, const std::string& bytes)> onStore;
};

class FtpTestServer {
  public:
    FtpTestServer(std::filesystem::path root, FtpServerScript script);
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    // Every command line received so far, in order.
    std::vector<std::string> commands() const;

  private:
    void run();
    void serve(int control);
    std::filesystem::path root_;
    FtpServerScript script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> commands_;
    std::thread thread_;
};

// The onStore hook of the remote data service over the root (see above).
std::function<void(const std::string&, const std::string&)> answerServiceRequests(std::filesystem::path root,
                                                                                   std::string tsdData);
