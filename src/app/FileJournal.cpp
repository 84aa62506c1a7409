#include "app/FileJournal.h"

#include "app/Clock.h"
#include "base/DateTimeText.h"
#include "base/FileIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// An event is one line: line breaks inside it become blanks.
QByteArray JournalLine(const QString& when, const QString& event) {
    QString text = event;
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\t') {
            c = u' ';
        }
    }
    return (when + u"  "_s + text + u'\n').toUtf8();
}

}  // namespace

FileJournal::FileJournal(const QString& folder, const Clock& clock, qint64 limitBytes)
    : path_(QDir(folder).filePath(u"kaven.log"_s)), clock_(clock), limit_(limitBytes) {}

void FileJournal::Add(const QString& event) {
    if (NotARegularFile(path_)) {
        return;
    }
    const QByteArray line =
        JournalLine(FormatDateTime(clock_.Now(), u"yyyy-mm-dd hh:nn:ss"), event);
    const QFileInfo info(path_);
    if (info.exists() && info.size() + line.size() > limit_) {
        const QString older = path_ + u".1"_s;
        QFile::remove(older);
        QFile::rename(path_, older);
    }
    QFile file(path_);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        return;
    }
    // A line cut short by a full disk still leaves the next one a line of its
    // own (writes go to the end of the file whatever was read).
    if (file.size() > 0 && file.seek(file.size() - 1) && file.read(1) != "\n") {
        file.write("\n");
    }
    file.write(line);
    file.flush();
}

}  // namespace kaven
