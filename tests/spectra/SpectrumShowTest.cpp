/*
 * Runs the steps that save, load and show spectra against a display that only records its calls,
 * so their order can be compared as a list of strings. The fixture fills just the raw counts, each
 * with its own index; a drawn 1 or 257 therefore names channel 1 of track 1 or track 2, and proves
 * that the raw array was split before the drawing. Files go to a DATA folder below the test
 * program's own folder, and the operator's dialogs and message boxes are answered and collected by
 * the test program.
 */
#include "spectra/SpectrumShow.h"

#include "TestProgram.h"
#include "base/FileIo.h"
#include "spectra/SpectrumDisplay.h"
#include "spectra/SpectrumFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// The windows as a list of what was asked of them; a drawing notes the count
// of channel 1 that it found.
class RecordingDisplay final : public SpectrumDisplay {
public:
    explicit RecordingDisplay(const Program& program) : program_(program) {}
    void Draw(int track) override {
        // The count is read at the moment of the call, so a drawing made before the split would be
        // recorded with the old value.
        calls.append(u"draw %1 (%2)"_s.arg(track).arg(program_.Spectrum.Spectra[track][1]));
    }
    void LayOverTrackWindow(int track) override { calls.append(u"lay %1"_s.arg(track)); }
    void SetWindowCaption(int track, const QString& caption) override {
        calls.append(u"caption %1 [%2]"_s.arg(track).arg(caption));
    }
    void ShowWindow(int track) override { calls.append(u"show %1"_s.arg(track)); }
    void TileWindows() override { calls.append(u"tile"_s); }

    QStringList calls;

private:
    const Program& program_;
};

class SpectrumShow : public testing::Test {
protected:
    SpectrumShow() {
        // The tests write their spectra into this folder; one of them removes it again to make the
        // writing fail.
        QDir(p.folder.path()).mkdir(u"DATA"_s);
        for (std::size_t i = 1; i <= 2 * kChannels; ++i) {
            p->Spectrum.RawSpectra[i] = static_cast<std::int32_t>(i);
        }
        p->Spectrum.SpectrumTime = 300;
        for (const int t : {1, 2}) {
            p->Tables[t].Create(5);
            p->Tables[t].SetCell(3, Code, u"SPE"_s);
            // The run stands on row 3, the row with the SPE code, and it is there that the tests
            // put a description.
            p->RunPosition[t] = 3;
        }
    }
    QString Data(const QString& name) { return p.File(u"DATA/"_s + name); }

    TestProgram p;
    // Declared after p because it keeps a reference into it.
    RecordingDisplay display{*p};
};

TEST_F(SpectrumShow, SpectrumRowWithoutDescriptionWritesNonameWithBothTracks) {
    // Only track 2 finishes its row, yet the file below holds the counts of both tracks.
    FinishSpectrumRow(*p, display, 2);
    const QByteArray bytes = ReadWholeFile(Data(u"NONAME.sp2"_s)).bytes;
    EXPECT_EQ(bytes, SpectrumFileBytes(p->Spectrum));
    const QList<QByteArray> lines = SplitLines(bytes);
    ASSERT_EQ(lines.size(), 513);
    EXPECT_EQ(lines[0], " 300 ");
    EXPECT_EQ(lines[1], " 1 ");      // track 1, channel 1
    EXPECT_EQ(lines[257], " 257 ");  // track 2, channel 1
    EXPECT_EQ(display.calls,
              (QStringList{u"lay 2"_s, u"draw 2 (257)"_s, u"caption 2 []"_s, u"show 2"_s}));
    EXPECT_TRUE(p.op.boxes.isEmpty());
}

