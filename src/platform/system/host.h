#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// IPv4 addresses the host name resolves to, in resolver order, as dotted text.
QStringList hostAddresses();

// The address that ties this terminal to its equipment rows: the last non-loopback IPv4
// address the host name resolves to; when the name resolves only to loopback (as Linux
// machines commonly do, 127.0.1.1), the last IPv4 address of a running, non-loopback interface.
// Empty when the machine has none.
QString terminalAddress();

// Makes terminalAddress() answer `address` instead of asking the machine (a scripted terminal
// that stands for another PC); empty: back to the machine's own address.
void setTerminalAddress(const QString &address);

} // namespace platform
