/*
 * Carries the program's messages, questions and progress reports to Qt: dialogs run modally and
 * return the operator's answer, while status and link reports go on to the main window. The window
 * is held by a QPointer, so those reports do nothing before SetWindow or after the window is
 * destroyed. Text prompts, the finished notice, the hand-over and the splash closing run through
 * handlers set from outside, and each of these calls checks that its handler exists. ShowMessage,
 * AskYesNo and ShowFinishedNotice also look at leaving_ and then open nothing.
 */
#include "app/ui/QtOperator.h"

#include "app/ui/MDIkaven.h"

#include <QApplication>
#include <QFileDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// There is no default label, so a compiler can warn when a new MessageIcon is not handled; None
// leaves the switch and gets NoIcon.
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

// The program's texts break lines with a carriage return alone.
QString Displayed(const QString& text) {
    QString shown = text;
    // The pair has to go first: replacing the single returns first would turn "\r\n" into two line
    // feeds and show an empty line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

// "Description|patterns|Description|patterns" as the file dialog's list of
// name filters; a description that does not show its patterns gets them.
QStringList NameFilters(const QString& filter) {
    // "Data|*.dat;*.txt" becomes the one entry "Data (*.dat *.txt)", since Qt wants the patterns
    // in parentheses with blanks between them. A last description without patterns is dropped, and
    // an empty filter gives an empty list.
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        const QString& description = parts[i];
        // A description with a parenthesis is passed on unchanged, so Qt takes the patterns from
        // it and the separate patterns part is not used.
        filters.append(description.contains(u'(') ? description
                                                  : description + QStringLiteral(" (") + patterns +
                                                        u')');
    }
    return filters;
}

}  // namespace

void QtOperator::ShowMessage(MessageIcon icon, const QString& title, const QString& text) {
    if (leaving_) {
        return;
    }
    QMessageBox box(ToQt(icon), title, Displayed(text), QMessageBox::Ok, window_);
    box.exec();
}

bool QtOperator::AskYesNo(MessageIcon icon, const QString& title, const QString& text,
                          bool defaultYes) {
    // While leaving, the answer is no even when defaultYes is set.
    if (leaving_) {
        return false;
    }
    QMessageBox box(ToQt(icon), title, Displayed(text), QMessageBox::Yes | QMessageBox::No,
                    window_);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    // Anything but the Yes button counts as no, including closing the box; defaultYes only chooses
    // the button that Enter presses.
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtOperator::PromptText(const QString& title, const QString& prompt,
                                              const QString& defaultText, bool masked) {
    // Calling an empty std::function would throw, so without a handler the caller gets no text.
    if (!prompt_) {
        return std::nullopt;
    }
    return prompt_(title, prompt, defaultText, masked);
}

QString QtOperator::ChooseFileToOpen(const QString& title, const QString& folder,
                                     const QString& filter, const QString& presetName) {
    return ChooseFile(false, title, folder, filter, presetName);
}

QString QtOperator::ChooseFileToSave(const QString& title, const QString& folder,
                                     const QString& filter, const QString& presetName) {
    return ChooseFile(true, title, folder, filter, presetName);
}

QString QtOperator::ChooseFile(bool save, const QString& title, const QString& folder,
                               const QString& filter, const QString& presetName) {
    QFileDialog dialog(window_, title, folder);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet; opening accepts only one that does.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // An existing file is returned without a question, so a caller that wants overwriting
    // confirmed must ask for itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = NameFilters(filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) {
        dialog.selectNameFilter(filters.front());
    }
    if (!presetName.isEmpty()) {
        dialog.selectFile(presetName);
    }
    // An empty string is how callers learn that the dialog was cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return QDir::toNativeSeparators(dialog.selectedFiles().front());
}

std::optional<QString> QtOperator::InputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) {
    QInputDialog box(window_);
    box.setWindowTitle(title);
    box.setLabelText(Displayed(prompt));
    box.setTextValue(defaultText);
    // Cancel gives nullopt, whereas an empty line that was accepted comes back as an empty string;
    // callers can tell the two apart.
    if (box.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return box.textValue();
}

void QtOperator::SetStatusText(const QString& text) {
    if (window_) {
        window_->SetStatusText(text);
    }
}

void QtOperator::SetBusy(bool busy) {
    // Qt keeps override cursors on a stack, and each one set needs its own restore. Skipping
    // repeated calls keeps at most one there, so a single SetBusy(false) ends the wait cursor
    // after several SetBusy(true).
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
        window_->SetCaption(caption);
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

bool QtOperator::HandOverToServiceSettings(int track, float hv, const QString& efficiency,
                                           const std::optional<QString>& plateauLength,
                                           const std::optional<QString>& relativeSlope,
                                           bool show) {
    // False tells the caller that nobody took the values; true says only that the handler was
    // called.
    if (!handOver_) {
        return false;
    }
    handOver_(track, hv, efficiency, plateauLength, relativeSlope, show);
    return true;
}

void QtOperator::ShowFinishedNotice() {
    if (notice_ && !leaving_) {
        notice_();
    }
}

void QtOperator::CloseSplash() {
    if (closeSplash_) {
        closeSplash_();
    }
}

}  // namespace kaven
