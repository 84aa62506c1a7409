#include "printing/PrintSystem.h"

#include "base/NumberFormat.h"

#if KAVEN_WITH_CUPS
#include <cups/cups.h>
#endif

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace kaven {

QString JobName(const PrintHandOver& handOver) {
    return handOver.queue + u'-' + FormatNumber(handOver.job, u"0");
}

#if KAVEN_WITH_CUPS

namespace {

// A scheduler that accepts the connection but never answers must not hold
// the program for good: the connection is given up after these.
constexpr int kConnectMilliseconds = 5000;
constexpr double kAnswerSeconds = 10.0;
constexpr std::size_t kChunk = 64 * 1024;

QString NotRunning() {
    return u"Tiskový systém neběží."_s;
}

QString NotAnswering() {
    return u"Tiskový systém neodpovídá."_s;
}

// One connection to the scheduler, which notes whether an answer was waited
// for in vain: the library then reports the request's failure as if the
// printer were unknown.
class Link {
public:
    Link()
        : http_(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             kConnectMilliseconds, nullptr)) {
        if (http_ != nullptr) {
            httpSetTimeout(http_, kAnswerSeconds, GiveUp, &timedOut_);
        }
    }
    ~Link() {
        if (http_ != nullptr) {
            httpClose(http_);
        }
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    http_t* get() const { return http_; }
    explicit operator bool() const { return http_ != nullptr; }
    bool TimedOut() const { return timedOut_; }

private:
    // Gives up waiting for an answer at the first time-out.
    static int GiveUp(http_t*, void* timedOut) {
        *static_cast<bool*>(timedOut) = true;
        return 0;
    }

    http_t* http_;
    bool timedOut_ = false;
};

// Why the print system refused, from its last answer.
QString Refusal(const QString& queue) {
    const ipp_status_t status = cupsLastError();
    switch (status) {
        case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
            return u"Tiskárna "_s + queue + u" nepřijímá tiskové úlohy."_s;
        case IPP_STATUS_ERROR_NOT_FOUND:
            return u"Tiskárna "_s + queue + u" v tiskovém systému není."_s;
        case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
            return NotRunning();
        case IPP_STATUS_ERROR_FORBIDDEN:
        case IPP_STATUS_ERROR_NOT_AUTHORIZED:
        case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
            return u"Tiskový systém tisk na tiskárnu "_s + queue + u" nedovolil ("_s +
                   QString::fromUtf8(cupsLastErrorString()) + u")."_s;
        default:
            break;
    }
    return u"Tiskový systém úlohu pro tiskárnu "_s + queue + u" nepřijal ("_s +
           QString::fromUtf8(cupsLastErrorString()) + u")."_s;
}

QString DefaultQueue(http_t* http) {
    cups_dest_t* dest = cupsGetNamedDest(http, nullptr, nullptr);
    if (dest == nullptr) {
        return {};
    }
    QString name = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

// Whether the scheduler knows `queue`, a printer or a class. (A lookup through
// the destination list would wait for a scheduler that does not answer for as
// long as it keeps the connection open.)
bool QueueKnown(http_t* http, const QByteArray& queue) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    ippDelete(cupsDoRequest(http, request, "/"));
    return cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
}

struct Options {
    int count = 0;
    cups_option_t* list = nullptr;
    Options() = default;
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    ~Options() { cupsFreeOptions(count, list); }
    void Add(const char* name, const QByteArray& value) {
        count = cupsAddOption(name, value.constData(), count, &list);
    }
};

}  // namespace

bool HasPrintSystem() {
    return true;
}

bool PrintSystemHasQueue() {
    const Link http;
    if (!http) {
        return false;
    }
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http.get(), &dests);
    cupsFreeDests(count, dests);
    return count > 0;
}

PrintHandOver SubmitPdf(const QString& queue, const QByteArray& pdf, const QString& title,
                        const PrintOptions& options) {
    PrintHandOver handOver{queue, 0, {}};
    const Link http;
    if (!http) {
        handOver.refusal = NotRunning();
        return handOver;
    }
    // Why a step failed: a scheduler that does not answer, one that went
    // away, or what the step itself says.
    const auto refused = [&](const QString& otherwise) {
        handOver.refusal = http.TimedOut() ? NotAnswering()
                           : cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ? NotRunning()
                                                                                     : otherwise;
        return handOver;
    };
    if (handOver.queue.isEmpty()) {
        handOver.queue = DefaultQueue(http.get());
        if (handOver.queue.isEmpty()) {
            return refused(u"V tiskovém systému není nastavena výchozí tiskárna."_s);
        }
    } else if (!QueueKnown(http.get(), handOver.queue.toUtf8())) {
        // A job for a queue that is not there fails without saying so.
        return refused(u"Tiskárna "_s + handOver.queue + u" v tiskovém systému není."_s);
    }
    Options jobOptions;
    if (options.copies > 1) {
        jobOptions.Add("copies", QByteArray::number(options.copies));
        jobOptions.Add("collate", options.collate ? "true" : "false");
    }
    if (options.sides == PrintOptions::Sides::LongEdge) {
        jobOptions.Add("sides", "two-sided-long-edge");
    } else if (options.sides == PrintOptions::Sides::ShortEdge) {
        jobOptions.Add("sides", "two-sided-short-edge");
    }
    const QByteArray name = handOver.queue.toUtf8();
    const QByteArray titleText = title.toUtf8();
    const int job = cupsCreateJob(http.get(), name.constData(), titleText.constData(),
                                  jobOptions.count, jobOptions.list);
    if (job <= 0) {
        return refused(Refusal(handOver.queue));
    }
    bool sent = cupsStartDocument(http.get(), name.constData(), job, titleText.constData(),
                                  CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    for (qsizetype at = 0; sent && at < pdf.size(); at += static_cast<qsizetype>(kChunk)) {
        const auto length = std::min(kChunk, static_cast<std::size_t>(pdf.size() - at));
        sent =
            cupsWriteRequestData(http.get(), pdf.constData() + at, length) == HTTP_STATUS_CONTINUE;
    }
    const ipp_status_t finished = cupsFinishDocument(http.get(), name.constData());
    if (!sent || finished > IPP_STATUS_OK_CONFLICTING) {
        refused(Refusal(handOver.queue));
        // A job without its document would wait in the queue for ever.
        cupsCancelJob2(http.get(), name.constData(), job, 0);
        return handOver;
    }
    handOver.job = job;
    return handOver;
}

#else

bool HasPrintSystem() {
    return false;
}

bool PrintSystemHasQueue() {
    return false;
}

PrintHandOver SubmitPdf(const QString& queue, const QByteArray&, const QString&,
                        const PrintOptions&) {
    return {queue, 0, u"Tisk na tiskárnu přímo z tohoto programu zde není možný."_s};
}

#endif

}  // namespace kaven
