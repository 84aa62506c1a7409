/*
 * Drives the operator's plateau commands (new, analyse, set working point, save, load) against a
 * scripted operator and frame. Each test prepares curves, queued answers and the chosen tracks,
 * runs a command on the shared session, and then looks at the message boxes, the sheet, the
 * settings in memory and the settings file. Answers and file choices must be queued before the
 * command that consumes them.
 */
#include "PlateauFixture.h"
#include "app/SettingsFile.h"
#include "base/DateTimeText.h"
#include "base/FileIo.h"
#include "plateau/PlateauAnalysis.h"
#include "plateau/PlateauCommands.h"
#include "plateau/PlateauFile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// The flat plateau of the analysis tests: working point row 32 (579 V).
double FlatPlateau(int row) {
    // Rows 1 to 10 climb from 50 to 500, row 11 jumps to 1000, row 70 reaches 1059, and from row
    // 71 (1079) each row adds 20. Row 32 gives 989 + 32 = 1021.
    return row <= 10 ? 50.0 * row : row <= 70 ? 989.0 + row : 20.0 * row - 341.0;
}

// Both tracks start with the same etalon, 10 s of counting and a cleared plateau, so a test has to
// set just what makes its tracks differ.
class PlateauCommands_ : public PlateauTest {
protected:
    void SetUp() override {
        QDir(t.folder.path()).mkpath(u"PLT"_s);
        P().MeasureTime = 10;
        for (const int track : {1, 2}) {
            P().settings.WorkingPoint[track].EtalonActivity = 0.2f;
            P().settings.WorkingPoint[track].EtalonRefDate = u"14.03.2026"_s;
        }
        ClearPlateau(P(), state, sheet, 1);
        ClearPlateau(P(), state, sheet, 2);
    }
    QString Plt(const QString& name) const { return t.File(u"PLT/"_s + name); }
    // Decodes the file on disk, which shows whether a command saved its change or merely altered
    // the settings in memory.
    Settings Stored() const { return DecodeSettings(ReadWholeFile(t.File(u"kaven.cfg"_s)).bytes); }
};

TEST_F(PlateauCommands_, AnalysisCommandTakesTheWorkingPointAndMarksItsRow) {
    SetCurve(1, FlatPlateau);
    P().settings.Hv[2] = 705;  // row 46, though track 2 has no counts
    // The cursor of track 2 is switched on beforehand, so finding it off at the end proves that
    // the failed analysis did it.
    PlateauSheet::Cursor enabled = sheet.CursorOf(2);
    enabled.enabled = true;
    sheet.SetCursor(2, enabled);
    frame.tracks = {1, 1};

    AnalysePlateauCommand(session);
    EXPECT_EQ(frame.chooses, 1);
    EXPECT_EQ(P().settings.Hv[1], 579.0f);
    EXPECT_EQ(Stored().Hv[1], 579.0f);
    // Column 1 holds the HV shared by both tracks and column track + 1 the counts, so each mark
    // covers two cells and leaves the other track's counts white. Row 46 is 300 + 9 * 45 = 705 V,
    // marked from the stored HV even though track 2 has nothing to analyse.
    EXPECT_EQ(sheet.CellBack(32, 1), (Rgb{210, 255, 255}));
    EXPECT_EQ(sheet.CellBack(32, 2), (Rgb{210, 255, 255}));
    EXPECT_EQ(sheet.CellBack(32, 3), kWhite);
    EXPECT_EQ(sheet.CellBack(46, 1), (Rgb{255, 210, 255}));
    EXPECT_EQ(sheet.CellBack(46, 3), (Rgb{255, 210, 255}));
    EXPECT_EQ(t.op.boxes.last().text, u"Na trase č.2 nejsou DATA !"_s);
    EXPECT_FALSE(sheet.CursorOf(2).enabled);
    EXPECT_TRUE(sheet.CursorOf(1).enabled);
}

