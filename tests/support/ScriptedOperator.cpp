/*
 * Answers the program's questions from queues filled beforehand and records the calls for a test
 * to check. Yes/no answers, typed texts and chosen paths wait in separate queues, first in, first
 * out, so order matters only within each queue.
 */
#include "ScriptedOperator.h"

namespace kaven {

void ScriptedOperator::ShowMessage(MessageIcon icon, const QString& title, const QString& text) {
    boxes.append(Box{icon, title, text, false, false});
}

bool ScriptedOperator::AskYesNo(MessageIcon icon, const QString& title, const QString& text,
                                bool defaultYes) {
    boxes.append(Box{icon, title, text, true, defaultYes});
    // Once the script is used up the answer is no, even where `defaultYes` is set.
    return answers_.isEmpty() ? false : answers_.takeFirst();
}

std::optional<QString> ScriptedOperator::PromptText(const QString& title, const QString& prompt,
                                                    const QString& defaultText, bool masked) {
    prompts.append(Prompt{title, prompt, defaultText, masked});
    // A queued nullopt and an empty queue look the same to the caller: the prompt was closed.
    return typed_.isEmpty() ? std::nullopt : typed_.takeFirst();
}

QString ScriptedOperator::ChooseFileToOpen(const QString& title, const QString& folder,
                                           const QString& filter, const QString& presetName) {
    fileChoices.append(FileChoice{title, folder, filter, presetName});
    return chosen_.isEmpty() ? QString() : chosen_.takeFirst();
}

QString ScriptedOperator::ChooseFileToSave(const QString& title, const QString& folder,
                                           const QString& filter, const QString& presetName) {
    // Takes from the same queue as the open dialog; only the trailing `true` marks the record as a
    // save.
    fileChoices.append(FileChoice{title, folder, filter, presetName, true});
    return chosen_.isEmpty() ? QString() : chosen_.takeFirst();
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
