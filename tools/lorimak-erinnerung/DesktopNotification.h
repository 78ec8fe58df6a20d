// One notification through the freedesktop notification service on the session bus.
#pragma once
#include <string>

// Sends `summary` with `body` (UTF-8, lines separated by "\n"). Empty when it was delivered;
// otherwise why not (UTF-8).
std::string SendDesktopNotification(const std::string& summary, const std::string& body);
