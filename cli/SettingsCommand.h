#pragma once

#include <QStringList>

namespace kaven {

struct Program;
struct Settings;

// Every field of the settings, one "Name=value" line each, numbers in the C
// locale (reals as the shortest text that reads back the same).
QStringList SettingsLines(const Settings& settings);

// "settings": loads the settings of the program folder and prints them.
int RunSettingsCommand(Program& program);

}  // namespace kaven
