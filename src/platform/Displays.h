#pragma once
// Whether the window could reach a display, decided before its toolkit starts, which would
// otherwise end the program with an abort where there is none (a shell over ssh without X
// forwarding, a service, a container).
#include <functional>
#include <optional>
#include <string>

// The value of an environment variable, or nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string&)>;

// The process's own environment.
std::optional<std::string> processEnvironment(const std::string& name);

// True when one of the platforms the toolkit would try can be reached: `platform` and
// `display` are the toolkit options given ("" for none), otherwise QT_QPA_PLATFORM and DISPLAY
// name them. An X display is reached when its server's socket accepts a connection (the local
// socket for ":n", TCP port 6000+n on the host of "host:n"), a Wayland compositor when its socket
// in XDG_RUNTIME_DIR does; platforms that need no display server (offscreen, minimal, vnc,
// a framebuffer ...) are left to the toolkit.
bool displayReachable(const std::string& platform, const std::string& display,
                      const EnvironmentLookup& environment);
