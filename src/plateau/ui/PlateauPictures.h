#pragma once

#include <QIcon>
#include <QString>

namespace kaven {

// The pictures of the plateau window's toolbar buttons, by their keys.
QIcon PlateauPicture(const QString& key);

}  // namespace kaven
