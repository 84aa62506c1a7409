/*
 * Lets the operator type a date and time in five line edits that act as one editor. SetFields
 * fills them and Begin puts the caret in the first; typing moves on by itself, and the event
 * filter installed on each field turns Enter into Committed and Esc into Cancelled. The editor
 * neither checks nor stores anything: whoever receives Committed reads the raw texts through
 * Fields.
 */
#include "runs/ui/DateTimeEditor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// Digits per field, in the order of DateTimeFields and matching the widths CommitDateTime pads to.
constexpr std::array<int, 5> kWidths = {2, 2, 4, 2, 2};
constexpr std::array<char16_t, 4> kSeparators = {u'.', u'.', u' ', u':'};

}  // namespace

DateTimeEditor::DateTimeEditor(QWidget* parent) : QWidget(parent) {
    setObjectName(u"DateTimeEditor"_s);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        auto* field = new QLineEdit(this);
        field->setObjectName(u"Field"_s + QString::number(i + 1));
        field->setMaxLength(kWidths[i]);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setInputMask(QString());
        field->installEventFilter(this);
        const int chars = kWidths[i];
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(u'0') * chars + 4);
        // textEdited fires for typing but not for setText, so SetFields never moves the focus. The
        // last field has no successor and keeps it.
        connect(field, &QLineEdit::textEdited, this, [this, i, chars](const QString& text) {
            if (text.size() >= chars && i + 1 < fields_.size()) {
                fields_[i + 1]->setFocus();
            }
        });
        fields_[i] = field;
        // The character count doubles as the stretch factor, so the year gets twice the share of
        // the other fields.
        layout->addWidget(field, chars);
        // The blank between year and hour becomes a 4-pixel gap instead of a label.
        if (i < kSeparators.size() && kSeparators[i] != u' ') {
            auto* separator = new QLabel(QString(QChar(kSeparators[i])), this);
            layout->addWidget(separator);
        } else if (i < kSeparators.size()) {
            layout->addSpacing(4);
        }
    }
}

void DateTimeEditor::SetFields(const DateTimeFields& fields) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->setText(fields[i]);
    }
}

DateTimeFields DateTimeEditor::Fields() const {
    DateTimeFields fields;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields[i] = fields_[i]->text();
    }
    return fields;
}

void DateTimeEditor::Begin() {
    fields_[0]->setFocus();
    // Selected here as well, since a field that already has the focus gets no new FocusIn.
    fields_[0]->selectAll();
}

bool DateTimeEditor::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field != nullptr && event->type() == QEvent::FocusIn) {
        // Delayed until the event loop runs again, because the mouse press that gave the focus
        // would otherwise place the caret and drop the selection.
        QTimer::singleShot(0, field, &QLineEdit::selectAll);
    }
    if (field != nullptr && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Q_EMIT Committed();
            // Consumed, so that the key does not also act on the field or on a parent window.
            return true;
        }
        if (key == Qt::Key_Escape) {
            Q_EMIT Cancelled();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kaven
