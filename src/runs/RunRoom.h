#pragma once

#include <QString>

#include <optional>

namespace kaven {

struct Program;

// Bytes that a START of the chosen rows (RunPosition) may need in the program
// folder at the most: the results file, saved after every repeat as a whole
// new copy beside the old one, with room to grow; a spectrum file for each
// spectrum row; the journal's and the histories' few records.
qint64 BytesForRun(const Program& program);

// The question put to the operator when only `available` of the `needed`
// bytes are free; empty when there is room.
std::optional<QString> RoomQuestion(qint64 needed, qint64 available);

// Before a START: when the program folder's disk lacks the room, asks whether
// to measure all the same (default no). True when the run may go on.
bool EnoughRoomForRun(Program& program);

}  // namespace kaven
