/*
 * Runs the login: it loads the remembered name and password, checks each box on Enter, then in two
 * background steps finds the external address and asks the server for the session record, deciding
 * on the UI thread in Karar. The session record and the connection belong to the caller and are
 * held by reference. On success this dialog fills both, saves the settings, puts the session token
 * on the connection and accepts, with a customer selection first for types 1 and 2. Refusals
 * re-enable the login button and return focus to the name. An unknown user gets the request form,
 * and both that case and Vazgeç end the process.
 */
#include "app/Tgirisform.h"

#include "app/AyarDosyasi.h"
#include "app/GirisAdimlari.h"
#include "app/IstemciSurumu.h"
#include "app/UygulamaBasligi.h"
#include "platform/rpc/ServerConnection.h"
#include "platform/table/SearchFold.h"
#include "platform/tasks/Arkaplan.h"
#include "platform/widgets/StandardBox.h"
#include "records/TSonucBilgisi.h"
#include "server/WebAdresleri.h"
#include "shell/ArtWork.h"
#include "shell/BusyIndicator.h"
#include "shell/BuyukHarfKutusu.h"
#include "util/MakineKimligi.h"
#include "util/MesajGoster.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QSize PencereBoyutu(440, 300);
const QString HataliGiris = u"Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !"_s;

// The password box shows "*" for every letter, whatever character the style would draw.
class YildizliSifre : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // The hint is returned as the character's code; every other hint keeps the base style's
        // answer.
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QLabel *etiket(const QString &metin, QWidget *parent)
{
    auto *l = new QLabel(metin, parent);
    l->setObjectName(u"girisEtiketi"_s);
    return l;
}

} // namespace

Tgirisform::Tgirisform(GirisBagimliliklari bagimliliklar, ServerConnection &bagim, TSonucBilgisi &Bilgim,
                       QWidget *parent)
    : QDialog(parent), bag(std::move(bagimliliklar)), baglanti(bagim), oturum(Bilgim)
{
    setObjectName(u"girisform"_s);
    pencereKur();
    // Computed once here for the login request; IstekFormuAc computes it again for the form
    // address.
    kimlik = BilgisayarIdAl(bag.dagitim);
    AyarOku();
}

Tgirisform::~Tgirisform() = default;

