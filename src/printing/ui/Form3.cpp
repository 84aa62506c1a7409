/*
 * Runs the modal dialog from which the operator prints the results. The print buttons all lead to
 * Print, which may first show a preview, then hands ProgramPrinter a callback that draws the pages
 * with PrintResults. The printer and its set-up belong to ProgramPrinter and outlast the dialog;
 * the tables are read from the program at the moment of drawing. The dialog closes only after a
 * successful print, so a cancelled or failed one can be tried again.
 */
#include "printing/ui/Form3.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "printing/ui/PrintPreview.h"
#include "printing/ui/ProgramPrinter.h"
#include "widgets/MyButton.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kPictureSide = 96;

// A printer with a printed sheet coming out of it.
QPixmap PrinterPixmap(qreal ratio) {
    // The pixmap is sized in physical pixels and then told its ratio: at ratio 2 it holds 192 x
    // 192 pixels but still takes up 96 x 96 in the layout.
    QPixmap pixmap(QSize(kPictureSide, kPictureSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes below are given on a 32 x 32 grid; the factor 96 / 32 = 3 spreads it over the
    // picture.
    p.scale(kPictureSide / 32.0, kPictureSide / 32.0);
    const QColor paper(255, 255, 255);
    const QColor body(150, 160, 175);
    p.setPen(QPen(QColor(60, 60, 70), 0.6));
    p.setBrush(paper);
    // The drawing order makes the depth: this sheet ends at y = 13 and the body, starting at 12,
    // covers its lower edge, while the second sheet is drawn after the body and so lies in front
    // of it.
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    p.setBrush(QColor(90, 200, 90));
    p.drawEllipse(QRectF(24, 14.5, 2.2, 2.2));
    p.setBrush(paper);
    p.drawRect(QRectF(9, 19, 14, 10));
    for (const double y : {22.0, 24.0, 26.0}) {
        p.drawLine(QPointF(11, y), QPointF(21, y));
    }
    return pixmap;
}

// The hourglass pointer for as long as printing takes.
class BusyWhile {
public:
    // Busy is set for the lifetime of the object, so every way out of the scope clears it again.
    // Copying is deleted because a copy's destructor would clear it too early.
    explicit BusyWhile(Operator& op) : op_(op) { op_.SetBusy(true); }
    ~BusyWhile() { op_.SetBusy(false); }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

private:
    Operator& op_;
};

}  // namespace

Form3::Form3(Program& program, ProgramPrinter& printer, QString caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      program_(program),
      printer_(printer),
      caption_(std::move(caption)) {
    setObjectName(u"Form3"_s);
    setWindowTitle(u"Tisk výsledků"_s);
    setModal(true);

    auto* title = new QLabel(u"Tisk výsledků měření"_s, this);
    title->setObjectName(u"Label1"_s);
    QFont large = title->font();
    large.setPointSizeF(large.pointSizeF() * 1.8);
    large.setBold(true);
    title->setFont(large);
    title->setAlignment(Qt::AlignCenter);

    picture_ = new QLabel(this);
    picture_->setObjectName(u"Image1"_s);
    picture_->setPixmap(PrinterPixmap(devicePixelRatioF()));
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are caught in eventFilter.
    picture_->installEventFilter(this);
    preview_ = new QCheckBox(u"&Náhled před tiskem"_s, this);
    preview_->setObjectName(u"Preview"_s);
    noPrinter_ = new QLabel(u"Tiskárna není nainstalována:\ntiskne se do souboru PDF."_s, this);
    noPrinter_->setObjectName(u"NoPrinter"_s);
    noPrinter_->setAlignment(Qt::AlignCenter);
    noPrinter_->setVisible(!printer_.Installed());

    const auto button = [this](const QString& text, const QString& name) {
        auto* b = new MyButton(text, this);
        b->setObjectName(name);
        b->setMinimumWidth(130);
        return b;
    };
    track1_ = button(u"Trasa &1"_s, u"Trasa1"_s);
    track2_ = button(u"Trasa &2"_s, u"Trasa2"_s);
    both_ = button(u"&Trasa 1 a 2"_s, u"Trasa12"_s);
    close_ = button(u"&Zavřít"_s, u"Zavrit"_s);
    connect(track1_, &QAbstractButton::clicked, this, [this] { Print(PrintedTracks::Track1); });
    connect(track2_, &QAbstractButton::clicked, this, [this] { Print(PrintedTracks::Track2); });
    connect(both_, &QAbstractButton::clicked, this, [this] { Print(PrintedTracks::Both); });
    connect(close_, &QAbstractButton::clicked, this, &QDialog::reject);

    auto* printerColumn = new QVBoxLayout;
    printerColumn->addWidget(picture_, 1);
    printerColumn->addWidget(preview_, 0, Qt::AlignHCenter);
    printerColumn->addWidget(noPrinter_, 0, Qt::AlignHCenter);
    auto* buttons = new QVBoxLayout;
    for (MyButton* b : {track1_, track2_, both_}) {
        buttons->addWidget(b);
    }
    buttons->addSpacing(12);
    buttons->addWidget(close_);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(18, 14, 18, 16);
    layout->setHorizontalSpacing(24);
    layout->setVerticalSpacing(14);
    layout->addWidget(title, 0, 0, 1, 2);
    layout->addLayout(printerColumn, 1, 0);
    layout->addLayout(buttons, 1, 1);
    // The size hint comes from the layout, so the size can be fixed only after everything has been
    // added.
    setFixedSize(sizeHint());
}

MyButton* Form3::PrintButton(PrintedTracks tracks) const {
    switch (tracks) {
        case PrintedTracks::Track1:
            return track1_;
        case PrintedTracks::Track2:
            return track2_;
        case PrintedTracks::Both:
            break;
    }
    // Both leaves the switch by its break, so this return also covers a value outside the
    // enumeration.
    return both_;
}

// Turns a left-button release over the picture into a click. The position is relative to the
// watched label, hence the test against its own rect: pressing on the picture and letting go
// outside it does nothing. Everything else goes on to QDialog.
bool Form3::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            picture_->rect().contains(mouse->position().toPoint())) {
            OpenPrinterSetup();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Form3::showEvent(QShowEvent* event) {
    // The base class goes first because QDialog may place the window itself; the move below then
    // has the last word.
    QDialog::showEvent(event);
    if (const QScreen* shown = screen()) {
        QRect frame = frameGeometry();
        // The frame with its title bar is centred in the area free of panels: a 400 x 300 frame in
        // a 1920 x 1040 area at the origin goes to (760, 370).
        frame.moveCenter(shown->availableGeometry().center());
        move(frame.topLeft());
    }
}

void Form3::OpenPrinterSetup() {
    printer_.OpenSetup(program_.Op, this);
    // Asked again, since a printer may have been added or removed while the set-up was open.
    noPrinter_->setVisible(!printer_.Installed());
}

QString Form3::DataFolder() const {
    return program_.HomeFile(u"DATA"_s);
}

// The PDF is named after the results file, as a lab would file it.
QString Form3::PdfName() const {
    // Only the last suffix is dropped: "a.b.txt" gives "a.b.pdf". With no results file the name is
    // "VYSLEDKY.pdf".
    const QString results = QFileInfo(program_.ResultsFilePath).completeBaseName();
    return (results.isEmpty() ? u"VYSLEDKY"_s : results) + u".pdf"_s;
}

bool Form3::Preview(PrintedTracks tracks) {
    // The preview has a printer of its own and borrows just the page layout, so looking at the
    // pages does not alter or occupy the one that prints. The layout is prepared before the
    // preview opens, so that it starts with landscape paper.
    QPrinter paper(QPrinter::HighResolution);
    paper.setOutputFormat(QPrinter::PdfFormat);
    paper.setPageLayout(printer_.Printer().pageLayout());
    PrepareResultsPage(paper);
    return ShowPrintPreview(
        paper, [&](QPrinter& pages) { PrintResults(pages, program_.Tables, caption_, tracks); },
        this);
}

void Form3::Print(PrintedTracks tracks) {
    if (preview_->isChecked() && !Preview(tracks)) {
        return;
    }
    // An empty outcome means the operator backed out, which needs no message; a failed one is
    // reported, and both leave the dialog open.
    const std::optional<PrintOutcome> outcome =
        printer_.Print(program_.Op, DataFolder(), PdfName(), [&](QPrinter& printer) {
            // Busy starts inside the callback, so the pointer stays normal while the printer class
            // asks for a file name or about replacing a file.
            const BusyWhile busy(program_.Op);
            return PrintResults(printer, program_.Tables, caption_, tracks);
        });
    if (!outcome) {
        return;
    }
    if (!outcome->printed) {
        program_.Op.ShowMessage(
            MessageIcon::Error, u"Chyba"_s,
            u"Výsledky se nepodařilo vytisknout."_s +
                (outcome->reason.isEmpty() ? QString() : u"\r"_s + outcome->reason));
        return;
    }
    // The dialog is closed first, so the message does not appear on top of it.
    accept();
    program_.Op.ShowMessage(MessageIcon::Information, QString(), u"Výsledky jsou vytištěny."_s);
}

}  // namespace kaven
