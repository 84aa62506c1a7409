#include "shell/CzechQtTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace kaven {

QStringList CzechQtTextFolders(const QString& executableFolder) {
    return {QDir(executableFolder).filePath(u"translations"_s),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool InstallCzechQtTexts(QCoreApplication& application) {
    const QLocale czech(QLocale::Czech, QLocale::Czechia);
    for (const QString& folder : CzechQtTextFolders(QCoreApplication::applicationDirPath())) {
        // "qtbase" as Debian installs it; "qt", the bundle a Windows deployment makes.
        for (const QString& name : {u"qtbase"_s, u"qt"_s}) {
            auto* texts = new QTranslator(&application);
            if (texts->load(czech, name, u"_"_s, folder) &&
                QCoreApplication::installTranslator(texts)) {
                return true;
            }
            delete texts;
        }
    }
    return false;
}

}  // namespace kaven
