#pragma once

#include <QString>
#include <QStringList>

namespace kaven {

struct Program;

// The program-wide defaults and the program folder as start-up leaves them
// before the settings are loaded: run state and plateau defaults, the number
// of sound devices, the data folders "UCI", "POZ", "PLT" and "DATA", no
// results file, and an empty "kaven.cfg" where none exists. A step that fails
// is skipped without a word; its trouble shows later where a file is written.
void PrepareProgram(Program& program);

// The settings read at start-up, and both run tables built anew with the
// settings' row count: the tables exist from the program's first moment, but
// their size is known only now.
void LoadStartupSettings(Program& program);

// The program folder: "--home DIR" (or "--home=DIR") on the command line,
// else the environment variable KAVEN_HOME, else DefaultProgramFolder of the
// executable's folder and the per-user folder.
QString ResolveProgramFolder(const QStringList& arguments, const QString& environmentHome,
                             const QString& executableFolder);

// The program folder when none is named: the executable's folder, as long as
// the program may write there and was not installed (an installed program
// shares its folder with every other program and would litter it). Otherwise
// `perUserFolder`; when that does not exist yet it is created, furnished
// (FurnishNewProgramFolder) and given the sound files of the installation, so
// the calls of the program sound there.
QString DefaultProgramFolder(const QString& executableFolder, bool executableFolderWritable,
                             const QString& perUserFolder);

// Gives a program folder that the program has just made itself what a
// newcomer should find there: a placement file that opens the main window
// maximised, and settings whose two quantiles are the usual 1.645 (k for a
// probability of 0.95), so that the first evaluation yields real limits.
// Files that exist are left alone. A folder that someone else made starts
// as an empty one does: minimised, with an empty "kaven.cfg".
void FurnishNewProgramFolder(const QString& folder);

// The files an installation puts beside its program folders, in
// <prefix>/share/kaven beside <prefix>/bin: "stop.wav" and "zvuky/hejty.wav".
QString InstalledFilesFolder(const QString& executableFolder);

// The user's own program folder: the system's per-user data folder + "/kaven"
// (~/.local/share/kaven, or %LOCALAPPDATA%\kaven on Windows).
QString PerUserProgramFolder();

// Whether a file can be made in `folder`: tried, since permission bits say
// little about network drives, Windows folders or the administrator.
bool CanWriteInFolder(const QString& folder);

}  // namespace kaven
