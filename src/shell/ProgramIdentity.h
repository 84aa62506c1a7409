#pragma once

#include <QString>

namespace kaven {

// Who the program is, as the splash window and the About box show it.
struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

// The version this build was made as (the project version of the build).
ProgramVersion BuildVersion();

// "Verze: " + major + "." + minor + "." + revision.
QString VersionLine(const ProgramVersion& version);

// The application title.
QString ApplicationTitle();

// The line about the lab that looks after the program.
QString MakerLine();

// The program's comment text; empty in this release.
QString ProgramComments();

// The address the About box's contact link writes to.
inline constexpr char16_t kContactAddress[] = u"kaven@lab.example";

}  // namespace kaven
