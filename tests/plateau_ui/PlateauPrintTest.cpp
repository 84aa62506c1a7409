/*
 * Follows a chart to paper along two routes: PrintChart called directly, and the `tisk` command of
 * a Napeti window. Both routes print into a PDF in a temporary folder, on a printer prepared by
 * PdfPrinter. The first test then has the PDF drawn as a picture and compares the bounding box of
 * its dark pixels with the printer's paint rectangle. The second looks at which track choice the
 * command offers and at whether a PDF came out.
 */
#include "plateau/ui/PrintChart.h"
#include "printing/ui/ProgramPrinter.h"

#include "TestProgram.h"
#include "plateau/ui/Napeti.h"
#include "widgets/Chart.h"

#include <QChart>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPen>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

constexpr int kDpi = 40;  // of the page picture

// The page of a one-page PDF as a picture, or a null image without pdftoppm.
QImage PagePicture(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(u"pdftoppm"_s);
    if (tool.isEmpty()) {
        return {};
    }
    const QString base = QFileInfo(pdf).dir().filePath(u"page"_s);
    // With -singlefile the tool adds no page number to the name, so the picture is exactly `base`
    // plus .png, the name loaded next.
    QProcess::execute(tool,
                      {u"-r"_s, QString::number(kDpi), u"-png"_s, u"-singlefile"_s, pdf, base});
    return QImage(base + u".png"_s);
}

// Where anything darker than near-white lies.
QRect Ink(const QImage& image) {
    // A default QRect is null, and uniting it with a pixel gives that pixel, so the first dark one
    // starts the box. A page without dark pixels returns the null rectangle.
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 235) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

// The page starts in portrait, so a landscape layout found after printing must have been set by
// the printing code.
void PdfPrinter(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
}

TEST(PrintChart, LandscapePageFilledFromTheCornerLess1000Twips) {
    QTemporaryDir folder;
    Chart chart;
    chart.SetPointCount(100);
    chart.SetTitle(u"U = 696 V      "_s);
    chart.SetValueAxisTitle(u"N[imp]"_s);
    for (int point = 0; point < 100; ++point) {
        chart.SetPointLabel(point, QString::number(300 + 9 * point));
        chart.SetValue(0, point, 1000.0 + 20.0 * point);
    }
    // A dark frame around the whole chart shows where it was drawn.
    chart.Plot()->layout()->setContentsMargins(0, 0, 0, 0);
    chart.Plot()->setBackgroundRoundness(0);
    chart.Plot()->setBackgroundPen(QPen(Qt::black, 2));
    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = QDir(folder.path()).filePath(u"chart.pdf"_s);
    PdfPrinter(printer, pdf);
    // Emptied first, so that an image found there afterwards was put there by PrintChart.
    QGuiApplication::clipboard()->clear();

    ASSERT_TRUE(PrintChart(chart, printer));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());

    const QImage page = PagePicture(pdf);
    if (page.isNull()) {
        // The skip leaves the test here, so the orientation and clipboard checks above count even
        // without the tool.
        GTEST_SKIP() << "pdftoppm is not installed";
    }
    EXPECT_GT(page.width(), page.height());
    // 1000 twips are 50 points; the page picture counts kDpi to 72 points.
    const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Point);
    // For example, the 50 points left free become 50 * 40 / 72 = 27.8 pixels, well above the
    // tolerance of 3 pixels.
    const auto px = [](double points) { return points * kDpi / 72.0; };
    const QRect ink = Ink(page);
    EXPECT_NEAR(ink.left(), px(paint.left()), 3);
    EXPECT_NEAR(ink.top(), px(paint.top()), 3);
    EXPECT_NEAR(ink.right(), px(paint.right() - 50), 3);
    EXPECT_NEAR(ink.bottom(), px(paint.bottom() - 50), 3);
}

TEST(PrintChart, PrintCommandAsksForTheTracksAfresh) {
    // The default locale belongs to the whole process, so the last line of the test sets it to the
    // system's for later tests.
    QLocale::setDefault(QLocale::c());
    QTemporaryDir folder;
    TestProgram p;
    PlateauState state;
    state.TrackChoice = {1, 1};
    Napeti window(*p, state);
    ProgramPrinter printer;
    const QString pdf = QDir(folder.path()).filePath(u"track2.pdf"_s);
    PdfPrinter(printer.Printer(), pdf);
    window.SetPrinter(&printer);
    // Neither the {1, 1} of the state nor this {9, 9} may be seen at the end: {0, 0} shows that
    // the chooser ran and was not given the earlier choice.
    PerTrack<int> offered{9, 9};
    window.SetTrackChooser([&](PerTrack<int>& choice) {
        offered = choice;
        choice = {0, 1};
    });
    window.RunCommand(u"tisk"_s);
    EXPECT_EQ(offered, (PerTrack<int>{0, 0}));
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_TRUE(p.op.boxes.isEmpty());
    QLocale::setDefault(QLocale::system());
}

}  // namespace
}  // namespace kaven
