#include "app/LeftoverSaves.h"

#include "app/Program.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kaven {

bool IsLeftoverSaveName(const QString& name) {
    // The kinds of file the program saves in its folders: results, spectra,
    // plateaus, histories, settings, placement, register, kept versions; the
    // six random letters of the temporary name mix upper and lower case.
    static const QRegularExpression pattern(
        u"^.+\\.(rad|sp1|sp2|plt|uci|poz|cfg|ini|bak|pdf|csv|png)\\.([A-Za-z]{6})$"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch()) {
        return false;
    }
    // A name a person gives a copy ("zaloha", "Backup", "STARY1") is never
    // taken for one: it is a word, all in one case or capitalised.
    static const QRegularExpression word(u"^([A-Z]?[a-z]+|[A-Z]+)$"_s);
    return !word.match(match.captured(2)).hasMatch();
}

QStringList RemoveLeftoverSaves(Program& program) {
    QStringList removed;
    for (const QString& folder : {u"."_s, u"UCI"_s, u"POZ"_s, u"PLT"_s, u"DATA"_s}) {
        const QDir dir(QDir::cleanPath(program.Home.filePath(folder)));
        for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (entry.isSymLink() || !entry.isFile() || !IsLeftoverSaveName(entry.fileName())) {
                continue;
            }
            const QString path = QDir::toNativeSeparators(entry.filePath());
            if (QFile::remove(entry.filePath())) {
                program.Log().Add(
                    u"Odstraněn nedokončený dočasný soubor %1 (uložení přerušené pádem nebo "
                    "výpadkem proudu)"_s.arg(path));
                removed.append(entry.filePath());
            }
        }
    }
    return removed;
}

}  // namespace kaven
