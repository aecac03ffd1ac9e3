/*
 * A quick-order dialog. Lines come in from the clipboard, a chosen file or typing; they are parsed
 * with a guessed column layout, checked on the server for matching products, then added to the
 * basket. Checks and adds run in the background with a cloned connection and a session copy. While
 * a call runs, calisiyor blocks every action that changes the lines, and it also blocks closing.
 * SepeteEkle sets ekleyeDevam and starts a check, and the check's completion carries on into ekle.
 * The session's account is compared with hesap when the window opens, before a check and after its
 * answer, and lines not yet added are reset when the account has changed.
 */
#include "basket/HizliSiparis.h"

#include "basket/HizliSiparisAyristir.h"
#include "basket/HizliSiparisCagrilari.h"
#include "basket/HizliSiparisModeli.h"
#include "basket/HizliSiparisSecici.h"
#include "basket/HizliSiparisSutunSecici.h"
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
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Durum = HizliSiparisSatiri::Durum;

} // namespace

// hesap starts as the session's current account, so the first hesabiDenetle leaves the lines as
// they are.
HizliSiparis::HizliSiparis(const ScreenContext &ekran, SepetIslemleri &sepet, QWidget *parent)
    : QDialog(parent), ekran(ekran), sepet(sepet), modeli(new HizliSiparisModeli(this)), gorunum(new QTableView(this)),
      ozet(new QLabel(this)), gosterge(new QProgressBar(this)), secici(new HizliSiparisSutunSecici(this)),
      hesap(ekran.sbilgi->CARINO())
{
    setObjectName(u"HizliSiparis"_s);
    basligiYaz();
    resize(1120, 640);

    gorunum->setObjectName(u"hizligrid"_s);
    gorunum->setModel(modeli);
    gorunum->setItemDelegate(new HizliSiparisSecici(gorunum));
    gorunum->setSelectionBehavior(QAbstractItemView::SelectRows);
    // AnyKeyPressed starts editing a cell as soon as the user types in it.
    gorunum->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // The status column stretches to take the width the fixed columns leave.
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
    // A 0–0 range makes the progress bar an indeterminate busy indicator.
    gosterge->setRange(0, 0);
    gosterge->setMaximumWidth(160);
    gosterge->hide();
    ozet->setObjectName(u"hizliozet"_s);

    auto *alt = new QHBoxLayout;
    // Every button is collected in dugmeler so mesgulOl can disable them all at once. With
    // auto-default off, no button becomes the dialog's default for Enter.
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
    // QDialog::close goes through closeEvent into reject, so Kapat gets the same confirmation and
    // busy check as Escape.
    dugme(u"Kapat"_s, u"kapat"_s, &HizliSiparis::close);

    secici->hide();
    connect(secici, &HizliSiparisSutunSecici::degisti, this, &HizliSiparis::sutunlariUygula);

    auto *duzen = new QVBoxLayout(this);
    duzen->addWidget(yardim);
    duzen->addWidget(secici);
    duzen->addWidget(gorunum, 1);
    duzen->addWidget(ozet);
    duzen->addLayout(alt);

    // The summary is recounted after every kind of change to the model.
    connect(modeli, &QAbstractItemModel::modelReset, this, &HizliSiparis::ozetYaz);
    connect(modeli, &QAbstractItemModel::dataChanged, this, &HizliSiparis::ozetYaz);
    connect(modeli, &QAbstractItemModel::rowsRemoved, this, &HizliSiparis::ozetYaz);
    // Any other change of the lines (typing, deleting, a check, an add) ends the column choice.
    const auto baskaDegisiklik = [this] {
        // aktariliyor is true only while iceAktar and sutunlariUygula change the model themselves,
        // so their own signals do not end the column choice they have just opened.
        if (!aktariliyor)
            aktarimiBitir();
    };
    connect(modeli, &QAbstractItemModel::modelReset, this, baskaDegisiklik);
    connect(modeli, &QAbstractItemModel::rowsRemoved, this, baskaDegisiklik);
    connect(modeli, &QAbstractItemModel::dataChanged, this, baskaDegisiklik);
    ozetYaz();
}

