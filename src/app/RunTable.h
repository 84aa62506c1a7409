#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace kaven {

// The columns of a run table, in their order.
enum RunColumn : int {
    RowNo = 0,
    Code,
    SampleNo,
    Chamber,
    Description,
    TimeRepeats,
    Volume,
    SamplingTime,
    CirculationStart,
    CirculationMinutes,
    BackgroundCounts,
    Efficiency,
    SampleCounts,
    StartTime,
    Activity,
    DecisionThreshold,
    DetectionLimit,
    Nmp,
    RelNmp,
    ParamA,
    ParamB,
    ParamC,
    ParamD,
    N1,
    N2,
    N3,
};

struct Rgb {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};

struct RunCell {
    QString text;
    Rgb back = kWhite;
    Rgb fore = kBlack;
};

// The measurements laid out for one track and every result written back into
// them: rows 1..RowCount() plus the header row 0, 26 text columns. Values are
// kept as display text; whoever needs a number parses the text again. The
// track window only mirrors this model.
class RunTable {
public:
    static constexpr int kColumns = 26;
    static constexpr int kMaxRows = 20;
    static constexpr int kHeaderHeightTwips = 400;

    explicit RunTable(int track) : track_(track) {}

    int Track() const { return track_; }
    int RowCount() const { return static_cast<int>(rows_.size()) - 1; }

    // Headers and widths of the track, `rowCount` rows of empty white cells
    // (0 or less is taken as 1, more than 20 as 20).
    void Create(int rowCount);

    const QString& Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    const RunCell& CellAt(int row, int column) const;
    void SetColors(int row, int column, Rgb back, Rgb fore);

    // Display width of a column in twips; 0 hides it.
    static int ColumnWidth(int column);

private:
    RunCell& At(int row, int column);

    int track_;
    QList<QList<RunCell>> rows_;
};

// Both tracks' header text of the uncertainty column: "NMP [Bq/l]" without a
// relative uncertainty, "KSN [Bq/l]" with one.
void SetUncertaintyHeader(RunTable& track1, RunTable& track2, float relativeUncertainty);

}  // namespace kaven
