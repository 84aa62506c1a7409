/*
 * One guideline number is kept in a small text file of the program folder. Loading falls back to
 * the default when the file or a usable value is absent, and saving reads the old bytes first so
 * that other lines survive.
 */
#include "evaluation/GuidelineFile.h"

#include "base/FileIo.h"
#include "base/NumberFormat.h"

#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr QByteArrayView kKey = "GuidelineValue=";

}  // namespace

double ParseGuideline(const QByteArray& bytes) {
    for (const QByteArray& line : SplitLines(bytes)) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith(kKey)) {
            bool ok = false;
            const double value = trimmed.mid(kKey.size()).trimmed().toDouble(&ok);
            // An unusable line is passed over and the search goes on, so "abc" followed by a line
            // with 5 gives 5. The number needs a decimal point; "0,5" is not accepted.
            if (ok && std::isfinite(value) && value > 0) {
                return value;
            }
        }
    }
    return kDefaultGuideline;
}

QByteArray WithGuideline(const QByteArray& bytes, double guideline) {
    const QByteArray entry = kKey.toByteArray() + SignificantText(guideline, 6).toLatin1();
    QList<QByteArray> lines;
    bool replaced = false;
    for (const QByteArray& line : SplitLines(bytes)) {
        if (!line.trimmed().startsWith(kKey)) {
            lines.append(line);
        } else if (!replaced) {
            // The first guideline line is replaced where it stands and further ones are dropped,
            // so the value just set is the one ParseGuideline finds.
            lines.append(entry);
            replaced = true;
        }
    }
    if (!replaced) {
        lines.append(entry);
    }
    return JoinCrLf(lines);
}

GuidelineSetting LoadGuideline(const QDir& home) {
    const QString path = home.filePath(QString::fromLatin1(kGuidelineFileName));
    if (!QFileInfo::exists(path)) {
        return {};
    }
    const FileContent content = ReadWholeFile(path, 64 * 1024);
    if (!content.ok) {
        return {kDefaultGuideline, content.error};
    }
    return {ParseGuideline(content.bytes), QString()};
}

std::optional<QString> SaveGuideline(const QDir& home, double guideline) {
    const QString path = home.filePath(QString::fromLatin1(kGuidelineFileName));
    QByteArray old;
    if (QFileInfo::exists(path)) {
        const FileContent content = ReadWholeFile(path, 64 * 1024);
        // Going on with empty bytes would lose the file's other lines.
        if (!content.ok) {
            return content.error;
        }
        old = content.bytes;
    }
    return WriteFileAtomically(path, WithGuideline(old, guideline));
}

}  // namespace kaven
