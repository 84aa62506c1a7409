#pragma once

#include "app/Operator.h"

namespace kaven {

// An operator who is not there: nothing is shown, every question is answered
// no and every prompt, input box and file dialog is cancelled. The headless
// tools build on it.
class SilentOperator : public Operator {
public:
    void ShowMessage(MessageIcon, const QString&, const QString&) override {}
    bool AskYesNo(MessageIcon, const QString&, const QString&, bool) override { return false; }
    std::optional<QString> PromptText(const QString&, const QString&, const QString&,
                                      bool) override {
        return std::nullopt;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QString ChooseFileToOpen(const QString&, const QString&, const QString&,
                             const QString&) override {
        return {};
    }
    QString ChooseFileToSave(const QString&, const QString&, const QString&,
                             const QString&) override {
        return {};
    }
    void SetStatusText(const QString&) override {}
    void SetBusy(bool) override {}
    void SetCaption(const QString&) override {}
    void ShowConnected(bool) override {}
    void ShowLinkIndicator(bool) override {}
    void ShowLinkPicture(bool) override {}
    void ShowTransferProgress(int, int) override {}
    bool HandOverToServiceSettings(int, float, const QString&, const std::optional<QString>&,
                                   const std::optional<QString>&, bool) override {
        return false;
    }
    void ShowFinishedNotice() override {}
    void CloseSplash() override {}
};

}  // namespace kaven
