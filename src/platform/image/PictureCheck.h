#pragma once

#include "platform/image/PictureKind.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

// Checks a picture file before the server publishes it: its kind read from the bytes, its
// structure (a JPEG decodes, a GIF's blocks run to its end, a BMP or PNG holds the pixels its
// header promises) and its size in bytes and pixels. Texts are Turkish, for the operator.
namespace PictureCheck {

using Kind = PictureKind;

struct Rules
{
    QList<Kind> kinds;
    qint64 maxBytes = 0;
    QSize maxSize;
};

struct Result
{
    bool ok = false;
    Kind kind = Kind::Jpeg;
    QSize size;
    int frames = 0; // GIF: images in the file; 1 otherwise
    QString error;
};

Result check(const QByteArray &bytes, const Rules &rules);

QString kindName(Kind kind);
QString mimeType(Kind kind);

} // namespace PictureCheck
