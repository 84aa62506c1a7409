/*
 * Runs the plateau analysis on one track of a saved plateau file and prints the result as
 * Name=value lines. The words are parsed into a request first, so a bad command line ends before
 * any file is read. Settings are loaded next, the file then fills a state and a sheet that live
 * for this call only, and the analysis works on both.
 */
#include "PlateauCommand.h"

#include "CommandLine.h"
#include "app/Program.h"
#include "app/SettingsFile.h"
#include "base/NumberFormat.h"
#include "plateau/PlateauAnalysis.h"
#include "plateau/PlateauFile.h"
#include "plateau/PlateauSheet.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

struct PlateauRequest {
    QString file;
    // 0 means that no --track was given; Parse refuses a request that still holds it.
    int track = 0;
};

std::optional<PlateauRequest> Parse(const QStringList& arguments) {
    PlateauRequest request;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A --track as the last word has no value, fails this test and is refused by the final
        // else. Of two valid ones the later wins.
        if (argument == u"--track" && i + 1 < arguments.size()) {
            const std::optional<int> track = TrackArgument(arguments[++i]);
            if (!track) {
                return std::nullopt;
            }
            request.track = *track;
        } else if (!argument.startsWith(u"--") && request.file.isEmpty()) {
            request.file = argument;
        } else {
            return std::nullopt;
        }
    }
    if (request.file.isEmpty() || request.track == 0) {
        return std::nullopt;
    }
    return request;
}

}  // namespace

int RunPlateauCommand(Program& program, const QStringList& arguments) {
    const std::optional<PlateauRequest> request = Parse(arguments);
    if (!request) {
        return kExitBadUsage;
    }
    LoadSettings(program);
    PlateauState state;
    PlateauSheet sheet;
    if (!PlateauFileIo(program, state, sheet, request->file, kPlateauLoad)) {
        PrintOutputLine(u"WorkingPointHv=0"_s);
        return kExitError;
    }
    const PlateauAnalysis analysis = Analyza_NEW(program, state, sheet, request->track);
    // Checked before any result is printed, so a failed analysis gives the single zero line and
    // never a partial set.
    if (!analysis.Complete) {
        PrintOutputLine(u"WorkingPointHv=0"_s);
        return kExitError;
    }
    PrintOutputLine(u"PlateauStart="_s + ShortestText(analysis.StartHv));
    PrintOutputLine(u"PlateauEnd="_s + ShortestText(analysis.EndHv));
    PrintOutputLine(u"PlateauLength="_s + ShortestText(analysis.EndHv - analysis.StartHv));
    PrintOutputLine(u"WorkingPointHv="_s + QString::number(analysis.WorkingPointHv));
    PrintOutputLine(u"RelativeSlope="_s + ShortestText(analysis.RelativeSlope));
    PrintOutputLine(u"Efficiency="_s + ShortestText(analysis.Efficiency));
    PrintOutputLine(u"ShortPlateau="_s + (analysis.ShortPlateau ? u"1"_s : u"0"_s));
    return kExitOk;
}

}  // namespace kaven
