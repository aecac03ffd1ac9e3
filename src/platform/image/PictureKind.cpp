/*
 * Names the format from leading signature bytes only, tried in order; a signature longer than the
 * bytes never matches, leaving Unknown.
 */
#include "platform/image/PictureKind.h"

PictureKind pictureKindOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return PictureKind::Jpeg;
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return PictureKind::Gif;
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return PictureKind::Png;
    if (bytes.startsWith("BM"))
        return PictureKind::Bmp;
    return PictureKind::Unknown;
}
