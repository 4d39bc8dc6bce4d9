// net.h - a small FTP client: log in once, change directory, store, retrieve and list names.
//
// One `FtpClient` is one session with one host. Every operation runs to its
// end inside the call: the transfer is driven in steps of at most 100 ms,
// and between steps the caller's `keepGoing` is asked whether to go on (the
// engine pumps its messages there and answers false on a user break). The
// session stays logged in between operations; destroying the client logs
// out and closes the connection.
//
// Safety. Host, user and password are never pasted into command text: the
// host must be a plain host name, IPv4 address or bracketed IPv6 address,
// with an optional ":port"; remote names are checked (no control
// characters, no empty component) and every path component is
// percent-escaped before it becomes part of a request. Transfers are
// passive (extended passive first, plain passive when the server refuses
// it), only FTP is spoken, and the data connection goes to the control
// connection's address whatever a passive reply names. The trace hands out
// the server's replies and the commands sent, with the password replaced by
// "****".
//
// Text transfers (`text` set) ask the server for ASCII type and drop every
// carriage return from received data.
//
// Time limits: connecting and logging in must end within `connectSeconds`;
// every later operation, and every wait for a reply, within `replySeconds`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FtpStatus {
    Ok = 0,
    BadName,       // a host or remote name that cannot be used
    ConnectFailed, // no connection to the host (unknown host, refused, unreachable)
    LoginRefused,  // the server refused the user or the password
    TimedOut,      // a time limit ran out
    Stopped,       // keepGoing answered false
    ServerError,   // a reply of 400 or above to a command
    BadReply,      // a reply that does not follow the protocol
    Failed,        // anything else (the text says what)
};

struct FtpResult {
    FtpStatus status = FtpStatus::Ok;
    int replyCode = 0;     // the last reply code the server sent, 0 before any
    std::string replyText; // that reply's text, or what went wrong without one
    std::int64_t bytes = 0;
    std::int64_t milliseconds = 0;
    bool ok() const { return status == FtpStatus::Ok; }
};

struct FtpOptions {
    std::string host; // "name", "1.2.3.4", "[::1]", each with an optional ":port"
    std::string user;
    std::string password;
    int connectSeconds = 120;
    int replySeconds = 130;
    // Asked between the steps of every operation; false stops it.
    std::function<bool()> keepGoing;
    // One line a reply received ("<-- 226 Transfer complete") or a command
    // sent ("--> RETR X"); never the password.
    std::function<void(const std::string&)> trace;
};

class FtpClient {
  public:
    explicit FtpClient(FtpOptions options);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Connects and logs in.
    FtpResult connect();
    // Makes the folder the current one (a path from the root when it begins
    // with "/", else from the current folder; "" stays).
    FtpResult changeDirectory(std::string_view path);
    FtpResult store(std::string_view remoteName, std::string_view bytes, bool text);
    FtpResult retrieve(std::string_view remoteName, std::string& bytes, bool text);
    // The names of a folder (relative to the current folder; "" the
    // current folder itself), one per entry, as the server lists them.
    FtpResult nameList(std::string_view path, std::vector<std::string>& names);
    // Logs out and closes; also done by the destructor.
    void close();

    // The current folder from the root, "/" at first.
    const std::string& currentDirectory() const { return directory_; }

    // The library's side of the session (opaque).
    struct State;

  private:
    FtpResult perform(const std::string& url, int kind, std::string_view upload, std::string* download,
                      bool text, int seconds);
    FtpOptions options_;
    std::string directory_ = "/";
    State* state_ = nullptr;
};

// Checks a host text as FtpOptions takes it.
bool isValidFtpHost(std::string_view host);
// Checks a remote path or name: printable characters only, no empty
// component inside it.
bool isValidFtpPath(std::string_view path);
// The path made from the current folder and a relative or absolute path,
// with "." and ".." components resolved ("/" at the top).
std::string joinFtpPath(std::string_view current, std::string_view path);

} // namespace platform
