#pragma once

#include <QDialog>

class QLabel;

namespace kaven {

// The About box: the program's title, icon and version, a line about the lab
// with its contact address, and "&Ok". It is not modal and deletes itself
// when closed.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Asks the mail program to write to the contact address, with the
    // hourglass pointer meanwhile; nothing more happens when none starts.
    void OpenContact();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Place(QLabel* label, const char* name, int left, int top, int width, int height);
    int Pixels(int twips) const;

    QLabel* contact_ = nullptr;
};

// Opens the About box over `parent`, or brings the one already open forward.
frmAbout* ShowAbout(QWidget* parent);

}  // namespace kaven
