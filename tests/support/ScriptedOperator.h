#pragma once

#include "app/Operator.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kaven {

// The operator in tests: records every box, question and status text in the
// order they happen, and answers questions from a script (no, once the script
// is used up).
class ScriptedOperator final : public Operator {
public:
    struct Box {
        MessageIcon icon;
        QString title;
        QString text;
        bool question;
        bool defaultYes;
    };

    void AnswerNext(bool yes) { answers_.append(yes); }
    // The next prompt is confirmed with `text`, or closed when empty (nullopt).
    void TypeNext(std::optional<QString> text) { typed_.append(std::move(text)); }
    // The next file-open dialog returns `path` (empty: cancelled).
    void ChooseNext(QString path) { chosen_.append(std::move(path)); }

    void ShowMessage(MessageIcon icon, const QString& title, const QString& text) override;
    bool AskYesNo(MessageIcon icon, const QString& title, const QString& text,
                  bool defaultYes) override;
    std::optional<QString> PromptText(const QString& title, const QString& prompt,
                                      const QString& defaultText, bool masked) override;
    // Input boxes take the typed answers too, in order.
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override {
        return PromptText(title, prompt, defaultText, false);
    }

    QString ChooseFileToOpen(const QString& title, const QString& folder, const QString& filter,
                             const QString& presetName) override;
    QString ChooseFileToSave(const QString& title, const QString& folder, const QString& filter,
                             const QString& presetName) override;
    void SetStatusText(const QString& text) override { statusTexts.append(text); }
    void SetBusy(bool on) override { busy = on; }
    void SetCaption(const QString& text) override { caption = text; }
    void ShowConnected(bool connected) override;
    void ShowLinkIndicator(bool up) override { linkUp = up; }
    void ShowLinkPicture(bool connected) override { linkPicture = connected; }
    void ShowTransferProgress(int done, int total) override;
    // Tests see the values stored directly, as without the service window.
    bool HandOverToServiceSettings(int, float, const QString&, const std::optional<QString>&,
                                   const std::optional<QString>&, bool) override {
        return false;
    }
    void ShowFinishedNotice() override {
        ++notices;
        if (onNotice) {
            onNotice();
        }
    }
    void CloseSplash() override { ++splashCloses; }

    QList<Box> boxes;
    QStringList statusTexts;
    QString caption;
    bool busy = false;
    bool linkUp = false;
    bool linkPicture = false;
    int connectedCalls = 0;
    int splashCloses = 0;
    int notices = 0;
    std::function<void()> onNotice;  // what the operator does while a notice is up
    QList<std::pair<int, int>> progress;
    struct Prompt {
        QString title;
        QString prompt;
        QString defaultText;
        bool masked;
    };
    QList<Prompt> prompts;
    struct FileChoice {
        QString title;
        QString folder;
        QString filter;
        QString presetName;
        bool save = false;
    };
    QList<FileChoice> fileChoices;

private:
    QList<bool> answers_;
    QList<std::optional<QString>> typed_;
    QList<QString> chosen_;
};

}  // namespace kaven
