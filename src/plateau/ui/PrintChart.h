#pragma once

class QPrinter;

namespace kaven {

class Chart;

// Prints one chart on a landscape page: the chart also goes to the clipboard
// as a picture, and is drawn from the page's top-left corner over the page
// less 1000 twips in width and in height, at the printer's own resolution.
// False when the printer could not start a page.
bool PrintChart(Chart& chart, QPrinter& printer);

}  // namespace kaven