void Tgirisform::pencereKur()
{
    setWindowTitle(u"Giriş"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(PencereBoyutu);
    // Centred on the primary screen, and left where it is when there is none.
    if (const QScreen *ekran = QGuiApplication::primaryScreen())
        move(ekran->availableGeometry().center() - rect().center());

    adiKutusu = new QLineEdit(this);
    adiKutusu->setObjectName(u"adi"_s);
    sifreKutusu = new QLineEdit(this);
    sifreKutusu->setObjectName(u"sifre"_s);
    sifreKutusu->setEchoMode(QLineEdit::Password);
    // QWidget::setStyle does not take ownership, so the proxy style is parented to the box and
    // deleted with it.
    auto *yildiz = new YildizliSifre;
    yildiz->setParent(sifreKutusu);
    sifreKutusu->setStyle(yildiz);
    BuyukHarfYap(adiKutusu);
    BuyukHarfYap(sifreKutusu);

    hatirlaKutusu = new QCheckBox(u"Beni hatırla"_s, this);
    hatirlaKutusu->setObjectName(u"benihatirla"_s);
    // Checked by default; AyarOku replaces this with the saved flag when there is a settings file.
    hatirlaKutusu->setChecked(true);

    girisDugmesi = new QPushButton(u"Giriş"_s, this);
    girisDugmesi->setObjectName(u"Button1"_s);
    vazgecDugmesi = new QPushButton(u"Vazgeç"_s, this);
    vazgecDugmesi->setObjectName(u"Button2"_s);
    // Enter belongs to the boxes' own rules, never to a default button.
    for (QPushButton *d : {girisDugmesi, vazgecDugmesi}) {
        d->setAutoDefault(false);
        d->setDefault(false);
    }
    mesgulResmi = new BusyIndicator(this);
    mesgulResmi->setObjectName(u"mesgul"_s);
    mesgulResmi->hide();

    telefonEtiketi = new QLabel(bag.dagitim.supportPhone(), this);
    telefonEtiketi->setObjectName(u"telefon"_s);
    QFont buyuk = telefonEtiketi->font();
    buyuk.setPointSize(18);
    buyuk.setBold(true);
    telefonEtiketi->setFont(buyuk);
    telefonEtiketi->setAlignment(Qt::AlignCenter);

    auto *kutular = new QGridLayout;
    kutular->addWidget(etiket(u" Kullanıcı Adı:"_s, this), 0, 0);
    kutular->addWidget(adiKutusu, 0, 1);
    kutular->addWidget(etiket(u" Şifre:"_s, this), 1, 0);
    kutular->addWidget(sifreKutusu, 1, 1);
    kutular->addWidget(hatirlaKutusu, 2, 1);

    auto *dugmeler = new QHBoxLayout;
    dugmeler->addStretch();
    dugmeler->addWidget(mesgulResmi);
    dugmeler->addWidget(girisDugmesi);
    dugmeler->addWidget(vazgecDugmesi);

    auto *duzen = new QVBoxLayout(this);
    // The 96-pixel top margin leaves room for the logo that paintEvent draws at y 12, up to 70
    // pixels high, so it ends by y 82.
    duzen->setContentsMargins(24, 96, 24, 16);
    duzen->addLayout(kutular);
    duzen->addLayout(dugmeler);
    duzen->addStretch();
    duzen->addWidget(telefonEtiketi);

    connect(adiKutusu, &QLineEdit::returnPressed, this, &Tgirisform::adiEnter);
    connect(sifreKutusu, &QLineEdit::returnPressed, this, &Tgirisform::sifreEnter);
    connect(girisDugmesi, &QPushButton::clicked, this, &Tgirisform::Button1Click);
    // Vazgeç ends the process instead of only rejecting the dialog.
    connect(vazgecDugmesi, &QPushButton::clicked, this, [this] { sonlandir(0); });

    adiKutusu->setFocus();
}

// Draws under the child widgets: a vertical gradient over the whole window and the logo centred
// horizontally.
void Tgirisform::paintEvent(QPaintEvent *)
{
    QPainter boya(this);
    QLinearGradient zemin(0, 0, 0, height());
    zemin.setColorAt(0, QColor(0x1d, 0x3f, 0x6e));
    zemin.setColorAt(0.3, QColor(0xe9, 0xef, 0xf6));
    zemin.setColorAt(1, QColor(0xd4, 0xdd, 0xe9));
    boya.fillRect(rect(), zemin);
    const QPixmap logo = ArtWork::logo(QSize(260, 70));
    boya.drawPixmap((width() - logo.width()) / 2, 12, logo);
}

void Tgirisform::AyarOku()
{
    // Without a readable settings file the defaults stay: the box checked and both fields empty.
    const std::optional<KullaniciAyari> ayar = AyarDosyasiOku(bag.ayarDosyasi);
    if (!ayar)
        return;
    hatirlaKutusu->setChecked(ayar->hatirla);
    // The name and password are filled in only when the saved flag was on.
    if (hatirlaKutusu->isChecked()) {
        adiKutusu->setText(ayar->isim);
        sifreKutusu->setText(ayar->sifre);
    }
}

bool Tgirisform::AyarKaydet()
{
    KullaniciAyari ayar;
    // Saves whatever the boxes hold, together with the flag, so an unchecked box is remembered as
    // unchecked.
    ayar.isim = adiKutusu->text();
    ayar.sifre = sifreKutusu->text();
    ayar.hatirla = hatirlaKutusu->isChecked();
    QString hata;
    return AyarDosyasiYaz(bag.ayarDosyasi, ayar, &hata);
}

void Tgirisform::adiEnter()
{
    // A name made only of blanks counts as empty.
    if (adiKutusu->text().trimmed().isEmpty()) {
        QApplication::beep();
        showStandardWarning(this, u"Lütfen kullanıcı adını giriniz !"_s);
        adiKutusu->selectAll();
        adiKutusu->setFocus();
        return;
    }
    sifreKutusu->selectAll();
    sifreKutusu->setFocus();
}

void Tgirisform::sifreEnter()
{
    if (sifreKutusu->text().trimmed().isEmpty()) {
        QApplication::beep();
        showStandardWarning(this, u"Lütfen kullanıcı şifresini giriniz !"_s);
        sifreKutusu->selectAll();
        sifreKutusu->setFocus();
        return;
    }
    // Only while no login runs, as the disabled button itself would allow.
    if (girisDugmesi->isEnabled())
        Button1Click();
}

void Tgirisform::Button1Click()
{
    // The button stays disabled for the whole login; each failure path in Devamet and Karar
    // enables it again.
    girisDugmesi->setText(u"Bağlanıyor..."_s);
    girisDugmesi->setEnabled(false);
    mesgulResmi->show();
    // Copies of the deployment and the timeout are captured, so the background work reads nothing
    // of this dialog.
    Arkaplan(this, [dagitim = bag.dagitim, sure = bag.ipDenemeSuresi] {
        return DisIpAl(dagitim, sure);
    })->Await([this](const QString &adres) {
        girisDugmesi->setText(u"Giriş!"_s);
        mesgulResmi->hide();
        Devamet(adres);
    });
}

void Tgirisform::Devamet(const QString &adres)
{
    // An empty address means the external address could not be found; the login stops here.
    if (adres.trimmed().isEmpty()) {
        MesajGoster(u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !"_s, MesajTuru::Hata, {MesajDugmesi::Tamam},
                    MesajDugmesi::Tamam);
        girisDugmesi->setEnabled(true);
        return;
    }
    oturum.setDisip(adres);
    // The host name is set before cloning, so the clone carries it.
    baglanti.setParam(ServerConnection::hostNameKey(), bag.dagitim.companyDomain());
    mesgulResmi->show();

    // The clone is made here, on the UI thread that owns the connection's settings.
    auto klon = std::shared_ptr<ServerConnection>(baglanti.clone());
    // The name and password are copied as text on the UI thread; the background call touches no
    // widget.
    Arkaplan(this, [klon, idsi = kimlik, adi = adiKutusu->text(), sifre = sifreKutusu->text(), dagitim = bag.dagitim,
                    bekleme = bag.baglantiBeklemesi, sure = bag.ipDenemeSuresi] {
        return OturumBilgisiAl(*klon, idsi, adi, sifre, dagitim, bekleme, sure);
    })->Await([this](const OturumBilgisi &sonuc) { Karar(sonuc); });
}

// Checked in order: a refusal text from the server, no record at all, then the version, whether
// the user exists, and finally the credentials and the active flag.
void Tgirisform::Karar(const OturumBilgisi &sonuc)
{
    mesgulResmi->hide();
    // The server refused the name and password; its text is the user's (wrong, or locked until when).
    if (!sonuc.ret.isEmpty()) {
        MesajGoster(sonuc.ret, MesajTuru::Uyari, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
        girisDugmesi->setEnabled(true);
        adiKutusu->selectAll();
        adiKutusu->setFocus();
        return;
    }
    // No record and no refusal means the call failed; its own error text, when there is one, is
    // shown before the general message.
    if (!sonuc.kayit) {
        if (!sonuc.cagriHatasi.isEmpty())
            showPlainMessage(this, UygulamaBasligi(), sonuc.cagriHatasi);
        MesajGoster(u"Bağlantı Kurulamadı !"_s, MesajTuru::Hata, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
        girisDugmesi->setEnabled(true);
        adiKutusu->selectAll();
        adiKutusu->setFocus();
        return;
    }
    // The caller's session record is filled here, before any later check can still turn the login
    // down.
    oturum.Kopyala(*sonuc.kayit);

    // The update dependency is handed the server's version whenever it differs from this client's.
    if (oturum.Version() != IstemciSurumu)
        bag.guncellemeAc(this, oturum.Version());

    // An unknown user is sent to the request form and the program ends.
    if (!oturum.Varmi()) {
        IstekFormuAc();
        sonlandir(0);
        return;
    }

    // A server that signed in has compared them already; an older one left it to this window.
    if (sonuc.sunucudaDogrulandi ||
        (sameUserName(oturum.ADI(), adiKutusu->text()) && oturum.SIFRE() == sifreKutusu->text())) {
        AyarKaydet();
        // AKTIF must be exactly 1; a matching but inactive account gets the same wrong-login
        // message, although its settings were already saved.
        if (oturum.AKTIF() == 1) {
            oturumAnahtari = sonuc.anahtar;
            // From here on every connection made from this one is the signed-in user's, the
            // customer selection's included.
            baglanti.setParam(ServerConnection::sessionTokenKey(), sonuc.anahtar);
            girisiAc();
            return;
        }
    }
    MesajGoster(HataliGiris, MesajTuru::Uyari, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
    girisDugmesi->setEnabled(true);
    adiKutusu->selectAll();
    adiKutusu->setFocus();
}

void Tgirisform::girisiAc()
{
    const int tip = oturum.MusteriTipi();
    // Customer types 1 and 2 must choose an account first, and cancelling that ends the process;
    // every other type is accepted at once.
    if ((tip == 1 || tip == 2) && !bag.cariSec(*this)) {
        sonlandir(0);
        return;
    }
    accept();
}

void Tgirisform::IstekFormuAc()
{
    // The form's address carries this machine's identity.
    bag.istekFormuAc(this, u"Orvane Otomotiv B2B İstek Formu"_s,
                     TalepSayfasiAdresi(bag.dagitim, BilgisayarIdAl(bag.dagitim)));
}

void Tgirisform::sonlandir(int kod)
{
    // Ends the process with the given code; normally nothing after this runs.
    bag.sonlandir(kod);
    // Reached only when the terminator returns (tests): the modal run ends without the OK result.
    reject();
}
