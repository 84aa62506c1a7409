#pragma once

#include "app/ChamberRecord.h"

#include <QString>

#include <cstdint>

namespace kaven {

// Index of the first chamber whose padded name equals `name` exactly (case
// and blanks included); -1 when none does.
qsizetype FindChamber(const ChamberList& chambers, const QString& name);

// The chamber's efficiency; 0 when the name is not in the register.
float FindChamberEfficiency(const ChamberList& chambers, const QString& name);

// The chamber's background counts, and its background time into `time`; 0
// when the name is not in the register, and `time` is then left as it was.
float FindChamberBackground(const ChamberList& chambers, const QString& name, std::int16_t& time);

}  // namespace kaven
