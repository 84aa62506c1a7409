#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

namespace kaven {

// The splash window that greets the operator while the program starts: the
// program's title and version over a picture, above every other window. It
// closes by itself two seconds after it opened, or at once when clicked, and
// deletes itself when closed. It also closes the moment any dialog or modal
// window of the program opens, so that no box waits for an answer behind it.
class frmSplash : public QWidget {
    Q_OBJECT

public:
    // How long the splash stays open by itself.
    static constexpr int kOpenMs = 2000;

    // Centred over `owner`, or over the screen without one.
    explicit frmSplash(QWidget* owner = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* AddLabel(const char* name, int topTwips, int heightTwips, const QString& text);
    int Pixels(int twips) const;

    QWidget* owner_;
    QTimer closeTimer_;
    bool opened_ = false;
};

// Shows the splash window without waiting for it. Close it early with
// close(); it is gone (and the pointer null in a QPointer) once it closed.
frmSplash* ShowSplash(QWidget* owner = nullptr);

}  // namespace kaven
