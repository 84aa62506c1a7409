#pragma once

#include <QDialog>

class QComboBox;

namespace kaven {

struct Program;

// "Nastavení komunikace": the serial port of the instrument and its speed.
// "&Ok" reopens the port with the choice, saves the port number in the
// settings and checks the link; "&Zavřít" or Esc changes nothing.
class frm_port : public QDialog {
    Q_OBJECT

public:
    explicit frm_port(Program& program, QWidget* parent = nullptr);

    QComboBox* PortList() const { return port_; }
    QComboBox* SpeedList() const { return speed_; }
    QComboBox* DataBitsList() const { return dataBits_; }
    QComboBox* ParityList() const { return parity_; }
    QComboBox* StopBitsList() const { return stopBits_; }

private:
    void Preselect();
    void Confirm();

    Program& program_;
    QComboBox* port_;
    QComboBox* speed_;
    QComboBox* dataBits_;
    QComboBox* parity_;
    QComboBox* stopBits_;
};

}  // namespace kaven
