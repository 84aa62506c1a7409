/*
 * Checks the modal prompt box through its child widgets: its default texts and size, and what
 * Ask() returns for each way of closing it. Ask() blocks until the box closes, so AskWhile()
 * queues the operator's actions beforehand and they run inside the box's own event loop.
 */
#include "service/ui/vstupt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Runs `act` on the box once it is up, then lets Ask() return.
std::optional<QString> AskWhile(const QString& text, bool masked,
                                const std::function<void(vstupt&)>& act) {
    vstupt box;
    box.SetText(text);
    box.SetMasked(masked);
    // The timer fires once Ask() processes events. The references stay valid because Ask() does
    // not return before the box closes, so `act` has to close it.
    QTimer::singleShot(0, &box, [&box, &act] { act(box); });
    return box.Ask();
}

TEST(PromptBox, DefaultsAndLayout) {
    vstupt box;
    EXPECT_EQ(box.objectName(), u"vstupt"_s);
    EXPECT_EQ(box.windowTitle(), u"HESLO"_s);
    EXPECT_EQ(box.findChild<QLabel*>()->text(), u"Zadej heslo pro servisní práci"_s);
    auto* edit = box.findChild<QLineEdit*>();
    EXPECT_EQ(edit->text(), u"00000"_s);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    // A pixel at 96 dpi is 15 twips: 6480 / 15 = 432 and 1110 / 15 = 74.
    EXPECT_EQ(box.size(), QSize(432, 74));  // 6480 x 1110 twips at 96 dpi
    EXPECT_EQ(box.findChild<QPushButton*>(u"Ok"_s)->text(), u"&Ok"_s);
    EXPECT_EQ(box.findChild<QPushButton*>(u"Zavrit"_s)->text(), u"&Zavřít"_s);
}

TEST(PromptBox, TypingReplacesTheSelectedDefaultAndEnterConfirms) {
    const auto reply = AskWhile(u"00000"_s, true, [](vstupt& box) {
        QLineEdit* edit = box.findChild<QLineEdit*>();
        // Without this selection the typed text would be added to the zeros.
        EXPECT_EQ(edit->selectedText(), u"00000"_s);
        QTest::keyClicks(edit, u"tralk"_s);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(reply, u"tralk"_s);
}

// Closing gives an empty optional, which differs from a confirmed empty text. "Ok" with nothing
// typed returns the text the box was opened with.
TEST(PromptBox, EscAndZavritCloseWithoutAText) {
    EXPECT_FALSE(AskWhile(u"a.rad"_s, false, [](vstupt& box) {
        QTest::keyClick(box.findChild<QLineEdit*>(), Qt::Key_Escape);
    }));
    EXPECT_FALSE(AskWhile(u"a.rad"_s, false, [](vstupt& box) {
        box.findChild<QPushButton*>(u"Zavrit"_s)->click();
    }));
    const auto clear = AskWhile(u"a.rad"_s, false, [](vstupt& box) {
        EXPECT_EQ(box.findChild<QLineEdit*>()->echoMode(), QLineEdit::Normal);
        box.findChild<QPushButton*>(u"Ok"_s)->click();
    });
    EXPECT_EQ(clear, u"a.rad"_s);
}

}  // namespace
}  // namespace kaven
