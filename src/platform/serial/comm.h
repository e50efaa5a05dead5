#pragma once

// The serial-port control as the label printing uses it: a port named by the installation
// (a device such as /dev/ttyUSB0), fixed line settings 9600 baud, no parity, 8 data bits,
// 1 stop bit, no handshaking, opened for one job and closed after it. Writes go out whole
// before they return, so closing never drops bytes still queued.

#include <QByteArray>
#include <QString>

#include <memory>

class QSerialPort;

namespace serial {

class Comm
{
public:
    Comm();
    ~Comm();   // closes the port
    Comm(const Comm &) = delete;
    Comm &operator=(const Comm &) = delete;

    QString CommPort;                                  // device path or name
    QString Settings = QStringLiteral("9600,n,8,1");   // as the control stores it; only this is supported
    int WriteTimeoutMs = 5000;                         // a line that takes no bytes for this long fails

    // Opens the port; false with errorString() when it cannot be opened.
    bool open();
    bool PortOpen() const;
    // Writes all bytes and waits until the line has taken them; false on a failure or time-out.
    bool Output(const QByteArray &bytes);
    void close();   // no-op when closed

    QString errorString() const { return m_error; }

private:
    std::unique_ptr<QSerialPort> m_port;
    QString m_error;
};

} // namespace serial
