#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QString>
#include <QTimer>

namespace kaven {

// Inside a program under test: answers every message box that comes up,
// noting "title|text" in `log` and pressing `answer` (or, where the box has
// no such button, its first one).
inline void AnswerBoxes(const QString& log, QMessageBox::StandardButton answer = QMessageBox::NoButton) {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [log, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        QFile file(log);
        if (file.open(QIODevice::Append)) {
            file.write((box->windowTitle() + u'|' + box->text() + u'\n').toUtf8());
        }
        QAbstractButton* button = box->button(answer);
        if (button == nullptr) {
            button = box->buttons().value(0);
        }
        button->click();
    });
    timer->start(50);
}

}  // namespace kaven
