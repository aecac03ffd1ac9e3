/*
 * Draws a twelve-arm spinner in the palette's highlight colour. A timer advances the current step
 * every 80 ms, and each tick repaints, so the darkest arm moves clockwise around the centre. The
 * timer only runs between a show and a hide event.
 */
#include "shell/BusyIndicator.h"

#include <QPainter>

namespace {
constexpr int KolSayisi = 12;
constexpr int AdimAraligiMs = 80;
} // namespace

BusyIndicator::BusyIndicator(QWidget *parent) : QWidget(parent)
{
    adimZamanlayici.setInterval(AdimAraligiMs);
    connect(&adimZamanlayici, &QTimer::timeout, this, [this] {
        // Taking the step modulo the arm count keeps adim a valid arm index, from 0 to 11.
        adim = (adim + 1) % KolSayisi;
        update();
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BusyIndicator::sizeHint() const
{
    return {26, 26};
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal yaricap = qMin(width(), height()) / 2.0;
    p.translate(width() / 2.0, height() / 2.0);
    const QColor renk = palette().color(QPalette::Highlight);
    for (int i = 0; i < KolSayisi; ++i) {
        // The arm at the current step is the darkest; the ones behind it fade out.
        const int geride = (adim - i + KolSayisi) % KolSayisi;
        QColor kolRengi = renk;
        kolRengi.setAlphaF(1.0 - geride / static_cast<qreal>(KolSayisi));
        p.setPen(QPen(kolRengi, yaricap * 0.18, Qt::SolidLine, Qt::RoundCap));
        // save and restore make each rotation start again from the centre instead of adding up
        // over the loop.
        p.save();
        p.rotate(i * 360.0 / KolSayisi);
        p.drawLine(QPointF(0, -yaricap * 0.45), QPointF(0, -yaricap * 0.85));
        p.restore();
    }
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    adimZamanlayici.start();
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    adimZamanlayici.stop();
}
