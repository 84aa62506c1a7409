/*
 * Tests the service password, the file that stores it and the prompts that ask for texts and file
 * names. TestProgram supplies a program over a temporary folder and a scripted operator:
 * TypeNext() queues the answers, while `prompts` and `boxes` record what was shown. The text
 * entered last is shared state in the program, so the order of entries within a test matters.
 */
#include "service/ServicePassword.h"
#include "service/TextPrompt.h"

#include "TestProgram.h"
#include "base/FileIo.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

class ServicePassword : public testing::Test {
protected:
    // The folder holds no setting yet, so each test starts with the default password and nothing
    // entered.
    void SetUp() override { LoadServiceAccess(*p); }
    TestProgram p;
};

TEST_F(ServicePassword, ClosedAtStartAndOpenedOnlyByTheExactText) {
    EXPECT_FALSE(IsServicePasswordEntered(*p));
    const std::pair<const char16_t*, bool> entries[] = {
        {u"00000", false},   // the untouched default of the prompt
        {u"tralk", true},
        {u"tral", false},    // padded with a blank
        {u"tralkXY", true},  // compared by its first five characters
        {u"TRALK", false},   // case counts
        {u"", false},
    };
    // The entries run against one program, so the refusals after an accepted entry also show that
    // a wrong text closes the access again.
    for (const auto& [text, open] : entries) {
        EnterServicePassword(*p, QString::fromUtf16(text));
        EXPECT_EQ(IsServicePasswordEntered(*p), open) << QString::fromUtf16(text).toStdString();
    }
}

TEST_F(ServicePassword, ThePromptConfirmsReplacesAndClosingKeeps) {
    p.op.TypeNext(u"tralk"_s);
    EXPECT_TRUE(AskServicePassword(*p));
    ASSERT_EQ(p.op.prompts.size(), 1);
    EXPECT_EQ(p.op.prompts[0].title, u"HESLO"_s);
    EXPECT_EQ(p.op.prompts[0].prompt, u"Zadej heslo pro servisní práci"_s);
    EXPECT_EQ(p.op.prompts[0].defaultText, u"00000"_s);
    EXPECT_TRUE(p.op.prompts[0].masked);

    p.op.TypeNext(std::nullopt);  // closed with "Zavřít" or Esc
    // Closing the prompt enters nothing, so the access opened just before remains.
    EXPECT_TRUE(AskServicePassword(*p));

    // a file-name prompt confirmed counts as the password entered last
    p.op.TypeNext(u"serie-12"_s);
    EXPECT_EQ(PromptForText(*p, u"Název souboru"_s, u"Soubor"_s, QString()), u"serie-12"_s);
    EXPECT_FALSE(IsServicePasswordEntered(*p));
    EXPECT_FALSE(p.op.prompts.last().masked);

    p.op.TypeNext(std::nullopt);
    // A closed prompt gives an empty text, not the default "z".
    EXPECT_TRUE(PromptForText(*p, u"x"_s, u"y"_s, u"z"_s).isEmpty());
}

TEST_F(ServicePassword, TheSettingHoldsNoPlainTextAndReplacesTheDefault) {
    // The result is true on failure, so ASSERT_FALSE means that the file was written.
    ASSERT_FALSE(SaveServicePassword(p.folder.path(), u"ab1Cd"_s));
    const QByteArray file = ReadWholeFile(p.File(u"servis.cfg"_s)).bytes;
    EXPECT_FALSE(file.contains("ab1Cd"));
    EXPECT_TRUE(file.endsWith("\r\n"));
    // Reads the new setting and forgets the text entered so far.
    LoadServiceAccess(*p);
    EnterServicePassword(*p, u"tralk"_s);
    EXPECT_FALSE(IsServicePasswordEntered(*p));
    EnterServicePassword(*p, u"ab1Cd"_s);
    EXPECT_TRUE(IsServicePasswordEntered(*p));
    LoadServiceAccess(*p);  // a new start: nothing entered yet
    EXPECT_FALSE(IsServicePasswordEntered(*p));
    EXPECT_TRUE(SaveServicePassword(p.folder.path(), u"abc"_s));  // not five characters
}

// The samples are text without a colon, a lone colon, letters that are no hex digits and 5000
// bytes. After each one the default password has to work again.
TEST_F(ServicePassword, ADamagedSettingFallsBackToTheDefault) {
    for (const QByteArray& bytes : {QByteArray("garbage"), QByteArray(":"), QByteArray("zz:00"),
                                    QByteArray(5000, 'a')}) {
        ASSERT_FALSE(WriteFileAtomically(p.File(u"servis.cfg"_s), bytes));
        LoadServiceAccess(*p);
        EnterServicePassword(*p, u"tralk"_s);
        EXPECT_TRUE(IsServicePasswordEntered(*p)) << bytes.left(20).toStdString();
    }
}

// Separators, a colon and ".." anywhere in the name are refused, even inside "x..rad", while
// blanks, hyphens and single dots pass.
TEST_F(ServicePassword, FileNamesStayInsideTheirFolder) {
    const std::pair<const char16_t*, bool> names[] = {
        {u"serie12.rad", true}, {u"a b.rad", true},       {u"../kaven.cfg", false},
        {u"sub/x.rad", false},  {u"C:x.rad", false},      {u"..\\x", false},
        {u"x..rad", false},     {u"vzorky-2026.rad", true},
    };
    for (const auto& [name, plain] : names) {
        EXPECT_EQ(IsPlainFileName(QString::fromUtf16(name)), plain)
            << QString::fromUtf16(name).toStdString();
    }
    // Two answers are queued for one call, because the refused name makes it ask again.
    p.op.TypeNext(u"../../etc/x"_s);
    p.op.TypeNext(u"serie.rad"_s);
    EXPECT_EQ(PromptForFileName(*p, u"Soubor"_s, u"Název"_s, u"a.rad"_s), u"serie.rad"_s);
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].title, u"Chyba"_s);
    ASSERT_EQ(p.op.prompts.size(), 2);
    EXPECT_EQ(p.op.prompts[1].defaultText, u"../../etc/x"_s);  // asked again with the refused text
    p.op.TypeNext(std::nullopt);
    EXPECT_TRUE(PromptForFileName(*p, u"Soubor"_s, u"Název"_s, QString()).isEmpty());
}

}  // namespace
}  // namespace kaven
