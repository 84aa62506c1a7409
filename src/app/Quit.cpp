#include "app/Quit.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "app/SettingsFile.h"

using namespace Qt::StringLiterals;

namespace kaven {

bool AskToQuit(Program& program) {
    program.Op.CloseSplash();
    if (!program.Op.AskYesNo(MessageIcon::Question, u"Otázka"_s,
                             u"Chcete ukončit program KAVEN ?"_s, false)) {
        return false;
    }
    SaveSettings(program);
    return true;
}

}  // namespace kaven
