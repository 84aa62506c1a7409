/*
 * Turns the program's boxes and status texts into single flushed lines, and keeps a flag that
 * commands read at their end to choose the exit code.
 */
#include "CliOperator.h"

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

void PrintLine(std::FILE* stream, const QString& text) {
    QString line = text;
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    std::fputs(line.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}  // namespace

void CliOperator::ShowMessage(MessageIcon icon, const QString& title, const QString& text) {
    // The flag is never cleared, so one warning is enough to mark the whole run.
    if (icon == MessageIcon::Warning || icon == MessageIcon::Error) {
        errorReported_ = true;
    }
    PrintLine(stderr, title + u": "_s + text);
}

bool CliOperator::AskYesNo(MessageIcon, const QString& title, const QString& text, bool) {
    PrintLine(stderr, title + u": "_s + text);
    return false;
}

void CliOperator::SetStatusText(const QString& text) {
    // A countdown refreshed on every pass changes its text once a second.
    if (text.isEmpty() || text == lastStatus_) {
        return;
    }
    // Empty texts return before this, so "A", "", "A" prints "A" once.
    lastStatus_ = text;
    PrintLine(stdout, text);
}

}  // namespace kaven
