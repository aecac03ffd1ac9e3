#include "basket/HizliSiparis.h"

#include "basket/HizliSiparisAyristir.h"
#include "basket/HizliSiparisCagrilari.h"
#include "basket/HizliSiparisModeli.h"
#include "basket/HizliSiparisSecici.h"
#include "catalogue/SepetIslemleri.h"
#include "platform/import/DelimitedText.h"
#include "platform/import/SheetFile.h"
#include "platform/tasks/Arkaplan.h"
#include "records/TSonucBilgisi.h"
#include "server/CagriHatasi.h"
#include "util/MesajGoster.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Durum = HizliSiparisSatiri::Durum;

} // namespace

HizliSiparis::HizliSiparis(const ScreenContext &ekran, SepetIslemleri &sepet, QWidget *parent)
    : QDialog(parent), ekran(ekran), sepet(sepet), modeli(new HizliSiparisModeli(this)),
      gorunum(new QTableView(this)), ozet(new QLabel(this)), gosterge(new QProgressBar(this))
{
    setObjectName(u"HizliSiparis"_s);
    setWindowTitle(u"Hızlı Sipariş"_s);
    resize(1120, 560);

    gorunum->setObjectName(u"hizligrid"_s);
    gorunum->setModel(modeli);
    gorunum->setItemDelegate(new HizliSiparisSecici(gorunum));
    gorunum->setSelectionBehavior(QAbstractItemView::SelectRows);
    gorunum->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    gorunum->horizontalHeader()->setSectionResizeMode(HizliSiparisModeli::Durum, QHeaderView::Stretch);
    gorunum->setColumnWidth(HizliSiparisModeli::Kod, 190);
    gorunum->setColumnWidth(HizliSiparisModeli::Miktar, 70);
    gorunum->setColumnWidth(HizliSiparisModeli::Urun, 290);
    gorunum->setColumnWidth(HizliSiparisModeli::Fiyat, 120);
    gorunum->verticalHeader()->setDefaultSectionSize(22);

    auto *yardim = new QLabel(u"Parça numarası, barkod veya OEM numarası ile miktarı yazınız, Excel'den "
                              "yapıştırınız (Ctrl+V) ya da bir dosya yükleyiniz."_s,
                              this);
    yardim->setWordWrap(true);
    gosterge->setRange(0, 0);
    gosterge->setMaximumWidth(160);
    gosterge->hide();
    ozet->setObjectName(u"hizliozet"_s);

    auto *alt = new QHBoxLayout;
    const auto dugme = [this, alt](const QString &yazi, const QString &ad, auto yuva) {
        auto *d = new QPushButton(yazi, this);
        d->setObjectName(ad);
        d->setAutoDefault(false);
        connect(d, &QPushButton::clicked, this, yuva);
        alt->addWidget(d);
        dugmeler.append(d);
        return d;
    };
    dugme(u"Yapıştır"_s, u"yapistir"_s, &HizliSiparis::Yapistir);
    dugme(u"Dosyadan Yükle…"_s, u"dosyayukle"_s, &HizliSiparis::DosyadanYukle);
    dugme(u"Temizle"_s, u"temizle"_s, &HizliSiparis::Temizle);
    alt->addStretch();
    alt->addWidget(gosterge);
    dugme(u"Kontrol Et"_s, u"kontrolet"_s, &HizliSiparis::KontrolEt);
    dugme(u"Sepete Ekle"_s, u"sepeteekle"_s, &HizliSiparis::SepeteEkle);
    dugme(u"Kapat"_s, u"kapat"_s, &HizliSiparis::close);

    auto *duzen = new QVBoxLayout(this);
    duzen->addWidget(yardim);
    duzen->addWidget(gorunum, 1);
    duzen->addWidget(ozet);
    duzen->addLayout(alt);

    connect(modeli, &QAbstractItemModel::modelReset, this, &HizliSiparis::ozetYaz);
    connect(modeli, &QAbstractItemModel::dataChanged, this, &HizliSiparis::ozetYaz);
    connect(modeli, &QAbstractItemModel::rowsRemoved, this, &HizliSiparis::ozetYaz);
    ozetYaz();
}

HizliSiparis *HizliSiparis::ac(const ScreenContext &ekran, SepetIslemleri &sepet)
{
    HizliSiparis *pencere = ekran.anaPencere->findChild<HizliSiparis *>(QString(), Qt::FindDirectChildrenOnly);
    if (!pencere) {
        pencere = new HizliSiparis(ekran, sepet, ekran.anaPencere);
        pencere->setAttribute(Qt::WA_DeleteOnClose);
    }
    pencere->show();
    pencere->raise();
    pencere->activateWindow();
    return pencere;
}

