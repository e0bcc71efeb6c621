#include "platform/Displays.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// How long a display server on another host may take to answer.
constexpr int ConnectTimeoutMs = 3000;

// Connects to a local socket by its name (a leading '\0' names one in the abstract
// namespace) and closes it again.
bool unixSocketAnswers(const std::string& name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.empty() || name.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.data(), name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    // A server whose queue of new connections is full is busy, not gone.
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 || errno == EAGAIN;
    ::close(fd);
    return connected;
}

bool tcpPortAnswers(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    bool connected = false;
    for (const addrinfo* at = found; at != nullptr && !connected; at = at->ai_next) {
        const int fd = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                at->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, at->ai_addr, at->ai_addrlen) == 0) {
            connected = true;
        } else if (errno == EINPROGRESS) {
            pollfd wait{fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            connected = ::poll(&wait, 1, ConnectTimeoutMs) == 1 &&
                        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return connected;
}

// An X display name: [host]:number[.screen], the host "unix" or none meaning this machine.
bool xDisplayAnswers(const std::string& name)
{
    const std::size_t colon = name.rfind(':');
    if (colon == std::string::npos || colon + 1 >= name.size())
        return false;
    std::string host = name.substr(0, colon);
    const std::string rest = name.substr(colon + 1);
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(rest.c_str(), &end, 10);
    if (end == rest.c_str() || (*end != '\0' && *end != '.') || errno != 0 || number < 0 ||
        number > 59535)
        return false;
    // "tcp/host" and "unix/host" name the transport as well.
    bool local = false;
    if (host.rfind("unix/", 0) == 0) {
        host = host.substr(5);
        local = true;
    } else if (host.rfind("tcp/", 0) == 0) {
        host = host.substr(4);
    }
    if (host.empty() || host == "unix")
        local = true;
    if (local) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        return unixSocketAnswers(std::string(1, '\0') + socket) || unixSocketAnswers(socket);
    }
    // An IPv6 address may come in brackets.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return tcpPortAnswers(host, 6000 + static_cast<int>(number));
}

bool waylandAnswers(const EnvironmentLookup& environment)
{
    // A compositor that started the program hands it the connection itself.
    if (environment("WAYLAND_SOCKET").value_or("") != "")
        return true;
    std::string name = environment("WAYLAND_DISPLAY").value_or("");
    if (name.empty())
        name = "wayland-0";
    if (name.front() != '/') {
        const std::string runtime = environment("XDG_RUNTIME_DIR").value_or("");
        if (runtime.empty())
            return false;
        name = runtime + "/" + name;
    }
    return unixSocketAnswers(name);
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

std::optional<std::string> processEnvironment(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

bool displayReachable(const std::string& platform, const std::string& display,
                      const EnvironmentLookup& environment)
{
    std::string platforms = platform;
    if (platforms.empty())
        platforms = environment("QT_QPA_PLATFORM").value_or("");
    if (platforms.empty()) {
        // The toolkit's own choice on this system: X, and Wayland first in a Wayland session.
        platforms = "xcb";
        if (environment("XDG_SESSION_TYPE").value_or("") == "wayland")
            platforms = "wayland;xcb";
    }
    // The toolkit tries each platform of a list in turn.
    for (const std::string& entry : split(platforms, ';')) {
        const std::string name = entry.substr(0, entry.find(':'));
        if (name == "xcb") {
            const std::string x = display.empty() ? environment("DISPLAY").value_or("") : display;
            if (!x.empty() && xDisplayAnswers(x))
                return true;
        } else if (name.rfind("wayland", 0) == 0) {
            if (waylandAnswers(environment))
                return true;
        } else if (!name.empty()) {
            return true;
        }
    }
    return false;
}
