#pragma once

#include "app/SilentOperator.h"

#include <QString>

#include <cstdio>

namespace kaven {

// The operator of the headless tool: boxes go to standard error as
// "Title: text", status texts to standard output as they are set, and every
// question is answered no. It remembers whether an error was reported.
class CliOperator final : public SilentOperator {
public:
    void ShowMessage(MessageIcon icon, const QString& title, const QString& text) override;
    bool AskYesNo(MessageIcon icon, const QString& title, const QString& text,
                  bool defaultYes) override;
    void SetStatusText(const QString& text) override;
    void ShowConnected(bool connected) override { linkUp_ = connected; }
    void ShowLinkIndicator(bool up) override { linkUp_ = up; }

    bool ErrorReported() const { return errorReported_; }
    // Whether the status bar would show the link as up.
    bool LinkUp() const { return linkUp_; }

private:
    bool errorReported_ = false;
    bool linkUp_ = false;
    QString lastStatus_;
};

}  // namespace kaven
