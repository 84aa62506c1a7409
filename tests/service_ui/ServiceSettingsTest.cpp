/*
 * Drives the service settings window through real key and mouse events, inside an MDI area and
 * over a settings file in a test folder. The fixture stores known settings, changes one in memory
 * and opens the window, so that what is shown can be told apart as file or memory. Edits stay in
 * the boxes and the grid until Ok moves them to the program's settings and the file; closing drops
 * them. Whether the password was entered is kept with the program, so the window's own box and the
 * separate prompt act on the same state. Further tests cover values handed over from outside, the
 * chamber register and the guideline kept in a separate file.
 */
#include "service/ui/Kon_m.h"

#include "TestProgram.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "chambers/ui/datab.h"
#include "service/ServicePassword.h"
#include "service/TextPrompt.h"
#include "widgets/Grid.h"
#include "widgets/Twips.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// The tracks get different values nearly throughout, so a box or grid row wired to the wrong track
// shows up. The spare factor and KAlpha are there to prove that storing from the window leaves
// them alone.
Settings StoredSettings() {
    Settings s;
    s.Hv = {650, 700};
    s.SpareFactor = {1.25f, 0};
    s.PlateauRoiLow = {10, 12};
    s.PlateauRoiHigh = {200, 210};
    s.MeasureRoiLow = {20, 22};
    s.MeasureRoiHigh = {180, 190};
    s.WorkingPoint[1] = {12.5f, u"ET-001              "_s, u"01.01.2020"_s, 0.3456f, 180, 1.25f};
    s.WorkingPoint[2] = {8.0f, u"ET-002              "_s, u"15.06.2021"_s, 0.2f, 150, 2.5f};
    s.KAlpha = 1.645f;
    s.ResultsAsNda = -1;
    s.RelativeUncertainty = 0;
    return s;
}

