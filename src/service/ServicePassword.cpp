/*
 * Keeps the service password as a salt and a digest in a one-line file and compares digests, not
 * texts. LoadServiceAccess has to come before EnterServicePassword, because an entry is hashed
 * with the salt of the loaded setting. SaveServicePassword writes the file alone; the setting in
 * memory changes with the next load.
 */
#include "service/ServicePassword.h"

#include "app/Program.h"
#include "base/BinaryRecord.h"
#include "base/FileIo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kRounds = 4096;
constexpr int kSaltBytes = 16;
const QString kDefaultPassword = u"tralk"_s;
const QByteArray kDefaultSalt = "kaven-servis";

}  // namespace

// The first round hashes salt + salt + password, the later ones the salt and the 32 bytes before.
// The number of rounds and this order belong to the file format: after a change, stored digests
// would match no entry.
QByteArray PasswordDigest(const QByteArray& salt, const QString& password) {
    QByteArray digest = salt + password.toUtf8();
    for (int i = 0; i < kRounds; ++i) {
        digest = QCryptographicHash::hash(salt + digest, QCryptographicHash::Sha256);
    }
    return digest;
}

ServicePasswordSetting DefaultServicePassword() {
    return {kDefaultSalt, PasswordDigest(kDefaultSalt, kDefaultPassword)};
}

// A fresh random salt for each setting, so the same password gives a different line each time.
ServicePasswordSetting MakeServicePasswordSetting(const QString& password) {
    QByteArray salt(kSaltBytes, '\0');
    for (char& b : salt) {
        b = static_cast<char>(QRandomGenerator::system()->bounded(256));
    }
    return {salt, PasswordDigest(salt, password)};
}

QByteArray FormatServicePasswordSetting(const ServicePasswordSetting& setting) {
    return setting.salt.toHex() + ':' + setting.digest.toHex() + "\r\n";
}

std::optional<ServicePasswordSetting> ParseServicePasswordSetting(const QByteArray& bytes) {
    const QList<QByteArray> lines = SplitLines(bytes);
    if (lines.isEmpty()) {
        return std::nullopt;
    }
    const QList<QByteArray> parts = lines.front().trimmed().split(':');
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const QByteArray salt = QByteArray::fromHex(parts[0]);
    const QByteArray digest = QByteArray::fromHex(parts[1]);
    // fromHex skips characters that are not hex, so the salt is encoded again and compared with
    // the text to catch them. A SHA-256 digest has 32 bytes.
    if (salt.isEmpty() || digest.size() != 32 || salt.toHex() != parts[0].toLower()) {
        return std::nullopt;
    }
    return ServicePasswordSetting{salt, digest};
}

void LoadServiceAccess(Program& program) {
    ServicePasswordSetting setting = DefaultServicePassword();
    const FileContent content =
        ReadWholeFile(program.HomeFile(QString::fromLatin1(kServicePasswordFileName)), 4096);
    if (content.ok) {
        if (const auto parsed = ParseServicePasswordSetting(content.bytes)) {
            setting = *parsed;
        }
    }
    program.Service.setting = setting;
    // Five blanks, the same as an empty text gives in EnterServicePassword.
    program.Service.enteredDigest = PasswordDigest(setting.salt, QString(kServicePasswordLength, u' '));
}

std::optional<QString> SaveServicePassword(const QString& folder, const QString& password) {
    // Entries are brought to this length before hashing, so a password of another length could not
    // be matched.
    if (password.size() != kServicePasswordLength) {
        return u"Heslo musí mít přesně 5 znaků."_s;
    }
    return WriteFileAtomically(QDir(folder).filePath(QString::fromLatin1(kServicePasswordFileName)),
                               FormatServicePasswordSetting(MakeServicePasswordSetting(password)));
}

void EnterServicePassword(Program& program, const QString& text) {
    program.Service.enteredDigest =
        PasswordDigest(program.Service.setting.salt, FixedWidth(text, kServicePasswordLength));
}

bool IsServicePasswordEntered(const Program& program) {
    // Two empty digests are no match.
    return !program.Service.setting.digest.isEmpty() &&
           program.Service.enteredDigest == program.Service.setting.digest;
}

}  // namespace kaven
