/*
 * Drives a QSerialPort for label printing. open checks the one supported settings string, opens
 * the named port and applies 9600 baud, 8 data bits, no parity, 1 stop bit and no flow control.
 * Output writes the bytes, then waits until the port's write buffer is empty. Each failing step
 * leaves its reason in m_error.
 */
#include "platform/serial/comm.h"

#include <QDeadlineTimer>
#include <QSerialPort>

namespace serial {

Comm::Comm() : m_port(std::make_unique<QSerialPort>()) {}

Comm::~Comm()
{
    close();
}

bool Comm::open()
{
    m_error.clear();
    if (m_port->isOpen())
        return true;
    // Any other settings string is refused before the port is touched; only letter case may
    // differ.
    if (Settings.compare(QLatin1String("9600,n,8,1"), Qt::CaseInsensitive) != 0) {
        m_error = QStringLiteral("unsupported line settings %1").arg(Settings);
        return false;
    }
    m_port->setPortName(CommPort);
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_error = m_port->errorString();
        return false;
    }
    const bool set = m_port->setBaudRate(QSerialPort::Baud9600) && m_port->setDataBits(QSerialPort::Data8)
        && m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop)
        && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!set) {
        m_error = m_port->errorString();
        // A port whose line settings failed is closed again, so PortOpen stays false.
        m_port->close();
        return false;
    }
    return true;
}

bool Comm::PortOpen() const
{
    return m_port->isOpen();
}

bool Comm::Output(const QByteArray &bytes)
{
    if (!m_port->isOpen()) {
        m_error = QStringLiteral("port not open");
        return false;
    }
    if (m_port->write(bytes) != bytes.size()) {
        m_error = m_port->errorString();
        return false;
    }
    const QDeadlineTimer deadline(WriteTimeoutMs);
    // The deadline covers the whole wait, not each waitForBytesWritten call; a failed wait with no
    // port error is reported as a time-out.
    while (m_port->bytesToWrite() > 0) {
        if (deadline.hasExpired() || !m_port->waitForBytesWritten(int(deadline.remainingTime()))) {
            m_error = m_port->error() == QSerialPort::NoError ? QStringLiteral("write timed out") : m_port->errorString();
            return false;
        }
    }
    return true;
}

void Comm::close()
{
    if (m_port->isOpen())
        m_port->close();
}

} // namespace serial
