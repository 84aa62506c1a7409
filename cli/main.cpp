// kaven-cli: the program's logic without windows, for service work, batch
// re-evaluation and automated checks.

#include "ChambersCommand.h"
#include "CliProgram.h"
#include "EvaluateCommand.h"
#include "ExportCommand.h"
#include "Iso11929Command.h"
#include "PlateauCommand.h"
#include "PrintCommand.h"
#include "MeasureCommand.h"
#include "SendCli.h"
#include "SettingsCommand.h"
#include "SpectrumCommand.h"
#include "app/FileJournal.h"
#include "app/InstanceLock.h"
#include "app/LeftoverSaves.h"
#include "link/InstrumentLink.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// These must match what the commands return: RunSendCommand, for one, returns 2 and 3 as plain
// numbers, and the dispatch below prints the usage when it sees a 2.
constexpr int kBadUsage = 2;
constexpr int kFailed = 3;

// Goes to standard error, so a script that reads results from standard output never finds the help
// text among them. The list is written by hand and has to be kept in step with the dispatch in
// main().
void PrintUsage() {
    std::fputs(
        "použití: kaven-cli [--home SLOŽKA] PŘÍKAZ\n"
        "příkazy:\n"
        "  settings    vypíše každé pole souboru nastavení, Jméno=hodnota\n"
        "  send [--trace ZÁZNAM] hv1 V | hv2 V | time S | start [S] | transfer | stop | check\n"
        "              jeden příkaz přístroji na portu z nastavení; --trace zapíše\n"
        "              každý bajt na portu do ZÁZNAMU (hex, text, čas)\n"
        "  measure [--trace ZÁZNAM] SOUBOR.rad --rows R1,R2\n"
        "              změří řádek R1 trasy 1 a R2 trasy 2 (0: žádný) jako START\n"
        "              a po každém opakování uloží SOUBOR; SIGUSR1 je STOP; trasu\n"
        "              s VN 0 V odmítne. Opakování se počítá, jen když přišla data.\n"
        "              Kód 0: všechna opakování dokončena; 3: selhal příkaz nebo\n"
        "              přístroj (nebo kontrola řádku), dokončená opakování\n"
        "              vyhodnocena a uložena; 4: zastaveno STOPem, totéž;\n"
        "              130/143: ukončeno SIGINT/SIGTERM po STOP a uložení\n"
        "  evaluate VSTUP.rad [-o VÝSTUP.rad]\n"
        "              vyhodnotí každý řádek obou tabulek jako \"Analýza\", na každou\n"
        "              otázku odpoví ne, a uloží je (bez -o do VSTUPU)\n"
        "  chambers    registr komor, na každou komoru řádek oddělený tabulátory:\n"
        "              jméno, impulzy pozadí, účinnost, datum, doba pozadí\n"
        "  history SOUBOR\n"
        "              historie komory, na každý záznam řádek oddělený tabulátory\n"
        "              (.UCI: datum, účinnost; .POZ: datum, četnost, impulzy, doba)\n"
        "  export VSTUP.rad -o VÝSTUP.csv [--iso11929 [--gamma G]]\n"
        "              obě tabulky jako CSV pro tabulkový procesor v místním\n"
        "              nastavení; --iso11929 přidá limity ISO 11929 vzorků vody\n"
        "  iso11929 VSTUP.rad [--gamma G]\n"
        "              charakteristické limity ISO 11929 každého řádku se vzorkem\n"
        "              vody, řádek na každý: track= row= y= u_y= decision_threshold=\n"
        "              detection_limit= best_estimate= u_best_estimate= lower_limit=\n"
        "              upper_limit= effect=yes|no, nebo error= a důvod;\n"
        "              detection_limit=none, když mez detekce neexistuje;\n"
        "              1 - G je pravděpodobnost pokrytí (výchozí G = 0.05)\n"
        "  plateau SOUBOR.plt --track 1|2\n"
        "              analýza plata jedné trasy ze souboru plata\n"
        "  spectrum SOUBOR [--png OBRÁZEK --track 1|2]\n"
        "              doba měření a součty v okně obou tras ze souboru spektra;\n"
        "              --png navíc nakreslí spektrum trasy do OBRÁZKU\n"
        "  print VSTUP.rad -o VÝSTUP.pdf [--tracks 1|2|12]\n"
        "              vytištěné tabulky souboru výsledků jako PDF, obě trasy,\n"
        "              pokud --tracks neurčí jednu\n"
        "send, measure a evaluate berou zámek programové složky jako program:\n"
        "dokud ho drží jiný program, odmítnou a skončí kódem 3\n",
        stderr);
}

}  // namespace

