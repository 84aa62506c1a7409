#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>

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

// The kinds of rows, as column 1 holds them; an empty code is a row not used.
namespace RowKind {
inline constexpr QStringView Background = u"POZ";
inline constexpr QStringView Sample = u"VZO";
inline constexpr QStringView Calibration = u"UCI";
inline constexpr QStringView Spectrum = u"SPE";
inline constexpr QStringView WorkingPointCheck = u"PRB";
}  // namespace RowKind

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

// What changed in a table, for the window that mirrors it: one cell (text or
// colours), the current cell, or the whole shape (rows added or dropped).
enum class TableChange { Cell, Current, Shape };

// The measurements laid out for one track and every result written back into
// them: rows 1..RowCount() plus the header row 0, 26 text columns. Values are
// kept as display text; whoever needs a number parses the text again. The
// track window only mirrors this model.
class RunTable {
public:
    static constexpr int kColumns = 26;
    static constexpr int kMaxRows = 20;
    static constexpr int kHeaderHeightTwips = 400;

    using ChangeListener = std::function<void(TableChange change, int row, int column)>;

    explicit RunTable(int track) : track_(track) {}

    int Track() const { return track_; }
    int RowCount() const { return static_cast<int>(rows_.size()) - 1; }
    bool HasRow(int row) const { return row >= 1 && row <= RowCount(); }

    // Headers and widths of the track, `rowCount` rows of empty white cells
    // (0 or less is taken as 1, more than 20 as 20).
    void Create(int rowCount);
    // Keeps the headers and the rows that stay, with their colours; new rows
    // are empty and white. The count is limited like Create's.
    void SetRowCount(int rowCount);

    const QString& Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    const RunCell& CellAt(int row, int column) const;
    void SetColors(int row, int column, Rgb back, Rgb fore);

    // Writes the row number into column 0, sets columns 1..24 back to black on
    // white and colours the input cells of the kind (POZ, VZO, UCI, SPE); any
    // other kind, the empty one included, only resets.
    void MarkRowKind(int row, QStringView kind);
    // Background colour of a kind's input cells; white for a kind without any.
    static Rgb KindColor(QStringView kind);

    // Header of the activity column after the operator chose a row kind:
    // the etalon's radium activity for UCI, the radon activity otherwise.
    void SetActivityHeader(QStringView kind);

    // The cell the track window keeps current; the run driver moves it too.
    int CurrentRow() const { return currentRow_; }
    int CurrentColumn() const { return currentColumn_; }
    void SetCurrentCell(int row, int column);

    // Display width of a column in twips; 0 hides it.
    static int ColumnWidth(int column);

    // Called after every change; the grid window mirrors the model through it.
    void SetChangeListener(ChangeListener listener) { listener_ = std::move(listener); }
    // Grows with every change, so a view can tell whether it is behind.
    quint64 Revision() const { return revision_; }

private:
    RunCell& At(int row, int column);
    void Changed(TableChange change, int row, int column);

    int track_;
    QList<QList<RunCell>> rows_;
    int currentRow_ = 1;
    int currentColumn_ = 1;
    ChangeListener listener_;
    quint64 revision_ = 0;
};

// Both tracks' header text of the uncertainty column: "NMP [Bq/l]" without a
// relative uncertainty, "KSN [Bq/l]" with one.
void SetUncertaintyHeader(RunTable& track1, RunTable& track2, float relativeUncertainty);

struct Program;

// Both tables with the settings' row count (0 or less taken as 1), the
// headers and widths, every cell empty and white.
void CreateTables(Program& program);

// Both tables with `rowCount` rows, numbered in column 0, columns 1..25 empty
// and black on white. More than 20 rows shows the warning and gives 20; less
// than 1 gives 1. The settings keep the count the tables got, so the settings
// file and the results file always agree with the tables.
void ResetTables(Program& program, int rowCount);

}  // namespace kaven
