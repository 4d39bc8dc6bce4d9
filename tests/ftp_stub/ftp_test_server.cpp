// ftp_test_server.cpp - the loopback FTP server of the tests and the remote data service it plays.
#include "ftp_stub/ftp_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A listening socket on 127.0.0.1 and its port; -1 on failure.
int listenLoopback(int& port) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    const int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 4) != 0) {
        ::close(s);
        return -1;
    }
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
    return s;
}

// Waits up to the milliseconds for a socket to become readable.
bool readable(int s, int milliseconds) {
    pollfd p{s, POLLIN, 0};
    return ::poll(&p, 1, milliseconds) > 0;
}

void sendAll(int s, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(s, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// "/a/b" + "c" or "/c" or ".." -> the path from the root, never above it.
std::string resolve(const std::string& current, const std::string& arg) {
    std::vector<std::string> parts;
    auto split = [&parts](const std::string& text) {
        std::stringstream in(text);
        std::string part;
        while (std::getline(in, part, '/')) {
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                if (!parts.empty()) parts.pop_back();
            } else {
                parts.push_back(part);
            }
        }
    };
    if (arg.empty() || arg[0] != '/') split(current);
    split(arg);
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

} // namespace

FtpTestServer::FtpTestServer(fs::path root, FtpServerScript script)
    : root_(std::move(root)), script_(std::move(script)) {
    listener_ = listenLoopback(port_);
    thread_ = std::thread([this] { run(); });
}

FtpTestServer::~FtpTestServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
}

std::vector<std::string> FtpTestServer::commands() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
}

void FtpTestServer::run() {
    while (!stop_ && listener_ >= 0) {
        if (!readable(listener_, 50)) continue;
        const int control = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (control < 0) continue;
        serve(control);
        ::close(control);
    }
}

