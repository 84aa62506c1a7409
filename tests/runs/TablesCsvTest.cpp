// "Export do CSV…" of the main window: the file asked for in DATA, the
// overwrite and ISO 11929 questions, and the bytes kaven-cli export writes.

#include "ResultsFileBuilder.h"
#include "TestProgram.h"
#include "base/FileIo.h"
#include "runs/TablesCsv.h"

#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

struct ExportInTheProgram : testing::Test {
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
        QDir(p.folder.path()).mkpath(u"DATA"_s);
        p->settings.KAlpha = 1.645f;
        p->settings.KBeta = 1.645f;
        p->settings.RelativeUncertainty = 0.1f;
        p->ResultsFilePath = p.File(u"DATA/voda.RAD"_s);
        ResultsFileBuilder(p->Tables)
                        .Row(1, 1,
                             {{Code, u"VZO"_s},
                              {BackgroundCounts, u"150/3600"_s},
                              {SampleCounts, u"2400/1800"_s},
                              {Volume, u"0.5"_s},
                              {Efficiency, u"0.0421"_s},
                              {ParamB, u"0.46982 / 100.00"_s},
                              {ParamC, u"1.01137 / 3.00"_s},
                              {ParamD, u"0.30571 / 50.00"_s}});
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    TestProgram p;
};

TEST_F(ExportInTheProgram, TheTablesInTheUsersLocaleWithOrWithoutTheLimits) {
    const QString csv = p.File(u"DATA/voda.csv"_s);
    p.op.ChooseNext(csv);
    EXPECT_EQ(ExportTablesToCsv(*p), csv);
    ASSERT_EQ(p.op.fileChoices.size(), 1);
    EXPECT_EQ(p.op.fileChoices[0].title, u"Export do CSV"_s);
    EXPECT_EQ(p.op.fileChoices[0].folder, p.File(u"DATA"_s));
    EXPECT_EQ(p.op.fileChoices[0].presetName, u"voda.csv"_s);
    ASSERT_EQ(p.op.boxes.size(), 1);  // the ISO 11929 question, answered no
    EXPECT_FALSE(p.op.boxes[0].defaultYes);
    const QByteArray plain = ReadWholeFile(csv).bytes;
    EXPECT_EQ(plain, TablesAsCsv(p->Tables, u','));
    // Numbers and factor texts alike with the Czech comma, fields by ";".
    EXPECT_TRUE(QString::fromUtf8(plain).contains(u";0,46982 / 100,00;1,01137 / 3,00;"_s));

    // Again over the same file, with the limits.
    p.op.boxes.clear();
    p.op.ChooseNext(csv);
    p.op.AnswerNext(true);  // replace it
    p.op.AnswerNext(true);  // with the ISO 11929 columns
    EXPECT_EQ(ExportTablesToCsv(*p), csv);
    ASSERT_EQ(p.op.boxes.size(), 2);
    EXPECT_EQ(p.op.boxes[0].text, u"Soubor s tímto jménem již existuje. Chcete jej přepsat ?"_s);
    EXPECT_EQ(ReadWholeFile(csv).bytes,
              TablesAsCsv(p->Tables, u',', CsvLimits{p->settings, 0.05}));
    EXPECT_EQ(p.op.statusTexts.back(), u"Tabulky uloženy do "_s + QDir::toNativeSeparators(csv));

    // No to replacing, or no file chosen: nothing written.
    const QByteArray before = ReadWholeFile(csv).bytes;
    p.op.ChooseNext(csv);
    EXPECT_TRUE(ExportTablesToCsv(*p).isEmpty());
    EXPECT_TRUE(ExportTablesToCsv(*p).isEmpty());
    EXPECT_EQ(ReadWholeFile(csv).bytes, before);

    // A file that cannot be written says why.
    p.op.boxes.clear();
    p.op.ChooseNext(p.File(u"no/such/folder/x.csv"_s));
    EXPECT_TRUE(ExportTablesToCsv(*p).isEmpty());
    ASSERT_EQ(p.op.boxes.size(), 2);
    EXPECT_TRUE(p.op.boxes[1].text.startsWith(u"Došlo k chybě při čtení/zápisu souboru "_s));
}

}  // namespace
}  // namespace kaven
