// How long a spectrum window takes to draw: the track's spectrum taken again
// and the drawing area painted and put on the screen, over spectra of the
// simulated instrument with an ROI set, on the linear and the logarithmic
// axis. Prints the median and the 95th percentile in milliseconds.

#include "app/Program.h"
#include "app/QtClock.h"
#include "app/Sound.h"
#include "app/ui/MDIkaven.h"
#include "app/ui/QtOperator.h"
#include "sim/InstrumentModel.h"
#include "sim/SimulatedPort.h"
#include "spectra/SpectrumSplit.h"
#include "spectra/ui/SpectrumWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class NoSound final : public kaven::Sound {
public:
    int DeviceCount() const override { return 0; }
    void Play(const QString&, bool) override {}
};

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[index];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QTemporaryDir home;
    kaven::QtOperator op;
    kaven::QtClock clock;
    NoSound sound;
    kaven::sim::InstrumentModel model(11, kaven::sim::Faults{});
    kaven::sim::SimulatedPort port(model, clock);
    kaven::Program program(QDir(home.path()), op, clock, sound, port);

    // 950 V and 1000 V, 600 s
    model.Receive(QByteArray("L\x03\xB6P\x03\xE8T\x02\x58S\x00\x00", 12), 0);
    for (int t = 1; t <= 2; ++t) {
        for (int c = 1; c <= kaven::kChannels; ++c) {
            program.Spectrum.RawSpectra[static_cast<std::size_t>((t - 1) * kaven::kChannels + c)] =
                model.Count(t, c);
        }
    }
    kaven::SplitRawSpectra(program.Spectrum);

    QMdiArea area;
    area.resize(1100, 620);
    kaven::SpectrumViewState state;
    state.RoiCount = 1;
    state.RoiLow[1] = 96;
    state.RoiHigh[1] = 118;
    state.CursorChannel = 106;
    auto* window = new kaven::SpectrumWindow(program, state, 1);
    area.addSubWindow(window);
    window->setGeometry(0, 0, 1060, 560);
    area.show();
    // the window exposed, at most 5 s; the timer wakes the wait to look
    const auto exposed = [&area] { return area.windowHandle() != nullptr && area.windowHandle()->isExposed(); };
    QTimer wake;
    wake.start(50);
    QElapsedTimer shown;
    shown.start();
    while (!exposed() && shown.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    wake.stop();
    if (!exposed()) {
        std::fputs("spectrum window not shown\n", stderr);
        return 1;
    }
    QWidget* drawing = window->DrawingArea();

    constexpr int kDraws = 400;
    std::vector<double> ms;
    ms.reserve(kDraws);
    QElapsedTimer timer;
    for (int i = 0; i < kDraws; ++i) {
        state.SpectrumLogScale = i % 2;
        timer.start();
        window->DrawSpectrum();
        drawing->repaint();
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }
    std::printf("spectrum_draw_ms %.3f\n", Percentile(ms, 0.5));
    std::printf("spectrum_draw_p95_ms %.3f\n", Percentile(ms, 0.95));
    std::printf("drawing_area_px %dx%d\n", drawing->width(), drawing->height());
    return 0;
}
