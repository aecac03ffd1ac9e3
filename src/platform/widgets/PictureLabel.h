#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

class QLabel;

// A picture in a label: an animated GIF plays from its own copy of the bytes, frame by frame as
// it runs; anything else shows as the still picture given. A size, when given, scales the frames.
namespace PictureLabel {

void show(QLabel *label, const QByteArray &bytes, const QImage &picture, bool animated, QSize scaledTo = QSize());
// Takes the picture (and any animation) off the label.
void clear(QLabel *label);

} // namespace PictureLabel
