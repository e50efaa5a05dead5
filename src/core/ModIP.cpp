/*
 * Finds this terminal's address. An empty host name shows errno in a message box and returns
 * empty; an empty platform address also shows a message.
 */
#include "core/ModIP.h"

#include "platform/forms/msgbox.h"
#include "platform/system/host.h"

#include <QHostInfo>

#include <cerrno>

namespace ModIP {

QString gfGetIPAddress()
{
    if (QHostInfo::localHostName().isEmpty()) {
        forms::MsgBox(QStringLiteral("Windows Sockets Error ") + QString::number(errno), forms::vbOKOnly);
        return {};
    }
    const QString address = platform::terminalAddress();
    if (address.isEmpty())
        forms::MsgBox(QStringLiteral("Winsock.dll is not responding."), forms::vbOKOnly);
    return address;
}

} // namespace ModIP
