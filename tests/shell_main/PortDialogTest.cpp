/*
 * Drives the port settings dialog against a test program whose port and operator record what was
 * done to them. A new dialog takes its lists from the port's parameter string and the stored port
 * number. Ok carries the choice back to the port, the settings and kaven.cfg, then checks the
 * link. Escape leaves the settings alone, and choosing port number 0 closes the port.
 */
#include "link/ui/frm_port.h"

#include "TestProgram.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

TEST(PortDialog, PreselectsFromTheOpenPortsParameters) {
    TestProgram p;
    p->settings.PortNumber = 2;
    frm_port plain(*p);
    EXPECT_EQ(plain.windowTitle(), u"Nastavení komunikace"_s);
    EXPECT_EQ(plain.SpeedList()->currentText(), u"9600"_s);
    EXPECT_EQ(plain.ParityList()->currentText(), u"None"_s);
    EXPECT_EQ(plain.DataBitsList()->currentText(), u"8"_s);
    EXPECT_EQ(plain.StopBitsList()->currentText(), u"1"_s);
    EXPECT_EQ(plain.PortList()->currentText(), u"Com2"_s);
    EXPECT_FALSE(plain.ParityList()->isEnabled());
    EXPECT_EQ(plain.PortList()->count(), 17);
    EXPECT_EQ(plain.SpeedList()->count(), 16);

    // The string holds speed, parity letter, data bits and stop bits in that order; a dialog built
    // afterwards shows the new values.
    p.port.SetParameters(u"4800,o,7,1.5"_s);
    frm_port odd(*p);
    EXPECT_EQ(odd.SpeedList()->currentText(), u"4800"_s);
    EXPECT_EQ(odd.ParityList()->currentText(), u"Odd"_s);
    EXPECT_EQ(odd.DataBitsList()->currentText(), u"7"_s);
    EXPECT_EQ(odd.StopBitsList()->currentText(), u"1.5"_s);
}

TEST(PortDialog, OkReopensThePortSavesTheNumberAndChecksTheLink) {
    TestProgram p;
    frm_port dialog(*p);
    // The list index equals the port number because "Com OFF" takes index 0, so index 3 means port
    // 3.
    dialog.PortList()->setCurrentIndex(3);
    dialog.SpeedList()->setCurrentText(u"19200"_s);
    dialog.findChild<QPushButton*>(u"Ok"_s)->click();
    EXPECT_EQ(p.port.Parameters(), u"19200,n,8,1"_s);
    EXPECT_EQ(p.port.PortNumber(), 3);
    EXPECT_EQ(p->settings.PortNumber, 3);
    const QByteArray file = ReadWholeFile(p.File(u"kaven.cfg"_s)).bytes;
    ASSERT_GE(file.size(), 2);
    EXPECT_EQ(file[0], 3);
    EXPECT_TRUE(p.op.statusTexts.contains(u"Kontrola komunikace s MCA"_s));  // the link check ran
}

TEST(PortDialog, ComOffAndEscape) {
    TestProgram p;
    p->settings.PortNumber = 4;
    {
        frm_port dialog(*p);
        // The key press is queued before exec() blocks and arrives once the dialog's own event
        // loop runs. Without it exec() would wait for a user.
        QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
        dialog.exec();
        EXPECT_EQ(p->settings.PortNumber, 4);
        EXPECT_TRUE(p.op.statusTexts.isEmpty());
    }
    frm_port dialog(*p);
    dialog.PortList()->setCurrentIndex(0);
    ASSERT_TRUE(p.port.Open());
    // Taken after the explicit Open(), so an equal count later shows that Ok did not open the port
    // again.
    const int opens = p.port.opens;
    dialog.findChild<QPushButton*>(u"Ok"_s)->click();
    EXPECT_EQ(p->settings.PortNumber, 0);
    EXPECT_EQ(p.port.opens, opens);
    EXPECT_FALSE(p.port.IsOpen());  // "Com OFF": nothing more goes to the instrument
    EXPECT_FALSE(p.op.linkUp);
    EXPECT_FALSE(p.op.linkPicture);
}

}  // namespace
}  // namespace kaven
