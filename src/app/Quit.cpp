/*
 * Puts the closing question to the operator and saves the settings on a yes; it ends nothing
 * itself, so the caller must act on the returned answer.
 */
#include "app/Quit.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "app/SettingsFile.h"

using namespace Qt::StringLiterals;

namespace kaven {

bool AskToQuit(Program& program) {
    program.Op.CloseSplash();
    QString question = u"Chcete ukončit program KAVEN ?"_s;
    // An empty ResultsFilePath leaves only the warning about the stop.
    if (program.RunInProgress != 0) {
        question += u"\r\rProbíhá měření. Při ukončení bude měření zastaveno (STOP)"_s +
                    (program.ResultsFilePath.isEmpty()
                         ? u"."_s
                         : u" a tabulky uloženy do souboru "_s + program.ResultsFilePath + u'.');
    }
    if (!program.Op.AskYesNo(MessageIcon::Question, u"Otázka"_s, question, false)) {
        return false;
    }
    SaveSettings(program);
    return true;
}

}  // namespace kaven
