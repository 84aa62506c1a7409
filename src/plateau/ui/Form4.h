#pragma once

#include "base/PerTrack.h"

#include <QDialog>

class QCheckBox;

namespace kaven {

class MyButton;

// "Volba trasy": which tracks a plateau command works on. The boxes start as
// the choice stands; "&Ok" sets it to the ticked boxes and "&Zavřít" to no
// track; closing the dialog any other way leaves it as it was.
class Form4 : public QDialog {
    Q_OBJECT

public:
    explicit Form4(PerTrack<int>& choice, QWidget* parent = nullptr);

    QCheckBox* TrackBox(int track) const { return boxes_[track]; }
    MyButton* OkButton() const { return ok_; }
    MyButton* CloseButton() const { return close_; }

    // Centred on the screen, modal; returns when it has been closed.
    static void Choose(PerTrack<int>& choice, QWidget* parent);

private:
    PerTrack<int>& choice_;
    PerTrack<QCheckBox*> boxes_;
    MyButton* ok_;
    MyButton* close_;
};

}  // namespace kaven
