#pragma once

#include <QString>
#include <QStringList>

namespace kaven {

struct Program;

// The commands of the main window's menus and toolbar that work on the
// program's state; the windows only call them.

// "Nový" of the toolbar: asks before it drops what the tables hold, asks for
// the row count, rebuilds both tables empty and saves the settings.
void NewTablesFromToolbar(Program& program);
// "&Nový" of the system menu: the same questions; the rebuilt tables keep
// column 25 and the text colours, the settings are not saved; an answer of 0
// only empties the current rows.
void NewTablesFromMenu(Program& program);

// "Načti" / "&Načíst soubor": a results file chosen in the "DATA" folder is
// loaded; the toolbar's command also makes it the current results file.
void LoadResults(Program& program, bool fromToolbar);
// "Ulož" / "&Uložit data do souboru": the tables saved into a chosen file,
// asking before an existing one is overwritten.
void SaveResults(Program& program, bool fromToolbar);

// The results file named on the command line ("--open FILE"), empty when
// none; the demo laboratory's launcher opens today's series so.
QString ResultsFileToOpen(const QStringList& arguments);
// That file loaded at start as the toolbar's "Načti" loads it: the tables,
// the caption, and the file a START saves into.
void OpenResultsAtStart(Program& program, const QString& path);

// "Stop měření" of the menu: the stop command, then the stop sound.
void StopFromMenu(Program& program);

}  // namespace kaven
