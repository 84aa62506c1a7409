/*
 * Checks the version text shown to the user and that its three numbers come from the build's
 * project version.
 */
#include "shell/ProgramIdentity.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

TEST(ProgramIdentity, VersionLineOfPlainIntegers) {
    EXPECT_EQ(VersionLine({1, 12, 305}), u"Verze: 1.12.305"_s);
    EXPECT_EQ(VersionLine({0, 0, 0}), u"Verze: 0.0.0"_s);
}

TEST(ProgramIdentity, TheVersionIsTheBuildsProjectVersion) {
    // value() gives an empty string for a part that is not there, which toInt() turns into 0, so
    // "1.12" would expect revision 0.
    const QStringList parts = QStringLiteral(KAVEN_PROJECT_VERSION).split(u'.');
    const ProgramVersion version = BuildVersion();
    EXPECT_EQ(version.major, parts.value(0).toInt());
    EXPECT_EQ(version.minor, parts.value(1).toInt());
    EXPECT_EQ(version.revision, parts.value(2).toInt());
}

}  // namespace
}  // namespace kaven
