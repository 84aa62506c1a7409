#pragma once

#include <QIcon>
#include <QPixmap>

namespace kaven {

// The link pictures of the toolbar and the status bar, drawn by the program:
// a green closed plug for a working connection, a red open one for none.
QPixmap ConnectedPicture(int size);
QPixmap NotConnectedPicture(int size);

// The program's icon: a counting chamber with a decay trace.
QIcon ProgramIcon();

}  // namespace kaven
