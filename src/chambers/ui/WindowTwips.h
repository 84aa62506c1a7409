#pragma once

#include "widgets/Twips.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace kaven {

// Window layouts are written in twips; this is their size on the screen the
// widget is shown on (the primary one before it is shown).
inline int ScreenPixels(const QWidget* widget, int twips) {
    const QScreen* screen = widget != nullptr && widget->screen() != nullptr
                                ? widget->screen()
                                : QGuiApplication::primaryScreen();
    return TwipsToPixels(twips, screen != nullptr ? screen->logicalDotsPerInch() : 96.0);
}

inline QRect ScreenRect(const QWidget* widget, int left, int top, int width, int height) {
    return QRect(ScreenPixels(widget, left), ScreenPixels(widget, top), ScreenPixels(widget, width),
                 ScreenPixels(widget, height));
}

}  // namespace kaven
