#include "evaluation/ui/LimitsWindow.h"

#include "../evaluation/QStringPrinter.h"
#include "TestProgram.h"
#include "app/RunTable.h"
#include "base/FileIo.h"
#include "evaluation/GuidelineFile.h"
#include "evaluation/ui/LimitsPlot.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// A water sample: counts, background, volume, efficiency and factors.
void FillSample(RunTable& table, int row, const QString& sampleCounts, const QString& sampleNo) {
    // The background is 150/3600, about 0.042 counts per second. Against it 2400/1800 is 1.33 per
    // second, while 70/1800 is 0.039 and so lies below the background itself.
    const std::pair<int, QString> cells[] = {
        {Code, u"VZO"_s},
        {SampleNo, sampleNo},
        {BackgroundCounts, u"150/3600"_s},
        {SampleCounts, sampleCounts},
        {Volume, u"0.5"_s},
        {Efficiency, u"0.0421"_s},
        {ParamB, u"0.46982 / 100.00"_s},
        {ParamC, u"1.01137 / 3.00"_s},
        {ParamD, u"0.30571 / 50.00"_s},
    };
    for (const auto& [column, text] : cells) {
        table.SetCell(row, column, text);
    }
}

class LimitsWindowTest : public testing::Test {
protected:
    // The expected texts contain decimal commas, so the locale must be set before a test opens the
    // window. The samples sit in rows 1 and 2 of track 1 and rows 4 and 5 of track 2, which become
    // the list rows 0 to 3.
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
        p->settings.KAlpha = 1.645f;
        p->settings.KBeta = 1.645f;
        p->settings.RelativeUncertainty = 0.1f;
        p->ResultsFilePath = p.File(u"DATA/voda.rad"_s);
        FillSample(p->Tables[1], 1, u"2400/1800"_s, u"Studna 1"_s);  // far above y*
        FillSample(p->Tables[1], 2, u"70/1800"_s, u"Studna 2"_s);    // below y*
        // A row that is no sample; the expected count of four list rows shows that it is left out.
        p->Tables[1].SetCell(3, Code, u"POZ"_s);
        FillSample(p->Tables[2], 4, u"400/1800"_s, u"Vrt 7"_s);
        // Overwrites the 0.5 written by FillSample, so it has to come after that call. A tenth of
        // the volume is what pushes the detection limit over the guideline of 10.
        p->Tables[2].SetCell(4, Volume, u"0.05"_s);  // a small volume: a high detection limit
        FillSample(p->Tables[2], 5, QString(), u"Vrt 8"_s);  // not measured yet
        area.resize(1200, 700);
        area.show();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against an area that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Needs w to be set by OpenLimitsWindow and an item to exist in that cell, as neither pointer
    // is checked.
    QString Cell(int row, int column) const { return w->Table()->item(row, column)->text(); }

    // Members are destroyed in reverse order, so the area and the window inside it go before the
    // program the window was opened on.
    TestProgram p;
    QMdiArea area;
    // Not deleted here: the window lives in the area, which disposes of it.
    LimitsWindow* w = nullptr;
};

