#pragma once

#include "runs/RunTableEditing.h"

#include <QWidget>

#include <array>

class QLineEdit;

namespace kaven {

// Five small fields for day, month, year, hour and minute with ".", "." and
// ":" between them, laid over a date-time cell. A full field moves the caret
// on to the next one; a field that gets the focus has its text selected.
class DateTimeEditor : public QWidget {
    Q_OBJECT

public:
    explicit DateTimeEditor(QWidget* parent = nullptr);

    void SetFields(const DateTimeFields& fields);
    DateTimeFields Fields() const;
    QLineEdit* Field(int index) const { return fields_[static_cast<std::size_t>(index)]; }
    // Opens with the first field focused and selected.
    void Begin();

Q_SIGNALS:
    void Committed();
    void Cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QLineEdit*, 5> fields_{};
};

}  // namespace kaven
