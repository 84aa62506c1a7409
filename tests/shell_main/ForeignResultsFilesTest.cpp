// Results files as other tools and power cuts leave them, through every way
// the tables are saved back: F2, the save after a run, kaven-cli evaluate in
// place and kaven-cli measure. Each row of the file survives byte for byte,
// or the save refuses and the file stays as it was.
#include "shell/MainCommands.h"

#include "ResultsFileBuilder.h"
#include "TestProgram.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "runs/ResultsFile.h"
#include "runs/RunDriver.h"

#include <QDir>
#include <QLocale>
#include <QProcess>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// One line of 25 TAB-ended fields.
QByteArray Row(std::initializer_list<std::pair<int, const char*>> cells) {
    QList<QByteArray> fields(25);
    for (const auto& [column, text] : cells) {
        fields[column - 1] = text;
    }
    QByteArray line;
    for (const QByteArray& field : fields) {
        line += field + '\t';
    }
    return line;
}

// The water sample that the run measures: track 1, row 3.
QByteArray MeasuredRow() {
    return Row({{1, "VZO"},
                {3, "K12       "},
                {5, "1/1"},
                {6, "0.5"},
                {7, "03.03.2026 08:00"},
                {8, "03.03.2026 12:00"},
                {9, "30"},
                {10, "120/3600"},
                {11, "0.25"},
                {20, "1.00378 / 1.00"},
                {21, "0.96659 / 4.50"}});
}

// Rows no evaluation touches, with text in CP1250 and in the last column.
QList<QList<QByteArray>> KeptRows() {
    return {{Row({{1, "XYZ"}, {2, "Studna \xE8. 1"}, {25, "pozn\xE1mka"}}), Row({{2, "jen text"}})},
            {Row({{2, "2-1"}, {3, "K7        "}}), Row({{1, "PRB"}, {24, "x"}, {25, "y"}}),
             Row({})}};
}

QByteArray Header() { return Row({{1, "K\xF3" "d"}, {2, "\xC8\xEDslo"}}); }

QList<QByteArray> FileLines() {
    const auto kept = KeptRows();
    QList<QByteArray> lines = {"NEW", " 3 ", Header()};
    lines += kept[0];
    lines.append(MeasuredRow());
    lines.append(Header());
    lines += kept[1];
    return lines;
}

struct Case {
    const char* what;
    QByteArray bytes;
    bool savable;  // the tables hold the whole file
};

QList<Case> Cases() {
    const QList<QByteArray> lines = FileLines();
    const auto withCount = [&](const QByteArray& count) {
        QList<QByteArray> changed = lines;
        changed[1] = count;
        return JoinCrLf(changed);
    };
    QList<QByteArray> noCount = lines;
    noCount.removeAt(1);
    QList<QByteArray> wide = lines;
    wide[4] += "za sloupcem\t";
    QByteArray loneCr = JoinCrLf(lines);
    loneCr.replace("\r\n", "\r");
    return {
        {"as the program writes it", JoinCrLf(lines), true},
        {"byte-order mark", "\xEF\xBB\xBF" + JoinCrLf(lines), true},
        {"lone CR", loneCr, true},
        {"count too small", withCount(" 2 "), false},
        {"count too large", withCount(" 5 "), false},
        {"count 0", withCount(" 0 "), false},
        {"count negative", withCount(" -3 "), false},
        {"count missing", JoinCrLf(noCount), false},
        {"text beyond column 25", JoinCrLf(wide), false},
    };
}

// The table lines of a file, whatever its line ends, without a mark.
QList<QByteArray> TableLines(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    if (!bytes.contains('\n')) {
        bytes.replace('\r', "\r\n");
    }
    return SplitLines(bytes);
}

struct SavePath {
    const char* name;
    // Saves the tables loaded from `file` back into it; false when refused.
    std::function<bool(TestProgram&, const QString& file)> save;
    bool measures;  // track 1, row 3 is measured and evaluated
};

int RunCli(const QString& home, const QStringList& arguments) {
    QProcess cli;
    cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cli.start(QStringLiteral(KAVEN_CLI), QStringList{u"--home"_s, home} + arguments);
    EXPECT_TRUE(cli.waitForFinished(60000)) << arguments.join(u' ').toStdString();
    return cli.exitCode();
}

