#pragma once

#include "app/Operator.h"

#include <QList>
#include <QString>
#include <QStringList>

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

    void ShowMessage(MessageIcon icon, const QString& title, const QString& text) override;
    bool AskYesNo(MessageIcon icon, const QString& title, const QString& text,
                  bool defaultYes) override;
    void SetStatusText(const QString& text) override { statusTexts.append(text); }
    void SetBusy(bool on) override { busy = on; }
    void SetCaption(const QString& text) override { caption = text; }
    void ShowConnected(bool connected) override;
    void ShowLinkIndicator(bool up) override { linkUp = up; }
    void ShowLinkPicture(bool connected) override { linkPicture = connected; }
    void ShowTransferProgress(int done, int total) override;
    void CloseSplash() override { ++splashCloses; }

    QList<Box> boxes;
    QStringList statusTexts;
    QString caption;
    bool busy = false;
    bool linkUp = false;
    bool linkPicture = false;
    int connectedCalls = 0;
    int splashCloses = 0;
    QList<std::pair<int, int>> progress;

private:
    QList<bool> answers_;
};

}  // namespace kaven
