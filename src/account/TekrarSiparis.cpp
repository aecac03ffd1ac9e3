/*
 * Reorders an earlier order. TekrarSiparisVer collects the distinct product numbers and fetches
 * today's offer for each in one server call. karsilastir compares these offers with the order line
 * by line, and TekrarSiparisOnay shows the result. Only when the user accepts does a second call
 * add each line whose product still exists, counting the adds the server answered with 1. The
 * basket is reloaded and the count announced only if something was added.
 */
#include "account/TekrarSiparis.h"

#include "catalogue/FiyatHesabi.h"
#include "catalogue/SepetIslemleri.h"
#include "platform/table/MemoryTable.h"
#include "platform/table/NumberFormat.h"
#include "records/TSonucBilgisi.h"
#include "server/CagriHatasi.h"
#include "util/MesajGoster.h"
#include "util/ParaBicimi.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace TekrarSiparis {

namespace {

// Availability codes: only 1 is "in stock".
constexpr int Stokta = 1;

// Every code other than 0 and 2–5, including 1, reads as "Stokta".
QString durumAdi(int kod)
{
    switch (kod) {
    case 0:
        return u"Stokta yok"_s;
    case 2:
        return u"Sorunuz"_s;
    case 3:
        return u"Yolda"_s;
    case 4:
        return u"Özel sipariş"_s;
    case 5:
        return u"Tedarik ediliyor"_s;
    default:
        return u"Stokta"_s;
    }
}

bool ayniKurus(double a, double b)
{
    return std::llround(a * 100) == std::llround(b * 100);
}

QString fiyatFarki(const Satir &satir)
{
    return u"Net fiyat "_s + ParaYaz(satir.eskiNet) + u" → "_s + ParaYaz(satir.yeniNet);
}

} // namespace

QList<Satir> karsilastir(const MemoryTable &s, const QHash<qint32, std::optional<TMobilStok>> &bugun)
{
    QList<Satir> sonuc;
    for (int r = 0; r < s.rowCount(); ++r) {
        Satir satir;
        satir.stokno = s.value(r, u"STOK_STOKNO"_s).toInt();
        satir.barkod = s.value(r, u"BARKOD"_s).toString();
        satir.adi = s.value(r, u"STOKADI"_s).toString();
        satir.miktar = s.value(r, u"MIKTAR"_s).toDouble();
        satir.eskiNet = s.value(r, u"NETBIRIMFIYAT"_s).toDouble();
        // QHash::value returns an empty optional both for a product the server did not find and
        // for a number missing from the hash, so both read as a product that is gone.
        satir.bugun = bugun.value(satir.stokno);
        if (!satir.bugun) {
            satir.durum = Satir::Durum::UrunYok;
        } else {
            const TMobilStok &u = *satir.bugun;
            // Priced as the basket will price the line: the discount chain over the whole quantity.
            satir.yeniNet = IndirimHesapla(static_cast<long double>(u.Fiyat()) * satir.miktar, u.Isk1(), u.Isk2(),
                                           u.Isk3(), u.Isk4(), satir.miktar)
                                .birimNet;
            satir.stokDurumu = u.Durum();
            // Being out of stock takes precedence, so such a line is StoktaYok even when its price
            // also changed. degisiklikYazisi then adds the price difference to the availability
            // text. A line that is in stock at the same cent price stays Ayni.
            if (u.Durum() != Stokta)
                satir.durum = Satir::Durum::StoktaYok;
            else if (!ayniKurus(satir.eskiNet, satir.yeniNet))
                satir.durum = Satir::Durum::FiyatDegisti;
        }
        sonuc.append(satir);
    }
    return sonuc;
}

QString degisiklikYazisi(const Satir &satir)
{
    switch (satir.durum) {
    case Satir::Durum::Ayni:
        return {};
    case Satir::Durum::UrunYok:
        return u"Ürün artık satılmıyor; eklenmeyecek."_s;
    case Satir::Durum::StoktaYok:
        return ayniKurus(satir.eskiNet, satir.yeniNet) ? durumAdi(satir.stokDurumu)
                                                       : durumAdi(satir.stokDurumu) + u"; "_s + fiyatFarki(satir);
    case Satir::Durum::FiyatDegisti:
        return fiyatFarki(satir);
    }
    return {};
}

