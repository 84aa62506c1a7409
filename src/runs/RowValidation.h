#pragma once

#include <QStringView>

namespace kaven {

struct Program;

// Whether a VZO or UCI row carries every input its evaluation needs. The
// missing ones are listed, one per line, in the entry error box of the row's
// track. Rows of any other kind are valid unchecked.
bool ValidateRow(Program& program, QStringView kind, int track, int row);

// MeasureTime and Repeats from the row's t/n cell (without "/": 0 s, one
// repeat); the repeats are limited to 1..3, more than 3 with a warning; the
// cell is rewritten as t "/" n.
void ReadTimeRepeats(Program& program, int track, int row);

// How the run goes on after the entry check of a row.
enum class EntryVerdict {
    GoOn,           // measure the row
    EndRun,         // end the run; the results file is not saved
    EndRunAndSave,  // go to the end of the run, where the results file is saved
};
struct EntryCheck {
    EntryVerdict verdict = EntryVerdict::GoOn;
    // A failed check: the table of `track` should get the focus; its current
    // cell is already on column 1 of `row`, the row at fault (the other
    // track's row when only that one lacks an input).
    bool focusTable = false;
    int track = 0;
    int row = 0;
};

// The entry check of a row of the given kind before it is measured (each box
// ends with a line naming the track and row it is about): the
// spectrum or background time (SPE also sets SpectrumTime and one repeat and
// rewrites its cell), the chamber of a background row, the inputs of VZO and
// UCI rows (together with the other track's row at its run position when it
// has the same kind), the time of a working-point check.
EntryCheck CheckRowEntry(Program& program, QStringView kind, int track, int row);

// Makes track 2's row at its run position measure with track 1's time and
// repeats, telling the operator about each difference.
void ReconcileTrack2(Program& program);

}  // namespace kaven
