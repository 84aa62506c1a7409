/*
 * Builds and runs a modal dialog that edits the caller's track choice in place. The buttons write
 * through the choice_ reference before closing, so the result lies in the caller's variable and
 * Choose drops the code that exec() returns.
 */
#include "plateau/ui/Form4.h"

#include "widgets/MyButton.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kaven {

// The choice is kept by reference and must outlive the dialog.
Form4::Form4(PerTrack<int>& choice, QWidget* parent) : QDialog(parent), choice_(choice) {
    setObjectName(u"Form4"_s);
    setWindowTitle(u"Volba trasy"_s);
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* tracks = new QVBoxLayout;
    for (const int track : {1, 2}) {
        auto* box = new QCheckBox(track == 1 ? u"TRASA č.1"_s : u"TRASA č.2"_s, this);
        box->setObjectName(track == 1 ? u"Check1"_s : u"Check2"_s);
        box->setChecked(choice[track] != 0);
        tracks->addWidget(box);
        boxes_[track] = box;
    }
    tracks->addStretch();

    ok_ = new MyButton(u"&Ok"_s, this);
    ok_->setObjectName(u"Ok"_s);
    ok_->setDefault(true);
    close_ = new MyButton(u"&Zavřít"_s, this);
    close_->setObjectName(u"Zavrit"_s);
    connect(ok_, &QAbstractButton::clicked, this, [this] {
        for (const int track : {1, 2}) {
            choice_[track] = boxes_[track]->isChecked() ? 1 : 0;
        }
        accept();
    });
    // The zeros are written here and not in a reject() override, because Escape and the title
    // bar's close button also end in reject() and have to leave the choice alone.
    connect(close_, &QAbstractButton::clicked, this, [this] {
        choice_[1] = 0;
        choice_[2] = 0;
        reject();
    });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(close_);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 14, 14);
    layout->setSpacing(24);
    layout->addLayout(tracks);
    layout->addLayout(buttons);
    // Ties the dialog's size to the layout's size hint, so the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Form4::Choose(PerTrack<int>& choice, QWidget* parent) {
    Form4 dialog(choice, parent);
    // The size must be settled before frameGeometry() is read, or the centring would use a wrong
    // rectangle.
    dialog.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = dialog.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        dialog.move(frame.topLeft());
    }
    dialog.exec();
}

}  // namespace kaven
