/*
 * Draws the application's artwork in code with QPainter, mostly on transparent pixmaps. Status
 * dots cover codes 0 to 5, each with a colour and a white mark. There is a small icon for each
 * Sayfa value, plus a logo, a default banner and search, clear and menu icons. Each shape function
 * takes an edge length b and places every point as a fraction of b, so one drawing scales to any
 * size. durumVar decides which status codes exist, and the status functions return a null pixmap
 * or icon for any other code.
 */
#include "shell/ArtWork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The edge length, in pixels, of the page icons and of the search and clear icons.
constexpr int SimgeBoyutu = 24;

// A new QPixmap holds undefined pixels, so it is cleared to transparent before any drawing.
QPixmap bosResim(const QSize &boyut)
{
    QPixmap resim(boyut);
    resim.fill(Qt::transparent);
    return resim;
}

QPen kalem(const QColor &renk, qreal kalinlik)
{
    return QPen(renk, kalinlik, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The white mark inside a status dot, so that the states differ by shape as well as by colour.
void durumIsareti(QPainter &p, int durumKodu, qreal b)
{
    // The pen width is 11% of the size; for example, a 24 px dot gets a 2.64 px stroke.
    p.setPen(kalem(Qt::white, b * 0.11));
    p.setBrush(Qt::NoBrush);
    switch (durumKodu) {
    case 0: // not available: a cross
        p.drawLine(QPointF(b * 0.35, b * 0.35), QPointF(b * 0.65, b * 0.65));
        p.drawLine(QPointF(b * 0.65, b * 0.35), QPointF(b * 0.35, b * 0.65));
        break;
    case 1: // in stock: a tick
        p.drawPolyline(
            QPolygonF({QPointF(b * 0.3, b * 0.52), QPointF(b * 0.45, b * 0.66), QPointF(b * 0.7, b * 0.36)}));
        break;
    case 2: // call us: an exclamation mark
        p.drawLine(QPointF(b * 0.5, b * 0.28), QPointF(b * 0.5, b * 0.56));
        p.drawPoint(QPointF(b * 0.5, b * 0.71));
        break;
    case 3: // on the way: an arrow
        p.drawLine(QPointF(b * 0.3, b * 0.5), QPointF(b * 0.7, b * 0.5));
        p.drawPolyline(
            QPolygonF({QPointF(b * 0.55, b * 0.35), QPointF(b * 0.7, b * 0.5), QPointF(b * 0.55, b * 0.65)}));
        break;
    case 4: // special order: a star-like asterisk
        p.drawLine(QPointF(b * 0.5, b * 0.3), QPointF(b * 0.5, b * 0.7));
        p.drawLine(QPointF(b * 0.33, b * 0.4), QPointF(b * 0.67, b * 0.6));
        p.drawLine(QPointF(b * 0.67, b * 0.4), QPointF(b * 0.33, b * 0.6));
        break;
    case 5: // being procured: clock hands
        p.drawLine(QPointF(b * 0.5, b * 0.5), QPointF(b * 0.5, b * 0.3));
        p.drawLine(QPointF(b * 0.5, b * 0.5), QPointF(b * 0.66, b * 0.58));
        break;
    // Unknown codes draw no mark, although durumResmi already filters them out.
    default:
        break;
    }
}

void liste(QPainter &p, qreal b, const QColor &renk)
{
    // With a round-cap pen, drawPoint makes a dot as wide as the pen, which serves as each row's
    // bullet.
    p.setPen(kalem(renk, b * 0.1));
    for (qreal y : {0.3, 0.5, 0.7}) {
        p.drawPoint(QPointF(b * 0.2, b * y));
        p.drawLine(QPointF(b * 0.35, b * y), QPointF(b * 0.82, b * y));
    }
}

void sepet(QPainter &p, qreal b, const QColor &renk)
{
    p.setPen(kalem(renk, b * 0.08));
    p.drawPolyline(QPolygonF({QPointF(b * 0.1, b * 0.22), QPointF(b * 0.25, b * 0.22), QPointF(b * 0.35, b * 0.66),
                              QPointF(b * 0.8, b * 0.66), QPointF(b * 0.88, b * 0.35), QPointF(b * 0.3, b * 0.35)}));
    // The outline is drawn before the brush is set, so only the two wheels are filled.
    p.setBrush(renk);
    p.drawEllipse(QPointF(b * 0.4, b * 0.8), b * 0.06, b * 0.06);
    p.drawEllipse(QPointF(b * 0.74, b * 0.8), b * 0.06, b * 0.06);
}

void saat(QPainter &p, qreal b, const QColor &renk)
{
    p.setPen(kalem(renk, b * 0.08));
    p.drawEllipse(QPointF(b * 0.5, b * 0.5), b * 0.36, b * 0.36);
    p.drawLine(QPointF(b * 0.5, b * 0.5), QPointF(b * 0.5, b * 0.28));
    p.drawLine(QPointF(b * 0.5, b * 0.5), QPointF(b * 0.68, b * 0.6));
}

void belge(QPainter &p, qreal b, const QColor &renk)
{
    p.setPen(kalem(renk, b * 0.07));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(b * 0.22, b * 0.1), QPointF(b * 0.62, b * 0.1), QPointF(b * 0.8, b * 0.28),
                             QPointF(b * 0.8, b * 0.9), QPointF(b * 0.22, b * 0.9)}));
    for (qreal y : {0.42, 0.58, 0.74})
        p.drawLine(QPointF(b * 0.34, b * y), QPointF(b * 0.68, b * y));
}