TEST_F(LimitsWindowTest, EveryWaterSampleWithItsDecisionAndTheGuideline) {
    // Track 2, row 4 is the third sample in table order, hence the current row 2 expected below.
    w = &OpenLimitsWindow(*p, area, 2, 4);
    EXPECT_EQ(w->windowTitle(), u"Charakteristické limity (ISO 11929)"_s);
    ASSERT_EQ(w->Table()->rowCount(), 4);
    EXPECT_EQ(w->Table()->currentRow(), 2);  // the row it was opened for
    EXPECT_EQ(w->Guideline(), kDefaultGuideline);
    EXPECT_EQ(w->Parameters()->text(),
              u"k(1-α) = 1,645    k(1-β) = 1,645    u_rel(w) = s = 0,1000    pravděpodobnost "
              u"pokrytí 1-γ = 0,95    směrná hodnota meze detekce = 10 Bq/l"_s);
    const QStringList tracks = {Cell(0, 0), Cell(1, 0), Cell(2, 0), Cell(3, 0)};
    EXPECT_EQ(tracks, (QStringList{u"1"_s, u"1"_s, u"2"_s, u"2"_s}));
    EXPECT_EQ(Cell(0, 2), u"Studna 1"_s);
    EXPECT_EQ(Cell(0, 11), u"efekt rozpoznán"_s);
    EXPECT_EQ(Cell(1, 11), u"efekt nerozpoznán"_s);
    EXPECT_TRUE(Cell(0, 3).contains(u',')) << Cell(0, 3).toStdString();  // the locale's comma
    EXPECT_EQ(Cell(0, 12), u"vyhovuje"_s);
    EXPECT_EQ(Cell(2, 12), u"nevyhovuje požadavku na mez detekce"_s);
    EXPECT_EQ(Cell(3, 3), u"nelze vyhodnotit: chybí impulzy vzorku Nv/tv"_s);
    // The reason replaces the numbers from column 3 to column 10, since 3 + 8 = 11, and so ends
    // just before the decision column.
    EXPECT_EQ(w->Table()->columnSpan(3, 3), 8);
    EXPECT_TRUE(w->Entries()[2].aboveGuideline);
    // The tables themselves are not touched.
    EXPECT_TRUE(p->Tables[1].Cell(1, Activity).isEmpty());

    // A guideline of the lab's own changes the marks at the next refresh.
    ASSERT_FALSE(SaveGuideline(p->Home, 1e6));
    // The window does not follow the file by itself; Refresh picks up the new guideline and must
    // keep the chosen row. Under a limit of a million the small volume no longer matters, so the
    // mark of row 2 turns.
    w->Refresh();
    EXPECT_EQ(Cell(2, 12), u"vyhovuje"_s);
    EXPECT_EQ(w->Table()->currentRow(), 2);

    // Opening again for another row reuses the window.
    EXPECT_EQ(&OpenLimitsWindow(*p, area, 1, 2), w);
    EXPECT_EQ(w->Table()->currentRow(), 1);
    EXPECT_EQ(area.subWindowList().size(), 1);

    const QString folder = qEnvironmentVariable("KAVEN_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        // Back to 10, so that the picture shows the marks as they are with the usual guideline.
        ASSERT_FALSE(SaveGuideline(p->Home, 10));
        w->Refresh();
        w->Choose(1, 1);
        // Gives the event loop time to paint the refreshed window before it is grabbed.
        QTest::qWait(50);
        EXPECT_TRUE(w->grab().save(QDir(folder).filePath(u"iso11929-limits.png"_s)));
    }
}

