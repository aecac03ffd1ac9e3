/*
 * Paints the catalogue's icons and the detail window's placeholder with QPainter, so no image
 * files are needed. bayrak and resimVar draw on a 24-pixel transparent square from bos, with
 * coordinates fixed for that size. yerTutucu fills a pixmap of any requested size and scales its
 * frame to it.
 */
#include "catalogue/KatalogResimleri.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// Edge length of both icons; the hard-coded shapes in bayrak and resimVar fit inside a 24-pixel
// square.
constexpr int Boyut = 24;

QPixmap bos()
{
    QPixmap resim(Boyut, Boyut);
    // A new QPixmap's content is undefined, so it is cleared to transparent before drawing.
    resim.fill(Qt::transparent);
    return resim;
}

} // namespace

namespace KatalogResimleri {

QIcon bayrak()
{
    // A green tick on a disc.
    QPixmap resim = bos();
    QPainter p(&resim);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 160, 67));
    p.drawEllipse(QRectF(3, 3, 18, 18));
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(7.5, 12.5), QPointF(10.5, 15.5), QPointF(16.5, 8.5)}));
    return QIcon(resim);
}

QIcon resimVar()
{
    QPixmap resim = bos();
    QPainter p(&resim);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 90, 140), 1.5));
    p.setBrush(QColor(225, 235, 250));
    p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 180, 40));
    p.drawEllipse(QRectF(6, 8, 4, 4));
    p.setBrush(QColor(60, 140, 80));
    p.drawPolygon(QPolygonF({QPointF(5, 18), QPointF(11, 12), QPointF(14, 15), QPointF(16, 13), QPointF(20, 18)}));
    return QIcon(resim);
}

QPixmap yerTutucu(const QSize &boyut, const QString &neden)
{
    QPixmap resim(boyut);
    resim.fill(QColor(245, 245, 245));
    QPainter p(&resim);
    p.setRenderHint(QPainter::Antialiasing);
    // The frame takes the middle 40 percent of the width and 40 percent of the height, starting a
    // quarter of the way down. For 400 by 300 it spans 120,75 with size 160 by 120, so the caption
    // starts at 205 and a reason at 229.
    const QRectF kutu(boyut.width() * 0.3, boyut.height() * 0.25, boyut.width() * 0.4, boyut.height() * 0.4);
    p.setPen(QPen(QColor(190, 190, 190), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(kutu, 8, 8);
    p.drawEllipse(QRectF(kutu.left() + kutu.width() * 0.15, kutu.top() + kutu.height() * 0.15, kutu.width() * 0.18,
                         kutu.width() * 0.18));
    p.drawPolyline(QPolygonF({QPointF(kutu.left() + 6, kutu.bottom() - 6),
                              QPointF(kutu.left() + kutu.width() * 0.45, kutu.top() + kutu.height() * 0.45),
                              QPointF(kutu.left() + kutu.width() * 0.65, kutu.top() + kutu.height() * 0.65),
                              QPointF(kutu.right() - 6, kutu.top() + kutu.height() * 0.35)}));
    QFont yazi = p.font();
    yazi.setPixelSize(16);
    p.setFont(yazi);
    p.setPen(QColor(150, 150, 150));
    p.drawText(QRectF(0, kutu.bottom() + 10, boyut.width(), 30), Qt::AlignHCenter | Qt::AlignTop, u"Resim yok"_s);
    if (!neden.isEmpty()) {
        yazi.setPixelSize(11);
        p.setFont(yazi);
        p.drawText(QRectF(10, kutu.bottom() + 34, boyut.width() - 20, boyut.height() - kutu.bottom() - 34),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, neden);
    }
    return resim;
}

} // namespace KatalogResimleri
