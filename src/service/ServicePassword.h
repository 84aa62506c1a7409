#pragma once

#include "app/ServiceAccess.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kaven {

struct Program;

inline constexpr auto kServicePasswordFileName = "servis.cfg";
inline constexpr int kServicePasswordLength = 5;

// Without a setting file the installation has its default password "tralk".
QByteArray PasswordDigest(const QByteArray& salt, const QString& password);
ServicePasswordSetting DefaultServicePassword();
ServicePasswordSetting MakeServicePasswordSetting(const QString& password);

// "salt:digest" in hex on one CR LF line; empty when the text is no setting.
QByteArray FormatServicePasswordSetting(const ServicePasswordSetting& setting);
std::optional<ServicePasswordSetting> ParseServicePasswordSetting(const QByteArray& bytes);

// Reads the setting of the program folder (the default when there is none or
// it cannot be read) and blanks the entered password.
void LoadServiceAccess(Program& program);
// Writes a new service password of exactly five characters into the program
// folder; the reason on failure.
std::optional<QString> SaveServicePassword(const QString& folder, const QString& password);

// A text entered in a service password field: cut or padded with blanks to
// five characters, it replaces what was entered before.
void EnterServicePassword(Program& program, const QString& text);
// True while the text entered last equals the service password exactly.
bool IsServicePasswordEntered(const Program& program);

}  // namespace kaven
