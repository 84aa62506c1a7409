#include "ScriptedOperator.h"

namespace kaven {

void ScriptedOperator::ShowMessage(MessageIcon icon, const QString& title, const QString& text) {
    boxes.append(Box{icon, title, text, false, false});
}

bool ScriptedOperator::AskYesNo(MessageIcon icon, const QString& title, const QString& text,
                                bool defaultYes) {
    boxes.append(Box{icon, title, text, true, defaultYes});
    return answers_.isEmpty() ? false : answers_.takeFirst();
}

void ScriptedOperator::ShowConnected(bool connected) {
    ++connectedCalls;
    linkUp = connected;
    linkPicture = connected;
}

void ScriptedOperator::ShowTransferProgress(int done, int total) {
    progress.append({done, total});
}

}  // namespace kaven
