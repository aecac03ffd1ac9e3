/*
 * A dialog that collects company and user details and sends them to the server as a request. Its
 * fields are built from two row tables, firm and user, and the tables also drive AlanKontrol's
 * check of required fields. Each field is found by name through alanlar. The constructor fills the
 * user and account names from the session record, then asks the server for this computer's account
 * record to fill the address, phone and tax fields. Gönder checks the required fields first, then
 * sends every value through MailGonserCari on the dialog's own connection clone.
 */
#include "services/Tkullanicikayit.h"

#include "platform/rpc/ServerConnection.h"
#include "records/TMobilCariBilgisi.h"
#include "server/CagriHatasi.h"
#include "server/ServerCall.h"
#include "util/MakineKimligi.h"
#include "util/MesajGoster.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The form's rows: caption, the fields on the row (tab order follows), and for each field the
// warning shown when it is left empty (none: it may stay empty).
struct Alan
{
    // The field name, used both as the line edit's object name and as the key that alan() looks
    // up.
    const char16_t *ad;
    // Null marks an optional field, which AlanKontrol skips.
    const char16_t *uyari;
};

struct Satir
{
    const char16_t *baslik;
    QList<Alan> alanlar;
};

// The firm rows, laid out and checked in this order. A row with two fields puts them side by side.
const QList<Satir> firmaSatirlari = {
    {u"Firma Adı:", {{u"firmaadi", u"Firma Adı boş olamaz !"}}},
    {u"Adres:", {{u"adres1", u"Adres boş olamaz !"}}},
    {u"Adres2:", {{u"adres2", nullptr}}},
    {u"İlçe/Şehir:", {{u"ilce", u"İlçe Adı boş olamaz !"}, {u"sehir", u"Şehir Adı boş olamaz !"}}},
    {u"Telefon/Fax:", {{u"telefon", u"Telefon  boş olamaz !"}, {u"fax", nullptr}}},
    {u"Vergi Dairesi / No:", {{u"vd", nullptr}, {u"vn", nullptr}}},
};

const QList<Satir> kullaniciSatirlari = {
    {u"Yetkili:", {{u"yetkili", u"Yetkili  boş olamaz !"}}},
    {u"Kullanıcı Adı:", {{u"kullaniciadi", u"Kullanıcı  boş olamaz !"}}},
    {u"Şifre:", {{u"sifre", u"Şifre  boş olamaz !"}}},
    {u"Mail:", {{u"mail", u"Mail  boş olamaz !"}}},
    {u"Kargo Ambar:", {{u"kargoambar", nullptr}}},
};

QLabel *baslikEtiketi(const QString &metin, QWidget *parent)
{
    auto *etiket = new QLabel(metin, parent);
    QFont kalin = etiket->font();
    kalin.setBold(true);
    kalin.setPointSize(kalin.pointSize() + 2);
    etiket->setFont(kalin);
    return etiket;
}

} // namespace

Tkullanicikayit::Tkullanicikayit(const ScreenContext &ekran, QWidget *parent)
    : QDialog(parent), ekran(ekran), con(ekran.bagc->clone())
{
    // Bilgim is filled from the screen's session record and supplies the user and account names
    // below.
    Bilgim.Kopyala(*ekran.sbilgi);
    setObjectName(u"kullanicikayit"_s);
    _idsi = BilgisayarIdAl(ekran.dagitim);

    kimlikEtiketi = new QLabel(u"Bilgisayar ID: "_s + _idsi, this);
    kimlikEtiketi->setObjectName(u"lblid"_s);
    kimlikEtiketi->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *izgara = new QGridLayout;
    int satirNo = 0;
    // satirNo is shared by both calls, so the user section continues on the rows below the firm
    // section. Each section heading takes a whole row across all three columns.
    const auto satirlar = [&](const QString &baslik, const QList<Satir> &tablo) {
        izgara->addWidget(baslikEtiketi(baslik, this), satirNo++, 0, 1, 3);
        for (const Satir &s : tablo) {
            izgara->addWidget(new QLabel(QString::fromUtf16(s.baslik), this), satirNo, 0);
            int sutun = 1;
            for (const Alan &a : s.alanlar) {
                auto *kutu = new QLineEdit(this);
                kutu->setObjectName(QString::fromUtf16(a.ad));
                // A lone field spans columns 1 and 2. In a pair, the first field takes column 1
                // and the second takes column 2, as with ilce and sehir.
                izgara->addWidget(kutu, satirNo, sutun++, 1, s.alanlar.size() == 1 ? 2 : 1);
                // Each new field follows the previous one in tab order, so Tab walks the firm rows
                // and then the user rows, left to right.
                if (!alanlar.isEmpty())
                    setTabOrder(alanlar.constLast().second, kutu);
                alanlar.append({QString::fromUtf16(a.ad), kutu});
            }
            ++satirNo;
        }
    };
    satirlar(u"Firma Bilgileri"_s, firmaSatirlari);
    satirlar(u"Kullanıcı Bilgileri"_s, kullaniciSatirlari);

    gonderDugmesi = new QPushButton(u"Gönder"_s, this);
    gonderDugmesi->setObjectName(u"gonder"_s);
    gonderDugmesi->setAutoDefault(false);
    kapatDugmesi = new QPushButton(u"Kapat"_s, this);
    kapatDugmesi->setObjectName(u"kapat"_s);
    kapatDugmesi->setAutoDefault(false);
    auto *dugmeler = new QHBoxLayout;
    dugmeler->addStretch(1);
    dugmeler->addWidget(gonderDugmesi);
    dugmeler->addWidget(kapatDugmesi);
    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->addWidget(kimlikEtiketi);
    yerlesim->addLayout(izgara);
    yerlesim->addStretch(1);
    yerlesim->addLayout(dugmeler);
    connect(gonderDugmesi, &QPushButton::clicked, this, &Tkullanicikayit::GonderClick);
    connect(kapatDugmesi, &QPushButton::clicked, this, &QDialog::reject);

    resize(705, 514);
    if (parent)
        move(parent->geometry().center() - rect().center());

    // These two fields are filled from the session record before the server call, which fills only
    // the address, phone and tax fields.
    alan(u"kullaniciadi"_s)->setText(Bilgim.ADI());
    alan(u"firmaadi"_s)->setText(Bilgim.CariAdi());
    // This runs during construction, so the server is asked while the dialog is being built,
    // before it is shown.
    CariBilgiDoldur();
    setWindowTitle(u"Şifre Değiştirme İsteği"_s);
    istekTuru = Durum::teski;
}

