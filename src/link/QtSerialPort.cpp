#include "link/QtSerialPort.h"

#include <QFileInfo>

#include <algorithm>

namespace kaven {

QtSerialPort::QtSerialPort(QString programFolder) : programFolder_(std::move(programFolder)) {
    // One transfer reply (1027 bytes) and more fits.
    port_.setReadBufferSize(0);
}

QString QtSerialPort::DeviceName() const { return PortDeviceName(number_, programFolder_); }

bool QtSerialPort::Open() {
    if (port_.isOpen()) {
        return true;
    }
    device_ = DeviceName();
    port_.setPortName(device_);
    if (!port_.open(QIODevice::ReadWrite)) {
        return false;
    }
    ApplyParameters();
    return true;
}

void QtSerialPort::ApplyParameters() {
    // A pseudo-terminal refuses some of these; that is never fatal.
    port_.setBaudRate(parameters_.baud);
    port_.setDataBits(static_cast<QSerialPort::DataBits>(parameters_.dataBits));
    switch (parameters_.parity) {
        case 'e':
            port_.setParity(QSerialPort::EvenParity);
            break;
        case 'o':
            port_.setParity(QSerialPort::OddParity);
            break;
        case 'm':
            port_.setParity(QSerialPort::MarkParity);
            break;
        case 's':
            port_.setParity(QSerialPort::SpaceParity);
            break;
        default:
            port_.setParity(QSerialPort::NoParity);
            break;
    }
    port_.setStopBits(parameters_.stopBits == 2     ? QSerialPort::TwoStop
                      : parameters_.stopBits == 1.5 ? QSerialPort::OneAndHalfStop
                                                    : QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.clearError();
}

void QtSerialPort::Close() {
    if (port_.isOpen()) {
        port_.close();
    }
}

bool QtSerialPort::IsOpen() const { return port_.isOpen(); }

void QtSerialPort::SetPortNumber(int number) {
    if (!port_.isOpen()) {
        number_ = number;
    }
}

bool QtSerialPort::SetParameters(const QString& parameters) {
    const auto parsed = ParsePortParameters(parameters);
    if (!parsed) {
        return false;
    }
    parameters_ = *parsed;
    if (port_.isOpen()) {
        ApplyParameters();
    }
    return true;
}

bool QtSerialPort::Gone() {
    if (!port_.isOpen()) {
        return true;
    }
    // A USB adapter pulled out reports no error here: its reads just stay
    // empty while the descriptor keeps waking the event loop. The device node
    // goes away, though; then the port is closed so that nothing spins.
    if (port_.error() == QSerialPort::ResourceError ||
        (device_.startsWith(u'/') && !QFileInfo::exists(device_))) {
        port_.close();
        return true;
    }
    return false;
}

bool QtSerialPort::Write(const QByteArray& bytes) {
    if (Gone()) {
        return false;
    }
    const qint64 written = port_.write(bytes);
    // On the wire before the caller starts timing the reply.
    while (port_.bytesToWrite() > 0 && port_.waitForBytesWritten(100)) {
    }
    return written == bytes.size() && port_.bytesToWrite() == 0;
}

QByteArray QtSerialPort::ReadAll() {
    if (Gone()) {
        return {};
    }
    return port_.readAll();
}

int QtSerialPort::BytesWaiting() {
    if (Gone()) {
        return 0;
    }
    return static_cast<int>(std::min<qint64>(port_.bytesAvailable(), 32767));
}

}  // namespace kaven
