#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace kaven {

// "Náhled před tiskem": the pages that `paint` draws, shown on the printer's
// paper, with "&Tisk" and "&Zavřít". True when the operator asked to print
// them; the print itself is the caller's, so that it is reported as any
// other print.
bool ShowPrintPreview(QPrinter& paper, const std::function<void(QPrinter&)>& paint,
                      QWidget* parent);

}  // namespace kaven
