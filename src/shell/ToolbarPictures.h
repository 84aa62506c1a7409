#pragma once

#include <QIcon>
#include <QString>

namespace kaven {

// The pictures of the main toolbar's buttons by their keys ("port", "plato",
// "uci", "sta", "sto", "ana", "nov", "load", "save", "tisk"), drawn by the
// program.
QIcon ToolbarPicture(const QString& key);

}  // namespace kaven
