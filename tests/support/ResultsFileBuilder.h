#pragma once

#include "app/RunTable.h"
#include "base/Cp1250.h"
#include "base/FileIo.h"
#include "base/PerTrack.h"
#include "runs/ResultsFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace kaven {

// The texts of a row's cells, by column.
using RowCells = std::initializer_list<std::pair<int, QString>>;

// The results files of the tests. Row() and Rows() lay cells into both run
// tables, either tables of its own (a new series of `rows` rows with their
// headers) or the tables of a test's program; Bytes() and Write() give the
// file as the program writes those tables. Lines() lays out by hand what the
// program never writes: the older layout, more than 20 rows, a file cut short.
class ResultsFileBuilder {
public:
    explicit ResultsFileBuilder(int rows = 10) : own_{RunTable(1), RunTable(2)}, tables_(&own_) {
        own_[1].Create(rows);
        own_[2].Create(rows);
    }
    explicit ResultsFileBuilder(PerTrack<RunTable>& tables)
        : own_{RunTable(1), RunTable(2)}, tables_(&tables) {}
    ResultsFileBuilder(const ResultsFileBuilder&) = delete;
    ResultsFileBuilder& operator=(const ResultsFileBuilder&) = delete;

    ResultsFileBuilder& Row(int track, int row, RowCells cells) {
        for (const auto& [column, text] : cells) {
            (*tables_)[track].SetCell(row, column, text);
        }
        return *this;
    }
    // The same cells in rows first..last.
    ResultsFileBuilder& Rows(int track, int first, int last, RowCells cells) {
        for (int row = first; row <= last; ++row) {
            Row(track, row, cells);
        }
        return *this;
    }

    const PerTrack<RunTable>& Tables() const { return *tables_; }
    QByteArray Bytes() const { return EncodeResultsFile(*tables_); }
    // Writes the file in one step; false when it could not be written.
    [[nodiscard]] bool Write(const QString& path) const {
        return !WriteFileAtomically(path, Bytes());
    }

    // The lines in CP1250, each ended by CR LF.
    static QByteArray Lines(const QStringList& lines) {
        QList<QByteArray> encoded;
        for (const QString& line : lines) {
            encoded.append(ToCp1250(line));
        }
        return JoinCrLf(encoded);
    }

private:
    PerTrack<RunTable> own_;
    PerTrack<RunTable>* tables_;
};

}  // namespace kaven