void yildiz(QPainter &p, qreal b, const QColor &renk)
{
    QPolygonF yildizKose;
    // Ten vertices, 36° apart, alternate between an outer radius of 0.42b and an inner radius of
    // 0.18b. Starting at -90° puts the first point at the top: at b = 24, i = 0 gives (12, 2.64).
    for (int i = 0; i < 10; ++i) {
        const qreal yaricap = (i % 2 == 0) ? b * 0.42 : b * 0.18;
        const qreal aci = (i * 36.0 - 90.0) * 3.14159265358979 / 180.0;
        yildizKose << QPointF(b * 0.5 + yaricap * std::cos(aci), b * 0.53 + yaricap * std::sin(aci));
    }
    p.setPen(kalem(renk.darker(130), b * 0.05));
    p.setBrush(renk);
    p.drawPolygon(yildizKose);
}

void yuzde(QPainter &p, qreal b, const QColor &renk)
{
    p.setPen(kalem(renk, b * 0.09));
    p.drawLine(QPointF(b * 0.75, b * 0.2), QPointF(b * 0.25, b * 0.8));
    p.drawEllipse(QPointF(b * 0.3, b * 0.3), b * 0.1, b * 0.1);
    p.drawEllipse(QPointF(b * 0.7, b * 0.7), b * 0.1, b * 0.1);
}

void duyuru(QPainter &p, qreal b, const QColor &renk)
{
    p.setPen(kalem(renk.darker(130), b * 0.06));
    p.setBrush(renk);
    p.drawPolygon(QPolygonF({QPointF(b * 0.15, b * 0.4), QPointF(b * 0.35, b * 0.4), QPointF(b * 0.75, b * 0.15),
                             QPointF(b * 0.75, b * 0.85), QPointF(b * 0.35, b * 0.6), QPointF(b * 0.15, b * 0.6)}));
    p.drawLine(QPointF(b * 0.35, b * 0.6), QPointF(b * 0.42, b * 0.88));
}

void terazi(QPainter &p, qreal b, const QColor &renk)
{
    p.setPen(kalem(renk, b * 0.07));
    p.drawLine(QPointF(b * 0.5, b * 0.15), QPointF(b * 0.5, b * 0.85));
    p.drawLine(QPointF(b * 0.3, b * 0.85), QPointF(b * 0.7, b * 0.85));
    p.drawLine(QPointF(b * 0.15, b * 0.28), QPointF(b * 0.85, b * 0.28));
    // Arc angles are in sixteenths of a degree. Starting at 180° and sweeping 180°
    // counter-clockwise passes through 270°, which draws each pan's lower half.
    p.drawArc(QRectF(b * 0.05, b * 0.35, b * 0.3, b * 0.25), 180 * 16, 180 * 16);
    p.drawArc(QRectF(b * 0.65, b * 0.35, b * 0.3, b * 0.25), 180 * 16, 180 * 16);
}

void kart(QPainter &p, qreal b, const QColor &renk)
{
    p.setPen(kalem(renk.darker(140), b * 0.05));
    p.setBrush(renk);
    p.drawRoundedRect(QRectF(b * 0.08, b * 0.22, b * 0.84, b * 0.56), b * 0.08, b * 0.08);
    // The stripe and the chip are drawn without an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(b * 0.08, b * 0.32, b * 0.84, b * 0.12));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(QRectF(b * 0.18, b * 0.54, b * 0.16, b * 0.12));
}

// Renders one shape function onto a transparent square of SimgeBoyutu pixels.
QPixmap simgeCiz(void (*ciz)(QPainter &, qreal, const QColor &), const QColor &renk)
{
    QPixmap resim = bosResim(QSize(SimgeBoyutu, SimgeBoyutu));
    QPainter p(&resim);
    p.setRenderHint(QPainter::Antialiasing);
    ciz(p, SimgeBoyutu, renk);
    return resim;
}

} // namespace

