#pragma once

#include "spectra/SpectrumView.h"
#include "spectra/paint/SpectrumPainter.h"

#include <QMdiSubWindow>

class QKeyEvent;
class QScrollBar;

namespace kaven {

struct Program;

// The spectrum window of one track (mca01, mca02): the track's spectrum as a
// bar graph with the cursor line, the ROI lines and the scale label, the
// channel axis and the cursor scroll bar. The cursor, the scale mode and the
// ROI slots are shared with the other track's window; the bars stay as they
// were drawn last until the window is drawn again.
class SpectrumWindow final : public QMdiSubWindow {
    Q_OBJECT

public:
    SpectrumWindow(Program& program, SpectrumViewState& state, int track,
                   QWidget* parent = nullptr);

    int Track() const { return track_; }

    // Takes the track's spectrum as it is now, with the shared scale mode and
    // ROI colours, then places the cursor.
    void DrawSpectrum();
    // Places the cursor line and, for a cursor above 0, puts the channel and
    // its count into the caption.
    void DrawCursor();

    const SpectrumPicture& Picture() const { return picture_; }
    const SpectrumLines& Lines() const { return lines_; }
    QString ScaleText() const { return ScaleLabel(picture_.scale); }
    QWidget* DrawingArea() const { return area_; }
    QScrollBar* CursorScrollBar() const { return scrollBar_; }

    // What the drawing area and the scroll bar pass on.
    void MouseDown(double x);
    void MouseDrag(double x);
    bool KeyDown(const QKeyEvent& event);
    void LayOut();

private:
    // Moves the shared cursor to `channel`, with the scroll bar following.
    void MoveCursor(int channel);
    void ShowRoiLines(int slot);
    void HideRoiLines();
    void ChangeScale();

    Program& program_;
    SpectrumViewState& state_;
    const int track_;
    SpectrumPicture picture_;
    SpectrumLines lines_;
    QWidget* face_ = nullptr;
    QWidget* area_ = nullptr;
    QWidget* axis_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
};

}  // namespace kaven
