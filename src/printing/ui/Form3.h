#pragma once

#include "printing/ResultsPrint.h"

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;
namespace kaven {

struct Program;
class MyButton;
class ProgramPrinter;

// "Tisk výsledků": prints the run tables of track 1, track 2 or both on the
// program's printer, then closes and says so; where the system has no
// printer it prints into a PDF file that it asks for. It says "printed" only
// once the print system took the job (or the file is written), and why not
// otherwise. A click on the printer picture opens the printer set-up; with
// "Náhled před tiskem" ticked each print button first shows the pages, and
// printing from there prints them.
class Form3 : public QDialog {
    Q_OBJECT

public:
    // `caption` is the main window's caption, the first line of the print.
    Form3(Program& program, ProgramPrinter& printer, QString caption, QWidget* parent = nullptr);

    QLabel* PrinterPicture() const { return picture_; }
    // Shown only where the system has no printer.
    QLabel* NoPrinterNote() const { return noPrinter_; }
    QCheckBox* PreviewBox() const { return preview_; }
    MyButton* PrintButton(PrintedTracks tracks) const;
    MyButton* CloseButton() const { return close_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OpenPrinterSetup();
    void Print(PrintedTracks tracks);
    // Shows the pages first; true when the operator asked to print them.
    bool Preview(PrintedTracks tracks);
    QString DataFolder() const;
    QString PdfName() const;

    Program& program_;
    ProgramPrinter& printer_;
    QString caption_;
    QLabel* picture_;
    QLabel* noPrinter_;
    QCheckBox* preview_;
    MyButton* track1_;
    MyButton* track2_;
    MyButton* both_;
    MyButton* close_;
};

}  // namespace kaven