bool ArtWork::durumVar(int durumKodu)
{
    // Only codes 0 to 5 have a colour and a mark.
    return durumKodu >= 0 && durumKodu <= 5;
}

QColor ArtWork::durumRengi(int durumKodu)
{
    switch (durumKodu) {
    case 0:
        return QColor(200, 40, 40);
    case 1:
        return QColor(40, 160, 70);
    case 2:
        return QColor(235, 130, 20);
    case 3:
        return QColor(40, 110, 200);
    case 4:
        return QColor(130, 60, 170);
    case 5:
        return QColor(200, 170, 20);
    default:
        // Other codes get an invalid QColor.
        return {};
    }
}

QPixmap ArtWork::durumResmi(int durumKodu, int boyut)
{
    if (!durumVar(durumKodu))
        return {};
    QPixmap resim = bosResim(QSize(boyut, boyut));
    QPainter p(&resim);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor renk = durumRengi(durumKodu);
    // The gradient's centre sits up and to the left of the middle, fading from a lighter tint to
    // the base colour, which gives the dot a highlight.
    QRadialGradient dolgu(QPointF(boyut * 0.38, boyut * 0.34), boyut * 0.6);
    dolgu.setColorAt(0, renk.lighter(145));
    dolgu.setColorAt(1, renk);
    // The rim is at least 1 px wide: at 16 px, 0.05 × 16 = 0.8 is raised to 1.0.
    p.setPen(kalem(renk.darker(140), qMax(1.0, boyut * 0.05)));
    p.setBrush(dolgu);
    // The circle is inset by 10% of the size on each side; at 16 px it spans 1.6 to 14.4.
    p.drawEllipse(QRectF(boyut * 0.1, boyut * 0.1, boyut * 0.8, boyut * 0.8));
    durumIsareti(p, durumKodu, boyut);
    return resim;
}

QIcon ArtWork::durumSimgesi(int durumKodu)
{
    if (!durumVar(durumKodu))
        return {};
    QIcon simge;
    // Three sizes are added so that QIcon can pick the one closest to the size requested.
    for (int boyut : {16, 24, 32})
        simge.addPixmap(durumResmi(durumKodu, boyut));
    return simge;
}

QIcon ArtWork::sayfaSimgesi(Sayfa sayfa)
{
    const QColor mavi(40, 90, 150);
    switch (sayfa) {
    case Sayfa::StokListesi:
        return QIcon(simgeCiz(liste, mavi));
    case Sayfa::Sepet:
        return QIcon(simgeCiz(sepet, QColor(30, 120, 60)));
    case Sayfa::OncekiSiparisler:
        return QIcon(simgeCiz(saat, mavi));
    case Sayfa::CariEkstre:
        return QIcon(simgeCiz(belge, QColor(70, 70, 90)));
    case Sayfa::YeniStoklar:
        return QIcon(simgeCiz(yildiz, QColor(240, 180, 30)));
    case Sayfa::KampanyaliStoklar:
        return QIcon(simgeCiz(yuzde, QColor(190, 40, 40)));
    case Sayfa::Duyurular:
        return QIcon(simgeCiz(duyuru, QColor(230, 120, 30)));
    case Sayfa::Bakiyeler:
        return QIcon(simgeCiz(terazi, QColor(90, 70, 140)));
    case Sayfa::SanalPos:
        return QIcon(simgeCiz(kart, QColor(60, 130, 190)));
    }
    // Reached only for a value outside the listed Sayfa values, and yields a null icon.
    return {};
}