// Picks the kind of application first, then opens the program, takes the folder lock if the
// command needs it, starts the trace and hands the remaining words to one command, whose return
// value becomes the exit code. Each stage can end the run, so a refused lock means that no trace
// file is opened, and a trace that cannot be opened means that nothing is sent to the instrument.
int main(int argc, char** argv) {
#ifdef Q_OS_WIN
    // The same bytes as on every other system, UTF-8 lines ended by LF, and a
    // console that shows them as UTF-8.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
#endif
    // Decided from the raw argv because a Qt process may have only one application object at a
    // time: once the QCoreApplication below exists, a GUI one can no longer be made. A spectrum
    // without --png does not need it and goes on below.
    if (kaven::CommandLineIs(argc, argv, "spectrum", "--png")) {
        return kaven::RunInGuiApplication(argc, argv, kaven::kSpectrumUsage,
                                          kaven::RunSpectrumCommand);
    }
    // Printing needs the GUI application in every case, so this command has no branch in the
    // dispatch further down.
    if (kaven::CommandLineIs(argc, argv, "print")) {
        return kaven::RunInGuiApplication(argc, argv, kaven::kPrintUsage, kaven::RunPrintCommand);
    }
    QCoreApplication application(argc, argv);
    const QStringList command = kaven::CommandWords(QCoreApplication::arguments());
    // Help that was asked for ends with 0, while a call without a command prints the same text and
    // ends with 2. Past this point command.front() exists.
    if (command.isEmpty() || command.front() == u"--help" || command.front() == u"-h") {
        PrintUsage();
        return command.isEmpty() ? kBadUsage : 0;
    }
    const std::unique_ptr<kaven::CliProgram> cli = kaven::OpenCliProgram();
    if (!cli) {
        return kBadUsage;
    }
    // A reference into the object owned by cli, which therefore has to live until main() returns.
    kaven::Program& program = cli->program;

    // Commands that use the instrument or write into the program folder take
    // the folder's lock, as the program does: never two of them at once.
    const QString home = program.Home.path();
    // Built for every command, but only the writing ones acquire it; the others can run while
    // another program holds the folder.
    kaven::InstanceLock lock(home);
    kaven::FileJournal journal(home, cli->clock);
    // A new command that drives the instrument or writes into the folder has to be added here, or
    // it runs without the lock and the journal.
    const bool writes = command.front() == u"send" || command.front() == u"measure" ||
                        command.front() == u"evaluate";
    if (writes) {
        if (!lock.TryAcquire()) {
            cli->op.ShowMessage(kaven::MessageIcon::Error, u"Chyba"_s, lock.Refusal());
            return kFailed;
        }
        // The journal is attached before the first Log() entry, and only under the lock, so a
        // refused command adds no entry of its own.
        program.SetJournal(journal);
        program.Log().Add(u"kaven-cli "_s + command.join(u' '));
        if (!lock.TakenOver().isEmpty()) {
            program.Log().Add(u"Převzat zámek složky: %1"_s.arg(lock.TakenOver()));
        }
        // Must come after the lock is held: without it, another running program could be in the
        // middle of a save whose file would look like a leftover.
        kaven::RemoveLeftoverSaves(program);
    }

    kaven::WatchForLostDevice(program);

    // send and measure take --trace FILE: every byte on the port into FILE.
    QStringList rest = command.mid(1);
    // Only these two have the option taken out of their words; the other commands receive
    // command.mid(1) unchanged.
    if (command.front() == u"send" || command.front() == u"measure") {
        const qsizetype at = rest.indexOf(u"--trace"_s);
        if (at >= 0) {
            // value() gives an empty string when --trace is the last word, where operator[] would
            // read past the end.
            const QString file = rest.value(at + 1);
            // Both words have to go, because RunSendCommand counts its arguments: "hv1 800 --trace
            // LOG" has 4 words with the option at 2, so 2 are removed and "hv1 800" is left. With
            // --trace as the last of 3 words, min(2, 3 - 2) removes just that one. Only the first
            // --trace is taken out.
            rest.remove(at, std::min<qsizetype>(2, rest.size() - at));
            // The empty name is tested first, so StartTrace is not called without a file. Tracing
            // starts before the command runs and so covers its traffic from the first byte.
            if (file.isEmpty() || !cli->port.StartTrace(file)) {
                std::fprintf(stderr, "kaven-cli: záznam komunikace %s nelze zapsat\n",
                             QDir::toNativeSeparators(file).toLocal8Bit().constData());
                return kBadUsage;
            }
        }
    }

    // With extra words after it, settings fails the size test, matches no other branch and ends at
    // the usage below; chambers is treated the same way.
    if (command.front() == u"settings" && command.size() == 1) {
        return kaven::RunSettingsCommand(program);
    }
    if (command.front() == u"send") {
        const int code = kaven::RunSendCommand(program, rest);
        if (code == kBadUsage) {
            PrintUsage();
        }
        return code;
    }
    // Passes the code on unchanged and only adds the usage for a 2, so a command reports bad words
    // by its return value and does not print the list itself.
    const auto usageOnBadArguments = [](int code) {
        if (code == kBadUsage) {
            PrintUsage();
        }
        return code;
    };
    if (command.front() == u"measure") {
        const int code = kaven::RunMeasureCommand(program, rest);
        if (code == kBadUsage) {
            PrintUsage();
        }
        return code;
    }
    if (command.front() == u"evaluate") {
        return usageOnBadArguments(kaven::RunEvaluateCommand(program, command.mid(1)));
    }
    if (command.front() == u"chambers" && command.size() == 1) {
        return kaven::RunChambersCommand(program);
    }
    if (command.front() == u"history") {
        return usageOnBadArguments(kaven::RunHistoryCommand(program, command.mid(1)));
    }
    // Reached only under the plain QCoreApplication, as the drawing form has already returned
    // above.
    if (command.front() == u"spectrum") {
        return usageOnBadArguments(kaven::RunSpectrumCommand(program, command.mid(1)));
    }
    if (command.front() == u"plateau") {
        return usageOnBadArguments(kaven::RunPlateauCommand(program, command.mid(1)));
    }
    if (command.front() == u"iso11929") {
        return usageOnBadArguments(kaven::RunIso11929Command(program, command.mid(1)));
    }
    if (command.front() == u"export") {
        return usageOnBadArguments(kaven::RunExportCommand(program, command.mid(1)));
    }
    // Unknown names end here, as do settings and chambers with surplus words. The program has been
    // opened by then, so a failure to open it is met before a misspelt command is.
    PrintUsage();
    return kBadUsage;
}
