#pragma once

#include "link/CommandOutcome.h"

#include <functional>
#include <optional>
#include <utility>

namespace kaven {

struct Program;

// What a measuring run needs of the windows around it.
struct RunWindows {
    // The row chooser ("Vykonávané řádky"): the rows of both tracks to measure,
    // proposed at the given positions (0 .. rows); nothing when it was closed.
    std::function<std::optional<std::pair<int, int>>(int row1, int row2, int rows)> chooseRows;
    // Everything but STOP locked (true) while the run goes on, and unlocked again.
    std::function<void(bool running)> lockInterface;
    // A spectrum row's end: the file written and the track's spectrum shown.
    std::function<void(int track)> finishSpectrumRow;
    // The track's table takes the focus (after an entry check failed).
    std::function<void(int track)> focusTable;
};

// How a START ended, as the journal, the status line and kaven-cli's exit
// code tell it.
struct StartOutcome {
    enum class End {
        NotRun,      // refused, or no row chosen
        Completed,   // every repeat asked for delivered its counts
        Stopped,     // the operator's STOP (or quitting) ended it
        Failed,      // a command failed: `failure` says how, `failedCode` which one
        EntryError,  // a row's entry check ended it (`entryTrack`)
    };
    End end = End::NotRun;
    CommandOutcome failure = CommandOutcome::Done;
    int failedCode = 0;
    int entryTrack = 0;
};

// The START of the main window: names the results file when none is named
// yet (or moves both run positions one row down), lets the operator choose
// the rows, notes their start times and factor B, and measures them with the
// interface locked but for STOP.
StartOutcome START_MERENI(Program& program, const RunWindows& windows);

// Measures and evaluates the rows at both run positions: both tracks' voltages,
// then track 1's row (and with it track 2's, counted at the same time) in its
// repeats, each repeat's counts written into the rows, the notice, the
// evaluation by kind; then track 2's row on its own when track 1 measured
// nothing; at the end the results file is saved. After every completed repeat
// the results file is saved as well, so a crash or a power cut in a long
// series loses at most the repeat in progress. A repeat is completed only
// when its transfer block was decoded. After a STOP or a failed command
// every row is evaluated with exactly the repeats that delivered their
// counts (counts over their number times t); a row without any keeps what
// it held before the START, its start time and factor B included.
StartOutcome RunRows(Program& program, const RunWindows& windows);

}  // namespace kaven
