#pragma once

#include <QString>

namespace ModIP {

// This PC's IPv4 address as dotted text, the key that ties the terminal to its equipment rows;
// found again at every call. Loopback addresses are skipped (a Linux host name commonly
// resolves to 127.0.1.1); without another address the last IPv4 address of a running network
// interface is taken. Empty, after a message box, when there is none.
QString gfGetIPAddress();

} // namespace ModIP
