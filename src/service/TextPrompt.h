#pragma once

#include <QString>

namespace kaven {

struct Program;

// The one-line prompt of the program (it asks for file names and for the
// service password). Returns the confirmed text, or an empty text when the
// prompt was closed, which every caller takes as cancel. A confirmed text is
// also taken as the service password entered last, whatever it was asked for.
QString PromptForText(Program& program, const QString& prompt, const QString& title,
                      const QString& defaultText, bool masked = false);

// Whether a typed file name stays inside its data folder: no "/", "\", ":"
// or "..".
bool IsPlainFileName(const QString& name);

// The prompt in the clear for the name of a file inside a data folder (a
// results or plateau file). A name that would leave the folder is refused
// with a box and asked for again; empty means cancel.
QString PromptForFileName(Program& program, const QString& prompt, const QString& title,
                          const QString& defaultText);

// The service password prompt as it stands: "HESLO", "Zadej heslo pro
// servisní práci", "00000", masked. True when the service functions are open
// afterwards.
bool AskServicePassword(Program& program);

}  // namespace kaven
