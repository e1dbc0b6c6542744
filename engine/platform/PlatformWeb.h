#pragma once
// What the web build asks of the browser where the desktop reads the system (internal to
// engine/platform; Platform.cpp calls these in the web build only).
#include <string>
#include <string_view>

namespace engine::web {

// The browser's IANA time zone ("Europe/Berlin"); empty when it does not say.
std::string BrowserTimeZone();
// The zone's standard-time name as the browser writes it ("CET", or "GMT+1"); empty for a zone
// the browser does not know.
std::string BrowserStandardZoneName(std::string_view zone);
// Opens the link in a new tab; false when the browser refused (a pop-up blocker).
bool OpenInBrowser(const std::string& url);

}  // namespace engine::web
