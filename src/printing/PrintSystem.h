#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kaven {

// The system's print system as the program hands documents to it: a job is
// printed only once the print system has taken it and given it a number.
// Where the program is built without a print-system library (Windows, whose
// spooler is reached through the printer itself), no queue is known here and
// every hand-over fails with a reason.

// How many sheets of a document and on which sides.
struct PrintOptions {
    int copies = 1;
    bool collate = true;
    enum class Sides { OneSided, LongEdge, ShortEdge } sides = Sides::OneSided;
};

// A job the print system took, or why it took none (Czech, one sentence that
// the operator can act on).
struct PrintHandOver {
    QString queue;    // the queue the job went to, or was meant for
    int job = 0;      // the print system's number of the job; 0 when not taken
    QString refusal;  // empty when taken
    bool Taken() const { return job > 0; }
};

// Whether the program hands jobs to the print system itself.
bool HasPrintSystem();

// Whether the print system runs and has at least one queue.
bool PrintSystemHasQueue();

// Hands a PDF document to `queue` (the default queue when empty) as one job
// titled `title`. The call ends when the print system has answered or after a
// few seconds without an answer.
PrintHandOver SubmitPdf(const QString& queue, const QByteArray& pdf, const QString& title,
                        const PrintOptions& options = {});

// "Q-12": the job as the print system's own tools name it.
QString JobName(const PrintHandOver& handOver);

}  // namespace kaven
