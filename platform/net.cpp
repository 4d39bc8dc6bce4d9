// net.cpp - the FTP client on libcurl's multi interface; the only file that includes curl.
//
// One easy handle carries the session's settings and one multi handle keeps
// its connection between operations, so the login happens once. Each
// operation sets the URL and the kind of transfer on the easy handle, adds
// it to the multi handle and drives it in steps of 100 ms, asking the
// caller's keepGoing between steps. The debug callback sees every reply
// line and command: the last reply is kept for the result, and both go to
// the caller's trace with the password masked.
#include "platform/net.h"

#include "platform/shared_library.h"

#include <curl/curl.h>

#include <cctype>
#include <chrono>
#include <cstring>

namespace platform {

namespace {

enum Kind { KindInfo = 0, KindStore = 1, KindRetrieve = 2, KindList = 3 };

// libcurl is loaded the first time an FTP session starts, not with the
// program: it brings some thirty libraries of its own, which would cost every
// run, most of which never transfer a file, several milliseconds to load.
struct CurlLibrary {
    SharedLibrary library;
    bool loaded = false;
    CURLcode (*global_init)(long) = nullptr;
    char* (*easy_escape)(CURL*, const char*, int) = nullptr;
    void (*free)(void*) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLM* (*multi_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
    CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd*, unsigned int, int, int*) = nullptr;
    CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
};

template <typename F> bool bind(const SharedLibrary& library, F& entry, const char* name) {
    entry = reinterpret_cast<F>(library.symbol(name));
    return entry != nullptr;
}

// The loaded library, or null when it cannot be loaded (the session then
// says the FTP library could not be started).
const CurlLibrary* curlLibrary() {
    static CurlLibrary* curl = [] {
        auto* c = new CurlLibrary;
        if (!c->library.openSystem("libcurl.so.4")) return c;
        const SharedLibrary& l = c->library;
        c->loaded = bind(l, c->global_init, "curl_global_init") && bind(l, c->easy_escape, "curl_easy_escape") &&
                    bind(l, c->free, "curl_free") && bind(l, c->easy_init, "curl_easy_init") &&
                    bind(l, c->multi_init, "curl_multi_init") && bind(l, c->easy_setopt, "curl_easy_setopt") &&
                    bind(l, c->easy_cleanup, "curl_easy_cleanup") &&
                    bind(l, c->multi_cleanup, "curl_multi_cleanup") &&
                    bind(l, c->multi_add_handle, "curl_multi_add_handle") &&
                    bind(l, c->multi_perform, "curl_multi_perform") && bind(l, c->multi_poll, "curl_multi_poll") &&
                    bind(l, c->multi_info_read, "curl_multi_info_read") &&
                    bind(l, c->multi_remove_handle, "curl_multi_remove_handle") &&
                    bind(l, c->easy_getinfo, "curl_easy_getinfo") &&
                    bind(l, c->easy_strerror, "curl_easy_strerror");
        if (c->loaded) c->global_init(CURL_GLOBAL_DEFAULT);
        return c;
    }();
    return curl->loaded ? curl : nullptr;
}

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

std::vector<std::string> splitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= path.size()) {
        const std::size_t j = path.find('/', i);
        const std::size_t end = j == std::string_view::npos ? path.size() : j;
        if (end > i) parts.emplace_back(path.substr(i, end - i));
        if (j == std::string_view::npos) break;
        i = j + 1;
    }
    return parts;
}

std::string trimLineEnd(const char* data, std::size_t size) {
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

} // namespace

bool isValidFtpHost(std::string_view host) {
    if (host.empty() || host.size() > 255) return false;
    std::string_view name = host;
    std::string_view port;
    if (host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos || close < 3) return false;
        for (char c : host.substr(1, close - 1))
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
                  c == '.'))
                return false;
        const std::string_view rest = host.substr(close + 1);
        if (rest.empty()) return true;
        if (rest.front() != ':') return false;
        port = rest.substr(1);
        if (port.empty()) return false;
        name = {};
    } else {
        const std::size_t colon = host.find(':');
        if (colon != std::string_view::npos) {
            name = host.substr(0, colon);
            port = host.substr(colon + 1);
            if (port.empty()) return false;
        }
        if (name.empty() || name.front() == '-' || name.front() == '.') return false;
        for (char c : name)
            if (!isHostCharacter(c)) return false;
    }
    if (port.size() > 5) return false;
    long value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return port.empty() || (value >= 1 && value <= 65535);
}

