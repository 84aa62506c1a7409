/*
 * Turns a failed file operation into a Czech sentence for the operator. The calls belong in this
 * order: ClearLastErrorCode, the file operation, LastErrorCode, then SystemErrorText with that
 * code and Qt's kind of error. The code is looked up first because it usually names the cause;
 * Qt's coarser kind speaks when the table has no text for the code. The code lives in errno, and
 * on Windows also in the thread's last error, so it must be fetched before another call overwrites
 * it.
 */
#include "base/SystemErrorText.h"

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// An empty result means that the table does not know the code. SystemErrorText relies on this, so
// a case added here must return some text.
QString ByCode(int code) {
    switch (code) {
        case ENOENT:
            return u"Soubor nebo složka neexistuje"_s;
        case EACCES:
        case EPERM:
            return u"Přístup byl odepřen"_s;
        case ENOSPC:
#ifdef EDQUOT
        // Not every platform defines this macro, and a case label without it would not compile.
        case EDQUOT:
#endif
            return u"Na disku není dost místa"_s;
        case EROFS:
            return u"Disk je jen pro čtení"_s;
        case EISDIR:
            return u"Na místě souboru je složka"_s;
        case ENOTDIR:
            return u"Část cesty není složka"_s;
        case EEXIST:
            return u"Soubor již existuje"_s;
        case EMFILE:
        case ENFILE:
            return u"Je otevřeno příliš mnoho souborů"_s;
        case ENAMETOOLONG:
            return u"Název souboru je příliš dlouhý"_s;
        case EFBIG:
            return u"Soubor je příliš velký"_s;
        case EIO:
            return u"Chyba vstupu nebo výstupu zařízení"_s;
        case EBUSY:
#ifdef ETXTBSY
        case ETXTBSY:
#endif
            return u"Soubor používá jiný program"_s;
        case EINVAL:
            return u"Neplatný název nebo operace se souborem"_s;
        case ENODEV:
        case ENXIO:
            return u"Zařízení není k dispozici"_s;
        case ENOMEM:
            return u"Nedostatek paměti"_s;
        default:
            return {};
    }
}

QString ByKind(QFileDevice::FileError error) {
    switch (error) {
        case QFileDevice::ReadError:
            return u"Soubor nelze přečíst"_s;
        case QFileDevice::WriteError:
            return u"Do souboru nelze zapisovat"_s;
        case QFileDevice::FatalError:
            return u"Závažná chyba při práci se souborem"_s;
        case QFileDevice::ResourceError:
            return u"Nedostatek místa na disku nebo prostředků systému"_s;
        case QFileDevice::OpenError:
            return u"Soubor nelze otevřít"_s;
        case QFileDevice::AbortError:
            return u"Práce se souborem byla přerušena"_s;
        case QFileDevice::TimeOutError:
            return u"Vypršel čas pro práci se souborem"_s;
        case QFileDevice::RemoveError:
            return u"Soubor nelze odstranit"_s;
        case QFileDevice::RenameError:
            return u"Soubor nelze přejmenovat"_s;
        case QFileDevice::PositionError:
            return u"V souboru nelze nastavit pozici"_s;
        case QFileDevice::ResizeError:
            return u"Velikost souboru nelze změnit"_s;
        case QFileDevice::PermissionsError:
            return u"Oprávnění souboru nelze změnit"_s;
        case QFileDevice::CopyError:
            return u"Soubor nelze zkopírovat"_s;
        // Neither value tells what went wrong, so both leave the switch for the general sentence
        // below it.
        case QFileDevice::NoError:
        case QFileDevice::UnspecifiedError:
            break;
    }
    return u"Neznámá chyba při práci se souborem"_s;
}

}  // namespace

// With code 0 and ReadError, ByCode gives nothing and the result is "Soubor nelze přečíst"; with
// EACCES the kind is not consulted at all.
QString SystemErrorText(QFileDevice::FileError error, int code) {
    const QString known = ByCode(code);
    return known.isEmpty() ? ByKind(error) : known;
}

int LastErrorCode() {
#ifdef Q_OS_WIN
    // A nonzero errno wins over the system's last error, so a value left by an earlier call would
    // hide the real cause.
    if (errno != 0) {
        return errno;
    }
    // Each result but 0 is a code that ByCode knows: a file locked by another program gives
    // ERROR_SHARING_VIOLATION, here EBUSY, and so "Soubor používá jiný program".
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EBUSY;
        case ERROR_INVALID_NAME:
            return EINVAL;
        case ERROR_NOT_READY:
        case ERROR_DEV_NOT_EXIST:
            return ENODEV;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return 0;
    }
#else
    return errno;
#endif
}

void ClearLastErrorCode() {
    // Successful calls need not reset errno, so without this an old failure could be reported for
    // a new one.
    errno = 0;
#ifdef Q_OS_WIN
    SetLastError(ERROR_SUCCESS);
#endif
}

QString FileTooLargeText() {
    return u"Soubor je příliš velký"_s;
}

QString FileReadOnlyText() {
    return u"Soubor je jen pro čtení"_s;
}

}  // namespace kaven