// Reuses the one open window held in the QPointer. WA_DeleteOnClose deletes a closed window, which
// nulls the pointer, so the next call builds a new one. Each call checks the account again before
// showing the window.
HizliSiparis *HizliSiparis::ac(const ScreenContext &ekran, SepetIslemleri &sepet, QPointer<HizliSiparis> &acik)
{
    if (!acik) {
        acik = new HizliSiparis(ekran, sepet, ekran.anaPencere);
        acik->setAttribute(Qt::WA_DeleteOnClose);
    }
    HizliSiparis *pencere = acik;
    pencere->hesabiDenetle();
    pencere->show();
    pencere->raise();
    pencere->activateWindow();
    return pencere;
}

void HizliSiparis::keyPressEvent(QKeyEvent *event)
{
    // Paste works anywhere in the dialog. Delete removes rows only while the grid has focus, so
    // other widgets keep their own Delete. Both are ignored while a call runs.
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

// Splits the text into rows of cells and imports them; ignored while busy.
void HizliSiparis::metniEkle(const QString &metin)
{
    if (!calisiyor)
        iceAktar(DelimitedText::split(metin));
}

void HizliSiparis::DosyadanYukle()
{
    const QString yol = QFileDialog::getOpenFileName(this, u"Sipariş Listesi Yükle"_s, QString(),
                                                     u"Sipariş listeleri (*.csv *.xls *.xlsx *.txt)"_s);
    if (!yol.isEmpty())
        dosyaYukle(yol);
}

// If the file cannot be read, the reader's error is shown. A readable file with no usable lines
// shows a warning instead.
void HizliSiparis::dosyaYukle(const QString &yol)
{
    if (calisiyor)
        return;
    const SheetFile dosya = SheetFile::read(yol);
    if (!dosya.ok()) {
        MesajGoster(dosya.error, MesajTuru::Hata, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
        return;
    }
    if (!iceAktar(dosya.rows)) {
        MesajGoster(u"Dosyada sipariş satırı bulunamadı."_s, MesajTuru::Uyari, {MesajDugmesi::Tamam},
                    MesajDugmesi::Tamam);
    }
}

// Appends the lines parsed with the guessed columns and keeps the lines from before and the raw
// cells, so another column choice can rebuild the list. Returns false, changing nothing, when no
// line parses. The column chooser appears only when some row has more than one cell.
bool HizliSiparis::iceAktar(const QList<QStringList> &hucreler)
{
    const HizliSiparisSutunlari tahmin = HizliSiparisAyristir::sutunlariBul(hucreler);
    const QList<HizliSiparisSatiri> yeni = HizliSiparisAyristir::satirlar(hucreler, tahmin);
    if (yeni.isEmpty())
        return false;
    // Ends any earlier import first, so a column choice only ever applies to the latest one.
    aktarimiBitir();
    aktarimOncesi = modeli->satirlar();
    sonHucreler = hucreler;
    aktariliyor = true;
    modeli->satirEkle(yeni);
    aktariliyor = false;
    qsizetype genislik = 0;
    for (const QStringList &satir : hucreler)
        genislik = std::max(genislik, satir.size());
    if (genislik > 1)
        secici->goster(hucreler, tahmin);
    return true;
}

// Ignored while busy or when no import is open. Any other change to the lines ends the import, so
// aktarimOncesi plus the cells parsed again with the chosen columns makes up the whole list, which
// birlestir then combines.
void HizliSiparis::sutunlariUygula(const HizliSiparisSutunlari &secilen)
{
    if (calisiyor || sonHucreler.isEmpty())
        return;
    aktariliyor = true;
    modeli->satirlariKoy(
        HizliSiparisAyristir::birlestir(aktarimOncesi + HizliSiparisAyristir::satirlar(sonHucreler, secilen)));
    aktariliyor = false;
}

// Hides the chooser and forgets the kept cells and lines, so sutunlariUygula does nothing
// afterwards.
void HizliSiparis::aktarimiBitir()
{
    secici->hide();
    sonHucreler.clear();
    aktarimOncesi.clear();
}

void HizliSiparis::basligiYaz()
{
    const TSonucBilgisi &oturum = *ekran.sbilgi;
    // Shows the account name, followed by its code in parentheses when it has one.
    const QString cari =
        oturum.carikod().isEmpty() ? oturum.CariAdi() : u"%1 (%2)"_s.arg(oturum.CariAdi(), oturum.carikod());
    setWindowTitle(u"Hızlı Sipariş - %1"_s.arg(cari));
}

// Rewrites the title every time. When the session's account differs from hesap, it records the new
// account, ends any open import and resets the lines.
void HizliSiparis::hesabiDenetle()
{
    basligiYaz();
    if (ekran.sbilgi->CARINO() == hesap)
        return;
    hesap = ekran.sbilgi->CARINO();
    aktarimiBitir();
    // Products and prices were found for the previous account; what went into its basket stays so.
    QList<HizliSiparisSatiri> liste = modeli->satirlar();
    for (HizliSiparisSatiri &s : liste) {
        if (s.durum == Durum::Eklendi)
            continue;
        // Back to unchecked, with candidates, choice and server reason cleared, so the next check
        // looks the line up again for the new account.
        s.durum = Durum::Kontrolsuz;
        s.adaylar.clear();
        s.secilen = 0;
        s.sunucuNedeni.clear();
    }
    modeli->satirlariKoy(liste);
}

void HizliSiparis::reject()
{
    // The running call ends into this window: its result and the basket's refresh must not be lost.
    if (calisiyor)
        return;
    // Lines already added do not count; for example, 5 lines with 2 added asks about 3. The
    // default answer is No.
    const auto gonderilmemis = std::count_if(modeli->satirlar().cbegin(), modeli->satirlar().cend(),
                                             [](const HizliSiparisSatiri &s) { return s.durum != Durum::Eklendi; });
    if (gonderilmemis > 0 &&
        MesajGoster(u"Listede sepete eklenmemiş %1 satır var. Pencere kapanırsa bu satırlar silinecek.\r\n"
                    "Kapatmak istiyor musunuz?"_s.arg(gonderilmemis),
                    MesajTuru::Soru, {MesajDugmesi::Evet, MesajDugmesi::Hayir},
                    MesajDugmesi::Hayir) != MesajSonucu::Evet)
        return;
    QDialog::reject();
}

void HizliSiparis::Temizle()
{
    // Clears every line, added ones included, without asking.
    if (!calisiyor)
        modeli->satirlariKoy({});
}

void HizliSiparis::seciliSatirlariSil()
{
    QList<int> satirlar;
    for (const QModelIndex &i : gorunum->selectionModel()->selectedRows())
        satirlar.append(i.row());
    // Removes rows from the highest index down, so each removal leaves the rows still to go in
    // place. For example, deleting 5 before 2 keeps row 2 where it was.
    std::sort(satirlar.begin(), satirlar.end(), std::greater<>());
    for (int satir : satirlar)
        modeli->removeRows(satir, 1);
}

// Sets calisiyor before the summary is touched. When the call finishes, the flag is already false,
// so ozetYaz can recount.
void HizliSiparis::mesgulOl(bool mesgul, const QString &yazi)
{
    calisiyor = mesgul;
    gorunum->setEnabled(!mesgul);
    for (QPushButton *d : std::as_const(dugmeler))
        d->setEnabled(!mesgul);
    gosterge->setVisible(mesgul);
    if (mesgul)
        ozet->setText(yazi);
    else
        ozetYaz();
}

void HizliSiparis::ozetYaz()
{
    // While busy, the summary keeps the progress text set by mesgulOl.
    if (calisiyor)
        return;
    int bulundu = 0, secenekli = 0, yok = 0, miktarHatali = 0, kontrolsuz = 0, eklenemedi = 0;
    for (const HizliSiparisSatiri &s : modeli->satirlar()) {
        // Quantity errors are counted across every status, so one line can fall under two counts.
        // Only found lines are kept out of "bulundu" when their quantity is wrong.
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
    hesabiDenetle();
    QList<int> satirlar;
    QStringList kodlar;
    // Sends the codes of unchecked and not-found lines, and keeps their row numbers to match the
    // answers.
    for (int i = 0; i < modeli->satirlar().size(); ++i) {
        const HizliSiparisSatiri &s = modeli->satirlar().at(i);
        if (s.durum == Durum::Kontrolsuz || s.durum == Durum::Bulunamadi) {
            satirlar.append(i);
            kodlar.append(s.kod);
        }
    }
    if (satirlar.isEmpty()) {
        // When nothing needs checking and an add was requested, go straight to adding.
        if (ekleyeDevam)
            ekle();
        return;
    }
    mesgulOl(true, u"%1 satır kontrol ediliyor…"_s.arg(satirlar.size()));
    // The background task captures a cloned connection, a session copy and options fixed here. The
    // session's account number is also captured as kimin, to compare with hesap when the answer
    // arrives.
    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    std::shared_ptr<const TSonucBilgisi> kopya = ServerCall::kopya(*ekran.sbilgi);
    const ServerCall::Options secenek = ekran.cagri(false);
    Arkaplan(this, [klon, kopya, kodlar, secenek] {
        return HizliSiparisCagrilari::coz(*klon, *kopya, kodlar, secenek);
    })->Await([this, satirlar, kimin = kopya->CARINO()](CallResult<QList<QList<HizliSiparisAdayi>>> sonuc) {
        mesgulOl(false);
        if (!sonuc.ok()) {
            // A failed check drops a pending add as well.
            ekleyeDevam = false;
            CagriHatasiGoster(sonuc);
            emit islemBitti();
            return;
        }
        // Found at the prices of an account the session no longer acts for: the lines stay unchecked.
        hesabiDenetle();
        if (kimin != hesap) {
            ekleyeDevam = false;
            emit islemBitti();
            return;
        }
        // Every action that changes the number of lines is refused while calisiyor is set, so the
        // row numbers taken before the call still point at the same lines.
        kontrolBitti(satirlar, sonuc.value());
    });
}

void HizliSiparis::kontrolBitti(const QList<int> &satirlar, const QList<QList<HizliSiparisAdayi>> &adaylar)
{
    QList<HizliSiparisSatiri> liste = modeli->satirlar();
    // Answers are matched by position: the i-th candidate list belongs to the i-th line sent, and
    // surplus entries on either side are ignored. One candidate gives Bulundu with its stokno
    // chosen. None gives Bulunamadi. Several give Secenekli with no choice (0).
    for (qsizetype i = 0; i < satirlar.size() && i < adaylar.size(); ++i) {
        HizliSiparisSatiri &s = liste[satirlar.at(i)];
        s.adaylar = adaylar.at(i);
        s.secilen = s.adaylar.size() == 1 ? s.adaylar.first().stokno : 0;
        s.durum = s.adaylar.isEmpty() ? Durum::Bulunamadi : (s.adaylar.size() == 1 ? Durum::Bulundu : Durum::Secenekli);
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
    // Cleared first, so a single SepeteEkle leads to at most one add.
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
    // The same list sent again after a lost answer carries the same key.
    QString icerik = QString::number(hesap);
    for (const HizliSiparisSatiri &s : std::as_const(eklenecek))
        icerik += u";%1:%2"_s.arg(s.secilen).arg(s.miktar, 0, 'g', 17);
    if (icerik != bekleyenIcerik) {
        bekleyenIcerik = icerik;
        bekleyenAnahtar = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    mesgulOl(true, u"%1 satır sepete ekleniyor…"_s.arg(eklenecek.size()));
    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    std::shared_ptr<const TSonucBilgisi> kopya = ServerCall::kopya(*ekran.sbilgi);
    const ServerCall::Options secenek = ekran.cagri(false);
    Arkaplan(this, [klon, kopya, eklenecek, anahtar = bekleyenAnahtar, secenek] {
        return HizliSiparisCagrilari::ekle(*klon, *kopya, eklenecek, anahtar, secenek);
    })->Await([this, satirlar](CallResult<HizliEkleme> sonuc) {
        mesgulOl(false);
        if (!sonuc.ok()) {
            CagriHatasiGoster(sonuc);
            emit islemBitti();
            return;
        }
        // The key is cleared only after success, so resending an unchanged list after a failure
        // reuses it.
        bekleyenAnahtar.clear();
        bekleyenIcerik.clear();
        ekledi(satirlar, sonuc.value());
        emit islemBitti();
    });
}

void HizliSiparis::ekledi(const QList<int> &satirlar, const HizliEkleme &sonuc)
{
    QList<HizliSiparisSatiri> liste = modeli->satirlar();
    QList<bool> sepette(liste.size(), false);
    QStringList eklenenler;
    int eklenemeyen = 0;
    // Reasons are matched by position, and an empty reason means the line went into the basket.
    for (qsizetype i = 0; i < satirlar.size() && i < sonuc.nedenler.size(); ++i) {
        const QString &neden = sonuc.nedenler.at(i);
        HizliSiparisSatiri &s = liste[satirlar.at(i)];
        if (neden.isEmpty()) {
            sepette[satirlar.at(i)] = true;
            s.durum = Durum::Eklendi;
            eklenenler.append(s.kod);
        } else {
            s.durum = Durum::Eklenemedi;
            s.sunucuNedeni = neden;
            ++eklenemeyen;
        }
    }
    if (sonuc.tekTek) {
        // One at a time, each line went in or not on its own: the grid keeps every line with what
        // became of it.
        modeli->satirlariKoy(liste);
    } else {
        // Lines in the basket leave the grid; refused ones stay with the server's reason.
        QList<HizliSiparisSatiri> kalan;
        for (qsizetype i = 0; i < liste.size(); ++i) {
            if (!sepette.at(i))
                kalan.append(liste.at(i));
        }
        modeli->satirlariKoy(kalan);
    }
    if (!eklenenler.isEmpty())
        sepet.SepetYenile();
    // Puts the added count in front of the summary text already shown.
    ozet->setText(u"%1 satır sepete eklendi. "_s.arg(eklenenler.size()) + ozet->text());
    if (sonuc.tekTek) {
        // The message names at most 20 added codes. For example, 25 added shows 20 codes followed
        // by " ve 5 satır daha".
        constexpr qsizetype gosterilen = 20;
        QString adlar = eklenenler.mid(0, gosterilen).join(u", "_s);
        if (eklenenler.size() > gosterilen)
            adlar += u" ve %1 satır daha"_s.arg(eklenenler.size() - gosterilen);
        MesajGoster(u"Sunucu listeyi tek işlemde alamıyor; satırlar sepete tek tek eklendi.\r\n"
                    "%1 satır eklendi, %2 satır eklenemedi. Listede eklenenler \"Sepete eklendi\", "
                    "eklenemeyenler nedeniyle birlikte gösteriliyor.%3"_s.arg(eklenenler.size())
                        .arg(eklenemeyen)
                        .arg(eklenenler.isEmpty() ? QString() : u"\r\nEklenenler: "_s + adlar),
                    MesajTuru::Uyari, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
    }
}
