#pragma once

#include "app/Operator.h"

#include <QPointer>

#include <functional>

namespace kaven {

class MDIkaven;

// The operator seen through real dialogs and the main window's frame.
class QtOperator final : public Operator {
public:
    void SetWindow(MDIkaven* window) { window_ = window; }
    void SetSplashCloser(std::function<void()> close) { closeSplash_ = std::move(close); }

    void ShowMessage(MessageIcon icon, const QString& title, const QString& text) override;
    bool AskYesNo(MessageIcon icon, const QString& title, const QString& text,
                  bool defaultYes) override;
    void SetStatusText(const QString& text) override;
    void SetBusy(bool busy) override;
    void SetCaption(const QString& caption) override;
    void ShowConnected(bool connected) override;
    void ShowLinkIndicator(bool up) override;
    void ShowLinkPicture(bool connected) override;
    void ShowTransferProgress(int done, int total) override;
    void CloseSplash() override;

private:
    QPointer<MDIkaven> window_;
    std::function<void()> closeSplash_;
    bool busy_ = false;
};

}  // namespace kaven
