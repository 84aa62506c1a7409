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
    using PromptHandler = std::function<std::optional<QString>(
        const QString& title, const QString& prompt, const QString& defaultText, bool masked)>;
    // The window that asks for a line of text (it belongs to the service part).
    void SetPromptHandler(PromptHandler handler) { prompt_ = std::move(handler); }
    // The measurement-finished notice (it belongs to the measurement runs).
    void SetNoticeHandler(std::function<void()> notice) { notice_ = std::move(notice); }
    // The program is ending after the run in progress: the run's notice is
    // not shown and its questions are answered no without a box, as kaven-cli
    // does, so that quitting never waits for an operator who has gone.
    void SetLeaving(bool leaving) { leaving_ = leaving; }

    void ShowMessage(MessageIcon icon, const QString& title, const QString& text) override;
    // Returns true for Yes alone.
    bool AskYesNo(MessageIcon icon, const QString& title, const QString& text,
                  bool defaultYes) override;
    std::optional<QString> PromptText(const QString& title, const QString& prompt,
                                      const QString& defaultText, bool masked) override;
    // Returns the path with the platform's own separators, or an empty string when cancelled.
    QString ChooseFileToOpen(const QString& title, const QString& folder, const QString& filter,
                             const QString& presetName) override;
    QString ChooseFileToSave(const QString& title, const QString& folder, const QString& filter,
                             const QString& presetName) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    void SetStatusText(const QString& text) override;
    // Calls do not nest: one false ends the busy state however many times true was given before.
    void SetBusy(bool busy) override;
    void SetCaption(const QString& caption) override;
    void ShowConnected(bool connected) override;
    void ShowLinkIndicator(bool up) override;
    void ShowLinkPicture(bool connected) override;
    void ShowTransferProgress(int done, int total) override;
    void ShowFinishedNotice() override;
    using HandOverHandler =
        std::function<void(int track, float hv, const QString& efficiency,
                           const std::optional<QString>& plateauLength,
                           const std::optional<QString>& relativeSlope, bool show)>;
    // The service settings window (it belongs to the service part).
    void SetHandOverHandler(HandOverHandler handler) { handOver_ = std::move(handler); }
    // Returns false when no handler is installed.
    bool HandOverToServiceSettings(int track, float hv, const QString& efficiency,
                                   const std::optional<QString>& plateauLength,
                                   const std::optional<QString>& relativeSlope,
                                   bool show) override;
    void CloseSplash() override;

private:
    QString ChooseFile(bool save, const QString& title, const QString& folder,
                       const QString& filter, const QString& presetName);

    QPointer<MDIkaven> window_;
    bool leaving_ = false;
    std::function<void()> closeSplash_;
    PromptHandler prompt_;
    std::function<void()> notice_;
    HandOverHandler handOver_;
    // True while this object has a wait cursor set on the application; it must change together
    // with the cursor.
    bool busy_ = false;
};

}  // namespace kaven