bool isValidFtpPath(std::string_view path) {
    if (path.size() > 1024) return false;
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F) return false;
    // An empty component inside the path ("a//b") names nothing.
    return path.find("//") == std::string_view::npos;
}

std::string joinFtpPath(std::string_view current, std::string_view path) {
    std::vector<std::string> parts;
    if (path.empty() || path.front() != '/') parts = splitPath(current);
    for (std::string& part : splitPath(path)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

struct FtpClient::State {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    std::string lastReply;
    int lastCode = 0;
    std::string_view upload;
    std::size_t uploaded = 0;
    std::string* download = nullptr;
    bool text = false;
    const FtpOptions* options = nullptr;
};

namespace {

int debugCallback(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
    auto* state = static_cast<FtpClient::State*>(user);
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) return 0;
    std::string line = trimLineEnd(data, size);
    if (type == CURLINFO_HEADER_IN) {
        state->lastReply = line;
        if (line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
            std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2])))
            state->lastCode = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        line = "<-- " + line;
    } else {
        if (line.size() >= 4 && (line.compare(0, 4, "PASS") == 0 || line.compare(0, 4, "pass") == 0))
            line = "PASS ****";
        line = "--> " + line;
    }
    if (state->options->trace) state->options->trace(line);
    return 0;
}

std::size_t writeCallback(char* data, std::size_t size, std::size_t count, void* user) {
    auto* state = static_cast<FtpClient::State*>(user);
    const std::size_t n = size * count;
    if (state->download == nullptr) return n;
    if (!state->text) {
        state->download->append(data, n);
        return n;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (data[i] != '\r') state->download->push_back(data[i]);
    return n;
}

std::size_t readCallback(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* state = static_cast<FtpClient::State*>(user);
    const std::size_t room = size * count;
    const std::size_t left = state->upload.size() - state->uploaded;
    const std::size_t n = left < room ? left : room;
    if (n > 0) std::memcpy(buffer, state->upload.data() + state->uploaded, n);
    state->uploaded += n;
    return n;
}

FtpStatus statusOf(CURLcode code, int replyCode) {
    switch (code) {
    case CURLE_OK:
        return FtpStatus::Ok;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return FtpStatus::BadName;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return FtpStatus::ConnectFailed;
    case CURLE_LOGIN_DENIED:
        return FtpStatus::LoginRefused;
    case CURLE_OPERATION_TIMEDOUT:
        return FtpStatus::TimedOut;
    case CURLE_ABORTED_BY_CALLBACK:
        return FtpStatus::Stopped;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_WEIRD_PASS_REPLY:
    case CURLE_GOT_NOTHING:
        return FtpStatus::BadReply;
    default:
        return replyCode >= 400 ? FtpStatus::ServerError : FtpStatus::Failed;
    }
}

// Escapes one path component for the URL.
std::string escaped(CURL* easy, const std::string& part) {
    const CurlLibrary* curl = curlLibrary();
    char* e = curl->easy_escape(easy, part.c_str(), static_cast<int>(part.size()));
    std::string out = e != nullptr ? e : "";
    curl->free(e);
    return out;
}

} // namespace