void FtpTestServer::serve(int control) {
    auto reply = [control](const std::string& line) { sendAll(control, line + "\r\n"); };
    reply("220 test server ready");
    std::string buffer;
    std::string user;
    bool loggedIn = false;
    std::string cwd = "/";
    int passive = -1;
    auto closePassive = [&passive] {
        if (passive >= 0) ::close(passive);
        passive = -1;
    };
    // The data connection of the passive listener; -1 when none comes.
    auto acceptData = [&]() -> int {
        if (passive < 0 || !readable(passive, 5000)) return -1;
        const int d = ::accept4(passive, nullptr, nullptr, SOCK_CLOEXEC);
        closePassive();
        return d;
    };
    while (!stop_) {
        const std::size_t end = buffer.find("\r\n");
        if (end == std::string::npos) {
            if (!readable(control, 50)) continue;
            char chunk[4096];
            const ssize_t n = ::recv(control, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            buffer.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        const std::string line = buffer.substr(0, end);
        buffer.erase(0, end + 2);
        const std::size_t blank = line.find(' ');
        std::string word = line.substr(0, blank);
        for (char& c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string arg = blank == std::string::npos ? "" : line.substr(blank + 1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            commands_.push_back(line);
        }
        if (!script_.silentOn.empty() && word == script_.silentOn) continue;
        if (!script_.garbageOn.empty() && word == script_.garbageOn) {
            reply("this line is no reply");
            continue;
        }
        if (auto fixed = script_.replies.find(word); fixed != script_.replies.end()) {
            reply(fixed->second);
            continue;
        }
        if (word == "USER") {
            user = arg;
            reply("331 password please");
            continue;
        }
        if (word == "PASS") {
            loggedIn = user == script_.user && (script_.password.empty() || arg == script_.password);
            reply(loggedIn ? "230 logged in" : "530 Login incorrect.");
            continue;
        }
        if (word == "QUIT") {
            reply("221 bye");
            break;
        }
        if (!loggedIn) {
            reply("530 Please login with USER and PASS.");
            continue;
        }
        const fs::path here = root_ / cwd.substr(1);
        if (word == "SYST") {
            reply("215 UNIX Type: L8");
        } else if (word == "PWD") {
            reply("257 \"" + cwd + "\" is the current directory");
        } else if (word == "CWD" || word == "CDUP") {
            const std::string target = resolve(cwd, word == "CDUP" ? ".." : arg);
            if (fs::is_directory(root_ / target.substr(1))) {
                cwd = target;
                reply("250 Directory successfully changed.");
            } else {
                reply("550 Failed to change directory.");
            }
        } else if (word == "TYPE" || word == "NOOP") {
            reply("200 OK");
        } else if (word == "PASV") {
            closePassive();
            int port = 0;
            passive = listenLoopback(port);
            reply("227 Entering Passive Mode (127,0,0,1," + std::to_string(port / 256) + "," +
                  std::to_string(port % 256) + ").");
        } else if (word == "NLST" || word == "LIST") {
            const fs::path folder = root_ / resolve(cwd, arg).substr(1);
            if (!fs::is_directory(folder)) {
                closePassive();
                reply("550 No such directory.");
                continue;
            }
            std::vector<std::string> names;
            for (const auto& e : fs::directory_iterator(folder))
                names.push_back(e.path().filename().string());
            std::sort(names.begin(), names.end());
            reply("150 Here comes the directory listing.");
            const int d = acceptData();
            std::string listing;
            for (const std::string& n : names)
                listing += n + "\r\n";
            if (d >= 0) {
                sendAll(d, listing);
                ::close(d);
            }
            reply("226 Directory send OK.");
        } else if (word == "RETR") {
            const fs::path file = root_ / resolve(cwd, arg).substr(1);
            if (!fs::is_regular_file(file)) {
                closePassive();
                reply("550 Failed to open file.");
                continue;
            }
            reply("150 Opening data connection.");
            const int d = acceptData();
            if (d >= 0) {
                sendAll(d, readFile(file));
                ::close(d);
            }
            reply("226 Transfer complete.");
        } else if (word == "STOR") {
            const std::string path = resolve(cwd, arg);
            reply("150 Ok to send data.");
            const int d = acceptData();
            std::string bytes;
            if (d >= 0) {
                char chunk[4096];
                for (;;) {
                    if (!readable(d, 5000)) break;
                    const ssize_t n = ::recv(d, chunk, sizeof chunk, 0);
                    if (n <= 0) break;
                    bytes.append(chunk, static_cast<std::size_t>(n));
                }
                ::close(d);
            }
            std::ofstream(root_ / path.substr(1), std::ios::binary) << bytes;
            reply("226 Transfer complete.");
            if (script_.onStore) script_.onStore(path, bytes);
        } else {
            reply("502 Command not implemented.");
        }
    }
    closePassive();
}

std::function<void(const std::string&, const std::string&)> answerServiceRequests(fs::path root,
                                                                                   std::string tsdData) {
    return [root = std::move(root), tsdData = std::move(tsdData)](const std::string& path,
                                                                   const std::string& bytes) {
        if (path.rfind("/input/server", 0) != 0) return;
        std::vector<std::string> lines;
        std::stringstream in(bytes);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        if (lines.size() < 10) return;
        const std::string tag = lines[1] + lines[0];
        const std::string database = lines[5];
        if (database == "SILENT") return;
        if (database == "DECOY") {
            fs::create_directories(root / "output" / (tag + "X"));
            return;
        }
        const fs::path folder = root / "output" / tag;
        fs::create_directories(folder);
        if (database == "MISSING") {
            std::ofstream(folder / "FOUND.LOG", std::ios::binary)
                << "No data for " << lines[9] << "\r\nCheck the names and the database\r\n";
            return;
        }
        std::ofstream(folder / "FOUND.LOG", std::ios::binary) << "Found " << lines[9] << "\r\n";
        std::ofstream(folder / "GETDATA.TSD", std::ios::binary)
            << (database == "DAMAGED" ? std::string("this is no series file\r\n") : tsdData);
    };
}
