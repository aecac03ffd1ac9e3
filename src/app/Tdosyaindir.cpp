/*
 * Fetches the installer and then its signature in two chained requests, keeps the installer in
 * memory until the signature checks out against the configured public key, writes it to the target
 * folder and starts it. The chain begins in changeEvent when the dialog becomes active, and
 * indirmeBasladi makes every later activation do nothing. Each run ends in either KurulumCalistir
 * or hata, and both set bitti and call the injected terminator. Until then, bitti keeps the dialog
 * from being closed or escaped.
 */
#include "app/Tdosyaindir.h"

#include "app/IstemciSurumu.h"
#include "platform/net/HttpFetch.h"
#include "platform/net/PackageSignature.h"
#include "platform/widgets/StandardBox.h"
#include "server/WebAdresleri.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QSaveFile>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QSize PencereBoyutu(480, 260);

// QString::number always writes a dot, which is then swapped for the separator: 50.0 with ","
// gives "50,00".
QString ikiOndalik(double deger, const QString &ayirac)
{
    QString metin = QString::number(deger, 'f', 2);
    metin.replace(u'.', ayirac);
    return metin;
}

// Used for both the installer and its signature: one-minute connect and read timeouts, with
// redirects followed.
HttpRequest indirmeIstegi(const QString &adres)
{
    HttpRequest istek;
    istek.url = QUrl(adres);
    istek.connectTimeout = 60000ms;
    istek.readTimeout = 60000ms;
    istek.followRedirects = true;
    // With Accept-Encoding given here the network layer no longer unpacks a compressed answer; an
    // installer that came compressed fails its signature check instead of being started.
    istek.headers = {
        {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8"},
        {"Accept-Encoding", "gzip, deflate"},
        {"Accept-Language", "en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4"},
        {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                       "Chrome/60.0.3112.32 Safari/537.36"},
    };
    return istek;
}

} // namespace

// toplam must be above zero, which IndirmeIlerleme checks first. Example: okunan 1048576 and
// toplam 2097152 give 50.00 percent, 1.00 and 2.00 megabytes.
QString IlerlemeYazisi(qint64 okunan, qint64 toplam, const QString &ondalikAyirac)
{
    const double yuzde = double(okunan) / double(toplam) * 100.0;
    const double okunanMb = double(okunan) / 1024.0 / 1024.0;
    const double toplamMb = double(toplam) / 1024.0 / 1024.0;
    return u"Bilgi: %"_s + ikiOndalik(yuzde, ondalikAyirac) + u"  İndirilen: "_s + ikiOndalik(okunanMb, ondalikAyirac) +
           u'/' + ikiOndalik(toplamMb, ondalikAyirac) + u" Mb"_s;
}

// The constructor is private, so callers outside the class go through here; std::make_unique could
// not reach it, hence the explicit new.
std::unique_ptr<Tdosyaindir> Tdosyaindir::Yeni(QWidget *sahibi, int sunucuSurumu,
                                               GuncellemeBagimliliklari bagimliliklar)
{
    return std::unique_ptr<Tdosyaindir>(new Tdosyaindir(sahibi, sunucuSurumu, std::move(bagimliliklar)));
}

Tdosyaindir::Tdosyaindir(QWidget *sahibi, int sunucuSurumu, GuncellemeBagimliliklari bagimliliklar)
    : QDialog(sahibi), bagimlilik(std::move(bagimliliklar))
{
    setObjectName(u"dosyaindir"_s);
    setWindowTitle(u"Dosya İndir"_s);
    // A title bar without close, minimise or maximise buttons, in keeping with an update that
    // cannot be put off.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(PencereBoyutu);
    if (sahibi)
        move(sahibi->geometry().center() - rect().center());

    buyukYazi = new QLabel(this);
    buyukYazi->setObjectName(u"Label1"_s);
    buyukYazi->setWordWrap(true);
    buyukYazi->setAlignment(Qt::AlignCenter);
    QFont buyuk = buyukYazi->font();
    buyuk.setPointSize(14);
    buyuk.setBold(true);
    buyukYazi->setFont(buyuk);
    // The label shows "\r\n" as the line break it stands for.
    const QString metin = u"Orvane Otomotiv B2B Programının\r\nYeni versiyonu indirilecektir\r\nLütfen "
                          "Bekleyiniz...!\r\nVersion: "_s +
                          QString::number(sunucuSurumu) + u'-' + QString::number(IstemciSurumu);
    buyukYazi->setText(QString(metin).replace(u"\r\n"_s, u"\n"_s));

    bilgiYazisi = new QLabel(this);
    bilgiYazisi->setObjectName(u"bilgi"_s);
    ilerleme = new QProgressBar(this);
    ilerleme->setObjectName(u"ProgressBar1"_s);
    ilerleme->setTextVisible(false);
    // A 0..0 range draws a busy bar until the first progress report with a known total.
    ilerleme->setRange(0, 0);

    auto *duzen = new QVBoxLayout(this);
    duzen->addWidget(buyukYazi, 1);
    duzen->addWidget(bilgiYazisi);
    duzen->addWidget(ilerleme);
}

