#include "shell/CzechQtTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// The few words in which the lab's Czech differs from Qt's translation: the
// standard Cancel button reads "Storno", as on every Czech desktop the lab
// knows and as the program's own dialogs say it. Installed after Qt's texts,
// so it is asked first; everything else falls through to them.
class LabWords : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        static_cast<void>(disambiguation);
        static_cast<void>(n);
        if (context != nullptr && sourceText != nullptr &&
            std::strcmp(context, "QPlatformTheme") == 0 && std::strcmp(sourceText, "Cancel") == 0) {
            return u"Storno"_s;
        }
        return {};
    }
};

}  // namespace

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
                QCoreApplication::installTranslator(new LabWords(&application));
                return true;
            }
            delete texts;
        }
    }
    return false;
}

}  // namespace kaven