bool Saved(const TestProgram& t) {
    return std::any_of(t.journal.lines.begin(), t.journal.lines.end(),
                       [](const QString& line) { return line.startsWith(u"Uložen soubor"_s); });
}

QList<SavePath> SavePaths() {
    return {
        {"F2 / Ulož",
         [](TestProgram& t, const QString& file) {
             t.op.ChooseNext(file);
             LoadResults(*t, true);
             t.op.ChooseNext(file);
             t.op.AnswerNext(true);  // overwrite
             SaveResults(*t, false);
             return Saved(t);
         },
         false},
        {"save after a run",
         [](TestProgram& t, const QString& file) {
             t.op.ChooseNext(file);
             LoadResults(*t, true);
             t->RunPosition = {2, 0};  // the next START measures row 3
             RunWindows windows;
             windows.chooseRows = [](int, int, int) { return std::pair{3, 0}; };
             START_MERENI(*t, windows);
             return Saved(t);
         },
         true},
        {"kaven-cli evaluate",
         [](TestProgram& t, const QString& file) {
             return RunCli(t.folder.path(), {u"evaluate"_s, file}) == 0;
         },
         false},
        {"kaven-cli measure",
         [](TestProgram& t, const QString& file) {
             // The run's own warnings (an empty chamber register) make the
             // exit code 3 either way: the file tells whether it was saved.
             const QByteArray before = ReadWholeFile(file).bytes;
             RunCli(t.folder.path(), {u"measure"_s, file, u"--rows"_s, u"3,0"_s});
             return ReadWholeFile(file).bytes != before;
         },
         true},
    };
}

TEST(ForeignResultsFiles, EveryRowSurvivesEverySaveOrTheSaveRefuses) {
    QLocale::setDefault(QLocale::c());
    for (const SavePath& path : SavePaths()) {
        for (const Case& c : Cases()) {
            SCOPED_TRACE(std::string(path.name) + " / " + c.what);
            TestProgram t;
            ASSERT_TRUE(QDir(t.folder.path()).mkpath(u"DATA"_s));
            // Both detectors at a working point: a START at 0 V would ask first.
            t->settings.Hv = {650, 650};
            ASSERT_FALSE(
                WriteFileAtomically(t.File(u"kaven.cfg"_s), EncodeSettings(t->settings, {})));
            const QString file = t.File(u"DATA/cizi.rad"_s);
            ASSERT_FALSE(WriteFileAtomically(file, c.bytes));
            const bool saved = path.save(t, file);
            const QByteArray after = ReadWholeFile(file).bytes;
            EXPECT_EQ(QDir(t.File(u"DATA"_s)).entryList(QDir::Files),
                      QStringList{u"cizi.rad"_s});  // no temporary file left
            if (!c.savable) {
                EXPECT_FALSE(saved);
                EXPECT_EQ(after, c.bytes);
                continue;
            }
            if (!saved) {
                ADD_FAILURE() << "not saved: "
                              << (t.op.boxes.isEmpty() ? std::string()
                                                       : t.op.boxes.back().text.toStdString());
                continue;
            }
            EXPECT_FALSE(after.startsWith("\xEF\xBB\xBF"));
            EXPECT_EQ(after.count("\r\n"), 10);
            const QList<QByteArray> before = TableLines(c.bytes);
            const QList<QByteArray> now = TableLines(after);
            if (now.size() != before.size()) {
                ADD_FAILURE() << "lines: " << now.size();
                continue;
            }
            for (qsizetype i = 2; i < before.size(); ++i) {
                if (i == 3 + 2 && path.measures) {
                    // the measured row keeps its inputs and gains its counts
                    EXPECT_TRUE(now[i].startsWith("VZO\t\tK12       \t")) << now[i].toStdString();
                    EXPECT_NE(now[i], before[i]);
                    continue;
                }
                if (i == 2 || i == 6) {
                    continue;  // header lines are the program's own
                }
                EXPECT_EQ(now[i], before[i]) << "line " << i + 1;
            }
        }
    }
    QLocale::setDefault(QLocale::system());
}

}  // namespace
}  // namespace kaven
