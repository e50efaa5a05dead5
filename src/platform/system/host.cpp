/*
 * Chooses the terminal's IPv4 address. An address set by setTerminalAddress wins, then the
 * addresses the host name resolves to, then the machine's interfaces. The override is a
 * function-local static shared by the setter and terminalAddress.
 */
#include "platform/system/host.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace platform {

QStringList hostAddresses()
{
    QStringList out;
    // QHostInfo::fromName resolves synchronously, so this call blocks until the resolver answers.
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            out.append(a.toString());
    return out;
}

namespace {
QString &assignedAddress()
{
    static QString address;
    return address;
}
} // namespace

void setTerminalAddress(const QString &address)
{
    assignedAddress() = address;
}

// While no override is set, the resolver and interfaces are asked again on every call, because
// nothing is cached.
QString terminalAddress()
{
    if (!assignedAddress().isEmpty())
        return assignedAddress();
    QString chosen;
    // Each match overwrites chosen, which is why the last non-loopback address is the one kept.
    for (const QString &a : hostAddresses())
        if (!QHostAddress(a).isLoopback())
            chosen = a;
    if (!chosen.isEmpty())
        return chosen;
    for (const QNetworkInterface &ifc : QNetworkInterface::allInterfaces()) {
        const auto flags = ifc.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : ifc.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
                chosen = e.ip().toString();
    }
    return chosen;
}

} // namespace platform
