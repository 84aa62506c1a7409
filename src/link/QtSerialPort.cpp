#include "link/QtSerialPort.h"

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
    port_.setPortName(DeviceName());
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

bool QtSerialPort::Write(const QByteArray& bytes) {
    if (!port_.isOpen()) {
        return false;
    }
    const qint64 written = port_.write(bytes);
    port_.flush();
    return written == bytes.size();
}

QByteArray QtSerialPort::ReadAll() {
    if (!port_.isOpen()) {
        return {};
    }
    return port_.readAll();
}

int QtSerialPort::BytesWaiting() {
    if (!port_.isOpen()) {
        return 0;
    }
    return static_cast<int>(std::min<qint64>(port_.bytesAvailable(), 32767));
}

}  // namespace kaven
