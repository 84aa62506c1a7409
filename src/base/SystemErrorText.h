#pragma once

#include <QFileDevice>
#include <QString>

namespace kaven {

// The system's description of a failed file operation, in Czech, as the
// program's boxes show it after their own words: "Soubor nebo složka
// neexistuje", "Na disku není dost místa", ... `code` is the errno the failing
// call left (LastErrorCode(); 0 when unknown); a code the table does not know
// leaves the kind of failure to speak. No text of the system's own library
// reaches the operator, whatever the language of the machine.
QString SystemErrorText(QFileDevice::FileError error, int code);

// The code the last failed system call left, as an errno value: errno; on
// Windows, whose file layer leaves errno alone, the system's last error as its
// errno equivalent. ClearLastErrorCode() before the call it is to tell about.
int LastErrorCode();
void ClearLastErrorCode();

// The text for a file that the program could not use because of its own rules.
QString FileTooLargeText();
QString FileReadOnlyText();

}  // namespace kaven
