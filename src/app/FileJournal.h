#pragma once

#include "app/Journal.h"

#include <QString>

namespace kaven {

class Clock;

// The journal as the text file "kaven.log" in the program folder: UTF-8, one
// line per event, "yyyy-mm-dd hh:nn:ss  event", local time. When the file
// reaches `limitBytes` it becomes "kaven.log.1" (replacing the one before) and
// a new file begins, so the journal never fills the disk. A journal that
// cannot be written stays silent: the lab's work goes on without it.
class FileJournal final : public Journal {
public:
    static constexpr qint64 kDefaultLimit = 1024 * 1024;

    FileJournal(const QString& folder, const Clock& clock, qint64 limitBytes = kDefaultLimit);
    void Add(const QString& event) override;

    const QString& Path() const { return path_; }

private:
    QString path_;
    const Clock& clock_;
    qint64 limit_;
};

}  // namespace kaven
