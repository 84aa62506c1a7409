/*
 * Shows the caller's pages in a modal dialog and reports only whether the operator chose to print.
 * The preview widget calls `paint` each time it needs the pages, so `paint` must be repeatable.
 */
#include "printing/ui/PrintPreview.h"

#include "widgets/MyButton.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kaven {

bool ShowPrintPreview(QPrinter& paper, const std::function<void(QPrinter&)>& paint,
                      QWidget* parent) {
    QDialog preview(parent);
    preview.setObjectName(u"PrintPreview"_s);
    preview.setWindowTitle(u"Náhled před tiskem"_s);
    auto* pages = new QPrintPreviewWidget(&paper, &preview);
    pages->setObjectName(u"Pages"_s);
    // Holding `paint` by reference is enough: the dialog lives on this function's stack and exec()
    // returns before the reference ends.
    QObject::connect(pages, &QPrintPreviewWidget::paintRequested,
                     [&paint](QPrinter* printer) { paint(*printer); });
    pages->setViewMode(QPrintPreviewWidget::AllPagesView);
    pages->fitInView();

    auto* print = new MyButton(u"&Tisk"_s, &preview);
    print->setObjectName(u"Tisk"_s);
    auto* close = new MyButton(u"&Zavřít"_s, &preview);
    close->setObjectName(u"Zavrit"_s);
    for (MyButton* button : {print, close}) {
        button->setMinimumSize(110, 28);
    }
    QObject::connect(print, &QAbstractButton::clicked, &preview, &QDialog::accept);
    QObject::connect(close, &QAbstractButton::clicked, &preview, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(&preview);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    preview.resize(1100, 800);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    // Closing the window counts as a rejection, just like the close button, and gives false.
    return preview.exec() == QDialog::Accepted;
}

}  // namespace kaven
