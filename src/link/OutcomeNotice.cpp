/*
 * Turns the outcomes of the link into words for the operator and the journal. A failed command is
 * reported once, by its kind, while the link check is wrapped in a loop that repeats it for as
 * long as the operator agrees. Both switches name every outcome and have no default, so a compiler
 * can warn when a new one is not handled.
 */
#include "link/OutcomeNotice.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "app/SerialPort.h"
#include "link/CommandSet.h"
#include "link/InstrumentLink.h"

using namespace Qt::StringLiterals;

namespace kaven {

QString OutcomeReason(CommandOutcome outcome) {
    switch (outcome) {
        case CommandOutcome::NotEnded:
            return u"přístroj neukončil měření"_s;
        case CommandOutcome::ReplyShort:
            return u"přenos dat neúplný"_s;
        case CommandOutcome::ReplyLong:
            return u"přenos dat delší než blok dat"_s;
        case CommandOutcome::ReplyGarbled:
            return u"přístroj odpovídá nesprávně"_s;
        case CommandOutcome::PortLost:
            return u"port přístroje ztracen"_s;
        case CommandOutcome::NoAnswer:
        case CommandOutcome::GaveUp:
            return u"přístroj neodpovídá"_s;
        case CommandOutcome::Done:
        case CommandOutcome::NoInstrument:
        case CommandOutcome::Stopped:
            break;
    }
    // Reached by success, no instrument and STOP; callers can take the empty text as "nothing to
    // report".
    return {};
}

void TellCommandFailure(Program& program, int code, CommandOutcome outcome) {
    Operator& op = program.Op;
    switch (outcome) {
        case CommandOutcome::NotEnded:
            // This case has its own text without the command's label, since only a start waits for
            // a measurement to end.
            program.Log().Add(u"Porucha spojení: přístroj neukončil měření, ukončil ho program"_s);
            op.ShowMessage(MessageIcon::Error, u"Chyba měření"_s,
                           u"POZOR, TK0418 neukončil měření, bylo ukončeno programem !"_s);
            return;
        case CommandOutcome::ReplyShort:
        case CommandOutcome::ReplyLong:
        case CommandOutcome::ReplyGarbled:
        case CommandOutcome::GaveUp:
        case CommandOutcome::PortLost:
            // The journal gets the exact reason, such as an incomplete transfer, while the box
            // shows one common text for all five outcomes.
            program.Log().Add(u"Porucha spojení: "_s + OutcomeReason(outcome) + u" ("_s +
                              CommandLabel(code) + u')');
            op.ShowMessage(MessageIcon::Error, u"Chyba"_s,
                           u"Nastala chyba při komunikaci s MCA...\r"_s + CommandLabel(code));
            return;
        case CommandOutcome::NoAnswer:
            // Journal only, no box: the handshake has already put its message on the status line.
            program.Log().Add(u"Porucha spojení: přístroj neodpovídá ("_s + CommandLabel(code) +
                              u')');
            return;
        case CommandOutcome::Done:
        case CommandOutcome::NoInstrument:
        case CommandOutcome::Stopped:
            return;
    }
}

CommandOutcome CheckLinkAsking(Program& program) {
    Operator& op = program.Op;
    for (;;) {
        const CommandOutcome outcome = CheckLink(program);
        // A failed handshake or lost port is final here; the operator is told but not offered
        // another try.
        if (outcome == CommandOutcome::NoAnswer || outcome == CommandOutcome::PortLost) {
            op.CloseSplash();
            program.Log().Add(u"Porucha spojení: komunikace s přístrojem nenavázána"_s);
            op.ShowMessage(MessageIcon::Error, u"Chyba komunikace"_s,
                           u"Komunikace s MCA nenavázána."_s);
            return outcome;
        }
        // Done, no instrument and STOP leave silently, so only an unanswered stop frame gets as
        // far as the question.
        if (outcome != CommandOutcome::GaveUp) {
            return outcome;
        }
        op.CloseSplash();
        program.Log().Add(u"Porucha spojení: přístroj neodpovídá"_s);
        if (!op.AskYesNo(
                MessageIcon::Error, u"Chyba komunikace"_s,
                u"    Komunikace s MCA nenavázána.\rChcete opakovat pokus o navázaní komunikace? "_s,
                true)) {
            // CheckLink leaves the indicator untouched when it gives up, so it is switched off
            // here once the operator declines.
            op.ShowLinkIndicator(false);
            return outcome;
        }
        // The next round is a complete link check, with its own five passes and a freshly opened
        // port.
        program.Port.Close();
    }
}

}  // namespace kaven
