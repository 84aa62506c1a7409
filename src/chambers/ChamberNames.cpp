/*
 * Turns a chamber name into its two history paths, and refuses names that would leave their
 * folders before any path is built.
 */
#include "chambers/ChamberNames.h"

using namespace Qt::StringLiterals;

namespace kaven {

QString SafeChamberFileName(const QString& name) {
    QString safe = name;
    safe.replace(u'.', u'_');
    return safe;
}

std::optional<QString> ChamberNameProblem(const QString& name) {
    // A single dot passes, as only two in a row are refused: "A.1" is usable, "A..1" is not.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(u"..")) {
        return u"Název komory \"%1\" nelze použít: nesmí obsahovat znaky / a \\ ani dvě tečky za sebou."_s
            .arg(name.trimmed());
    }
    return std::nullopt;
}

namespace {

std::optional<QString> HistoryPath(const QDir& home, const QString& name, const QString& kind) {
    if (ChamberNameProblem(name)) {
        return std::nullopt;
    }
    // `kind` serves as folder and as extension; the name goes in untrimmed.
    return home.filePath(kind + u'/' + name + u'.' + kind);
}

}  // namespace

std::optional<QString> EfficiencyHistoryPath(const QDir& home, const QString& name) {
    return HistoryPath(home, name, u"UCI"_s);
}

std::optional<QString> BackgroundHistoryPath(const QDir& home, const QString& name) {
    return HistoryPath(home, name, u"POZ"_s);
}

}  // namespace kaven
