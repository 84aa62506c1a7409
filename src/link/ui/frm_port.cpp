/*
 * Lets the operator pick the instrument's port and speed, and carries the choice to the port and
 * the settings. The constructor builds the lists and Preselect sets them from the port's parameter
 * text and the stored port number; until Confirm runs, nothing outside the dialog changes. Confirm
 * puts the same text together again from the lists, so the list entries must stay in the spelling
 * that the text uses.
 */
#include "link/ui/frm_port.h"

#include "app/Program.h"
#include "app/SerialPort.h"
#include "app/SettingsFile.h"
#include "link/InstrumentLink.h"
#include "link/OutcomeNotice.h"
#include "widgets/MyButton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

const QStringList kSpeeds = {u"110"_s,   u"300"_s,   u"600"_s,    u"1200"_s,
                             u"2400"_s,  u"4800"_s,  u"9600"_s,   u"14400"_s,
                             u"19200"_s, u"28800"_s, u"38400"_s,  u"56000"_s,
                             u"57600"_s, u"115200"_s, u"128000"_s, u"256000"_s};
// The lower-cased first letters are the parity letters of the parameter text, e, o, n, m and s, so
// the initials must stay distinct.
const QStringList kParities = {u"Even"_s, u"Odd"_s, u"None"_s, u"Mark"_s, u"Space"_s};

QComboBox* List(QWidget* parent, const QStringList& entries, const QString& name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(entries);
    return list;
}

}  // namespace

// The window flags ask for a title without a close button, which leaves the two buttons and the
// keyboard as ways out.
frm_port::frm_port(Program& program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      program_(program) {
    setObjectName(u"frm_port"_s);
    setWindowTitle(u"Nastavení komunikace"_s);
    setModal(true);

    // With "Com OFF" at index 0 and ComN at index N, the list index is itself the port number, and
    // 0 means no instrument.
    QStringList ports{u"Com OFF"_s};
    for (int n = 1; n <= 16; ++n) {
        ports.append(u"Com"_s + QString::number(n));
    }
    port_ = List(this, ports, u"Combo1"_s);
    port_->setToolTip(u"volba portu podle pořadí"_s);
    speed_ = List(this, kSpeeds, u"Combo2"_s);
    speed_->setToolTip(u"nastavení rychlosti přenosu  v [bit / s]"_s);
    dataBits_ = List(this, {u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s}, u"Combo3"_s);
    parity_ = List(this, kParities, u"Combo4"_s);
    stopBits_ = List(this, {u"1"_s, u"1.5"_s, u"2"_s}, u"Combo5"_s);
    // Shown for information only, yet their values still go into the text that Confirm builds.
    for (QComboBox* fixed : {dataBits_, parity_, stopBits_}) {
        fixed->setEnabled(false);
    }

    auto* portRow = new QFormLayout;
    auto* portLabel = new QLabel(u"Port:"_s, this);
    portLabel->setToolTip(port_->toolTip());
    portRow->addRow(portLabel, port_);
    auto* speedFrame = new QGroupBox(u"Rychlost"_s, this);
    (new QVBoxLayout(speedFrame))->addWidget(speed_);
    auto* parameters = new QGroupBox(u"Parametry"_s, this);
    auto* parameterRows = new QFormLayout(parameters);
    parameterRows->addRow(u"Počet bitů"_s, dataBits_);
    parameterRows->addRow(u"Parita"_s, parity_);
    parameterRows->addRow(u"Stop bit"_s, stopBits_);

    auto* ok = new MyButton(u"&Ok"_s, this);
    ok->setObjectName(u"Ok"_s);
    ok->setDefault(true);
    auto* close = new MyButton(u"&Zavřít"_s, this);
    close->setObjectName(u"Zavrit"_s);
    connect(ok, &QAbstractButton::clicked, this, &frm_port::Confirm);
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(portRow);
    layout->addWidget(speedFrame);
    layout->addWidget(parameters);
    layout->addLayout(buttons);
    // Needs all five lists in place.
    Preselect();
    setFixedSize(sizeHint().expandedTo(QSize(280, 0)));
}

// Counts from the end, since only the speed varies in length. "9600,n,8,1" has length 10 and p =
// 0: the speed is the first 4 characters, parity is at 5, data bits at 7. "9600,n,8,1.5" has
// length 12 and p = 2, which gives the same positions. A value that is not in its list leaves that
// list's selection unchanged.
void frm_port::Preselect() {
    // The parameter text is read by position, as "speed,p,d,s" or "speed,p,d,1.5".
    const QString s = program_.Port.Parameters();
    const qsizetype length = s.size();
    const qsizetype p = s.contains(u'.') ? 2 : 0;
    speed_->setCurrentText(s.left(std::max<qsizetype>(0, length - p - 6)));
    // The test keeps the index from going below 0; for a shorter text the null character matches
    // no parity name.
    const QChar parity = length - p - 4 >= 1 ? s.at(length - p - 5) : QChar();
    for (const QString& name : kParities) {
        if (name.front().toLower() == parity) {
            parity_->setCurrentText(name);
        }
    }
    if (length - p - 2 >= 1) {
        dataBits_->setCurrentText(QString(s.at(length - p - 3)));
    }
    stopBits_->setCurrentText(s.right(p + 1));
    // A stored number outside the list goes to the nearest end, so 20 shows Com16.
    port_->setCurrentIndex(std::clamp<int>(program_.settings.PortNumber, 0, 16));
}

void frm_port::Confirm() {
    program_.settings.PortNumber = static_cast<std::int16_t>(port_->currentIndex());
    if (program_.settings.PortNumber > 0) {
        const QString parameters = speed_->currentText() + u',' +
                                   parity_->currentText().front().toLower() + u',' +
                                   dataBits_->currentText() + u',' + stopBits_->currentText();
        // Closing comes first because QtSerialPort ignores a new number while it is open.
        // Parameters and number are then in place before Open uses them.
        program_.Port.Close();
        program_.Port.SetParameters(parameters);
        program_.Port.SetPortNumber(program_.settings.PortNumber);
        program_.Port.Open();
    } else {
        // Without an instrument nothing more goes out on the port.
        program_.Port.Close();
    }
    // Hides the dialog before the link check. The two calls below still run inside this slot, when
    // the port and the settings already hold the choice.
    accept();
    SaveSettings(program_);
    CheckLinkAsking(program_);
}

}  // namespace kaven
