#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;

namespace kaven {

// The notice that calls the operator back when a track's measurement has
// ended: a large oval in the middle of the screen whose text alternates
// between "Měření ukončeno" and "Pozor !" every two seconds, with its colour
// gradient turning over and the sound repeating, until a click or Esc.
class Konec_mereni : public QDialog {
    Q_OBJECT

public:
    // `positions` gives the run positions of both tracks when asked;
    // `playSound` starts the call-back sound without waiting (it is not called
    // when nothing should sound).
    Konec_mereni(std::function<std::pair<int, int>()> positions, std::function<void()> playSound,
                 QWidget* parent = nullptr);

    QString MainText() const;
    QString PositionText() const;
    bool GradientDownwards() const { return downwards_; }
    const QTimer& Blink() const { return blink_; }

    // One blink of the notice, as the timer does it every two seconds.
    void Tick();

    // The 63 bands of the gradient in a rectangle of `size`, from RGB(0, 255,
    // 255) darkening by 2 per band, from the top edge downwards or from the
    // bottom edge upwards.
    static void DrawGradient(QPainter& painter, const QSize& size, bool downwards);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FitMainLabel();

    std::function<std::pair<int, int>()> positions_;
    std::function<void()> playSound_;
    QLabel* main_;
    QLabel* position_;
    QLabel* hint_;
    QTimer blink_;
    bool downwards_ = true;
};

}  // namespace kaven
