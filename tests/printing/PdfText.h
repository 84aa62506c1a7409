/*
 * Each reader starts a command-line tool through Run, takes its standard output as text and picks
 * the wanted values out with a regular expression or returns the text whole. Nothing is kept
 * between calls, so every call reads the file anew. A tool that is not installed yields no text,
 * which the readers turn into -1, an invalid size or an empty result.
 */
#pragma once

// What a PDF holds, read back with the poppler tools: page count and size,
// the text of a page and where each word of it stands.

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace kaven::pdf {

// Blocks until the program ends, for at most 30 seconds.
inline QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int PageCount(const QString& path) {
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                              .match(Run(QStringLiteral("pdfinfo"), {path}));
    // No real document has -1 pages, so a comparison with an expected count fails for an
    // unreadable file too.
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// Width and height of a page in points.
inline QSizeF PageSize(const QString& path, int page) {
    // Limiting the range with -f and -l makes pdfinfo put the page number into the line, as in
    // "Page 2 size: 842 x 595 pts", which gives a QSizeF of 842 by 595.
    const QString info =
        Run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                        QStringLiteral("-l"), QString::number(page), path});
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+([\\d.]+) x ([\\d.]+)").arg(page))
            .match(info);
    return size.hasMatch() ? QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble())
                           : QSizeF();
}

inline QString PageText(const QString& path, int page) {
    // The last "-" sends the text to standard output instead of a file, and -layout keeps words
    // side by side as on the page.
    return Run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), QStringLiteral("-layout"), path, QStringLiteral("-")});
}

struct Word {
    QString text;
    QRectF box;  // points from the page's top-left corner
};

inline QList<Word> PageWords(const QString& path, int page) {
    const QString html =
        Run(QStringLiteral("pdftotext"),
            {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
             QString::number(page), QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> words;
    for (const QRegularExpressionMatch& m : word.globalMatch(html)) {
        // The tool gives two corners: 10, 20 and 50, 30 make a box at (10, 20) that is 40 wide and
        // 10 high.
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        words.append({text, QRectF(topLeft, bottomRight)});
    }
    return words;
}

}  // namespace kaven::pdf
