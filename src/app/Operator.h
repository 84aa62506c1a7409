#pragma once

#include <QString>

#include <optional>

namespace kaven {

enum class MessageIcon { None, Information, Warning, Error, Question };

// The only way the program's logic speaks to the person at the instrument:
// boxes, questions, the status line of the main window and its link
// indicators. The program shows real dialogs; tests script the answers; the
// headless tool prints.
class Operator {
public:
    virtual ~Operator() = default;

    // A modal box with one "OK" button.
    virtual void ShowMessage(MessageIcon icon, const QString& title, const QString& text) = 0;
    // A modal yes/no question; true for yes.
    virtual bool AskYesNo(MessageIcon icon, const QString& title, const QString& text,
                          bool defaultYes) = 0;

    // The one-line modal prompt with "&Ok" and "&Zavřít": the confirmed text,
    // or nothing when it was closed. A masked prompt shows "*" for each
    // character.
    virtual std::optional<QString> PromptText(const QString& title, const QString& prompt,
                                              const QString& defaultText, bool masked) = 0;

    // The file-open dialog: it starts in `folder`, offers `filter` (pairs of a
    // description and its patterns, all "|"-separated, the first pair
    // selected) and proposes `presetName`. Returns the chosen full path, or an
    // empty text when cancelled. An operator that cannot show a dialog cancels.
    virtual QString ChooseFileToOpen(const QString& title, const QString& folder,
                                     const QString& filter, const QString& presetName) = 0;
    // The file-save dialog, with the same arguments; it does not ask about
    // overwriting, the program asks itself.
    virtual QString ChooseFileToSave(const QString& title, const QString& folder,
                                     const QString& filter, const QString& presetName) = 0;

    // The standard input box (prompt, proposed text, OK and Cancel); nothing
    // on Cancel.
    virtual std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) = 0;

    // The message panel of the main window's status bar.
    virtual void SetStatusText(const QString& text) = 0;
    // The hourglass pointer while long work runs.
    virtual void SetBusy(bool busy) = 0;
    // The main window's caption.
    virtual void SetCaption(const QString& caption) = 0;
    // The link-up (true) or link-down (false) indicator of the status bar,
    // together with the matching link picture of the toolbar.
    virtual void ShowConnected(bool connected) = 0;
    // The status bar's link indicator alone.
    virtual void ShowLinkIndicator(bool up) = 0;
    // The link picture of the toolbar alone: connected while a frame is
    // written and its reply awaited.
    virtual void ShowLinkPicture(bool connected) = 0;
    // The transfer progress bar laid over the message panel: `done` of `total`
    // bytes; a negative `done` hides it.
    virtual void ShowTransferProgress(int done, int total) = 0;
    // Puts a track's working point (HV and the working-point grid's texts:
    // efficiency, and after an analysis plateau length and relative slope)
    // into the service settings window, shown when `show`, where the operator
    // confirms it. False when there is no such window, and the caller stores
    // the values itself.
    virtual bool HandOverToServiceSettings(int track, float hv, const QString& efficiency,
                                           const std::optional<QString>& plateauLength,
                                           const std::optional<QString>& relativeSlope,
                                           bool show) = 0;
    // Calls the operator back after a track's measurement (the blinking oval
    // notice with its sound); returns when the operator has acknowledged it.
    virtual void ShowFinishedNotice() = 0;
    // Closes the splash window if it is still open.
    virtual void CloseSplash() = 0;
};

}  // namespace kaven
