#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

namespace kaven {

// The small modal box that asks for one line of text: the service password
// (masked) or a file name (in the clear). "&Ok" or Enter confirms, "&Zavřít"
// or Esc closes without a text.
class vstupt : public QDialog {
    Q_OBJECT

public:
    explicit vstupt(QWidget* parent = nullptr);

    void SetPrompt(const QString& prompt);
    void SetText(const QString& text);
    void SetMasked(bool masked);
    QString Text() const;

    // Shows the box modally; the confirmed text, or nothing when closed.
    std::optional<QString> Ask();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* prompt_;
    QLineEdit* text_;
};

// Asks through a fresh box, as every use of the prompt does.
std::optional<QString> AskForText(QWidget* parent, const QString& title, const QString& prompt,
                                  const QString& defaultText, bool masked);

}  // namespace kaven
