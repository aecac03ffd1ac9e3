/*
 * Shows a still picture as a scaled pixmap, or plays an animated GIF through a QMovie reading its
 * own buffer; clear deletes any movie the label held.
 */
#include "platform/widgets/PictureLabel.h"

#include <QBuffer>
#include <QLabel>
#include <QMovie>
#include <QPixmap>

namespace PictureLabel {

void clear(QLabel *label)
{
    QMovie *old = label->movie();
    label->clear();
    delete old;
}

void show(QLabel *label, const QByteArray &bytes, const QImage &picture, bool animated, QSize scaledTo)
{
    clear(label);
    if (!animated) {
        const QImage shown =
            scaledTo.isValid() ? picture.scaled(scaledTo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : picture;
        label->setPixmap(QPixmap::fromImage(shown));
        return;
    }
    auto *movie = new QMovie(label);
    // The buffer is the movie's child, so it goes when clear deletes the movie.
    auto *buffer = new QBuffer(movie);
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    movie->setDevice(buffer);
    movie->setFormat("gif");
    movie->setCacheMode(QMovie::CacheNone);
    if (scaledTo.isValid())
        movie->setScaledSize(scaledTo);
    label->setMovie(movie);
    movie->start();
}

} // namespace PictureLabel