TEST_F(PlateauCommands_, NewThenAnalysisFindsNoData) {
    SetCurve(1, FlatPlateau);
    SetCurve(2, FlatPlateau);
    // Both curves were filled first, so the two "no data" boxes can come only from this command
    // having emptied them.
    NewPlateauCommand(session);
    frame.tracks = {1, 1};
    AnalysePlateauCommand(session);
    ASSERT_EQ(t.op.boxes.size(), 2);
    EXPECT_EQ(t.op.boxes[0].text, u"Na trase č.1 nejsou DATA !"_s);
    EXPECT_EQ(t.op.boxes[1].text, u"Na trase č.2 nejsou DATA !"_s);
    // An analysis that finds no data must not write the settings file.
    EXPECT_FALSE(QFileInfo::exists(t.File(u"kaven.cfg"_s)));
}

TEST_F(PlateauCommands_, AnalysisReadsThePlateauTableNotTheEditedCells) {
    SetCurve(1, FlatPlateau);
    for (int row = 20; row <= 60; ++row) {
        // Rows 20 to 60 include the working point: had the cells been read, its 5 counts would
        // give 5 / (10 * 200) = 0.0025 instead of 0.5105. The table takes over typed cells when
        // the plateau is saved.
        sheet.SetCell(row, 2, u"5"_s);  // typed over, not saved
    }
    frame.tracks = {1, 0};
    AnalysePlateauCommand(session);
    EXPECT_EQ(P().settings.Hv[1], 579.0f);
    EXPECT_NE(t.op.boxes.last().text.indexOf(u"Účinnost\t\t: 0.5105"_s), -1);
}

TEST_F(PlateauCommands_, SetCommandOffersTheEfficiencyAtTheChosenHv) {
    SetCurve(1, FlatPlateau);
    SetCurve(2, FlatPlateau);
    Analyza_NEW(P(), state, sheet, 1);
    Analyza_NEW(P(), state, sheet, 2);
    // Has to follow the analysis, whose working point of 579 V it replaces. The efficiency offered
    // becomes 1029 / (10 * 200) = 0.5145.
    MoveWorkingPoint(P(), sheet, 1, 40);  // 651 V, 1029 counts on the line
    t.op.boxes.clear();
    frame.tracks = {1, 1};
    // Answers are used up in the order queued: yes for track 1, no for track 2.
    t.op.AnswerNext(true);
    t.op.AnswerNext(false);

    SetWorkingPointCommand(session);
    ASSERT_EQ(t.op.boxes.size(), 2);
    EXPECT_EQ(t.op.boxes[0].title, u"VN pro trasu č.1"_s);
    EXPECT_EQ(t.op.boxes[0].icon, MessageIcon::Question);
    EXPECT_EQ(t.op.boxes[0].text,
              u"Chcete zapsat pro trasu č.1 \rVN = 651 [V] \rÚčinnost´= 0.5145 [1/(Bq.s)]  ?"_s);
    EXPECT_EQ(t.op.boxes[1].title, u"VN pro trasu č.2"_s);
    EXPECT_EQ(t.op.boxes[1].text,
              u"Chcete zapsat pro trasu č.2 \rVN = 579 [V] \rÚčinnost = 0.5105 [1/(Bq.s)]  ?"_s);
    // Yes for track 1 reaches the settings; No for track 2 leaves them.
    EXPECT_EQ(P().settings.WorkingPoint[1].Efficiency, 0.5145f);
    // A yes writes the efficiency and the moved HV to disk together.
    EXPECT_EQ(Stored().WorkingPoint[1].Efficiency, 0.5145f);
    EXPECT_EQ(Stored().Hv[1], 651.0f);
    EXPECT_EQ(P().settings.WorkingPoint[2].Efficiency, 0.0f);
}

