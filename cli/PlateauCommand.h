#pragma once

#include <QStringList>

namespace kaven {

struct Program;

// "plateau FILE.plt --track 1|2": the plateau analysis of one track of a
// plateau file, with the settings of the program folder (the etalon), every
// question answered no and nothing saved. Prints PlateauStart=, PlateauEnd=,
// PlateauLength=, WorkingPointHv=, RelativeSlope=, Efficiency= and
// ShortPlateau=0|1; a file that cannot be read, or a curve without a working
// point, prints WorkingPointHv=0 alone and ends with 3. `arguments` are the
// words after the command name.
int RunPlateauCommand(Program& program, const QStringList& arguments);

}  // namespace kaven
