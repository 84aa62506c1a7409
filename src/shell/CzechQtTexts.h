#pragma once

#include <QStringList>

class QCoreApplication;

namespace kaven {

// The folders where Qt's own Czech texts are looked for, in this order: the
// folder "translations" beside the executable (where a Windows installation
// carries them) and Qt's own translations folder (on Debian
// /usr/share/qt6/translations, package qt6-translations-l10n).
QStringList CzechQtTextFolders(const QString& executableFolder);

// Installs Qt's own Czech texts, whatever the language of the machine, so
// that the standard buttons read "Ano", "Ne", "Storno" and the file, print,
// page set-up and preview dialogs speak Czech, with our own words for the
// few texts of the print dialogs that Qt's Czech lacks ("Pages", "Advanced",
// the two-sided printing). False when none were found: those dialogs then
// stay in English and the program goes on.
bool InstallCzechQtTexts(QCoreApplication& application);

}  // namespace kaven
