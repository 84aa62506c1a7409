#pragma once

#include "Faults.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>

namespace kaven::sim {

// The counting instrument as the serial line sees it: it answers the
// attention byte "U", takes three-byte frames (HV of track 1 "L" and track 2
// "P", counting time "T", start "S", transfer "R", stop "H"), measures for
// the counting time and then sends its data by itself, and delivers both
// 256-channel spectra as a 1027-byte block. Time is given by the caller in
// milliseconds, so the same model runs on a fake clock in tests and on the
// real one behind a pseudo-terminal. Output bytes carry the time at which
// they are on the line: paced at the baud rate, or in pieces, as set.
class InstrumentModel {
public:
    InstrumentModel(std::uint32_t seed, Faults faults, int baud = 0);

    void Receive(const QByteArray& bytes, qint64 nowMs);
    // Bytes on the line by now, taken from the output.
    QByteArray TakeOutput(qint64 nowMs);
    int OutputWaiting(qint64 nowMs) const;
    // When the next byte will be on the line, if any is due.
    std::optional<qint64> NextOutputAt() const;
    // The device has gone (the vanish faults): nothing more comes or goes.
    bool Vanished(qint64 nowMs) const;
    std::optional<qint64> VanishAt() const { return vanishAtMs_; }

    // Told of every attention byte ("U") and every whole frame the
    // instrument takes ("L 03 20"), with the time it took it.
    void SetRecorder(std::function<void(qint64, const QByteArray&)> recorder) {
        recorder_ = std::move(recorder);
    }

    double Hv(int track) const { return hv_[static_cast<std::size_t>(track - 1)]; }
    int CountingTime() const { return countingTime_; }
    bool Measuring() const { return measureEndMs_.has_value(); }
    int Starts() const { return starts_; }
    int Transfers() const { return transfers_; }
    int Stops() const { return stops_; }
    // Track t's last measured counts, channel c = 1..256.
    std::uint16_t Count(int track, int channel) const;

    // Source strength seen by each track, counts per second.
    void SetRates(double track1, double track2);

private:
    struct Pending {
        qint64 atMs;
        char byte;
    };

    void Execute(char letter, std::uint8_t high, std::uint8_t low, qint64 nowMs);
    // Replies to commands and the end-of-measurement data have queues of their
    // own, so that a reply is never held back behind data still to come.
    void Send(const QByteArray& bytes, qint64 nowMs);
    void Send(const QByteArray& bytes, qint64 nowMs, std::deque<Pending>& queue);
    const Pending* NextPending() const;
    std::deque<Pending>* QueueOf(const Pending* pending);
    void Measure();
    QByteArray DataBlock(char echo) const;
    bool Use(int& fault);
    // When a reply to something taken at `nowMs` goes out.
    qint64 ReplyAt(qint64 nowMs);

    Faults faults_;
    int baud_;
    std::mt19937 random_;
    std::mt19937 lateRandom_;  // apart from the counts: a late line measures what a prompt one does
    bool mute_ = false;
    int attentions_ = 0;
    std::deque<Pending> replies_;
    std::deque<Pending> data_;
    std::deque<Pending> late_;  // replies held back by the late-reply fault
    std::optional<qint64> chatterFromMs_;
    qint64 chatterSentMs_ = 0;
    std::function<void(qint64, const QByteArray&)> recorder_;
    int deafLeft_ = 0;  // attention bytes still to be ignored before the next frame
    QByteArray frame_;
    std::array<double, 2> hv_{};
    std::array<double, 2> rates_{40.0, 30.0};
    double inputLineMs_ = 0;
    int countingTime_ = 0;
    std::optional<qint64> measureEndMs_;
    std::array<std::array<std::uint16_t, 256>, 2> counts_{};
    std::optional<qint64> vanishAtMs_;
    int starts_ = 0;
    int transfers_ = 0;
    int stops_ = 0;
};

}  // namespace kaven::sim
