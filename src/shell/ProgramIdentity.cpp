/*
 * Supplies the version, title, maker line and comment text for display; the version numbers are
 * fixed at compile time.
 */
#include "shell/ProgramIdentity.h"

#include "base/NumberFormat.h"

using namespace Qt::StringLiterals;

namespace kaven {

ProgramVersion BuildVersion() {
    return {KAVEN_VERSION_MAJOR, KAVEN_VERSION_MINOR, KAVEN_VERSION_REVISION};
}

QString VersionLine(const ProgramVersion& version) {
    // Version 1, 2, 3 gives "Verze: 1.2.3".
    return u"Verze: "_s + FormatNumber(version.major, u"0") + u'.' +
           FormatNumber(version.minor, u"0") + u'.' + FormatNumber(version.revision, u"0");
}

QString ApplicationTitle() {
    return u"KAVEN"_s;
}

QString MakerLine() {
    return u"Radiometrická laboratoř"_s;
}

QString ProgramComments() {
    return {};
}

}  // namespace kaven