Tdosyaindir::~Tdosyaindir() = default;

QString Tdosyaindir::hedefDosya() const
{
    return bagimlilik.klasor + u'/' + QLatin1String(DosyaAdi);
}

// Activation can happen many times; KurulumIndir starts the download only on the first.
void Tdosyaindir::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        KurulumIndir();
}

// A close from the window manager or from close() is ignored until bitti is set.
void Tdosyaindir::closeEvent(QCloseEvent *event)
{
    if (bitti)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void Tdosyaindir::reject()
{
    // Escape does not put the update off either.
    if (bitti)
        QDialog::reject();
}

void Tdosyaindir::KurulumIndir()
{
    if (indirmeBasladi)
        return;
    indirmeBasladi = true;

    const QString hedef = hedefDosya();
    // A file that exists but cannot be removed stops the update before anything is downloaded.
    if (QFile::exists(hedef) && !QFile::remove(hedef)) {
        hata(hedef + u" silinemedi"_s);
        return;
    }
    istek = new HttpFetch(indirmeIstegi(KurulumAdresi(bagimlilik.dagitim)), this);
    connect(istek, &HttpFetch::progress, this, &Tdosyaindir::IndirmeIlerleme);
    connect(istek, &HttpFetch::finished, this, &Tdosyaindir::kurulumGeldi);
    istek->start();
}

void Tdosyaindir::IndirmeIlerleme(qint64 okunan, qint64 toplam)
{
    // A total of zero or less means the length is unknown, so the bar stays busy and the text
    // unchanged.
    if (toplam <= 0)
        return;
    bilgiYazisi->setText(IlerlemeYazisi(okunan, toplam, QLocale::system().decimalPoint()));
    // The bar counts in int: very large files are counted in kilobytes.
    const qint64 bolen = toplam > std::numeric_limits<int>::max() ? 1024 : 1;
    ilerleme->setRange(0, int(toplam / bolen));
    // Example: a total of 3000000000 is above 2147483647, so the divisor is 1024 and the range is
    // 0..2929687. qMin keeps the value from passing the range.
    ilerleme->setValue(int(qMin(okunan, toplam) / bolen));
}

void Tdosyaindir::kurulumGeldi(const HttpResponse &cevap)
{
    // Called from the fetch's own finished signal, so it is deleted later rather than at once.
    istek->deleteLater();
    istek = nullptr;
    if (!cevap.ok) {
        hata(cevap.error);
        return;
    }
    // Nothing is written to disk yet; the body waits here for the signature request.
    kurulum = cevap.body;
    istek = new HttpFetch(indirmeIstegi(KurulumImzasiAdresi(bagimlilik.dagitim)), this);
    connect(istek, &HttpFetch::finished, this, &Tdosyaindir::imzaGeldi);
    istek->start();
}

void Tdosyaindir::imzaGeldi(const HttpResponse &cevap)
{
    istek->deleteLater();
    istek = nullptr;
    if (!cevap.ok) {
        hata(u"Kurulum dosyasının imzası alınamadı, dosya çalıştırılmadı ("_s + cevap.error + u')');
        return;
    }
    // Only a body whose signature verifies against acikAnahtar goes on to be saved and started.
    if (!PackageSignature::verify(bagimlilik.acikAnahtar, kurulum, cevap.body)) {
        hata(u"Kurulum dosyasının imzası geçersiz, dosya çalıştırılmadı"_s);
        return;
    }
    // QSaveFile replaces the target only at commit, so a failed open, permission or short write
    // leaves no partial installer. The owner gets read, write and execute rights.
    QSaveFile dosya(hedefDosya());
    if (!dosya.open(QIODevice::WriteOnly) ||
        !dosya.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
        dosya.write(kurulum) != kurulum.size() || !dosya.commit()) {
        hata(hedefDosya() + u": "_s + dosya.errorString());
        return;
    }
    KurulumCalistir();
}

void Tdosyaindir::KurulumCalistir()
{
    if (!bagimlilik.calistir(hedefDosya(), {u"/silent"_s})) {
        hata(hedefDosya() + u" çalıştırılamadı"_s);
        return;
    }
    // bitti comes first so that done() can close the dialog if the terminator returns.
    bitti = true;
    bagimlilik.sonlandir(0);
    done(QDialog::Accepted);
}

void Tdosyaindir::hata(const QString &metin)
{
    // A failed update ends the process as well; the old client is not used.
    showStandardError(this, u"Hata Oluştu !\r\nHata: "_s + metin);
    bitti = true;
    bagimlilik.sonlandir(0);
    // Reached only when the terminator returns (tests).
    done(QDialog::Rejected);
}
