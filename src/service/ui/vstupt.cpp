/*
 * Asks the operator for one line of text in a modal dialog, masked unless the caller chooses
 * otherwise. AskForText builds the dialog, sets its texts and masking, and runs it through Ask,
 * which blocks until the dialog is accepted or rejected. Buttons and the key filter both end in
 * accept or reject, so there is one path to the result.
 */
#include "service/ui/vstupt.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include "widgets/MyButton.h"
#include <QScreen>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// A twip is 1/1440 inch, so 6480 twips are 432 pixels at 96 dpi and 540 at 120 dpi. Without any
// screen, 96 dpi is assumed.
int Px(const QWidget* w, int twips) {
    const QScreen* screen = w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

}  // namespace

// With CustomizeWindowHint and only the title hint, the title bar gets no close button.
vstupt::vstupt(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint) {
    setObjectName(u"vstupt"_s);
    setWindowTitle(u"HESLO"_s);
    setModal(true);
    setFixedSize(Px(this, 6480), Px(this, 1110));

    prompt_ = new QLabel(u"Zadej heslo pro servisní práci"_s, this);
    prompt_->setGeometry(Px(this, 240), Px(this, 120), Px(this, 4815), Px(this, 495));
    prompt_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    prompt_->setWordWrap(true);

    text_ = new QLineEdit(u"00000"_s, this);
    text_->setObjectName(u"Text1"_s);
    text_->setGeometry(Px(this, 240), Px(this, 640), Px(this, 4815), Px(this, 285));
    text_->installEventFilter(this);
    // SetMasked uses text_, so it can only run once the box exists.
    SetMasked(true);

    auto* ok = new MyButton(u"&Ok"_s, this);
    ok->setObjectName(u"Ok"_s);
    ok->setGeometry(Px(this, 5280), Px(this, 120), Px(this, 1095), Px(this, 375));
    ok->setDefault(true);
    auto* close = new MyButton(u"&Zavřít"_s, this);
    close->setObjectName(u"Zavrit"_s);
    close->setGeometry(Px(this, 5280), Px(this, 600), Px(this, 1095), Px(this, 375));
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    // Enter confirms and Esc closes wherever the focus is, on "Zavřít" too.
    ok->installEventFilter(this);
    close->installEventFilter(this);
}

void vstupt::SetPrompt(const QString& prompt) { prompt_->setText(prompt); }

void vstupt::SetText(const QString& text) { text_->setText(text); }

void vstupt::SetMasked(bool masked) {
    // The echo mode changes only what is drawn; Text() still returns the real characters.
    text_->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    // the mask character is an asterisk, whatever the style would draw
    text_->setStyleSheet(masked ? u"QLineEdit { lineedit-password-character: 42; }"_s : QString());
}

QString vstupt::Text() const { return text_->text(); }

void vstupt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // centred across the screen, the top at a third of the free height
    if (const QScreen* screen = this->screen()) {
        // Adding the screen's origin keeps the dialog on its own monitor. On a 1920 x 1080 screen
        // at 0,0, a 440 x 110 frame lands at x = 740, y = 323.
        const QRect area = screen->geometry();
        const QRect frame = frameGeometry();
        move(area.x() + (area.width() - frame.width()) / 2,
             area.y() + (area.height() - frame.height()) / 3);
    }
    text_->setFocus();
    // With the default text selected, the first typed character replaces it.
    text_->selectAll();
}

bool vstupt::eventFilter(QObject* watched, QEvent* event) {
    // The selection waits for the event loop, because a mouse press that brings the focus would
    // clear one made right now. The focus event itself still reaches the box.
    if (watched == text_ && event->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, text_, &QLineEdit::selectAll);
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key, Enter the keypad one. Returning true stops the key here, so a
        // focused button does not act on it as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<QString> vstupt::Ask() {
    if (exec() == QDialog::Accepted) {
        // An accepted empty text comes back as an empty string, which callers can tell from
        // nullopt, the result of closing.
        return Text();
    }
    return std::nullopt;
}

std::optional<QString> AskForText(QWidget* parent, const QString& title, const QString& prompt,
                                  const QString& defaultText, bool masked) {
    vstupt box(parent);
    box.setWindowTitle(title);
    box.SetPrompt(prompt);
    box.SetText(defaultText);
    box.SetMasked(masked);
    return box.Ask();
}

}  // namespace kaven
