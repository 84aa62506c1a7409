// Efficiency and background histories: any bytes give only entries that lie
// whole in the file, and the entries read, appended one by one to an empty
// history by the same writes the program makes, read back the same.
#include "FuzzSupport.h"
#include "chambers/HistoryFile.h"

#include <bit>

namespace {

using namespace kaven;

// The writes of an append applied to the file's bytes as the program applies
// them to the file: a gap before an entry is filled with zeros.
void Apply(QByteArray& file, const QList<RecordWrite>& writes) {
    for (const RecordWrite& write : writes) {
        const qsizetype end = write.offset + write.bytes.size();
        if (file.size() < end) {
            file.resize(end, '\0');
        }
        file.replace(write.offset, write.bytes.size(), write.bytes);
    }
}

bool Same(const HistoryEntry& a, const HistoryEntry& b) {
    return a.Date == b.Date &&
           std::bit_cast<std::uint32_t>(a.Stored) == std::bit_cast<std::uint32_t>(b.Stored) &&
           a.Time == b.Time &&
           std::bit_cast<std::uint32_t>(a.Value) == std::bit_cast<std::uint32_t>(b.Value);
}

template <typename Decode, typename Append>
void Check(const QByteArray& bytes, Decode decode, Append append) {
    const HistoryContent content = decode(bytes);
    KAVEN_FUZZ_CHECK(content.entries.size() <= std::max(0, content.declaredCount));
    KAVEN_FUZZ_CHECK(content.entries.size() * kHistoryRecordSize <= bytes.size());
    QByteArray rebuilt;
    // Enough entries to cross several records; the rest add nothing new.
    const qsizetype checked = std::min<qsizetype>(content.entries.size(), 40);
    for (qsizetype j = 0; j < checked; ++j) {
        const auto writes = append(static_cast<std::int16_t>(j), content.entries[j]);
        KAVEN_FUZZ_CHECK(writes.has_value());
        Apply(rebuilt, *writes);
    }
    const HistoryContent again = decode(rebuilt);
    KAVEN_FUZZ_CHECK(again.entries.size() == checked && !again.truncated());
    for (qsizetype j = 0; j < checked; ++j) {
        KAVEN_FUZZ_CHECK(Same(again.entries[j], content.entries[j]));
    }
}

}  // namespace

KAVEN_FUZZ_ENTRY {
    const QByteArray bytes = fuzz::Bytes(data, size);
    Check(bytes, DecodeEfficiencyHistory, [](std::int16_t count, const HistoryEntry& entry) {
        return EfficiencyAppendWrites(count, entry.Date, entry.Stored);
    });
    Check(bytes, DecodeBackgroundHistory, [](std::int16_t count, const HistoryEntry& entry) {
        return BackgroundAppendWrites(count, entry.Date, entry.Stored, entry.Time);
    });
    return 0;
}