TEST_F(LimitsWindowTest, PrintedToPdf) {
    w = &OpenLimitsWindow(*p, area, 0, 0);
    const QString pdf = p.File(u"limity.pdf"_s);
    p.op.ChooseNext(pdf);
    w->findChild<QAbstractButton*>(u"TiskPdf"_s)->click();
    const FileContent content = ReadWholeFile(pdf);
    ASSERT_TRUE(content.ok);
    EXPECT_TRUE(content.bytes.startsWith("%PDF"));
    EXPECT_TRUE(p.op.boxes.isEmpty());
    // The text on its pages, where the tool to read it is installed.
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (!pdftotext.isEmpty()) {
        QProcess process;
        process.start(pdftotext, {u"-layout"_s, pdf, u"-"_s});
        ASSERT_TRUE(process.waitForFinished(20000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_TRUE(text.contains(u"Charakteristické limity (ISO 11929)"_s));
        EXPECT_TRUE(text.contains(u"nevyhovuje"_s));
        EXPECT_TRUE(text.contains(u"Trasa 2, řádek 4, vzorek Vrt 7"_s));
        EXPECT_TRUE(text.contains(p->ResultsFilePath));
    }
    // Four rows and three pictures share one page.
    const QString pdfinfo = QStandardPaths::findExecutable(u"pdfinfo"_s);
    if (!pdfinfo.isEmpty()) {
        QProcess process;
        process.start(pdfinfo, {pdf});
        ASSERT_TRUE(process.waitForFinished(20000));
        const QString info = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_TRUE(info.contains(QRegularExpression(u"Pages: +1\\n"_s))) << info.toStdString();
    }
    const QString folder = qEnvironmentVariable("KAVEN_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QFile::remove(QDir(folder).filePath(u"iso11929-limits.pdf"_s));
        EXPECT_TRUE(QFile::copy(pdf, QDir(folder).filePath(u"iso11929-limits.pdf"_s)));
    }
    // Cancelled: nothing written.
    QFile::remove(pdf);
    w->PrintToPdf();
    EXPECT_FALSE(QFile::exists(pdf));
    // A file that cannot be written is reported with its reason.
    p.op.ChooseNext(p.File(u"no/such/folder/x.pdf"_s));
    w->PrintToPdf();
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_TRUE(p.op.boxes[0].text.startsWith(u"Došlo k chybě při čtení/zápisu souboru "_s));
}

// With k(1-beta) s >= 1 the detection limit alone does not exist: the row
// keeps its values and its decision, says "neexistuje" for y#, and cannot
// meet the guideline.
TEST_F(LimitsWindowTest, ARowWithoutADetectionLimitKeepsItsOtherValues) {
    p->settings.RelativeUncertainty = 0.7f;  // k(1-beta) s = 1.15
    w = &OpenLimitsWindow(*p, area, 1, 1);
    EXPECT_EQ(Cell(0, 6), u"neexistuje"_s);
    for (const int column : {3, 4, 5, 7, 8, 9, 10}) {
        EXPECT_TRUE(Cell(0, column).contains(u"E+"_s) || Cell(0, column).contains(u"E-"_s))
            << column << " " << Cell(0, column).toStdString();
    }
    EXPECT_EQ(Cell(0, 11), u"efekt rozpoznán"_s);
    EXPECT_EQ(Cell(0, 12), u"nevyhovuje požadavku na mez detekce"_s);
    EXPECT_EQ(w->Table()->columnSpan(0, 3), 1);
    const QString folder = qEnvironmentVariable("KAVEN_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QTest::qWait(50);
        EXPECT_TRUE(w->grab().save(QDir(folder).filePath(u"iso11929-no-detection-limit.png"_s)));
    }
}

// The guideline far beyond the values: the axis ends before it and its
// dashed mark stands at the axis's right end, not nowhere.
TEST(LimitsPlot, AGuidelineBeyondTheAxisIsMarkedAtItsEnd) {
    CharacteristicLimits l;
    l.y = 1.2;
    l.uncertainty = 0.3;
    l.decisionThreshold = 0.6;
    l.detectionLimit = 1.4;
    l.bestEstimate = 1.2;
    l.bestUncertainty = 0.3;
    l.lowerLimit = 0.6;
    l.upperLimit = 1.8;
    const auto guidelinePixelsAtTheEnd = [&](double guideline) {
        QImage image(600, 220, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintLimitsPlot(painter, QRectF(10, 10, 580, 200), l, guideline);
        painter.end();
        int grey = 0;
        for (int x = 500; x < 600; ++x) {
            for (int y = 0; y < 220; ++y) {
                const QColor c = image.pixelColor(x, y);
                grey += std::abs(c.red() - 110) < 25 && std::abs(c.green() - 110) < 25 &&
                        std::abs(c.blue() - 110) < 25;
            }
        }
        return grey;
    };
    // The names' antialiased ink is grey too: the mark adds a dashed line.
    EXPECT_GT(guidelinePixelsAtTheEnd(1000), guidelinePixelsAtTheEnd(0) + 20);
}

}  // namespace
}  // namespace kaven
