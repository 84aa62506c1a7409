/*
 * Lists the settings as Name=value text and prints that list for the settings command. Building is
 * kept apart from printing: one function only reads the record and returns the lines, the other
 * loads the settings, prints the lines and turns reported errors into the exit code. The order is
 * fixed and the count is 30, whatever the values are.
 */
#include "SettingsCommand.h"

#include "CliOperator.h"
#include "CommandLine.h"
#include "app/Program.h"
#include "app/SettingsFile.h"
#include "base/NumberFormat.h"


using namespace Qt::StringLiterals;

namespace kaven {

QStringList SettingsLines(const Settings& s) {
    QStringList lines;
    // Both lambdas append to the list they capture by reference, so the order of the calls below
    // is the order of the output.
    const auto integer = [&](const QString& name, int value) {
        lines.append(name + u'=' + QString::number(value));
    };
    const auto real = [&](const QString& name, float value) {
        lines.append(name + u'=' + ShortestText(value));
    };
    integer(u"PortNumber"_s, s.PortNumber);
    integer(u"RowCount"_s, s.RowCount);
    // Tracks count from 1 in the printed names and in the arrays alike; t = 1 gives the prefix
    // "WorkingPoint[1].".
    for (int t = 1; t <= 2; ++t) {
        const QString prefix = u"WorkingPoint[%1]."_s.arg(t);
        const WorkingPointRecord& wp = s.WorkingPoint[t];
        real(prefix + u"EtalonActivity"_s, wp.EtalonActivity);
        // The two text fields go out as stored, without quotes or escaping.
        lines.append(prefix + u"EtalonNumber="_s + wp.EtalonNumber);
        lines.append(prefix + u"EtalonRefDate="_s + wp.EtalonRefDate);
        real(prefix + u"Efficiency"_s, wp.Efficiency);
        real(prefix + u"PlateauLength"_s, wp.PlateauLength);
        real(prefix + u"RelativeSlope"_s, wp.RelativeSlope);
    }
    for (int t = 1; t <= 2; ++t) {
        real(u"SpareFactor[%1]"_s.arg(t), s.SpareFactor[t]);
    }
    for (int t = 1; t <= 2; ++t) {
        real(u"Hv[%1]"_s.arg(t), s.Hv[t]);
    }
    for (int t = 1; t <= 2; ++t) {
        integer(u"MeasureRoiLow[%1]"_s.arg(t), s.MeasureRoiLow[t]);
        integer(u"MeasureRoiHigh[%1]"_s.arg(t), s.MeasureRoiHigh[t]);
        integer(u"PlateauRoiLow[%1]"_s.arg(t), s.PlateauRoiLow[t]);
        integer(u"PlateauRoiHigh[%1]"_s.arg(t), s.PlateauRoiHigh[t]);
    }
    real(u"KAlpha"_s, s.KAlpha);
    real(u"KBeta"_s, s.KBeta);
    integer(u"ResultsAsNda"_s, s.ResultsAsNda);
    real(u"RelativeUncertainty"_s, s.RelativeUncertainty);
    return lines;
}

int RunSettingsCommand(Program& program) {
    LoadSettings(program);
    for (const QString& line : SettingsLines(program.settings)) {
        PrintOutputLine(line);
    }
    // Tested after printing, so a load that reported an error still shows the values the program
    // holds and then ends with kExitError.
    return static_cast<CliOperator&>(program.Op).ErrorReported() ? kExitError : kExitOk;
}

}  // namespace kaven
