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

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

// Gives up waiting for an answer at the first time-out.
int GiveUp(http_t*, void*) {
    return 0;
}

Connection Connect() {
    Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 kConnectMilliseconds, nullptr));
    if (http) {
        httpSetTimeout(http.get(), kAnswerSeconds, GiveUp, nullptr);
    }
    return http;
}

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

QString DefaultPrintQueue() {
    const Connection http = Connect();
    return http ? DefaultQueue(http.get()) : QString();
}

bool PrintSystemHasQueue() {
    const Connection http = Connect();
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
    const Connection http = Connect();
    if (!http) {
        handOver.refusal = NotRunning();
        return handOver;
    }
    if (handOver.queue.isEmpty()) {
        handOver.queue = DefaultQueue(http.get());
        if (handOver.queue.isEmpty()) {
            handOver.refusal = cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE
                                   ? NotRunning()
                                   : u"V tiskovém systému není nastavena výchozí tiskárna."_s;
            return handOver;
        }
    } else if (cups_dest_t* dest =
                   cupsGetNamedDest(http.get(), handOver.queue.toUtf8().constData(), nullptr)) {
        cupsFreeDests(1, dest);
    } else {
        // A job for a queue that is not there fails without saying so.
        handOver.refusal = cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE
                               ? NotRunning()
                               : u"Tiskárna "_s + handOver.queue + u" v tiskovém systému není."_s;
        return handOver;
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
        handOver.refusal = Refusal(handOver.queue);
        return handOver;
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
        handOver.refusal = Refusal(handOver.queue);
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

QString DefaultPrintQueue() {
    return {};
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
