#pragma once

#include <QString>

namespace kaven {

// The lab's journal of what the program did: start and end, every START and
// how it ended, every save and every failed save, link faults. One event is
// one line; the journal adds the date and time itself.
class Journal {
public:
    virtual ~Journal() = default;
    virtual void Add(const QString& event) = 0;
};

// The journal of a program that keeps none (tests, tools given no folder).
class NullJournal final : public Journal {
public:
    void Add(const QString&) override {}
};

}  // namespace kaven