void HizliSiparis::keyPressEvent(QKeyEvent *event)
{
    if (!calisiyor && event->matches(QKeySequence::Paste)) {
        Yapistir();
        return;
    }
    if (!calisiyor && event->matches(QKeySequence::Delete) && gorunum->hasFocus()) {
        seciliSatirlariSil();
        return;
    }
    QDialog::keyPressEvent(event);
}

void HizliSiparis::Yapistir()
{
    metniEkle(QApplication::clipboard()->text());
}

void HizliSiparis::metniEkle(const QString &metin)
{
    if (calisiyor)
        return;
    const QList<HizliSiparisSatiri> yeni = HizliSiparisAyristir::satirlar(DelimitedText::split(metin));
    if (yeni.isEmpty())
        return;
    modeli->satirEkle(yeni);
}

void HizliSiparis::DosyadanYukle()
{
    const QString yol = QFileDialog::getOpenFileName(this, u"Sipariş Listesi Yükle"_s, QString(),
                                                     u"Sipariş listeleri (*.csv *.xls *.xlsx *.txt)"_s);
    if (!yol.isEmpty())
        dosyaYukle(yol);
}

void HizliSiparis::dosyaYukle(const QString &yol)
{
    if (calisiyor)
        return;
    const SheetFile dosya = SheetFile::read(yol);
    if (!dosya.ok()) {
        MesajGoster(dosya.error, MesajTuru::Hata, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
        return;
    }
    const QList<HizliSiparisSatiri> yeni = HizliSiparisAyristir::satirlar(dosya.rows);
    if (yeni.isEmpty()) {
        MesajGoster(u"Dosyada sipariş satırı bulunamadı."_s, MesajTuru::Uyari, {MesajDugmesi::Tamam},
                    MesajDugmesi::Tamam);
        return;
    }
    modeli->satirEkle(yeni);
}

void HizliSiparis::Temizle()
{
    if (!calisiyor)
        modeli->satirlariKoy({});
}

void HizliSiparis::seciliSatirlariSil()
{
    QList<int> satirlar;
    for (const QModelIndex &i : gorunum->selectionModel()->selectedRows())
        satirlar.append(i.row());
    std::sort(satirlar.begin(), satirlar.end(), std::greater<>());
    for (int satir : satirlar)
        modeli->removeRows(satir, 1);
}

void HizliSiparis::mesgulOl(bool mesgul, const QString &yazi)
{
    calisiyor = mesgul;
    gorunum->setEnabled(!mesgul);
    for (QPushButton *d : std::as_const(dugmeler))
        d->setEnabled(!mesgul || d->objectName() == u"kapat"_s);
    gosterge->setVisible(mesgul);
    if (mesgul)
        ozet->setText(yazi);
    else
        ozetYaz();
}

void HizliSiparis::ozetYaz()
{
    if (calisiyor)
        return;
    int bulundu = 0, secenekli = 0, yok = 0, miktarHatali = 0, kontrolsuz = 0, eklenemedi = 0;
    for (const HizliSiparisSatiri &s : modeli->satirlar()) {
        miktarHatali += s.miktarHatasi.isEmpty() ? 0 : 1;
        bulundu += s.durum == Durum::Bulundu && s.miktarHatasi.isEmpty() ? 1 : 0;
        secenekli += s.durum == Durum::Secenekli ? 1 : 0;
        yok += s.durum == Durum::Bulunamadi ? 1 : 0;
        kontrolsuz += s.durum == Durum::Kontrolsuz ? 1 : 0;
        eklenemedi += s.durum == Durum::Eklenemedi ? 1 : 0;
    }
    ozet->setText(u"%1 satır: %2 bulundu, %3 seçim bekliyor, %4 bulunamadı, %5 miktarı hatalı, %6 eklenemedi, "
                  "%7 kontrol edilmedi."_s.arg(modeli->satirlar().size())
                      .arg(bulundu)
                      .arg(secenekli)
                      .arg(yok)
                      .arg(miktarHatali)
                      .arg(eklenemedi)
                      .arg(kontrolsuz));
}

void HizliSiparis::KontrolEt()
{
    if (calisiyor)
        return;
    QList<int> satirlar;
    QStringList kodlar;
    for (int i = 0; i < modeli->satirlar().size(); ++i) {
        const HizliSiparisSatiri &s = modeli->satirlar().at(i);
        if (s.durum == Durum::Kontrolsuz || s.durum == Durum::Bulunamadi) {
            satirlar.append(i);
            kodlar.append(s.kod);
        }
    }
    if (satirlar.isEmpty()) {
        if (ekleyeDevam)
            ekle();
        return;
    }
    mesgulOl(true, u"%1 satır kontrol ediliyor…"_s.arg(satirlar.size()));
    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    std::shared_ptr<const TSonucBilgisi> kopya = ServerCall::kopya(*ekran.sbilgi);
    const ServerCall::Options secenek = ekran.cagri(false);
    Arkaplan(this, [klon, kopya, kodlar, secenek] {
        return HizliSiparisCagrilari::coz(*klon, *kopya, kodlar, secenek);
    })->Await([this, satirlar](CallResult<QList<QList<HizliSiparisAdayi>>> sonuc) {
        mesgulOl(false);
        if (!sonuc.ok()) {
            ekleyeDevam = false;
            CagriHatasiGoster(sonuc);
            emit islemBitti();
            return;
        }
        kontrolBitti(satirlar, sonuc.value());
    });
}

void HizliSiparis::kontrolBitti(const QList<int> &satirlar, const QList<QList<HizliSiparisAdayi>> &adaylar)
{
    QList<HizliSiparisSatiri> liste = modeli->satirlar();
    for (qsizetype i = 0; i < satirlar.size() && i < adaylar.size(); ++i) {
        HizliSiparisSatiri &s = liste[satirlar.at(i)];
        s.adaylar = adaylar.at(i);
        s.secilen = s.adaylar.size() == 1 ? s.adaylar.first().stokno : 0;
        s.durum = s.adaylar.isEmpty() ? Durum::Bulunamadi
                                      : (s.adaylar.size() == 1 ? Durum::Bulundu : Durum::Secenekli);
    }
    modeli->satirlariKoy(liste);
    if (ekleyeDevam)
        ekle();
    else
        emit islemBitti();
}

void HizliSiparis::SepeteEkle()
{
    if (calisiyor)
        return;
    ekleyeDevam = true;
    KontrolEt();
}

void HizliSiparis::ekle()
{
    ekleyeDevam = false;
    QList<int> satirlar;
    QList<HizliSiparisSatiri> eklenecek;
    for (int i = 0; i < modeli->satirlar().size(); ++i) {
        if (modeli->satirlar().at(i).eklenebilir()) {
            satirlar.append(i);
            eklenecek.append(modeli->satirlar().at(i));
        }
    }
    if (eklenecek.isEmpty()) {
        MesajGoster(u"Sepete eklenecek satır yok: satırları kontrol edip, birden çok ürün bulunanlarda birini "
                    "seçiniz."_s,
                    MesajTuru::Uyari, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
        emit islemBitti();
        return;
    }
    mesgulOl(true, u"%1 satır sepete ekleniyor…"_s.arg(eklenecek.size()));
    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    std::shared_ptr<const TSonucBilgisi> kopya = ServerCall::kopya(*ekran.sbilgi);
    const ServerCall::Options secenek = ekran.cagri(false);
    Arkaplan(this, [klon, kopya, eklenecek, secenek] {
        return HizliSiparisCagrilari::ekle(*klon, *kopya, eklenecek, secenek);
    })->Await([this, satirlar](CallResult<QStringList> sonuc) {
        mesgulOl(false);
        if (!sonuc.ok()) {
            CagriHatasiGoster(sonuc);
            emit islemBitti();
            return;
        }
        // Lines in the basket leave the grid; refused ones stay with the server's reason.
        QList<HizliSiparisSatiri> liste = modeli->satirlar();
        QList<bool> sepette(liste.size(), false);
        int eklenen = 0;
        for (qsizetype i = 0; i < satirlar.size() && i < sonuc.value().size(); ++i) {
            const QString &neden = sonuc.value().at(i);
            HizliSiparisSatiri &s = liste[satirlar.at(i)];
            if (neden.isEmpty()) {
                sepette[satirlar.at(i)] = true;
                ++eklenen;
            } else {
                s.durum = Durum::Eklenemedi;
                s.sunucuNedeni = neden;
            }
        }
        QList<HizliSiparisSatiri> kalan;
        for (qsizetype i = 0; i < liste.size(); ++i) {
            if (!sepette.at(i))
                kalan.append(liste.at(i));
        }
        modeli->satirlariKoy(kalan);
        if (eklenen > 0)
            sepet.SepetYenile();
        ozet->setText(u"%1 satır sepete eklendi. "_s.arg(eklenen) + ozet->text());
        emit islemBitti();
    });
}
