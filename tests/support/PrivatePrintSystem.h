#pragma once

// A print system of the test's own: a scheduler (cupsd) with a private
// configuration, spool and state, listening only on a socket in a temporary
// folder, with one queue "PDF" that writes every job it prints as a PDF file
// into a folder of its own (the cups-pdf backend). The backend reads its
// settings from one fixed system path, so the scheduler runs in a mount
// namespace of its own in which a private file stands in for that one; the
// system's scheduler and files are never touched. Clients reach it through
// CUPS_SERVER = Server().

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>

namespace kaven {

class PrivatePrintSystem {
public:
    PrivatePrintSystem();
    ~PrivatePrintSystem();
    PrivatePrintSystem(const PrivatePrintSystem&) = delete;
    PrivatePrintSystem& operator=(const PrivatePrintSystem&) = delete;

    // Starts the scheduler and, the first time, sets up the queue "PDF" as
    // its default. False with the reason where it cannot run here.
    bool Start(QString* why);
    // Stops the scheduler and waits until it has ended.
    bool Stop();

    // The value of CUPS_SERVER that reaches this scheduler.
    QString Server() const;
    // The queue stops taking jobs (`cupsreject`), or takes them again.
    bool Reject(const QString& queue = QStringLiteral("PDF"));
    bool Accept(const QString& queue = QStringLiteral("PDF"));
    // The jobs still waiting or printing.
    QString PendingJobs() const;

    // The PDF files printed so far, oldest first.
    QStringList Printed() const;
    // Waits until `count` PDF files are printed and the last is complete.
    bool WaitPrinted(int count, std::chrono::milliseconds limit) const;
    // The scheduler's log, for a failing test's message.
    QString Log() const;

private:
    bool Admin(const QString& program, const QStringList& arguments,
               QString* output = nullptr) const;
    bool WaitRunning(std::chrono::milliseconds limit) const;

    QTemporaryDir root_;
    QProcess scheduler_;
    bool queueMade_ = false;
};

}  // namespace kaven
