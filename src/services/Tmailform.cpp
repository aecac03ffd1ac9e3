/*
 * A dialog for writing a mail: it checks that both texts are filled, then sends them from a
 * background task and reports how the send ended. The background work uses its own connection
 * clone and values copied on the UI thread, so it touches no widget. While a send runs, the
 * disabled Gönder button is the "busy" mark. done() reads that mark to hold back any close, and
 * the completion handler re-enables the button and then carries out a close that was held back.
 */
#include "services/Tmailform.h"

#include "platform/rpc/ServerConnection.h"
#include "platform/table/CommaText.h"
#include "platform/tasks/Arkaplan.h"
#include "records/TMobilCariBilgisi.h"
#include "server/ServerCall.h"
#include "util/MakineKimligi.h"
#include "util/MesajGoster.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// A warning with a single Tamam button, which is also the default.
void uyar(const QString &metin)
{
    MesajGoster(metin, MesajTuru::Uyari, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
}

// MailGonder: the customer data of this computer, then the mail with it; true when both calls went
// through. The connection could not be opened: the user has been told, and it is a failure too.
bool MailGonder(ServerConnection &con, const ServerCall::Options &secenekler, const QString &idsi,
                const QString &baslik, const QString &konu)
{
    // Both server calls run inside one ServerCall::call, so the result only says whether all of it
    // went through. If MobilCariBilgisiGetir returns null, cari stays default-constructed and the
    // mail is still sent with those values.
    const CallResult<std::monostate> sonuc = ServerCall::call(
        con,
        [&](TServerMethods1Client &p) {
            TMobilCariBilgisi cari;
            if (const TMobilCariBilgisi *gelen = p.MobilCariBilgisiGetir(0, idsi))
                cari.Kopyala(*gelen);
            // The mail call goes through a second client built on the same connection, not through
            // p.
            TServerMethods1Client ikinci(&con);
            ikinci.MailGonserCariNormal(idsi, baslik, cari.CARIADI(), cari.ADRES1(), cari.ADRES2(), cari.ILCE(),
                                        cari.SEHIR(), cari.TEL1(), cari.FAX1(), cari.VERGIDAIRESI(), cari.VERGINO(),
                                        cari.YETKILI(), cari.KULLANICIADI(), cari.SIFRE(), cari.MAIL(), QString(),
                                        konu);
        },
        secenekler);
    return sonuc.ok();
}

} // namespace

Tmailform::Tmailform(const ScreenContext &ekran, QWidget *parent)
    : QDialog(parent), ekran(ekran), con(ekran.bagc->clone())
{
    oturum.Kopyala(*ekran.sbilgi);
    setObjectName(u"mailform"_s);
    setWindowTitle(u"Mail Gönder"_s);

    baslikKutusu = new QLineEdit(this);
    baslikKutusu->setObjectName(u"baslik"_s);
    konuKutusu = new QPlainTextEdit(this);
    konuKutusu->setObjectName(u"konu"_s);
    konuKutusu->setLineWrapMode(QPlainTextEdit::NoWrap);
    konuKutusu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    konuKutusu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    gonderDugmesi = new QPushButton(u"Gönder"_s, this);
    gonderDugmesi->setObjectName(u"gonder"_s);
    // With auto-default off on both buttons, neither becomes the dialog's default button, so Enter
    // in the subject line does not trigger a send or a close.
    gonderDugmesi->setAutoDefault(false);
    kapatDugmesi = new QPushButton(u"Kapat"_s, this);
    kapatDugmesi->setObjectName(u"kapat"_s);
    kapatDugmesi->setAutoDefault(false);

    auto *izgara = new QGridLayout;
    izgara->addWidget(new QLabel(u"Konu:"_s, this), 0, 0);
    izgara->addWidget(baslikKutusu, 0, 1);
    izgara->addWidget(new QLabel(u"Mail:"_s, this), 1, 0, Qt::AlignTop);
    izgara->addWidget(konuKutusu, 1, 1);
    // The mail text row takes all the extra height when the window grows.
    izgara->setRowStretch(1, 1);
    auto *dugmeler = new QHBoxLayout;
    dugmeler->addStretch(1);
    dugmeler->addWidget(gonderDugmesi);
    dugmeler->addWidget(kapatDugmesi);
    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->addLayout(izgara, 1);
    yerlesim->addLayout(dugmeler);

    resize(671, 451);
    // Without a parent, the window system decides where the window appears.
    if (parent)
        move(parent->geometry().center() - rect().center());
    connect(gonderDugmesi, &QPushButton::clicked, this, &Tmailform::GonderClick);
    // reject() ends in done(), so Kapat is held back during a send like every other way of
    // closing.
    connect(kapatDugmesi, &QPushButton::clicked, this, &Tmailform::reject);
    baslikKutusu->setFocus();
}

Tmailform::~Tmailform() = default;

bool Tmailform::MailKontrol()
{
    if (baslikKutusu->text().trimmed().isEmpty()) {
        baslikKutusu->selectAll();
        baslikKutusu->setFocus();
        uyar(u"Lütfen Başlık Giriniz !"_s);
        return false;
    }
    if (konuKutusu->toPlainText().trimmed().isEmpty()) {
        konuKutusu->selectAll();
        konuKutusu->setFocus();
        uyar(u"Lütfen Konu Giriniz !"_s);
        return false;
    }
    return true;
}

void Tmailform::GonderClick()
{
    // GonderClick is public and can be called directly, so the disabled button also blocks a
    // second send while one is still running.
    if (!gonderDugmesi->isEnabled() || !MailKontrol())
        return;
    gonderDugmesi->setEnabled(false);
    // The work step gets its own clone, made here on the UI thread.
    auto klon = std::shared_ptr<ServerConnection>(con->clone());
    const QString idsi = BilgisayarIdAl(ekran.dagitim);
    const QString baslik = baslikKutusu->text();
    // Each line of the mail text becomes one item of a comma text, so the lines reach the call as
    // a single string.
    const QString konu = CommaText::join(konuKutusu->toPlainText().split(u'\n'));
    // The worker gets only values and its own clone; ekran.cagri(true) is evaluated here on the UI
    // thread.
    Arkaplan(this, [klon, secenekler = ekran.cagri(true), idsi, baslik, konu] {
        return MailGonder(*klon, secenekler, idsi, baslik, konu);
    })->Await([this](bool basarili) {
        if (basarili)
            MesajGoster(u"Mail Gönderildi !"_s, MesajTuru::Bilgi, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
        else
            MesajGoster(u"Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !"_s, MesajTuru::Hata, {MesajDugmesi::Tamam},
                        MesajDugmesi::Tamam);
        // The button must be enabled before reject(); otherwise done() would see a send still
        // running and hold the close back again.
        gonderDugmesi->setEnabled(true);
        if (kapanisBekliyor)
            reject();
        // The signal is emitted after any held-back close, so the window may already be hidden
        // when listeners run.
        emit gonderimBitti(basarili);
    });
}

void Tmailform::done(int sonuc)
{
    // A send still running: the window stays until its result has been shown, then closes.
    if (!gonderDugmesi->isEnabled()) {
        kapanisBekliyor = true;
        return;
    }
    // The flag is cleared so that a later close is not mistaken for one that was held back.
    kapanisBekliyor = false;
    QDialog::done(sonuc);
}