QPixmap ArtWork::logo(const QSize &boyut)
{
    QPixmap resim = bosResim(boyut);
    QPainter p(&resim);
    p.setRenderHint(QPainter::Antialiasing);
    // Everything scales with the height: the wheel fills a height-sized square on the left, and
    // the text starts at 1.05 times the height.
    const qreal y = boyut.height();
    // A gear-like wheel beside the company name.
    const QPointF merkez(y * 0.5, y * 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 70, 120));
    QPainterPath disli;
    // Twelve teeth, 30° apart, each a square 0.12 of the height wide, lying from 0.30 to 0.42 of
    // the height from the centre. simplified() merges them with the disc into one outline.
    for (int i = 0; i < 12; ++i) {
        const qreal aci = i * 30.0;
        QTransform t;
        t.translate(merkez.x(), merkez.y());
        t.rotate(aci);
        disli.addPolygon(t.map(QPolygonF(QRectF(-y * 0.06, -y * 0.42, y * 0.12, y * 0.12))));
    }
    disli.addEllipse(merkez, y * 0.34, y * 0.34);
    p.drawPath(disli.simplified());
    p.setBrush(QColor(230, 120, 30));
    p.drawEllipse(merkez, y * 0.2, y * 0.2);
    p.setBrush(Qt::white);
    p.drawEllipse(merkez, y * 0.08, y * 0.08);

    QFont yazi(u"DejaVu Sans"_s);
    yazi.setBold(true);
    // The name is drawn in a band covering the top 70% of the height, aligned to its bottom, at
    // 42% of the height.
    yazi.setPixelSize(qRound(y * 0.42));
    p.setFont(yazi);
    p.setPen(QColor(30, 70, 120));
    const QRectF yaziAlani(y * 1.05, 0, boyut.width() - y * 1.05, y * 0.7);
    p.drawText(yaziAlani, Qt::AlignLeft | Qt::AlignBottom, u"Orvane"_s);
    QFont alt(u"DejaVu Sans"_s);
    alt.setPixelSize(qRound(y * 0.16));
    p.setFont(alt);
    p.setPen(QColor(230, 120, 30));
    // The smaller caption fills the band from 70% to 95% of the height.
    p.drawText(QRectF(y * 1.08, y * 0.7, boyut.width() - y * 1.08, y * 0.25), Qt::AlignLeft | Qt::AlignTop,
               u"OTOMOTİV B2B"_s);
    return resim;
}

QPixmap ArtWork::varsayilanBanner(const QSize &boyut)
{
    // No transparent fill is needed here because the gradient covers every pixel.
    QPixmap resim(boyut);
    QPainter p(&resim);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient zemin(0, 0, boyut.width(), boyut.height());
    zemin.setColorAt(0, QColor(30, 70, 120));
    zemin.setColorAt(1, QColor(70, 130, 190));
    p.fillRect(resim.rect(), zemin);
    p.setPen(QColor(255, 255, 255, 40));
    // Starting at minus the height lets the 45° lines also cover the bottom-left corner. They are
    // white at alpha 40 out of 255, spaced 18 px apart.
    for (int x = -boyut.height(); x < boyut.width(); x += 18)
        p.drawLine(x, boyut.height(), x + boyut.height(), 0);
    QFont yazi(u"DejaVu Sans"_s);
    yazi.setBold(true);
    // The font is a fifth of the height but at least 10 px: a 60 px banner gets 12 px, a 30 px
    // banner gets 10 px.
    yazi.setPixelSize(qMax(10, boyut.height() / 5));
    p.setFont(yazi);
    p.setPen(Qt::white);
    // The text keeps 16 px clear on the left and right and wraps inside that box.
    p.drawText(resim.rect().adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
               u"Orijinal ve eşdeğer\nyedek parça"_s);
    return resim;
}

QPixmap ArtWork::aramaResmi(int boyut)
{
    QPixmap resim = bosResim(QSize(boyut, boyut));
    QPainter p(&resim);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kalem(QColor(40, 90, 150), boyut * 0.1));
    p.drawEllipse(QPointF(boyut * 0.42, boyut * 0.42), boyut * 0.26, boyut * 0.26);
    // The handle is drawn with a thicker pen than the lens.
    p.setPen(kalem(QColor(40, 90, 150), boyut * 0.16));
    p.drawLine(QPointF(boyut * 0.62, boyut * 0.62), QPointF(boyut * 0.86, boyut * 0.86));
    return resim;
}

QIcon ArtWork::araSimgesi()
{
    return QIcon(aramaResmi(SimgeBoyutu));
}

QIcon ArtWork::temizleSimgesi()
{
    QPixmap resim = bosResim(QSize(SimgeBoyutu, SimgeBoyutu));
    QPainter p(&resim);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal b = SimgeBoyutu;
    p.setPen(kalem(QColor(180, 50, 50), b * 0.12));
    p.drawLine(QPointF(b * 0.28, b * 0.28), QPointF(b * 0.72, b * 0.72));
    p.drawLine(QPointF(b * 0.72, b * 0.28), QPointF(b * 0.28, b * 0.72));
    return QIcon(resim);
}

QIcon ArtWork::menuSimgesi()
{
    // A fixed 32 px icon with three horizontal bars at 9, 16 and 23 px.
    constexpr int boyut = 32;
    QPixmap resim = bosResim(QSize(boyut, boyut));
    QPainter p(&resim);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kalem(QColor(30, 70, 120), 4));
    for (int y : {9, 16, 23})
        p.drawLine(7, y, 25, y);
    return QIcon(resim);
}
