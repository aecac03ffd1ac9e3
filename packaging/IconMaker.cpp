// Draws the program's icon (a wheel on a rounded square) as PNG files of the given sizes, so the
// package carries sharp icons at every hicolor size without binary files in the sources.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>

namespace {

QImage draw(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 256.0, size / 256.0);

    QPainterPath tile;
    tile.addRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    painter.fillPath(tile, QColor(0x12, 0x3b, 0x6d));

    const QPointF centre(128, 128);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf2, 0xf2, 0xf2));
    painter.drawEllipse(centre, 92, 92);
    painter.setBrush(QColor(0x12, 0x3b, 0x6d));
    painter.drawEllipse(centre, 66, 66);
    painter.setBrush(QColor(0xf5, 0x8a, 0x1f));
    painter.drawEllipse(centre, 24, 24);
    QPen spoke(QColor(0xf5, 0x8a, 0x1f), 14, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(spoke);
    for (int i = 0; i < 5; ++i) {
        const double angle = qDegreesToRadians(-90.0 + i * 72.0);
        painter.drawLine(centre, centre + QPointF(qCos(angle), qSin(angle)) * 62);
    }
    return image;
}

} // namespace

// orvane-icon-maker OUTDIR NAME SIZE...: writes OUTDIR/SIZExSIZE/apps/NAME.png for every size.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: orvane-icon-maker OUTDIR NAME SIZE...\n");
        return 2;
    }
    for (const QString &sizeText : args.mid(3)) {
        bool ok = false;
        const int size = sizeText.toInt(&ok);
        if (!ok || size < 16 || size > 1024) {
            std::fprintf(stderr, "not an icon size: %s\n", qPrintable(sizeText));
            return 2;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.at(1)).arg(size);
        if (!QDir().mkpath(folder) || !draw(size).save(folder + u'/' + args.at(2) + QStringLiteral(".png"))) {
            std::fprintf(stderr, "cannot write the %d pixel icon in %s\n", size, qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
