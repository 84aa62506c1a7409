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
// knows and as the program's own dialogs say it; and the texts of the print
// dialog and the printer's properties that Qt's Czech leaves in English.
// Installed after Qt's texts, so it is asked first; everything else falls
// through to them.
struct LabWord {
    const char* context;
    const char* source;
    const char16_t* czech;
};
constexpr LabWord kLabWords[] = {
    {"QPlatformTheme", "Cancel", u"Storno"},
    {"QPrintSettingsOutput", "Pages", u"Strany"},
    {"QPrintSettingsOutput", "Double Sided Printing", u"Oboustranný tisk"},
    {"QPrintSettingsOutput", "Off", u"Vypnuto"},
    {"QPrintSettingsOutput", "Long side binding", u"Vazba na delší straně"},
    {"QPrintSettingsOutput", "Short side binding", u"Vazba na kratší straně"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated "
     "by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     u"Zadejte strany nebo rozsahy oddělené čárkami. Rozsah jsou dvě čísla spojená pomlčkou. "
     u"Např. 3,5-7,9 vytiskne strany 3, 5, 6, 7 a 9."},
    {"QPrintPropertiesWidget", "Advanced", u"Pokročilé"},
    {"QPrintDialog", "Invalid Pages Definition", u"Neplatné zadání stran"},
    {"QPrintDialog",
     "%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' to "
     "define ranges and make sure ranges do not intersect with each other.",
     u"%1 nemá správný tvar. Strany a rozsahy oddělujte čárkou, rozsah zadejte pomlčkou "
     u"a rozsahy se nesmějí překrývat."},
    {"QPrintDialog", "Duplex Settings Conflicts", u"Rozpor v nastavení oboustranného tisku"},
    {"QPrintDialog", "There are conflicts in duplex settings. Do you want to fix them?",
     u"Nastavení oboustranného tisku si odporuje. Chcete je opravit?"},
    {"QPrintDialog", "There are conflicts in some options. Please fix them.",
     u"Některé volby si odporují. Opravte je, prosím."},
    {"QPrintPropertiesDialog", "Page Setup Conflicts", u"Rozpor v nastavení stránky"},
    {"QPrintPropertiesDialog", "Advanced Option Conflicts", u"Rozpor v pokročilých volbách"},
    {"QPrintPropertiesDialog", "There are conflicts in page setup options. Do you want to fix them?",
     u"Volby nastavení stránky si odporují. Chcete je opravit?"},
    {"QPrintPropertiesDialog",
     "There are conflicts in some advanced options. Do you want to fix them?",
     u"Některé pokročilé volby si odporují. Chcete je opravit?"},
};

class LabWords : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        static_cast<void>(disambiguation);
        static_cast<void>(n);
        if (context == nullptr || sourceText == nullptr) {
            return {};
        }
        for (const LabWord& word : kLabWords) {
            if (std::strcmp(context, word.context) == 0 && std::strcmp(sourceText, word.source) == 0) {
                return QString::fromUtf16(word.czech);
            }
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