TEST_F(PlateauCommands_, SetCommandStopsAtATrackWithoutEtalon) {
    P().settings.WorkingPoint[1].EtalonActivity = 0;
    frame.tracks = {1, 1};
    SetWorkingPointCommand(session);
    // Both tracks were chosen, yet there is a single box: the command ends at track 1 and never
    // gets to offer track 2.
    ASSERT_EQ(t.op.boxes.size(), 1);
    EXPECT_EQ(t.op.boxes[0].title, u"Trasa č. 1"_s);
    EXPECT_EQ(t.op.boxes[0].text, u"Aktivita etalonu neni zadána !"_s);

    // An unreadable reference date is reported, and the activity taken as it
    // stands.
    t.op.boxes.clear();
    P().settings.WorkingPoint[2].EtalonRefDate = u"??"_s;
    // Track 1 still has no activity and would stop the command again, so it is left out.
    frame.tracks = {0, 1};
    SetWorkingPointCommand(session);
    ASSERT_EQ(t.op.boxes.size(), 2);
    EXPECT_EQ(t.op.boxes[0].title, u"Chyba"_s);
    EXPECT_TRUE(t.op.boxes[1].question);
}

TEST_F(PlateauCommands_, SaveAndLoadGoThroughTheFileDialog) {
    SetCurve(1, FlatPlateau);
    // An empty name stands for a cancelled dialog; the caption must then stay without a file name.
    t.op.ChooseNext(QString());
    SavePlateauCommand(session);
    ASSERT_EQ(t.op.fileChoices.size(), 1);
    EXPECT_EQ(t.op.fileChoices[0].title, u"Uložení hodnot napěťové charakteristiky detektoru"_s);
    EXPECT_EQ(t.op.fileChoices[0].folder, t.File(u"PLT"_s));
    EXPECT_EQ(t.op.fileChoices[0].filter, u"Plato (*.plt)|*.plt|Všechny soubory (*.*)|*.*"_s);
    EXPECT_TRUE(t.op.fileChoices[0].presetName.isEmpty());
    EXPECT_EQ(sheet.Caption(), u"Nastavení VN"_s);

    ASSERT_FALSE(WriteFileAtomically(Plt(u"old.plt"_s), "old"));
    t.op.ChooseNext(Plt(u"old.plt"_s));
    // Refusing the overwrite keeps the three bytes of the old file; the second round, answered
    // yes, replaces them with a whole plateau file.
    t.op.AnswerNext(false);
    SavePlateauCommand(session);
    EXPECT_EQ(t.op.boxes.last().text,
              u"Soubor s tímto jménem již existuje. Chcete jej přepsat ?"_s);
    EXPECT_EQ(ReadWholeFile(Plt(u"old.plt"_s)).bytes, "old");
    t.op.ChooseNext(Plt(u"old.plt"_s));
    t.op.AnswerNext(true);
    SavePlateauCommand(session);
    EXPECT_EQ(ReadWholeFile(Plt(u"old.plt"_s)).bytes.size(), kPlateauFileSize);

    // A fresh state and sheet, so that whatever they show after loading must have come from the
    // file. The cursor is made visible first, because loading has to hide it along with the old
    // working point.
    PlateauState other;
    PlateauSheet shown;
    PlateauSession reopened{P(), other, shown, frame};
    PlateauSheet::Cursor cursor;
    cursor.enabled = cursor.stripVisible = true;
    shown.SetCursor(1, cursor);
    t.op.ChooseNext(Plt(u"old.plt"_s));
    LoadPlateauCommand(reopened);
    EXPECT_EQ(t.op.fileChoices.last().title,
              u"Načtení hodnot napěťové charakteristiky detektoru"_s);
    EXPECT_EQ(shown.Caption(), u"Nastavení VN [ "_s + Plt(u"old.plt"_s) + u" ]"_s);
    EXPECT_EQ(shown.Cell(32, 2), u"1021"_s);
    EXPECT_EQ(other.Table.At(32, 2), 1021.0f);
    EXPECT_FALSE(shown.CursorOf(1).enabled);
    EXPECT_FALSE(shown.CursorOf(1).stripVisible);
}

}  // namespace
}  // namespace kaven