FtpClient::FtpClient(FtpOptions options) : options_(std::move(options)) {
    state_ = new State;
    state_->options = &options_;
    const CurlLibrary* curl = curlLibrary();
    if (curl == nullptr) return;
    state_->easy = curl->easy_init();
    state_->multi = curl->multi_init();
    CURL* e = state_->easy;
    if (e == nullptr || state_->multi == nullptr) return;
    curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp");
    curl->easy_setopt(e, CURLOPT_ERRORBUFFER, state_->errorText);
    curl->easy_setopt(e, CURLOPT_USERNAME, options_.user.c_str());
    curl->easy_setopt(e, CURLOPT_PASSWORD, options_.password.c_str());
    curl->easy_setopt(e, CURLOPT_FTP_USE_EPSV, 1L);
    curl->easy_setopt(e, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl->easy_setopt(e, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
    curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options_.connectSeconds));
    curl->easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(options_.replySeconds));
    curl->easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl->easy_setopt(e, CURLOPT_DEBUGFUNCTION, debugCallback);
    curl->easy_setopt(e, CURLOPT_DEBUGDATA, state_);
    curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, writeCallback);
    curl->easy_setopt(e, CURLOPT_WRITEDATA, state_);
    curl->easy_setopt(e, CURLOPT_READFUNCTION, readCallback);
    curl->easy_setopt(e, CURLOPT_READDATA, state_);
}

FtpClient::~FtpClient() {
    close();
    delete state_;
}

void FtpClient::close() {
    if (state_ == nullptr) return;
    const CurlLibrary* curl = curlLibrary();
    // Cleaning up the multi handle closes its cached connection (QUIT).
    if (state_->easy != nullptr) curl->easy_cleanup(state_->easy);
    if (state_->multi != nullptr) curl->multi_cleanup(state_->multi);
    state_->easy = nullptr;
    state_->multi = nullptr;
}

FtpResult FtpClient::perform(const std::string& url, int kind, std::string_view upload, std::string* download,
                             bool text, int seconds) {
    FtpResult result;
    if (state_ == nullptr || state_->easy == nullptr || state_->multi == nullptr) {
        result.status = FtpStatus::Failed;
        result.replyText = curlLibrary() == nullptr ? "the FTP library (libcurl.so.4) could not be loaded"
                                                    : "the FTP library could not be started";
        return result;
    }
    const CurlLibrary* curl = curlLibrary();
    CURL* e = state_->easy;
    state_->lastReply.clear();
    state_->errorText[0] = 0;
    state_->upload = upload;
    state_->uploaded = 0;
    state_->download = download;
    state_->text = text;
    curl->easy_setopt(e, CURLOPT_URL, url.c_str());
    curl->easy_setopt(e, CURLOPT_NOBODY, kind == KindInfo ? 1L : 0L);
    curl->easy_setopt(e, CURLOPT_UPLOAD, kind == KindStore ? 1L : 0L);
    curl->easy_setopt(e, CURLOPT_DIRLISTONLY, kind == KindList ? 1L : 0L);
    curl->easy_setopt(e, CURLOPT_TRANSFERTEXT, text ? 1L : 0L);
    curl->easy_setopt(e, CURLOPT_INFILESIZE_LARGE,
                     kind == KindStore ? static_cast<curl_off_t>(upload.size()) : static_cast<curl_off_t>(-1));
    curl->easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(seconds));

    const auto start = std::chrono::steady_clock::now();
    bool stopped = false;
    CURLcode code = CURLE_OK;
    if (curl->multi_add_handle(state_->multi, e) != CURLM_OK) {
        code = CURLE_FAILED_INIT;
    } else {
        int running = 1;
        for (;;) {
            if (curl->multi_perform(state_->multi, &running) != CURLM_OK) {
                code = CURLE_FAILED_INIT;
                break;
            }
            if (running == 0) break;
            if (options_.keepGoing && !options_.keepGoing()) {
                stopped = true;
                break;
            }
            curl->multi_poll(state_->multi, nullptr, 0, 100, nullptr);
        }
        int left = 0;
        while (CURLMsg* message = curl->multi_info_read(state_->multi, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == e) code = message->data.result;
        curl->multi_remove_handle(state_->multi, e);
    }
    result.milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    long reply = 0;
    curl->easy_getinfo(e, CURLINFO_RESPONSE_CODE, &reply);
    result.replyCode = static_cast<int>(reply != 0 ? reply : state_->lastCode);
    result.bytes = kind == KindStore ? static_cast<std::int64_t>(state_->uploaded)
                                     : (download != nullptr ? static_cast<std::int64_t>(download->size()) : 0);
    result.status = stopped ? FtpStatus::Stopped : statusOf(code, result.replyCode);
    if (result.status != FtpStatus::Ok) {
        // The server's own words where it gave a reply, else the library's.
        if (!state_->lastReply.empty() && result.status != FtpStatus::TimedOut &&
            result.status != FtpStatus::ConnectFailed && result.status != FtpStatus::Stopped)
            result.replyText = state_->lastReply;
        else
            result.replyText = state_->errorText[0] != 0 ? state_->errorText : curl->easy_strerror(code);
    }
    state_->download = nullptr;
    state_->upload = {};
    return result;
}