int TekrarSiparisVer(const ScreenContext &ekran, SepetIslemleri &sepet, const MemoryTable &siparisSatirlari)
{
    QList<qint32> urunler;
    // Duplicates collapse: a product on two order lines is asked for once, while karsilastir still
    // yields one Satir per order line.
    for (int r = 0; r < siparisSatirlari.rowCount(); ++r) {
        const qint32 stokno = siparisSatirlari.value(r, u"STOK_STOKNO"_s).toInt();
        if (!urunler.contains(stokno))
            urunler.append(stokno);
    }
    // An order with no lines returns 0 without any server call or dialog.
    if (urunler.isEmpty())
        return 0;

    const TSonucBilgisi &oturum = *ekran.sbilgi;
    CallResult<QHash<qint32, std::optional<TMobilStok>>> teklifler = ServerCall::call(
        *ekran.bagc,
        [&](TServerMethods1Client &p) {
            QHash<qint32, std::optional<TMobilStok>> bugun;
            for (qint32 stokno : std::as_const(urunler)) {
                // Each answer is copied before the next call reuses the command.
                const TMobilStok *urun = p.MobilStokNoAra(stokno, ServerCall::kopya(oturum));
                // An empty optional records a product the server no longer offers. A found product
                // is copied with Kopyala, and its PKod and DpKod are then set separately.
                std::optional<TMobilStok> kopya;
                if (urun) {
                    kopya.emplace();
                    kopya->Kopyala(*urun);
                    kopya->setPKod(urun->PKod());
                    kopya->setDpKod(urun->DpKod());
                }
                bugun.insert(stokno, kopya);
            }
            return bugun;
        },
        ekran.cagri());
    // A failed fetch is shown to the user, and nothing is confirmed or added.
    if (!teklifler.ok()) {
        CagriHatasiGoster(teklifler);
        return 0;
    }

    const QList<Satir> satirlar = karsilastir(siparisSatirlari, teklifler.value());
    TekrarSiparisOnay onay(satirlar, ekran.anaPencere);
    if (onay.exec() != QDialog::Accepted)
        return 0;

    int eklenen = 0;
    const CallResult<> sonuc = ServerCall::call(
        *ekran.bagc,
        [&](TServerMethods1Client &p) {
            for (const Satir &satir : satirlar) {
                // Only gone products are skipped. Lines that are out of stock or repriced are
                // still added, at today's price and discounts.
                if (!satir.bugun)
                    continue;
                const TMobilStok &u = *satir.bugun;
                // Only a return of 1 counts as added. Any other value leaves the line out of the
                // count without stopping the loop.
                if (p.SepetEkle2(ServerCall::kopya(oturum), oturum.CARINO(), satir.stokno, u.Kod(), u.Adi(),
                                 satir.miktar, u.KDV(), u.Fiyat(), u.Isk1(), oturum.Sirano(), u.Kampnayali(), u.Isk2(),
                                 u.Isk3(), u.Isk4()) == 1)
                    ++eklenen;
            }
        },
        ekran.cagri());
    // eklenen keeps the lines counted before any failure, so a partly failed add still reloads the
    // basket and reports them.
    CagriHatasiGoster(sonuc);
    if (eklenen > 0) {
        sepet.SepetYenile();
        MesajGoster(u"%1 satır sepete eklendi !"_s.arg(eklenen), MesajTuru::Bilgi, {MesajDugmesi::Tamam},
                    MesajDugmesi::Tamam);
    }
    return eklenen;
}

} // namespace TekrarSiparis

TekrarSiparisOnay::TekrarSiparisOnay(const QList<TekrarSiparis::Satir> &satirlar, QWidget *parent)
    : QDialog(parent), tablo(new QTableWidget(this)), metin(new QLabel(this)), simge(new QLabel(this)),
      ekleDugmesi(new QPushButton(u"Sepete Ekle"_s, this)), vazgecDugmesi(new QPushButton(u"Vazgeç"_s, this))
{
    using TekrarSiparis::Satir;
    setObjectName(u"tekrarsiparisonay"_s);
    setWindowTitle(u"Tekrar Sipariş Ver"_s);
    tablo->setObjectName(u"degisenler"_s);
    ekleDugmesi->setObjectName(u"ekle"_s);
    vazgecDugmesi->setObjectName(u"vazgec"_s);
    tablo->setColumnCount(4);
    tablo->setHorizontalHeaderLabels({u"Barkod"_s, u"Stok Açıklama"_s, u"Miktar"_s, u"Değişiklik"_s});
    tablo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tablo->verticalHeader()->hide();
    tablo->horizontalHeader()->setStretchLastSection(true);
    int eklenecek = 0;
    for (const Satir &satir : satirlar) {
        // eklenecek counts every line whose product exists, changed or not, which matches what
        // TekrarSiparisVer will try to add. Unchanged lines are counted but not listed.
        if (satir.bugun)
            ++eklenecek;
        if (satir.durum == Satir::Durum::Ayni)
            continue;
        const int r = tablo->rowCount();
        tablo->insertRow(r);
        tablo->setItem(r, 0, new QTableWidgetItem(satir.barkod));
        tablo->setItem(r, 1, new QTableWidgetItem(satir.adi));
        tablo->setItem(r, 2, new QTableWidgetItem(NumberFormat::general(satir.miktar, NumberFormat::displayLocale())));
        tablo->setItem(r, 3, new QTableWidgetItem(TekrarSiparis::degisiklikYazisi(satir)));
    }
    tablo->resizeColumnsToContents();
    // With no differing line the table is hidden, the text says nothing changed, and the window is
    // 140 pixels high instead of 360.
    tablo->setVisible(tablo->rowCount() > 0);
    metin->setWordWrap(true);
    metin->setText(u"Siparişin %1 satırı bugünkü fiyatı ve stok durumuyla sepete eklenecek. "_s.arg(eklenecek) +
                   (tablo->rowCount() > 0 ? u"Fiyatı veya stok durumu sipariş verildiği günden farklı olan satırlar:"_s
                                          : u"Hiçbir satırın fiyatı veya stok durumu sipariş verildiği günden "
                                            "farklı değil."_s));
    const int simgeBoyu = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    simge->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(simgeBoyu));
    simge->setAlignment(Qt::AlignTop);
    // When no product remains, the confirmation can only be cancelled.
    ekleDugmesi->setEnabled(eklenecek > 0);
    connect(ekleDugmesi, &QPushButton::clicked, this, &QDialog::accept);
    connect(vazgecDugmesi, &QPushButton::clicked, this, &QDialog::reject);

    auto *dugmeler = new QHBoxLayout;
    dugmeler->addStretch(1);
    dugmeler->addWidget(ekleDugmesi);
    dugmeler->addWidget(vazgecDugmesi);
    auto *yerlesim = new QVBoxLayout(this);
    auto *ust = new QHBoxLayout;
    ust->addWidget(simge);
    ust->addWidget(metin, 1);
    yerlesim->addLayout(ust);
    yerlesim->addWidget(tablo, 1);
    yerlesim->addLayout(dugmeler);
    resize(760, tablo->rowCount() > 0 ? 360 : 140);
}
