/*
 * Finds the program folder and brings a new one into a usable state. ResolveProgramFolder takes
 * the folder from the command line, the environment or DefaultProgramFolder, which may create and
 * fill the per-user folder. PrepareProgram works inside program.Home, which must be set by then,
 * and LoadStartupSettings reads the settings before it builds the tables that depend on them.
 */
#include "app/Startup.h"

#include "app/Placement.h"
#include "app/Program.h"
#include "app/RunTable.h"
#include "app/SettingsFile.h"
#include "app/Sound.h"
#include "base/FileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace kaven {

void PrepareProgram(Program& program) {
    program.RunInProgress = 0;
    program.PlateauHvHigh = 1200;
    program.PlateauHvLow = 300;
    // (1200 - 300) / 100 gives a step of 9.
    program.PlateauHvStep = (program.PlateauHvHigh - program.PlateauHvLow) / 100;
    program.ChannelCount = kChannels;
    program.WaveDeviceCount = program.Audio.DeviceCount();
    for (const QString& folder : {u"UCI"_s, u"POZ"_s, u"PLT"_s, u"DATA"_s}) {
        if (!program.Home.exists(folder)) {
            program.Home.mkdir(folder);
        }
    }
    program.ResultsFilePath.clear();
    const QString settingsPath = program.HomeFile(QString::fromLatin1(kSettingsFileName));
    // Opening with WriteOnly truncates, so without this check existing settings would be wiped.
    if (!QFile::exists(settingsPath)) {
        QFile file(settingsPath);
        if (file.open(QIODevice::WriteOnly)) {
            file.close();
        }
    }
}

void LoadStartupSettings(Program& program) {
    LoadSettings(program);
    CreateTables(program);
    // LoadSettings set this header on the tables that CreateTables replaces, so the new ones need
    // it again.
    SetUncertaintyHeader(program.Tables[1], program.Tables[2],
                         program.settings.RelativeUncertainty);
}

QString ResolveProgramFolder(const QStringList& arguments, const QString& environmentHome,
                             const QString& executableFolder) {
    // Starts at 1 to skip the program name; the first match wins. A trailing "--home" without a
    // value matches neither form and is passed over.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == u"--home" && i + 1 < arguments.size()) {
            return arguments[i + 1];
        }
        if (arguments[i].startsWith(u"--home=")) {
            return arguments[i].mid(7);
        }
    }
    if (!environmentHome.isEmpty()) {
        return environmentHome;
    }
    return DefaultProgramFolder(executableFolder, CanWriteInFolder(executableFolder),
                                PerUserProgramFolder());
}

QString DefaultProgramFolder(const QString& executableFolder, bool executableFolderWritable,
                             const QString& perUserFolder) {
    const QDir installed(InstalledFilesFolder(executableFolder));
    if (executableFolderWritable && !installed.exists()) {
        return executableFolder;
    }
    // The existence test comes first because mkpath also succeeds on a folder that is already
    // there, and only a newly made one may be furnished. If creation fails, the path is returned
    // all the same.
    if (QFileInfo::exists(perUserFolder) || !QDir().mkpath(perUserFolder)) {
        return perUserFolder;
    }
    FurnishNewProgramFolder(perUserFolder);
    const QDir home(perUserFolder);
    for (const QString& sound : {u"stop.wav"_s, u"zvuky/hejty.wav"_s}) {
        if (installed.exists(sound)) {
            home.mkpath(QFileInfo(sound).path());
            QFile::copy(installed.filePath(sound), home.filePath(sound));
        }
    }
    return perUserFolder;
}

void FurnishNewProgramFolder(const QString& folder) {
    const QDir home(folder);
    const QString placement = home.filePath(QString::fromLatin1(kPlacementFileName));
    if (!QFileInfo::exists(placement)) {
        // State 2 is maximised. The sizes are in twips: 15360 x 11520 is 1024 x 768 pixels at 96
        // dpi.
        WriteFileAtomically(placement, FormatPlacement(2, 0, 0, 15360, 11520));
    }
    const QString settings = home.filePath(QString::fromLatin1(kSettingsFileName));
    if (!QFileInfo::exists(settings)) {
        // Decoding no bytes applies the load rules, giving 10 rows and windows of 1..255; the
        // quantiles would stay 0.
        Settings usual = DecodeSettings({});
        usual.KAlpha = 1.645f;
        usual.KBeta = 1.645f;
        WriteFileAtomically(settings, EncodeSettings(usual, {}));
    }
}

QString InstalledFilesFolder(const QString& executableFolder) {
    // "/usr/bin" gives "/usr/share/kaven"; the path is only computed, not checked for existence.
    return QDir::cleanPath(executableFolder + u"/../share/kaven"_s);
}

QString PerUserProgramFolder() {
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        data = QDir::homePath() + u"/.local/share"_s;
    }
    return data + u"/kaven"_s;
}

bool CanWriteInFolder(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        return false;
    }
    // QTemporaryFile puts a unique name in place of the X's and removes the file when `probe` goes
    // out of scope.
    QTemporaryFile probe(QDir(folder).filePath(u"kaven-probe-XXXXXX"_s));
    return probe.open();
}

}  // namespace kaven
