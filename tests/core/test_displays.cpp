// Whether the window could reach a display, judged from the environment and the display
// servers' sockets, with servers of the test's own standing in for X and Wayland.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/Displays.h"
#include "support/TempDir.h"

namespace {

// Gives displayReachable a closed environment made of one row's variables, so the DISPLAY of the
// machine running the test has no influence. A name that is missing yields nullopt, which differs
// from a name set to an empty text; the table has a row for each.
EnvironmentLookup environmentOf(const std::map<std::string, std::string>& variables)
{
    // The map is captured by value, so the lookup stays valid after the argument is gone.
    return [variables](const std::string& name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end())
            return std::nullopt;
        return found->second;
    };
}

// A listening socket that stands in for a display server while it lives.
class Listener {
public:
    // One object owns one descriptor. A copy would close it a second time, perhaps after the
    // number had been given to something else.
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener()
    {
        // The descriptor is -1 when socket() failed or when the object was moved from; there is
        // nothing to close then.
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // A TCP port on the loopback address at 6000 or above, as an X display "127.0.0.1:n".
    static Listener tcp()
    {
        Listener listener(::socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // X display n listens on TCP port 6000 + n, so port 16000 is display 10000. A port already
        // in use makes bind fail and the next one is tried; the loop ends once a name is set.
        for (int port = 16000; port < 17000 && listener.m_name.empty(); ++port) {
            address.sin_port = htons(static_cast<std::uint16_t>(port));
            // Nothing here calls accept. The kernel completes connections into the backlog of 64
            // by itself, which is enough for a client that only wants to know whether it can
            // connect.
            if (::bind(listener.m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(listener.m_fd, 64) == 0)
                listener.m_name = "127.0.0.1:" + std::to_string(port - 6000);
        }
        return listener;
    }

    // A local socket; a name that starts with '\0' lies in the abstract namespace.
    static Listener local(const std::string& name)
    {
        Listener listener(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copied by length, because an abstract name starts with a zero byte and a string copy
        // would stop there. The name has to fit into sun_path.
        std::memcpy(address.sun_path, name.data(), name.size());
        // The length counts exactly the bytes of the name. In the abstract namespace every counted
        // byte belongs to the name, so passing the full structure size would bind a different,
        // zero-padded name.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
        if (::bind(listener.m_fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(listener.m_fd, 64) == 0)
            listener.m_name = name;
        return listener;
    }

    // The display a client names to reach it; "" when the socket could not be made.
    const std::string& name() const { return m_name; }

    // The source gives up its descriptor, so its destructor cannot close the socket that now
    // belongs to the new object.
    Listener(Listener&& other) noexcept : m_fd(other.m_fd), m_name(std::move(other.m_name))
    {
        other.m_fd = -1;
    }

private:
    explicit Listener(int fd) : m_fd(fd) {}
    int m_fd;
    // Set only after both bind and listen succeeded, so an empty name also means failure.
    std::string m_name;
};

// An X display number whose abstract socket this test serves.
struct LocalX {
    int number = -1;
    std::optional<Listener> listener;
};

LocalX localX()
{
    LocalX x;
    // The process id spreads the starting point over 7300 to 7799, so tests running at the same
    // time seldom compete for a number: process 1234 starts at 7300 + 234 = 7534. When no number
    // up to 8399 is free, listener stays empty.
    for (int number = 7300 + ::getpid() % 500; number < 8400 && !x.listener; ++number) {
        // X clients on Linux look for display n under this abstract name. The zero byte is built
        // separately, because a literal starting with it would convert to an empty string.
        Listener listener =
            Listener::local(std::string(1, '\0') + "/tmp/.X11-unix/X" + std::to_string(number));
        if (!listener.name().empty()) {
            x.number = number;
            x.listener.emplace(std::move(listener));
        }
    }
    return x;
}

TEST(Displays, AnXDisplayIsReachedWhenItsServerAnswers)
{
    const Listener tcp = Listener::tcp();
    ASSERT_FALSE(tcp.name().empty());
    const LocalX x = localX();
    ASSERT_TRUE(x.listener);
    const std::string local = ":" + std::to_string(x.number);
    TempDir runtime;
    // A socket file in the temporary folder. The folder is declared first and therefore outlives
    // the listener.
    const Listener wayland = Listener::local(runtime.withSlash() + "wayland-1");
    ASSERT_FALSE(wayland.name().empty());

    struct Case {
        const char* sentence;
        // What -platform and -display would give; empty means the option was not used.
        std::string platform;
        std::string display;
        std::map<std::string, std::string> environment;
        bool reachable;
    };
    // The display one above x.number is taken as served by nobody. It shows which source wins:
    // with -display and DISPLAY pointing at different displays, the result follows -display. In
    // the Wayland rows a bare socket name needs XDG_RUNTIME_DIR, while a full path does not.
    const Case cases[] = {
        {"no display and no platform", "", "", {}, false},
        {"an empty DISPLAY", "", "", {{"DISPLAY", ""}}, false},
        {"a local display that answers", "", "", {{"DISPLAY", local}}, true},
        {"the same display with a screen number", "", "", {{"DISPLAY", local + ".0"}}, true},
        {"the same display on the unix host", "", "", {{"DISPLAY", "unix" + local}}, true},
        {"a local display that nothing serves",
         "",
         "",
         {{"DISPLAY", ":" + std::to_string(x.number + 1)}},
         false},
        {"a display on a TCP port that answers", "", "", {{"DISPLAY", tcp.name()}}, true},
        {"a display name that is no display name", "", "", {{"DISPLAY", "nonsense"}}, false},
        {"-display names the display instead of DISPLAY",
         "",
         local,
         {{"DISPLAY", ":" + std::to_string(x.number + 1)}},
         true},
        {"-display naming a display that nothing serves",
         "",
         ":" + std::to_string(x.number + 1),
         {{"DISPLAY", local}},
         false},
        {"the offscreen platform needs no display",
         "",
         "",
         {{"QT_QPA_PLATFORM", "offscreen"}},
         true},
        {"-platform overrides the environment's platform",
         "xcb",
         "",
         {{"QT_QPA_PLATFORM", "offscreen"}},
         false},
        {"-platform offscreen with options needs no display",
         "offscreen:fontengine=freetype",
         "",
         {},
         true},
        {"a Wayland compositor that answers",
         "",
         "",
         {{"QT_QPA_PLATFORM", "wayland"},
          {"XDG_RUNTIME_DIR", runtime.path().string()},
          {"WAYLAND_DISPLAY", "wayland-1"}},
         true},
        {"a Wayland socket named by its path",
         "",
         "",
         {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", wayland.name()}},
         true},
        {"a Wayland compositor that is not running",
         "",
         "",
         {{"QT_QPA_PLATFORM", "wayland"},
          {"XDG_RUNTIME_DIR", runtime.path().string()},
          {"WAYLAND_DISPLAY", "wayland-2"}},
         false},
        {"Wayland without a runtime folder",
         "",
         "",
         {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-1"}},
         false},
        {"a list falls back to X when Wayland is not there",
         "",
         "",
         {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", local}},
         true},
        {"a Wayland session falls back to X by itself",
         "",
         "",
         {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", local}},
         true},
        {"a Wayland session with its compositor",
         "",
         "",
         {{"XDG_SESSION_TYPE", "wayland"},
          {"XDG_RUNTIME_DIR", runtime.path().string()},
          {"WAYLAND_DISPLAY", "wayland-1"}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(displayReachable(c.platform, c.display, environmentOf(c.environment)),
                  c.reachable);
    }
}

} // namespace
