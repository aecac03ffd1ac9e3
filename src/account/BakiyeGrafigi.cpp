/*
 * Shows two Qt charts side by side: a line of the running balance against the date, and bars of
 * debit and credit totals for each month. goster stores a copy of the data and redraws both charts
 * from it. Each draw first clears its chart's series and axes and then rebuilds them, so repeated
 * calls replace the picture instead of adding to it. The charts belong to their views, which the
 * constructor creates as children and lays out as equal halves.
 */
#include "account/BakiyeGrafigi.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor BorcRengi(182, 46, 48);
const QColor AlacakRengi(46, 125, 50);
const QColor BakiyeRengi(30, 57, 91);

// Animation is off, so a redraw appears at once.
QChartView *gorunum(const QString &baslik, QWidget *parent)
{
    auto *grafik = new QChart;
    grafik->setTitle(baslik);
    grafik->setAnimationOptions(QChart::NoAnimation);
    grafik->legend()->setAlignment(Qt::AlignBottom);
    grafik->setMargins(QMargins(4, 4, 4, 4));
    auto *v = new QChartView(grafik, parent);
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumHeight(220);
    return v;
}

// removeAllSeries deletes the series, but removeAxis only detaches an axis, so each axis is
// deleted here; without this, every redraw would leave its old axes behind. axes() returns a list,
// so removing axes while iterating over it is fine.
void temizle(QChart *grafik)
{
    grafik->removeAllSeries();
    for (QAbstractAxis *eksen : grafik->axes()) {
        grafik->removeAxis(eksen);
        delete eksen;
    }
}

// Round steps for a money axis, with zero on a grid line.
void paraEkseni(QValueAxis *eksen, double enAz, double enCok)
{
    // The range always includes zero and is at least 1 wide. For example, 150 to 900 becomes 0 to
    // 900, and all zeros become 0 to 1. applyNiceNumbers then rounds the ends and ticks.
    enAz = std::min(enAz, 0.0);
    enCok = std::max(enCok, 0.0);
    if (enCok - enAz < 1)
        enCok = enAz + 1;
    eksen->setRange(enAz, enCok);
    eksen->applyNiceNumbers();
    eksen->setLabelFormat(u"%.0f"_s);
}

// Noon keeps a day on its own date whatever the time zone.
qreal zaman(const QDate &gun)
{
    // The result is milliseconds since the epoch, the unit QDateTimeAxis expects.
    return qreal(gun.startOfDay().addSecs(12 * 3600).toMSecsSinceEpoch());
}

} // namespace

BakiyeGrafigi::BakiyeGrafigi(QWidget *parent)
    : QWidget(parent), bakiyeGorunumu(gorunum(u"Bakiye"_s, this)), aylikGorunum(gorunum(u"Aylık Borç / Alacak"_s, this))
{
    setObjectName(u"bakiyegrafigi"_s);
    auto *yerlesim = new QHBoxLayout(this);
    yerlesim->setContentsMargins(0, 0, 0, 0);
    yerlesim->addWidget(bakiyeGorunumu, 1);
    yerlesim->addWidget(aylikGorunum, 1);
}

QChart *BakiyeGrafigi::bakiyeGrafigi() const
{
    return bakiyeGorunumu->chart();
}

QChart *BakiyeGrafigi::aylikGrafik() const
{
    return aylikGorunum->chart();
}

void BakiyeGrafigi::goster(const BakiyeGrafigiVerisi &veri)
{
    gosterilen = veri;
    bakiyeCiz();
    aylarCiz();
}

// enAz and enCok start at 0, so the value axis reaches zero even when every balance is positive or
// there are no points.
void BakiyeGrafigi::bakiyeCiz()
{
    QChart *grafik = bakiyeGrafigi();
    temizle(grafik);
    auto *cizgi = new QLineSeries;
    cizgi->setName(u"Bakiye (TL)"_s);
    cizgi->setColor(BakiyeRengi);
    double enAz = 0, enCok = 0;
    for (const BakiyeGrafigiVerisi::Nokta &n : std::as_const(gosterilen.bakiyeler)) {
        cizgi->append(zaman(n.tarih), n.bakiye);
        enAz = std::min(enAz, n.bakiye);
        enCok = std::max(enCok, n.bakiye);
    }
    grafik->addSeries(cizgi);
    auto *x = new QDateTimeAxis;
    x->setFormat(u"dd.MM.yyyy"_s);
    x->setTickCount(5);
    // The first and last points are taken as the earliest and latest, so the rows must arrive in
    // date order. The axis runs from the start of the first day to the start of the day after the
    // last one. A single day D is widened to D through D+2. With no points, no range is set.
    if (!gosterilen.bakiyeler.isEmpty()) {
        const QDate ilk = gosterilen.bakiyeler.constFirst().tarih;
        const QDate son = std::max(gosterilen.bakiyeler.constLast().tarih, ilk.addDays(1));
        x->setRange(ilk.startOfDay(), son.startOfDay().addDays(1));
    }
    auto *y = new QValueAxis;
    paraEkseni(y, enAz, enCok);
    grafik->addAxis(x, Qt::AlignBottom);
    grafik->addAxis(y, Qt::AlignLeft);
    cizgi->attachAxis(x);
    cizgi->attachAxis(y);
}

void BakiyeGrafigi::aylarCiz()
{
    QChart *grafik = aylikGrafik();
    temizle(grafik);
    auto *borc = new QBarSet(u"Borç"_s);
    auto *alacak = new QBarSet(u"Alacak"_s);
    borc->setColor(BorcRengi);
    alacak->setColor(AlacakRengi);
    QStringList aylar;
    const QLocale turkce(QLocale::Turkish, QLocale::Turkey);
    // Up to a year the months go by name; more of them only fit as numbers.
    const QString bicim = gosterilen.aylar.size() <= 12 ? u"MMM yy"_s : u"MM.yy"_s;
    double enCok = 0;
    // Both bar sets and the labels are filled in the same loop, so bar n sits under label n.
    for (const BakiyeGrafigiVerisi::Ay &ay : std::as_const(gosterilen.aylar)) {
        *borc << ay.borc;
        *alacak << ay.alacak;
        aylar << turkce.toString(ay.ilkGun, bicim);
        enCok = std::max({enCok, ay.borc, ay.alacak});
    }
    auto *cubuklar = new QBarSeries;
    cubuklar->append(borc);
    cubuklar->append(alacak);
    grafik->addSeries(cubuklar);
    auto *x = new QBarCategoryAxis;
    x->append(aylar);
    QFont yazi = x->labelsFont();
    // Labels are drawn at 85% of the axis's default size.
    yazi.setPointSizeF(yazi.pointSizeF() * 0.85);
    x->setLabelsFont(yazi);
    auto *y = new QValueAxis;
    // The lower bound is passed as 0 because the bars start from zero.
    paraEkseni(y, 0, enCok);
    grafik->addAxis(x, Qt::AlignBottom);
    grafik->addAxis(y, Qt::AlignLeft);
    cubuklar->attachAxis(x);
    cubuklar->attachAxis(y);
}
