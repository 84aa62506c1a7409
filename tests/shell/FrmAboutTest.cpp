/*
 * Checks the about box through ShowAbout, the one call that opens it: its texts and flags, the
 * reuse of a box already open, and the contact label that hands a mailto address to the desktop.
 * Each test holds the box in a QPointer, which turns null once the box is deleted, and reads it
 * through Alive. MailCatcher is registered as the mailto handler, so the click reaches the test
 * instead of a mail program. Open boxes are counted across the whole application, so each test
 * closes its box as its last step.
 */
#include "shell/FrmAbout.h"

#include "widgets/MyButton.h"
#include "shell/ProgramIdentity.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kaven {

// Stands in for the mail program: notes the address it was asked to open and
// whether the hourglass was showing meanwhile.
class MailCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;
    bool hourglass = false;

public Q_SLOTS:
    void Open(const QUrl& url) {
        opened.append(url);
        // openUrl calls the handler before it returns, so the cursor read here is the one shown
        // during the request. overrideCursor() is null when none is set, hence the test before
        // shape().
        hourglass = QApplication::overrideCursor() != nullptr &&
                    QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
};

namespace {

// The window behind a guarded pointer that the test has just opened; a
// window already gone fails the test instead of being dereferenced.
template <typename T>
T& Alive(const QPointer<T>& window) {
    T* shown = window.data();
    if (shown == nullptr) {
        throw std::runtime_error("the window is gone");
    }
    return *shown;
}


// Counts visible boxes only, so one that is closed but not yet deleted does not count.
int OpenBoxes() {
    int open = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        open += qobject_cast<frmAbout*>(window) != nullptr && window->isVisible() ? 1 : 0;
    }
    return open;
}

TEST(FrmAbout, ShowsTitleVersionAndTheLabsLine) {
    QWidget main;
    QPointer<frmAbout> about = ShowAbout(&main);
    ASSERT_TRUE(about);
    EXPECT_EQ(Alive(about).objectName(), u"frmAbout"_s);
    EXPECT_EQ(Alive(about).windowTitle(), u"O programu  KAVEN"_s);
    EXPECT_EQ(Alive(about).windowType(), Qt::Tool);
    EXPECT_FALSE(Alive(about).isModal());
    // The hint joins two bits, so a false result means that neither the minimise nor the maximise
    // button is set.
    EXPECT_FALSE(Alive(about).windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(Alive(about).findChild<QLabel*>(u"lblTitle"_s)->text(), u"KAVEN"_s);
    EXPECT_EQ(Alive(about).findChild<QLabel*>(u"lblVersion"_s)->text(), VersionLine(BuildVersion()));
    EXPECT_EQ(Alive(about).findChild<QLabel*>(u"lblContact"_s)->text(),
              QString::fromUtf16(kContactAddress));
    auto* ok = Alive(about).findChild<MyButton*>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), u"&Ok"_s);
    EXPECT_TRUE(ok->isDefault());
    Alive(about).close();
}

TEST(FrmAbout, OpeningTwiceBringsTheOpenBoxForwardAndOkClosesIt) {
    QWidget main;
    QPointer<frmAbout> first = ShowAbout(&main);
    QPointer<frmAbout> second = ShowAbout(&main);
    EXPECT_EQ(first, second);
    EXPECT_EQ(OpenBoxes(), 1);

    QTest::mouseClick(Alive(first).findChild<MyButton*>(), Qt::LeftButton);
    EXPECT_EQ(OpenBoxes(), 0);

    QPointer<frmAbout> third = ShowAbout(&main);
    EXPECT_TRUE(Alive(third).isVisible());
    EXPECT_EQ(OpenBoxes(), 1);
    Alive(third).close();
}

TEST(FrmAbout, TheContactLinkAsksForAMailToTheLabUnderTheHourglass) {
    MailCatcher mail;
    // The slot is looked up by its name at run time, which is why MailCatcher needs Q_OBJECT. The
    // registration is application-wide and points at a local object, so it is removed before the
    // first ASSERT can leave the test.
    QDesktopServices::setUrlHandler(u"mailto"_s, &mail, "Open");
    QPointer<frmAbout> about = ShowAbout(nullptr);
    QTest::mouseClick(Alive(about).findChild<QLabel*>(u"lblContact"_s), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(u"mailto"_s);

    ASSERT_EQ(mail.opened.size(), 1);
    EXPECT_EQ(mail.opened[0], QUrl(u"mailto:"_s + QString::fromUtf16(kContactAddress)));
    EXPECT_TRUE(mail.hourglass);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Alive(about).isVisible());
    Alive(about).close();
}

}  // namespace
}  // namespace kaven

#include "FrmAboutTest.moc"