namespace {
FtpResult badName(std::string_view what) {
    FtpResult r;
    r.status = FtpStatus::BadName;
    r.replyText = "the name \"" + std::string(what) + "\" cannot be used on an FTP server";
    return r;
}
} // namespace

// "ftp://host/%2Fa/b/" for the folder /a/b (the escaped "/" makes the first
// change of directory start at the root).
static std::string folderUrl(CURL* easy, const std::string& host, const std::string& folder) {
    std::string url = "ftp://" + host + "/%2F";
    bool first = true;
    for (const std::string& part : splitPath(folder)) {
        url += (first ? "" : "/") + escaped(easy, part);
        first = false;
    }
    return url + "/";
}

FtpResult FtpClient::connect() {
    if (!isValidFtpHost(options_.host)) return badName(options_.host);
    return perform("ftp://" + options_.host + "/", KindInfo, {}, nullptr, false,
                   options_.connectSeconds + options_.replySeconds);
}

FtpResult FtpClient::changeDirectory(std::string_view path) {
    if (!isValidFtpHost(options_.host)) return badName(options_.host);
    if (!isValidFtpPath(path)) return badName(path);
    const std::string target = joinFtpPath(directory_, path);
    FtpResult r = perform(folderUrl(state_->easy, options_.host, target), KindInfo, {}, nullptr, false,
                          options_.replySeconds);
    if (r.ok()) directory_ = target;
    return r;
}

FtpResult FtpClient::store(std::string_view remoteName, std::string_view bytes, bool text) {
    if (!isValidFtpHost(options_.host)) return badName(options_.host);
    if (remoteName.empty() || !isValidFtpPath(remoteName) || remoteName.find('/') != std::string_view::npos)
        return badName(remoteName);
    const std::string url = folderUrl(state_->easy, options_.host, directory_) +
                            escaped(state_->easy, std::string(remoteName));
    return perform(url, KindStore, bytes, nullptr, text, options_.replySeconds);
}

FtpResult FtpClient::retrieve(std::string_view remoteName, std::string& bytes, bool text) {
    bytes.clear();
    if (!isValidFtpHost(options_.host)) return badName(options_.host);
    if (remoteName.empty() || !isValidFtpPath(remoteName) || remoteName.find('/') != std::string_view::npos)
        return badName(remoteName);
    const std::string url = folderUrl(state_->easy, options_.host, directory_) +
                            escaped(state_->easy, std::string(remoteName));
    return perform(url, KindRetrieve, {}, &bytes, text, options_.replySeconds);
}

FtpResult FtpClient::nameList(std::string_view path, std::vector<std::string>& names) {
    names.clear();
    if (!isValidFtpHost(options_.host)) return badName(options_.host);
    if (!isValidFtpPath(path)) return badName(path);
    std::string listing;
    FtpResult r = perform(folderUrl(state_->easy, options_.host, joinFtpPath(directory_, path)), KindList, {},
                          &listing, true, options_.replySeconds);
    if (!r.ok()) return r;
    std::size_t i = 0;
    while (i < listing.size()) {
        std::size_t j = listing.find('\n', i);
        if (j == std::string::npos) j = listing.size();
        std::string name = listing.substr(i, j - i);
        // Some servers list "folder/name"; the entry is the last component.
        const std::size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
        if (!name.empty()) names.push_back(std::move(name));
        i = j + 1;
    }
    return r;
}

} // namespace platform
