#pragma once

#include <QByteArray>
#include <QString>

namespace kaven {

// Central European ANSI code page 1250, the single-byte text of every file the
// program reads or writes. Our own table, so the result does not depend on
// which converters the Qt build carries. The five bytes the code page leaves
// unassigned map to the C1 controls of the same value, so any byte survives a
// read and a write.
QString FromCp1250(const QByteArray& bytes);

// Characters the code page cannot hold become "?".
QByteArray ToCp1250(const QString& text);

}  // namespace kaven
