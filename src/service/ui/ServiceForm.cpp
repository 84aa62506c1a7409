/*
 * Turns the stored settings into the texts of the service window and reads edited texts back into
 * them. ServiceFormOf fills a whole form; ApplyServiceForm writes that form into the settings and
 * may correct its low channel texts on the way, which is why it takes the form by reference. The
 * results file text is not applied there: ResultsFileOf judges it separately and only returns a
 * decision, touching neither settings nor disk.
 */
#include "service/ui/ServiceForm.h"

#include "base/BinaryRecord.h"
#include "base/NumberFormat.h"
#include "base/Rounding.h"
#include "base/TextNumbers.h"
#include "service/TextPrompt.h"

#include <QStringView>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr qsizetype kEtalonNumberWidth = 20;
constexpr qsizetype kEtalonDateWidth = 10;
constexpr int kLowestChannel = 5;

QString Channel(std::int16_t channel) {
    return FormatNumber(channel, u"##0");
}

void ReadChannel(const QString& text, std::int16_t& field) {
    if (const std::optional<std::int16_t> channel = ToInt16(ParseDecimal(text))) {
        field = *channel;
    }
}

// A counting window: the low box below 5 is set to 5 first.
void ReadWindow(QString& low, const QString& high, std::int16_t& lowField,
                std::int16_t& highField) {
    // The text is corrected before it is read, so box and setting agree: "3" becomes "5" in the
    // form and 5 is stored. The high text is read as typed.
    if (ParseDecimal(low) < kLowestChannel) {
        low = FormatNumber(kLowestChannel, u"0");
    }
    ReadChannel(low, lowField);
    ReadChannel(high, highField);
}

}  // namespace

ServiceForm ServiceFormOf(const Settings& settings, const QString& resultsFilePath) {
    ServiceForm form;
    for (const int t : {1, 2}) {
        // The pattern has no decimals, and ApplyServiceForm reads this text back, so a fraction in
        // a stored voltage does not survive a round trip.
        form.Hv[t] = FormatNumber(static_cast<double>(settings.Hv[t]), u"####0");
        form.SpareFactor[t] =
            FormatNumber(static_cast<double>(settings.SpareFactor[t]), u"#0.####");
        form.PlateauLow[t] = Channel(settings.PlateauRoiLow[t]);
        form.PlateauHigh[t] = Channel(settings.PlateauRoiHigh[t]);
        form.MeasureLow[t] = Channel(settings.MeasureRoiLow[t]);
        form.MeasureHigh[t] = Channel(settings.MeasureRoiHigh[t]);
        // The array index is the grid column minus one, so efficiency, column 4, sits at index 3.
        // ApplyServiceForm relies on the same order.
        const WorkingPointRecord& point = settings.WorkingPoint[t];
        form.WorkingPoint[t] = {
            point.EtalonNumber,
            point.EtalonRefDate,
            FormatNumber(static_cast<double>(point.EtalonActivity), u"###0.000"),
            FormatNumber(static_cast<double>(point.Efficiency), u"###0.0000"),
            FormatNumber(static_cast<double>(point.PlateauLength), u"###0"),
            FormatNumber(static_cast<double>(point.RelativeSlope), u"###0.0000"),
        };
    }
    // Only -1 counts as ticked; a stored 1 would read as unticked. ApplyServiceForm writes back
    // just -1 or 0.
    form.ResultsAsNda = settings.ResultsAsNda == -1;
    form.RelativeUncertainty =
        FormatNumber(static_cast<double>(settings.RelativeUncertainty), u"####0.0000");
    form.ResultsFile = resultsFilePath;
    return form;
}

void ApplyServiceForm(ServiceForm& form, Settings& settings) {
    for (const int t : {1, 2}) {
        settings.SpareFactor[t] = ParseDecimal(form.SpareFactor[t]);
        settings.Hv[t] = ParseDecimal(form.Hv[t]);
    }
    for (const int t : {1, 2}) {
        ReadWindow(form.PlateauLow[t], form.PlateauHigh[t], settings.PlateauRoiLow[t],
                   settings.PlateauRoiHigh[t]);
        ReadWindow(form.MeasureLow[t], form.MeasureHigh[t], settings.MeasureRoiLow[t],
                   settings.MeasureRoiHigh[t]);
    }
    for (const int t : {1, 2}) {
        const std::array<QString, 6>& cells = form.WorkingPoint[t];
        WorkingPointRecord& point = settings.WorkingPoint[t];
        point.EtalonNumber = FixedWidth(cells[0], kEtalonNumberWidth);
        point.EtalonRefDate = FixedWidth(cells[1], kEtalonDateWidth);
        point.EtalonActivity = ParseDecimal(cells[2]);
        point.Efficiency = ParseDecimal(cells[3]);
        point.PlateauLength = ParseDecimal(cells[4]);
        point.RelativeSlope = ParseDecimal(cells[5]);
    }
    settings.ResultsAsNda = form.ResultsAsNda ? std::int16_t{-1} : std::int16_t{0};
    settings.RelativeUncertainty = ParseDecimal(form.RelativeUncertainty);
}

ResultsFileChoice ResultsFileOf(const QString& text, const QString& currentPath, const QDir& home) {
    if (text.isEmpty()) {
        return {ResultsFileChoice::Empty, {}};
    }
    // This must come before the plain name test, because a full path contains separators and would
    // be refused there.
    if (text == currentPath) {
        return {ResultsFileChoice::Current, currentPath};
    }
    if (!IsPlainFileName(text)) {
        return {ResultsFileChoice::Refused, {}};
    }
    // The extension is appended whatever was typed: "june" gives june.rad, and "june.rad" gives
    // june.rad.rad.
    return {ResultsFileChoice::New,
            QDir::toNativeSeparators(QDir(home.filePath(u"DATA"_s)).filePath(text + u".rad"_s))};
}

bool AcceptsCharacter(QChar character, bool decimalComma) {
    // Comparing with '0' to '9' keeps out digits of other scripts, which QChar::isDigit would
    // accept. Control characters such as Backspace also give false.
    if (character >= u'0' && character <= u'9') {
        return true;
    }
    return QStringView(u".-()=p").contains(character) || (decimalComma && character == u',');
}

}  // namespace kaven
