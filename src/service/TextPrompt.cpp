/*
 * Asks the operator for one-line texts through program.Op and turns a closed prompt into an empty
 * text. The other prompts go through PromptForText, which records a confirmed text as the password
 * entry, so AskServicePassword need only check afterwards. A closed prompt records nothing, and
 * the check then judges the earlier entry.
 */
#include "service/TextPrompt.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "service/ServicePassword.h"

using namespace Qt::StringLiterals;

namespace kaven {

QString PromptForText(Program& program, const QString& prompt, const QString& title,
                      const QString& defaultText, bool masked) {
    const std::optional<QString> reply = program.Op.PromptText(title, prompt, defaultText, masked);
    if (!reply) {
        return {};
    }
    EnterServicePassword(program, *reply);
    return *reply;
}

// ".." is refused anywhere in the name, so "a..b" fails too.
bool IsPlainFileName(const QString& name) {
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':') &&
           !name.contains(u".."_s);
}

QString PromptForFileName(Program& program, const QString& prompt, const QString& title,
                          const QString& defaultText) {
    QString proposed = defaultText;
    for (;;) {
        const QString name = PromptForText(program, prompt, title, proposed, false);
        if (name.isEmpty() || IsPlainFileName(name)) {
            return name;
        }
        program.Op.ShowMessage(MessageIcon::Warning, u"Chyba"_s,
                               u"Název souboru nesmí obsahovat znaky \"/\", \"\\\", \":\" ani \"..\"."_s);
        // The refused name is offered again for correction.
        proposed = name;
    }
}

bool AskServicePassword(Program& program) {
    PromptForText(program, u"Zadej heslo pro servisní práci"_s, u"HESLO"_s, u"00000"_s, true);
    return IsServicePasswordEntered(program);
}

}  // namespace kaven
