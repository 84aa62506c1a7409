#include "app/Startup.h"

#include "app/Program.h"
#include "app/SettingsFile.h"
#include "app/Sound.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace kaven {

void PrepareProgram(Program& program) {
    program.RunInProgress = 0;
    program.PlateauHvHigh = 1200;
    program.PlateauHvLow = 300;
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
    if (!QFile::exists(settingsPath)) {
        QFile file(settingsPath);
        if (file.open(QIODevice::WriteOnly)) {
            file.close();
        }
    }
}

QString ResolveProgramFolder(const QStringList& arguments, const QString& environmentHome,
                             const QString& executableFolder) {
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
    return executableFolder;
}

}  // namespace kaven
