#pragma once

#include "app/Settings.h"

#include <QByteArray>

namespace kaven {

struct Program;

inline constexpr auto kSettingsFileName = "kaven.cfg";

// The settings record as it lies in "kaven.cfg", with the load rules applied:
// fields beyond the end of a short file read as zero, a port number above 16
// or below 0 becomes 1, a row count outside 1..20 becomes 10, and a counting
// window with High < Low or a bound <= 0 becomes 1..255.
Settings DecodeSettings(const QByteArray& bytes);

// The record written over `old`: every field at its place, the reserved word
// at 3 as zeros; the gaps 7..10 and 103..104 and anything past the record keep
// the old bytes. Values are written as they stand.
QByteArray EncodeSettings(const Settings& settings, const QByteArray& old);

// Loads "kaven.cfg" of the program folder into the program's settings, sets
// the uncertainty header of both run tables and reports on the status line; a
// missing file loads as an empty one. A file that cannot be read shows the
// settings error box and changes nothing.
void LoadSettings(Program& program);

// Saves the settings; on failure shows the error box, and the old file stays whole.
void SaveSettings(Program& program);

}  // namespace kaven
