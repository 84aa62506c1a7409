#include "app/ui/QtOperator.h"

#include "app/ui/MDIkaven.h"

#include <QApplication>
#include <QMessageBox>

namespace kaven {

namespace {

QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void QtOperator::ShowMessage(MessageIcon icon, const QString& title, const QString& text) {
    QMessageBox box(ToQt(icon), title, text, QMessageBox::Ok, window_);
    box.exec();
}

bool QtOperator::AskYesNo(MessageIcon icon, const QString& title, const QString& text,
                          bool defaultYes) {
    QMessageBox box(ToQt(icon), title, text, QMessageBox::Yes | QMessageBox::No, window_);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtOperator::SetStatusText(const QString& text) {
    if (window_) {
        window_->SetStatusText(text);
    }
}

void QtOperator::SetBusy(bool busy) {
    if (busy == busy_) {
        return;
    }
    busy_ = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void QtOperator::SetCaption(const QString& caption) {
    if (window_) {
        window_->setWindowTitle(caption);
    }
}

void QtOperator::ShowConnected(bool connected) {
    if (window_) {
        window_->ShowConnected(connected);
    }
}

void QtOperator::ShowLinkIndicator(bool up) {
    if (window_) {
        window_->ShowLinkIndicator(up);
    }
}

void QtOperator::ShowLinkPicture(bool connected) {
    if (window_) {
        window_->ShowLinkPicture(connected);
    }
}

void QtOperator::ShowTransferProgress(int done, int total) {
    if (window_) {
        window_->ShowTransferProgress(done, total);
    }
}

void QtOperator::CloseSplash() {
    if (closeSplash_) {
        closeSplash_();
    }
}

}  // namespace kaven
