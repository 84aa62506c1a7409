#pragma once

// The successive versions of each file that the crash child saves, so that
// the test can tell exactly which bytes a save may have left behind.

#include "ResultsFileBuilder.h"
#include "app/ChamberRecord.h"
#include "app/Placement.h"
#include "app/RunTable.h"
#include "app/Settings.h"
#include "app/SpectrumSet.h"
#include "base/NumberFormat.h"
#include "base/PerTrack.h"

#include <QByteArray>
#include <QString>

namespace kaven::crash {

inline QString Numbered(const QString& text, int n) {
    return text + FormatNumber(n, u"0");
}

inline Settings SettingsVersion(int n) {
    Settings s;
    s.RowCount = static_cast<std::int16_t>(1 + n % 20);
    s.Hv[1] = static_cast<float>(n);
    s.Hv[2] = static_cast<float>(2 * n);
    s.WorkingPoint[1].EtalonNumber = Numbered(QStringLiteral("verze "), n);
    s.KAlpha = 1.645f;
    return s;
}

inline QByteArray PlacementVersion(int n) {
    return FormatPlacement(n % 3, n, -n, 10000 + n, 8000 + n);
}

// Tables whose row count and texts change with every version.
inline PerTrack<RunTable> TablesVersion(int n) {
    const int rows = 1 + n % 20;
    ResultsFileBuilder file(rows);
    for (int t = 1; t <= 2; ++t) {
        for (int row = 1; row <= rows; ++row) {
            file.Row(t, row,
                     {{Code, QStringLiteral("VZO")},
                      {Description, Numbered(QStringLiteral("Vzorek č. "), n)},
                      {SampleCounts, FormatNumber(n * row, u"0") + QStringLiteral("/600")}});
        }
    }
    return file.Tables();
}

// Between one and seven chambers, so that the register grows and shrinks.
inline ChamberList ChambersVersion(int n) {
    ChamberList chambers;
    for (int i = 1; i <= 1 + n % 7; ++i) {
        chambers.append({Numbered(QStringLiteral("K"), i).leftJustified(kChamberNameWidth),
                         static_cast<float>(n), 0.01f * static_cast<float>(i),
                         Numbered(QStringLiteral("01.01.2026 "), n % 10000).leftJustified(16),
                         static_cast<std::int16_t>(n % 30000)});
    }
    return chambers;
}

inline SpectrumSet SpectrumVersion(int n) {
    SpectrumSet set;
    set.SpectrumTime = static_cast<std::int16_t>(n % 30000);
    for (std::size_t i = 1; i < set.RawSpectra.size(); ++i) {
        set.RawSpectra[i] = n + static_cast<std::int32_t>(i);
    }
    return set;
}

// History entry n of the chamber K1.
inline const QString kHistoryChamber = QStringLiteral("K1        ");
inline QString HistoryDate(int n) {
    return Numbered(QStringLiteral("01.01.2026 #"), n).leftJustified(16);
}
inline float HistoryValue(int n) {
    return 0.5f + static_cast<float>(n);
}
inline std::int16_t HistoryTime(int n) {
    return static_cast<std::int16_t>(100 + n);
}

// The measuring series: every row a water sample of three repeats of 60 s.
inline constexpr int kSeriesRows = 20;
inline constexpr int kRepeatSeconds = 60;
inline constexpr int kRepeats = 3;

inline PerTrack<RunTable> SeriesTables() {
    ResultsFileBuilder file(kSeriesRows);
    file.Rows(1, 1, kSeriesRows,
              {{Code, QStringLiteral("VZO")},
               {Chamber, QStringLiteral("K1        ")},
               {TimeRepeats, QStringLiteral("60/3")},
               {Volume, QStringLiteral("0.5")},
               {BackgroundCounts, QStringLiteral("10/600")},
               {Efficiency, QStringLiteral("0.25")},
               {SamplingTime, QStringLiteral("01.12.2026 08:00")},
               {CirculationStart, QStringLiteral("01.12.2026 09:00")},
               {CirculationMinutes, QStringLiteral("20")},
               {ParamC, QStringLiteral("1.00000 / 0.00")},
               {ParamD, QStringLiteral("0.99000 / 1.33")}});
    return file.Tables();
}

}  // namespace kaven::crash
