#pragma once

#include <QByteArray>

// The kinds of picture the programs take, told by a picture's first bytes whatever its file is
// called or its sender says.
enum class PictureKind { Unknown, Jpeg, Gif, Png, Bmp };

PictureKind pictureKindOf(const QByteArray &bytes);
