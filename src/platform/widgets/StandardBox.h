#pragma once

#include <QString>

class QWidget;

// The toolkit's own message boxes, kept apart from MesajGoster's Turkish dialog: titles and the
// OK button keep the toolkit's English defaults. A "\r\n" in the text is a line break.

// Warning box titled "Warning".
void showStandardWarning(QWidget *parent, const QString &text);
// Error box titled "Error".
void showStandardError(QWidget *parent, const QString &text);
// An information box with the caller's title.
void showStandardInformation(QWidget *parent, const QString &title, const QString &text);
// A plain box without an icon.
void showPlainMessage(QWidget *parent, const QString &title, const QString &text);
