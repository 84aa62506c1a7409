#pragma once

#include "app/Operator.h"

#include <QString>

#include <cstdio>

namespace kaven {

// The operator of the headless tool: boxes go to standard error as
// "Title: text", status texts to standard output as they are set, and every
// question is answered no. It remembers whether an error was reported.
class CliOperator final : public Operator {
public:
    void ShowMessage(MessageIcon icon, const QString& title, const QString& text) override;
    bool AskYesNo(MessageIcon icon, const QString& title, const QString& text,
                  bool defaultYes) override;
    // Nobody is there to type: every prompt is closed.
    std::optional<QString> PromptText(const QString&, const QString&, const QString&,
                                      bool) override {
        return std::nullopt;
    }
    // Nor to choose a file: every file dialog is cancelled.
    QString ChooseFileToOpen(const QString&, const QString&, const QString&,
                             const QString&) override {
        return {};
    }
    void SetStatusText(const QString& text) override;
    void SetBusy(bool) override {}
    void SetCaption(const QString&) override {}
    void ShowConnected(bool connected) override { linkUp_ = connected; }
    void ShowLinkIndicator(bool up) override { linkUp_ = up; }
    void ShowLinkPicture(bool) override {}
    void ShowTransferProgress(int, int) override {}
    void ShowFinishedNotice() override {}
    void CloseSplash() override {}

    bool ErrorReported() const { return errorReported_; }
    // Whether the status bar would show the link as up.
    bool LinkUp() const { return linkUp_; }

private:
    bool errorReported_ = false;
    bool linkUp_ = false;
    QString lastStatus_;
};

}  // namespace kaven