TEST_F(SpectrumShow, SpectrumRowIsSavedUnderItsDescriptionInsideData) {
    const struct {
        QString description;
        int track;
        QString file;
    } cases[] = {
        {u"vzorek 7.sp1"_s, 1, u"vzorek 7.sp1"_s},
        {u"../../pryc.sp2"_s, 2, u".._.._pryc.sp2"_s},
        {u"/tmp/x.sp1"_s, 1, u"_tmp_x.sp1"_s},
        {u"C:\\x.sp1"_s, 1, u"C__x.sp1"_s},
    };
    for (const auto& c : cases) {
        display.calls.clear();
        p->Tables[c.track].SetCell(3, Description, c.description);
        FinishSpectrumRow(*p, display, c.track);
        EXPECT_TRUE(QFile::exists(Data(c.file))) << c.file.toStdString();
        // Entry 2 follows the lay and draw calls. The caption shows the description as it was
        // typed, not the changed file name.
        EXPECT_EQ(display.calls[2], u"caption %1 [%2]"_s.arg(c.track).arg(c.description));
    }
    // Hidden is needed because the name that begins with a dot would otherwise be missing from the
    // count on Unix.
    EXPECT_EQ(QDir(p.File(u"DATA"_s)).entryList(QDir::Files | QDir::Hidden).size(), 4);
    EXPECT_EQ(QDir(p.folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(SpectrumShow, SpectrumRowGoesOnWhenTheFileCannotBeWritten) {
    // Without the folder the write fails; the operator gets one message and the window is still
    // laid, drawn and shown.
    ASSERT_TRUE(QDir(p.File(u"DATA"_s)).removeRecursively());
    FinishSpectrumRow(*p, display, 1);
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_TRUE(p.op.boxes[0].text.startsWith(u"Chyba při práci se souborem spekter - "_s));
    EXPECT_EQ(display.calls,
              (QStringList{u"lay 1"_s, u"draw 1 (1)"_s, u"caption 1 []"_s, u"show 1"_s}));
}

TEST_F(SpectrumShow, TheLoadedFileNamesTheWindowsThatOpen) {
    const QString sp1 = Data(u"a.sp1"_s);
    const QString sp2 = Data(u"b.sp2"_s);
    const QString txt = Data(u"c.txt"_s);
    // The ending .sp1 opens window 1 alone, .sp2 window 2 alone, and another ending opens both,
    // track 2 first. Tiling comes once, at the end.
    const struct {
        QString path;
        QStringList calls;
    } cases[] = {
        {sp1, {u"draw 1 (1)"_s, u"show 1"_s, u"caption 1 [%1]"_s.arg(QDir::toNativeSeparators(sp1)), u"tile"_s}},
        {sp2, {u"draw 2 (257)"_s, u"show 2"_s, u"caption 2 [%1]"_s.arg(QDir::toNativeSeparators(sp2)), u"tile"_s}},
        {txt,
         {u"draw 2 (257)"_s, u"show 2"_s, u"caption 2 [%1]"_s.arg(QDir::toNativeSeparators(txt)), u"draw 1 (1)"_s,
          u"show 1"_s, u"caption 1 [%1]"_s.arg(QDir::toNativeSeparators(txt)), u"tile"_s}},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(WriteFileAtomically(c.path, SpectrumFileBytes(p->Spectrum)));
        display.calls.clear();
        // Queues the answer that the next file dialog will give, so it has to come before the
        // load.
        p.op.ChooseNext(c.path);
        LoadSpectrumFile(*p, display);
        EXPECT_EQ(display.calls, c.calls);
        EXPECT_EQ(p.op.caption, u"KAVEN  ["_s + QDir::toNativeSeparators(c.path).toUpper() + u']');
    }
    ASSERT_EQ(p.op.fileChoices.size(), 3);
    EXPECT_EQ(p.op.fileChoices[0].title, u"Načtení spektra"_s);
    EXPECT_EQ(p.op.fileChoices[0].folder, p.File(u"DATA"_s));
    EXPECT_EQ(p.op.fileChoices[0].filter, u"Spektra (*.sp*)|*.sp*|Všechny soubory (*.*)|*.*"_s);
    EXPECT_TRUE(p.op.fileChoices[0].presetName.isEmpty());
    EXPECT_TRUE(p.op.boxes.isEmpty());
}

TEST_F(SpectrumShow, CancellingTheDialogChangesNothing) {
    p.op.caption = u"KAVEN"_s;
    p.op.ChooseNext(QString());
    LoadSpectrumFile(*p, display);
    EXPECT_TRUE(display.calls.isEmpty());
    EXPECT_EQ(p.op.caption, u"KAVEN"_s);
    // The fixture fills only the raw counts, so a zero here shows that no split took place.
    EXPECT_EQ(p->Spectrum.Spectra[1][1], 0);
}

TEST_F(SpectrumShow, AShortFileIsReportedAndWhatWasReadIsShown) {
    // Holds the time 60 and the counts of channels 1 and 2 only.
    ASSERT_FALSE(WriteFileAtomically(Data(u"short.sp1"_s), " 60 \r\n 42 \r\n 43 \r\n"));
    p.op.ChooseNext(Data(u"short.sp1"_s));
    LoadSpectrumFile(*p, display);
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(p->Spectrum.SpectrumTime, 60);
    EXPECT_EQ(p->Spectrum.Spectra[1][2], 43);
    // Reading replaces the counts one by one, so channel 3 keeps the fixture's value 3. The split
    // and the drawing still follow after the error.
    EXPECT_EQ(p->Spectrum.Spectra[1][3], 3);  // as before the file
    EXPECT_EQ(display.calls.first(), u"draw 1 (42)"_s);
}

TEST_F(SpectrumShow, TransferredSpectraAreSplitAndShownTrackTwoFirst) {
    ShowTransferredSpectra(*p, display);
    // No caption call is expected here, as these counts come from no file and no table row.
    EXPECT_EQ(display.calls, (QStringList{u"draw 2 (257)"_s, u"show 2"_s, u"draw 1 (1)"_s,
                                          u"show 1"_s, u"tile"_s}));
}

}  // namespace
}  // namespace kaven