// The service settings window in a main window's area, over a settings file
// that differs from the settings in memory.
class ServiceSettings : public testing::Test {
protected:
    // The order matters: the file is written from the known settings before one is changed in
    // memory, and the window is opened last, because opening is what reads the file back.
    void SetUp() override {
        // The default locale belongs to the whole process, so TearDown puts the system one back,
        // which happens even when the ASSERT below fails.
        QLocale::setDefault(QLocale::c());
        LoadServiceAccess(*p);  // no setting file: the default password
        stored = StoredSettings();
        p->settings = stored;
        SaveSettings(*p);
        p->settings.Hv[1] = 999;  // an unsaved change, which opening drops
        p->ResultsFilePath = QDir::toNativeSeparators(p.File(u"DATA/old.rad"_s));
        p->Tables[1].Create(5);
        p->Tables[2].Create(5);
        area.resize(1100, 800);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        w = &OpenServiceSettings(*p, &area, [this] { ++refreshes; });
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    QByteArray SettingsBytes() { return ReadWholeFile(p.File(u"kaven.cfg"_s)).bytes; }
    // Sends single key events, so that a box can refuse characters one by one; setText would go
    // past the key handling. Selecting everything first makes the typed text replace the old one.
    static void Retype(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Finds the button by its object name, not its caption. A name that does not exist gives a
    // null pointer, which the click cannot take.
    void Press(const QString& button) {
        QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
    }
    void EnterPassword(const QString& text) {
        Retype(w->PasswordBox(), text);
        Press(u"Servis"_s);
    }
    Grid& G() { return *w->WorkingPointGrid(); }
    // The cell's rectangle is in the grid's coordinates, while the mouse event has to reach the
    // viewport of the inner view, hence the mapping between the two.
    void DoubleClick(int row, int column) {
        G().SetCurrentCell(row, column);
        QWidget* cells = G().View()->viewport();
        QTest::mouseDClick(cells, Qt::LeftButton, {},
                           cells->mapFrom(&G(), G().CellRect(row, column).center()));
    }
    // Closing only posts the deletion; sending the deferred deletes carries it out at once.
    // Without that the old window could still be found on opening, and its boxes would hide
    // whether the values were read from the files again.
    void ReopenAfterClose() {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = &OpenServiceSettings(*p, &area, [this] { ++refreshes; });
    }

    // Declared before the area and so destroyed after it: the windows inside the area go while the
    // program they were opened on still exists.
    TestProgram p;
    QMdiArea area;
    Settings stored;
    // Owned by the area. After a close and the deferred delete it dangles until a test assigns the
    // newly opened window.
    Kon_m* w = nullptr;
    int refreshes = 0;
};

TEST_F(ServiceSettings, OpeningReloadsTheFileAndShowsEveryField) {
    EXPECT_EQ(p->settings, stored);
    EXPECT_EQ(w->objectName(), u"Kon_m"_s);
    EXPECT_EQ(w->windowTitle(), u"Servis pro měření"_s);
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    EXPECT_EQ(w->VoltageBox(1)->text(), u"650"_s);
    EXPECT_EQ(w->PlateauLowBox(2)->text(), u"12"_s);
    EXPECT_EQ(w->MeasureHighBox(1)->text(), u"180"_s);
    EXPECT_EQ(w->UncertaintyBox()->text(), u"0.0000"_s);
    EXPECT_TRUE(w->NdaBox()->isChecked());
    EXPECT_EQ(w->NdaBox()->text(), u"vyjádření  výsledků  ( NDA )"_s);
    EXPECT_EQ(w->ResultsFileBox()->text(), p->ResultsFilePath);
    EXPECT_EQ(G().TextMatrix(0, 4), u"Účinnost [1/(Bq.s)]"_s);
    // 1500 twips, or as wide as the heading needs so that it shows whole
    // (in bold, as the current column's heading), and not much wider: how
    // wide that is depends on the system's fonts.
    QFont bold = G().font();
    bold.setBold(true);
    const int heading = PixelsToTwips(QFontMetrics(bold).horizontalAdvance(G().TextMatrix(0, 4)),
                                      G().logicalDpiX());
    EXPECT_GE(G().ColWidth(4), std::max(1500, heading));
    EXPECT_LE(G().ColWidth(4), std::max(1500, heading + 600));
    EXPECT_EQ(G().TextMatrix(2, 0), u"Trasa 2"_s);
    const QStringList row1 = {u"ET-001              "_s,
                              u"01.01.2020"_s,
                              u"12.500"_s,
                              u"0.3456"_s,
                              u"180"_s,
                              u"1.2500"_s};
    // Column 0 holds the row heading, so the texts start at column 1 and the list index is one
    // less. The row number is the track number.
    for (int column = 1; column <= 6; ++column) {
        EXPECT_EQ(G().TextMatrix(1, column), row1[column - 1]) << column;
    }
    EXPECT_EQ(std::pair(G().Row(), G().Col()), std::pair(1, 1));
    EXPECT_TRUE(w->BoxesLocked());
    EXPECT_TRUE(w->VoltageBox(2)->isReadOnly());
    EXPECT_TRUE(w->MeasureLowBox(2)->isReadOnly());
    // The uncertainty is outside the password's reach and can be edited from the start.
    EXPECT_FALSE(w->UncertaintyBox()->isReadOnly());

    const QString folder = qEnvironmentVariable("KAVEN_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QTest::qWait(50);
        EXPECT_TRUE(w->grab().save(QDir(folder).filePath(u"service-settings.png"_s)));
    }
}

// The ten boxes are two voltages and the lower and upper bounds of two regions on two tracks. The
// same word in capitals counts as wrong, and a wrong entry does more than fail: it withdraws the
// access already given.
TEST_F(ServiceSettings, ThePasswordUnlocksTheTenBoxesAndAWrongOneLocksThem) {
    EnterPassword(u"tralk"_s);
    EXPECT_FALSE(w->BoxesLocked());
    EXPECT_FALSE(w->VoltageBox(1)->isReadOnly());
    EXPECT_FALSE(w->PlateauHighBox(2)->isReadOnly());
    EXPECT_EQ(w->focusWidget(), w->VoltageBox(1));
    EXPECT_TRUE(p.op.boxes.isEmpty());

    EnterPassword(u"TRALK"_s);
    EXPECT_TRUE(w->BoxesLocked());
    for (QLineEdit* box :
         {w->VoltageBox(1), w->VoltageBox(2), w->PlateauLowBox(1), w->PlateauHighBox(1),
          w->PlateauLowBox(2), w->PlateauHighBox(2), w->MeasureLowBox(1), w->MeasureHighBox(1),
          w->MeasureLowBox(2), w->MeasureHighBox(2)}) {
        EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
    }
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].text, u"Heslo je nesprávně zadané."_s);
    EXPECT_EQ(p.op.boxes[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(IsServicePasswordEntered(*p));
}

TEST_F(ServiceSettings, BoxesTakeOnlyTheirCharacters) {
    EnterPassword(u"tralk"_s);
    // The letters a and x and the comma are dropped, which leaves 710.5-(p)=. The uncertainty box
    // below does take a comma, and the file name box takes letters and spaces.
    Retype(w->VoltageBox(1), u"7a1,0.5-(p)=x"_s);
    EXPECT_EQ(w->VoltageBox(1)->text(), u"710.5-(p)="_s);
    Retype(w->UncertaintyBox(), u"0,05s"_s);
    EXPECT_EQ(w->UncertaintyBox()->text(), u"0,05"_s);
    Retype(w->ResultsFileBox(), u"any name"_s);
    EXPECT_EQ(w->ResultsFileBox()->text(), u"any name"_s);
}

TEST_F(ServiceSettings, OkStoresTheBoxesInOrderAndHides) {
    EnterPassword(u"tralk"_s);
    // Pairs what is typed with what the box shows and what is stored after Ok. 0 and 3 are raised
    // to 5 in both places. 40000 does not fit 16 bits, whose largest value is 32767, so the box
    // keeps the text while the setting keeps its earlier 22.
    const struct {
        QLineEdit* low;
        QString typed;
        QString shown;
        std::int16_t stored;
    } lows[] = {{w->PlateauLowBox(1), u"0"_s, u"5"_s, 5},
                {w->MeasureLowBox(1), u"3"_s, u"5"_s, 5},
                {w->PlateauLowBox(2), u"12"_s, u"12"_s, 12},
                {w->MeasureLowBox(2), u"40000"_s, u"40000"_s, 22}};
    for (const auto& l : lows) {
        Retype(l.low, l.typed);
    }
    Retype(w->PlateauHighBox(2), u"8"_s);  // below "Od:": stored as typed
    Retype(w->VoltageBox(2), u"712.5"_s);
    Retype(w->UncertaintyBox(), u"0,05"_s);
    w->NdaBox()->setChecked(false);
    // Of these 25 characters the first 20 are stored, the width to which the numbers in the stored
    // settings are padded.
    G().SetTextMatrix(1, 1, u"ETALON-WITH-A-LONG-NUMBER"_s);
    G().SetTextMatrix(2, 3, u"9,5"_s);
    Retype(w->ResultsFileBox(), u"abc"_s);
    Press(u"Ok"_s);

    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(p.op.boxes.isEmpty());
    const Settings& s = p->settings;
    EXPECT_EQ(s.PlateauRoiLow[1], 5);
    EXPECT_EQ(s.MeasureRoiLow[1], 5);
    EXPECT_EQ(s.PlateauRoiLow[2], 12);
    EXPECT_EQ(s.MeasureRoiLow[2], 22);
    EXPECT_EQ(s.PlateauRoiHigh[2], 8);
    for (const auto& l : lows) {
        EXPECT_EQ(l.low->text(), l.shown);
    }
    EXPECT_EQ(s.Hv[2], 712.5f);
    EXPECT_EQ(s.SpareFactor[1], 1.25f);
    EXPECT_EQ(s.RelativeUncertainty, 0.05f);
    EXPECT_EQ(s.ResultsAsNda, 0);
    EXPECT_EQ(s.WorkingPoint[1].EtalonNumber, u"ETALON-WITH-A-LONG-N"_s);
    EXPECT_EQ(s.WorkingPoint[2].EtalonActivity, 9.5f);
    EXPECT_EQ(s.KAlpha, stored.KAlpha);  // what the window does not show stays
    // Stored as typed; loading repairs the window that ends below its start.
    Settings loaded = s;
    // The region typed as 12 to 8 comes back from the file as 1 to 255: both bounds are replaced,
    // not just the one that was typed too low. Memory keeps 12 and 8 until then.
    loaded.PlateauRoiLow[2] = 1;
    loaded.PlateauRoiHigh[2] = 255;
    EXPECT_EQ(DecodeSettings(SettingsBytes()), loaded);
    // The uncertainty decides the heading of this column on both tracks: 0.05 gives KSN, and the 0
    // stored further down gives NMP again.
    EXPECT_EQ(p->Tables[1].Cell(0, Nmp), u"KSN [Bq/l]"_s);
    EXPECT_EQ(p->Tables[2].Cell(0, Nmp), u"KSN [Bq/l]"_s);
    const QString results = QDir::toNativeSeparators(p.File(u"DATA/abc.rad"_s));
    EXPECT_EQ(p->ResultsFilePath, results);
    EXPECT_EQ(p.op.caption, u"KAVEN ["_s + results.toUpper() + u']');

    // Shown again, the hidden window keeps its boxes; 0 switches the header back.
    EXPECT_EQ(&OpenServiceSettings(*p, &area, {}), w);
    EXPECT_EQ(w->ResultsFileBox()->text(), u"abc"_s);
    Retype(w->UncertaintyBox(), u"0"_s);
    Retype(w->ResultsFileBox(), u"abc.rad"_s);
    Press(u"Ok"_s);
    EXPECT_EQ(p->Tables[1].Cell(0, Nmp), u"NMP [Bq/l]"_s);
    EXPECT_TRUE(p->ResultsFilePath.endsWith(u"abc.rad.rad"_s));
}

TEST_F(ServiceSettings, ResultsFileBoxStaysInsideData) {
    const QString current = p->ResultsFilePath;
    // One case for each way out of the folder: a parent step, an absolute path, a drive with
    // backslashes, and a subfolder.
    const QString refused[] = {u"../elsewhere"_s, u"/tmp/x"_s, u"C:\\DATA\\x"_s, u"sub\\x"_s};
    for (const QString& text : refused) {
        SCOPED_TRACE(text.toStdString());
        // Emptied on each pass, so that the single message expected below belongs to this name and
        // not to the one before.
        p.op.boxes.clear();
        Retype(w->ResultsFileBox(), text);
        Press(u"Ok"_s);
        ASSERT_EQ(p.op.boxes.size(), 1);
        EXPECT_EQ(p.op.boxes[0].text,
                  u"Název souboru nesmí obsahovat znaky \"/\", \"\\\", \":\" ani \"..\"."_s);
        EXPECT_TRUE(w->isVisible());  // nothing stored; the operator corrects it
        EXPECT_EQ(p->ResultsFilePath, current);
        EXPECT_TRUE(p.op.caption.isEmpty());
    }
    // This path contains the very separators refused above, yet it passes because it is the path
    // already in use. The caption is still set.
    Retype(w->ResultsFileBox(), current);  // the current path itself stays
    Press(u"Ok"_s);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(p->ResultsFilePath, current);
    EXPECT_EQ(p.op.caption, u"KAVEN ["_s + current.toUpper() + u']');
}

TEST_F(ServiceSettings, CloseLeavesSettingsAndFileAsStored) {
    const QByteArray before = SettingsBytes();
    EnterPassword(u"tralk"_s);
    Retype(w->VoltageBox(1), u"800"_s);
    Retype(w->UncertaintyBox(), u"0,1"_s);
    // Emptied behind the editor's back, to show that a changed grid cell is dropped on closing
    // just like a typed box.
    G().SetTextMatrix(1, 5, QString());
    Press(u"Zavrit"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An empty list proves that this button deletes the window, whereas Ok hides it and keeps its
    // boxes.
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_EQ(p->settings, stored);
    EXPECT_EQ(SettingsBytes(), before);
    w = &OpenServiceSettings(*p, &area, {});
    EXPECT_EQ(w->VoltageBox(1)->text(), u"650"_s);
    EXPECT_EQ(w->UncertaintyBox()->text(), u"0.0000"_s);
    EXPECT_EQ(G().TextMatrix(1, 5), u"180"_s);
    EXPECT_TRUE(w->BoxesLocked());  // every new window starts locked
}

TEST_F(ServiceSettings, GridEditsTheEfficiencyOnlyWithThePassword) {
    // Without the password a double click opens no editor on the efficiency or on column 5, while
    // the date in column 2 can be edited freely.
    DoubleClick(1, 4);
    EXPECT_FALSE(w->CellEditor()->isVisible());
    DoubleClick(1, 5);
    EXPECT_FALSE(w->CellEditor()->isVisible());
    DoubleClick(2, 2);
    ASSERT_TRUE(w->CellEditor()->isVisible());
    EXPECT_EQ(w->CellEditor()->geometry(), G().CellRect(2, 2));
    // The old text is selected when the editor opens, so the keys sent next replace it instead of
    // adding to it.
    EXPECT_EQ(w->CellEditor()->selectedText(), u"15.06.2021"_s);
    QTest::keyClicks(w->CellEditor(), u"01.07.2022"_s);
    QTest::keyClick(w->CellEditor(), Qt::Key_Return);
    EXPECT_FALSE(w->CellEditor()->isVisible());
    EXPECT_EQ(G().TextMatrix(2, 2), u"01.07.2022"_s);

    // The answer has to be queued before the prompt asks for it. The access is granted to the
    // program, so the window that is already open lets the efficiency be edited without its own
    // password box being used.
    p.op.TypeNext(u"tralk"_s);  // the main menu's password prompt opens it as well
    ASSERT_TRUE(AskServicePassword(*p));
    DoubleClick(1, 4);
    ASSERT_TRUE(w->CellEditor()->isVisible());
    QTest::keyClicks(w->CellEditor(), u"0,5"_s);
    QTest::keyClick(w->CellEditor(), Qt::Key_Escape);  // abandons the edit
    EXPECT_EQ(G().TextMatrix(1, 4), u"0.3456"_s);

    // Delete empties a cell with or without the password; "&Ok" stores 0.
    EnterPassword(u"wrong"_s);
    for (const int column : {4, 5, 6}) {
        G().SetCurrentCell(2, column);
        QTest::keyClick(G().View(), Qt::Key_Delete);
        EXPECT_EQ(G().TextMatrix(2, column), QString());
    }
    Press(u"Ok"_s);
    EXPECT_EQ(p->settings.WorkingPoint[2].Efficiency, 0.0f);
    EXPECT_EQ(p->settings.WorkingPoint[2].PlateauLength, 0.0f);
    EXPECT_EQ(p->settings.WorkingPoint[2].RelativeSlope, 0.0f);
    // The date typed into the cell editor earlier was only in the grid; the same Ok carries it
    // into the settings.
    EXPECT_EQ(p->settings.WorkingPoint[2].EtalonRefDate, u"01.07.2022"_s);
}

TEST_F(ServiceSettings, HandOverFillsTheTrackAndReachesTheFileOnOk) {
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const ServiceWorkingPoint found{684, u"0.3512"_s, u"243"_s, u"0.8123"_s};
    // With no window left, the call opens one itself. The last argument says whether to show it,
    // and the fixture's own pointer is no longer valid here, so the returned reference is used.
    Kon_m& shown = HandOverToServiceSettings(*p, &area, {}, 2, found, true);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(shown.VoltageBox(2)->text(), u"684"_s);
    // The voltage goes into the settings in memory at once, whereas the file keeps 700 until the
    // values are confirmed.
    EXPECT_EQ(p->settings.Hv[2], 684.0f);
    EXPECT_EQ(shown.WorkingPointGrid()->TextMatrix(2, 4), u"0.3512"_s);
    EXPECT_EQ(shown.WorkingPointGrid()->TextMatrix(2, 5), u"243"_s);
    EXPECT_EQ(shown.WorkingPointGrid()->TextMatrix(2, 6), u"0.8123"_s);
    EXPECT_EQ(DecodeSettings(SettingsBytes()).Hv[2], 700.0f);  // not stored yet

    // "Nastav": the window that exists gets voltage and efficiency, unseen.
    shown.hide();
    // Empty texts for plateau length and slope mean no new value: the cell checked below keeps its
    // 180 instead of being cleared.
    Kon_m& same = HandOverToServiceSettings(*p, &area, {}, 1, {655, u"0.3300"_s, {}, {}}, false);
    EXPECT_EQ(&same, &shown);
    EXPECT_FALSE(same.isVisible());
    EXPECT_EQ(same.WorkingPointGrid()->TextMatrix(1, 5), u"180"_s);
    // Confirming works on the hidden window as well and stores both hand-overs together, 655 V for
    // track 1 and 684 V for track 2.
    same.Confirm();
    const Settings file = DecodeSettings(SettingsBytes());
    EXPECT_EQ(file.Hv[1], 655.0f);
    EXPECT_EQ(file.Hv[2], 684.0f);
    EXPECT_EQ(file.WorkingPoint[1].Efficiency, 0.33f);
    EXPECT_EQ(file.WorkingPoint[2].PlateauLength, 243.0f);
    EXPECT_FLOAT_EQ(file.WorkingPoint[2].RelativeSlope, 0.8123f);
}

TEST_F(ServiceSettings, ChambersButtonOpensTheRegisterWithTheRefresh) {
    Press(u"Komory"_s);
    auto* reg = area.findChild<datab*>(u"datab"_s);
    // Stops the test here on a null pointer, since the lines below dereference it.
    ASSERT_NE(reg, nullptr);
    EXPECT_TRUE(reg->isVisible());
    EXPECT_EQ(area.activeSubWindow(), reg);
    // The callback given when the service window was opened is passed on to the register, whose
    // confirmation runs it once.
    reg->Confirm();
    EXPECT_EQ(refreshes, 1);
}

TEST_F(ServiceSettings, TheGuidelineOfTheDetectionLimitLivesInAFileOfItsOwn) {
    // The fixture writes no guideline file, so this is the value shown in its absence.
    EXPECT_EQ(w->GuidelineBox()->text(), u"10"_s);
    const QByteArray settings = SettingsBytes();
    Retype(w->GuidelineBox(), u"2,5"_s);
    Press(u"Ok"_s);
    EXPECT_TRUE(w->isHidden());
    // The comma typed above is written as a point, so the text in the file does not follow the way
    // it was entered.
    EXPECT_EQ(ReadWholeFile(p.File(u"iso11929.ini"_s)).bytes, QByteArray("GuidelineValue=2.5\r\n"));
    EXPECT_EQ(SettingsBytes(), settings);  // the settings file keeps its bytes
    // A window hidden by Ok would still hold the typed 2,5; the new one shows 2.5, which proves
    // that the value came from the file.
    ReopenAfterClose();
    EXPECT_EQ(w->GuidelineBox()->text(), u"2.5"_s);

    // A guideline that is no positive number stores nothing at all.
    Retype(w->GuidelineBox(), u"0"_s);
    // A valid change typed beside the refused guideline: the unchanged bytes below show that the
    // guideline is checked before anything is stored.
    Retype(w->UncertaintyBox(), u"0.07"_s);
    Press(u"Ok"_s);
    EXPECT_FALSE(w->isHidden());
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].text, u"Směrná mez detekce musí být kladné číslo."_s);
    EXPECT_EQ(SettingsBytes(), settings);
    EXPECT_EQ(ReadWholeFile(p.File(u"iso11929.ini"_s)).bytes, QByteArray("GuidelineValue=2.5\r\n"));
}

}  // namespace
}  // namespace kaven
