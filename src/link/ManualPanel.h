#pragma once

#include <functional>

namespace kaven {

struct Program;

// The six buttons of the manual instrument panel of the service technician,
// one command each. Every press makes track 1 the active track. While a
// command of the link is under way, every button but "Stop měření" does
// nothing.

// "Start měření": a measurement, waited out as always.
void ManualStart(Program& program);
// "Stop měření".
void ManualStop(Program& program);
// "Přenos dat": the spectra transferred, decoded and handed to `show`.
void ManualTransfer(Program& program, const std::function<void()>& show);
// "Nastavení VN": asks for track 1's, then track 2's voltage and sends each;
// an empty answer ends it. The settings file keeps the old values until the
// settings are next saved.
void ManualHighVoltage(Program& program);
// "Čas měření": asks for the counting time (above 16382 or not above 0 gives
// 16382) and sends it.
void ManualCountingTime(Program& program);
// "Nulování spekter": the shown spectra of both tracks emptied (the raw
// transfer stays), then `redraw`.
void ClearSpectra(Program& program, const std::function<void()>& redraw);

}  // namespace kaven
