// ftp_stub.cpp - runs a program test beside a loopback FTP server that plays the remote data service.
//
//   ftp_stub HOME ROOT [--dblist LINES] [--ini KEY=VALUE]... -- PROGRAM ARGS...
//
// Serves the folder ROOT (its "input" and "output" folders made) on a port
// of 127.0.0.1, writes the service's settings file into the settings folder
// under HOME (the --ini lines, then host and port, user "tester" and
// short time limits; the first line of a key wins) and the database list into HOME's temporary
// folder (LINES with "|" between the lines; "BASIC|MISSING|SILENT|DECOY|
// DAMAGED" unless given), runs PROGRAM and ends with its exit status. The
// data the service answers with is "answer.tsd" in the current folder.
#include "ftp_stub/ftp_test_server.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: ftp_stub HOME ROOT [options] -- PROGRAM ARGS...\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path home = argv[1];
    const fs::path root = argv[2];
    std::string dblist = "BASIC|MISSING|SILENT|DECOY|DAMAGED";
    std::vector<std::string> ini;
    int i = 3;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--dblist") == 0 && i + 1 < argc) dblist = argv[++i];
        else if (std::strcmp(argv[i], "--ini") == 0 && i + 1 < argc) ini.emplace_back(argv[++i]);
    }
    if (i + 1 >= argc) return 2;
    fs::create_directories(root / "input");
    fs::create_directories(root / "output");
    std::ifstream answer("answer.tsd", std::ios::binary);
    const std::string tsd((std::istreambuf_iterator<char>(answer)), std::istreambuf_iterator<char>());
    FtpServerScript script;
    script.onStore = answerServiceRequests(root, tsd);
    FtpTestServer server(root, script);

    const fs::path settings = home / "config" / "Brenmoor" / "Quarix";
    fs::create_directories(settings);
    std::ofstream out(settings / "CBOC_FTP.INI", std::ios::binary);
    // The first key of a name counts: the given lines go first.
    out << "[FTPConfig]\r\n";
    for (const std::string& line : ini)
        out << line << "\r\n";
    out << "HostName=" << server.host() << "\r\nCBUserName=tester\r\n"
        << "ConnectTimeout=5\r\nReplyTimeout=5\r\nPollTimeout=1\r\n";
    out.close();
    fs::create_directories(home / "temp");
    std::ofstream list(home / "temp" / "db.lst", std::ios::binary);
    std::stringstream lines(dblist);
    std::string line;
    while (std::getline(lines, line, '|'))
        list << line << "\n";
    list.close();

    pid_t child = 0;
    if (posix_spawn(&child, argv[i + 1], nullptr, nullptr, argv + i + 1, environ) != 0) return 2;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
