/*
 * Sets up the starting state: one blank chamber, and both run tables sized from the default
 * settings.
 */
#include "app/Program.h"

#include "app/Operator.h"

namespace kaven {

Program::Program(QDir home, Operator& op, Clock& clock, Sound& sound, SerialPort& port)
    : Home(std::move(home)), Op(op), Time(clock), Audio(sound), Port(port) {
    Chambers.append(ChamberRecord{QString(kChamberNameWidth, u' '), 0, 0, QString(16, u' '), 0});
    Tables[1].Create(settings.RowCount);
    Tables[2].Create(settings.RowCount);
}

// Keeps its own copy because Operator can show the text but not return it.
void Program::SetStatusText(const QString& text) {
    statusText_ = text;
    Op.SetStatusText(text);
}

}  // namespace kaven
