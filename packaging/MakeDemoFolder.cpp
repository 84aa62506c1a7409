// kaven-demo-folder FOLDER [--today "dd.mm.yyyy hh:nn"] [--ready T/N]: makes a
// demo program folder, a small laboratory a few weeks into its work, with
// today's series counted T seconds N times a row (see DemoFolder.h).

#include "DemoFolder.h"
#include "base/DateTimeText.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <cstdio>

using namespace Qt::StringLiterals;

// Arguments are checked before anything is built, and the exit code tells the caller how far it
// came: 2 for a wrong command line, 3 when the folder could not be made, 0 once the contents are
// listed on standard output. Messages about failures go to standard error.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QDateTime today = QDateTime::currentDateTime();
    QString folder;
    QString ready = u"60/2"_s;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // An option standing last, without its value, fails this test and ends in the final
        // branch, which leads to the usage text.
        if (arguments[i] == u"--today" && i + 1 < arguments.size()) {
            const auto parsed = kaven::ParseDateTime(arguments[++i]);
            if (!parsed) {
                std::fputs("kaven-demo-folder: --today chce datum a čas \"dd.mm.yyyy hh:nn\"\n", stderr);
                return 2;
            }
            today = *parsed;
        } else if (arguments[i] == u"--ready" && i + 1 < arguments.size()) {
            ready = arguments[++i];
            // One to four digits without a leading zero, then one to three repeats: 60/2 and
            // 9999/3 pass, while 060/2, 0/2 and 60/4 are refused.
            if (!QRegularExpression(u"^[1-9][0-9]{0,3}/[1-3]$"_s).match(ready).hasMatch()) {
                std::fputs("kaven-demo-folder: --ready chce sekundy/opakování, např. 60/2\n", stderr);
                return 2;
            }
        } else if (folder.isEmpty() && !arguments[i].startsWith(u"-")) {
            folder = arguments[i];
        } else {
            // An unknown option or a second folder empties the name, which the check after the
            // loop answers with the usage text. Without the break a later argument could fill it
            // again.
            folder.clear();
            break;
        }
    }
    if (folder.isEmpty()) {
        std::fputs("použití: kaven-demo-folder SLOŽKA [--today \"dd.mm.yyyy hh:nn\"] [--ready T/N]\n"
                   "  ze SLOŽKY (chybějící nebo prázdné) udělá ukázkovou programovou složku;\n"
                   "  dnešní série měří každý řádek T sekund N krát (60/2)\n",
                   stderr);
        return 2;
    }
    // Whole minutes, as the lab's date-time cells hold them.
    today.setTime(QTime(today.time().hour(), today.time().minute()));
    const kaven::DemoFolderResult result = kaven::BuildDemoFolder(folder, today, ready);
    // An empty content marks failure, and only then is the error text printed.
    if (!result.content) {
        std::fprintf(stderr, "kaven-demo-folder: %s\n", qPrintable(result.error));
        return 3;
    }
    const kaven::DemoFolderContent& content = *result.content;
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(QDir(folder).absolutePath())));
    std::printf("změřené série: %s\n", qPrintable(content.resultsFiles.join(u", "_s)));
    std::printf("série připravená ke STARTu: %s\n", qPrintable(content.readySeries));
    std::printf("plato: %s; spektra: %s\n", qPrintable(content.plateauFile),
                qPrintable(content.spectrumFiles.join(u", "_s)));
    return 0;
}