Tkullanicikayit::~Tkullanicikayit() = default;

QLineEdit *Tkullanicikayit::alan(const QString &ad) const
{
    // A linear search over the fields. It returns nullptr for a name missing from the two tables;
    // callers here only pass names from those tables.
    for (const auto &[isim, kutu] : alanlar) {
        if (isim == ad)
            return kutu;
    }
    return nullptr;
}

void Tkullanicikayit::CariBilgiDoldur()
{
    const QString idsi = _idsi;
    CallResult<std::optional<TMobilCariBilgisi>> sonuc = ServerCall::call(
        *con,
        [&idsi](TServerMethods1Client &p) -> std::optional<TMobilCariBilgisi> {
            // The record is copied into the returned value because the proxy's record stays valid
            // only until that operation runs again or the proxy is freed.
            const TMobilCariBilgisi *gelen = p.MobilCariBilgisiGetir(0, idsi);
            if (!gelen)
                return std::nullopt;
            TMobilCariBilgisi cari;
            cari.Kopyala(*gelen);
            return cari;
        },
        ekran.cagri(true));
    // Without the server the address fields stay empty for the user to fill.
    if (!sonuc.ok()) {
        // An unreachable server is not reported again here. Other failures show their message, and
        // the fields keep their pre-filled values.
        if (!sonuc.unreachable())
            CagriHatasiGoster(sonuc);
        return;
    }
    const std::optional<TMobilCariBilgisi> cari = sonuc.take();
    // With no record for this computer, the fields keep what the pre-fill put there.
    if (!cari)
        return;
    alan(u"adres1"_s)->setText(cari->ADRES1());
    alan(u"adres2"_s)->setText(cari->ADRES2());
    alan(u"ilce"_s)->setText(cari->ILCE());
    alan(u"sehir"_s)->setText(cari->SEHIR());
    alan(u"telefon"_s)->setText(cari->TEL1());
    alan(u"fax"_s)->setText(cari->FAX1());
    alan(u"vd"_s)->setText(cari->VERGIDAIRESI());
    alan(u"vn"_s)->setText(cari->VERGINO());
}

bool Tkullanicikayit::AlanKontrol()
{
    for (const QList<Satir> *tablo : {&firmaSatirlari, &kullaniciSatirlari}) {
        for (const Satir &s : *tablo) {
            for (const Alan &a : s.alanlar) {
                QLineEdit *kutu = alan(QString::fromUtf16(a.ad));
                // Text made only of whitespace counts as empty. The first empty required field in
                // table order is selected, focused and warned about. For example, with ilce filled
                // and sehir set to "  ", the check stops at sehir with "Şehir Adı boş olamaz !".
                if (!a.uyari || !kutu->text().trimmed().isEmpty())
                    continue;
                kutu->selectAll();
                kutu->setFocus();
                MesajGoster(QString::fromUtf16(a.uyari), MesajTuru::Uyari, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
                return false;
            }
        }
    }
    return true;
}

void Tkullanicikayit::GonderClick()
{
    if (!AlanKontrol())
        return;
    const auto metin = [this](const char16_t *ad) { return alan(QString::fromUtf16(ad))->text(); };
    const CallResult<qint32> sonuc = ServerCall::call(
        *con,
        [&](TServerMethods1Client &p) {
            // The values go by position in MailGonserCari's declared order: this computer's ID
            // first, then the dialog's title as the subject. The returned number is not used.
            return p.MailGonserCari(_idsi, u"Şifre Değiştirme İsteği"_s, metin(u"firmaadi"), metin(u"adres1"),
                                    metin(u"adres2"), metin(u"ilce"), metin(u"sehir"), metin(u"telefon"), metin(u"fax"),
                                    metin(u"vd"), metin(u"vn"), metin(u"yetkili"), metin(u"kullaniciadi"),
                                    metin(u"sifre"), metin(u"mail"), metin(u"kargoambar"));
        },
        ekran.cagri(true));
    // The connection message has been shown; a refusal is the server's own text, not a success.
    if (!sonuc.ok()) {
        if (!sonuc.unreachable())
            CagriHatasiGoster(sonuc);
        return;
    }
    // The dialog stays open after a successful send.
    MesajGoster(u"İsteğiniz Gönderildi!"_s, MesajTuru::Bilgi, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
}
