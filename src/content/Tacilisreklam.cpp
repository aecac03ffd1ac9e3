/*
 * Builds the opening adverts dialog and loads one advert at a time on its own clone of the server
 * connection. Ac or the paging methods call REsimGoster, which sets suruyor and disables paging.
 * It then runs a call in an Arkaplan task that reads the advert count and the advert, and decodes
 * its picture there. YuklemeBitir takes the result, updates the title, picture, counter and
 * action, then re-enables paging. Key presses of every child pass through eventFilter to tusaBas.
 * A click on the picture accepts or rejects according to the stored action.
 */
#include "content/Tacilisreklam.h"

#include "content/HexCoz.h"
#include "platform/image/PictureKind.h"
#include "platform/tasks/Arkaplan.h"
#include "platform/widgets/PictureDecoder.h"
#include "records/TAcilisEkran.h"
#include "server/CagriHatasi.h"
#include "server/ServerCall.h"
#include "shell/BusyIndicator.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The picture area at 100 % zoom; the scroll area is 2 pixels larger each way.
const QSize ResimBoyutu(600, 400);
// The zoom slider's top in percent: at 300 the picture is fitted into 1800 × 1200.
constexpr int EnBuyukYakinlik = 300;

// The advert's picture: hexadecimal text of a JPEG. One that is not is logged and left out; the
// advert keeps its title and action.
QImage reklamResmi(const TAcilisEkran &ekran)
{
    // No picture text means no picture and no warning.
    if (ekran.Resim().isEmpty())
        return QImage();
    const std::optional<QByteArray> baytlar = HexCoz(ekran.Resim());
    if (!baytlar) {
        qWarning().noquote() << u"Reklam resmi onaltılık bir metin değil: %1"_s.arg(ekran.Baslik());
        return QImage();
    }
    // Only JPEG is decoded; any other kind leaves the advert without a picture.
    if (pictureKindOf(*baytlar) != PictureKind::Jpeg) {
        qWarning().noquote() << u"Reklam resmi JPEG değil: %1"_s.arg(ekran.Baslik());
        return QImage();
    }
    const PictureDecoder::Result resim = PictureDecoder::decode(*baytlar);
    if (!resim.ok())
        qWarning().noquote() << u"Reklam resmi çözülemedi (%1): %2"_s.arg(ekran.Baslik(), resim.error);
    return resim.image;
}

// Modifier and lock keys alone must not close the dialog: tusaBas lets them pass.
bool degistiriciTus(int tus)
{
    return tus == Qt::Key_Shift || tus == Qt::Key_Control || tus == Qt::Key_Alt || tus == Qt::Key_AltGr ||
           tus == Qt::Key_Meta || tus == Qt::Key_CapsLock || tus == Qt::Key_NumLock;
}

} // namespace

Tacilisreklam::Tacilisreklam(const ServerConnection &baglanti, std::chrono::milliseconds bekleme, QWidget *sahibi)
    : QDialog(sahibi), bekleme(bekleme), baslik(new QLabel(this)), resimAlani(new QScrollArea(this)),
      resimKutusu(new QLabel), onceki(new QPushButton(this)), sonraki(new QPushButton(this)),
      gifstokara(new BusyIndicator(this)), sayac(new QLabel(this)), yakinlik(new QSlider(Qt::Horizontal, this)),
      kapat(new QPushButton(u"Kapat"_s, this))
{
    setObjectName(u"acilisreklam"_s);
    setWindowTitle(QString());
    setFixedSize(606, 480);

    baslik->setObjectName(u"Label1"_s);
    baslik->setAlignment(Qt::AlignCenter);
    QFont baslikYazisi = baslik->font();
    baslikYazisi.setPointSize(12);
    baslik->setFont(baslikYazisi);

    resimKutusu->setObjectName(u"cxImage1"_s);
    resimKutusu->setAlignment(Qt::AlignCenter);
    resimKutusu->setCursor(Qt::PointingHandCursor);
    resimAlani->setWidget(resimKutusu);
    resimAlani->setWidgetResizable(true);
    resimAlani->setAlignment(Qt::AlignCenter);
    resimAlani->setFixedSize(ResimBoyutu + QSize(2, 2));
    resimAlani->setFrameShape(QFrame::NoFrame);

    onceki->setObjectName(u"Button1"_s);
    onceki->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    sonraki->setObjectName(u"Button2"_s);
    sonraki->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    gifstokara->setObjectName(u"gifstokara"_s);
    gifstokara->hide();
    sayac->setObjectName(u"Label2"_s);
    yakinlik->setObjectName(u"yakinlastirma"_s);
    yakinlik->setRange(100, EnBuyukYakinlik);
    yakinlik->setFixedWidth(120);
    yakinlik->setToolTip(u"Yakınlaştır"_s);
    kapat->setObjectName(u"kapat"_s);

    auto *alt = new QHBoxLayout;
    alt->addWidget(onceki);
    alt->addWidget(sonraki);
    alt->addWidget(gifstokara);
    alt->addWidget(sayac);
    alt->addStretch(1);
    alt->addWidget(yakinlik);
    alt->addWidget(kapat);
    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->setContentsMargins(3, 3, 3, 3);
    yerlesim->addWidget(baslik);
    yerlesim->addWidget(resimAlani, 1, Qt::AlignHCenter);
    yerlesim->addLayout(alt);

    connect(onceki, &QPushButton::clicked, this, &Tacilisreklam::Onceki);
    connect(sonraki, &QPushButton::clicked, this, &Tacilisreklam::Sonraki);
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(yakinlik, &QSlider::valueChanged, this, &Tacilisreklam::resimKoy);

    // Keys reach the dialog before the control that has the focus.
    for (QWidget *cocuk : findChildren<QWidget *>())
        cocuk->installEventFilter(this);
    // The picture label's left-button release is caught in eventFilter through this filter.
    resimKutusu->installEventFilter(this);

    con = baglanti.clone();
}

void Tacilisreklam::Ac()
{
    // Reset first, so the counter reads 1 when the first load ends.
    _sirasi = 1;
    REsimGoster(1);
}

void Tacilisreklam::REsimGoster(int i)
{
    // Until YuklemeBitir clears this flag, Onceki and Sonraki ignore clicks and keys, so only one
    // load runs.
    suruyor = true;
    onceki->setEnabled(false);
    sonraki->setEnabled(false);
    gifstokara->show();
    // The task holds its own reference to the connection.
    std::shared_ptr<ServerConnection> baglanti = con;
    const ServerCall::Options secenek{.rapor = true, .bekleme = bekleme};
    Arkaplan(this, [baglanti, secenek, i] {
        return ServerCall::call(
            *baglanti,
            [i](TServerMethods1Client &proxy) {
                Reklam r;
                // The count is read on each load, so paging follows the server's current count.
                r.adet = proxy.AcilisReklamAdet();
                // The server counts its adverts from 0.
                const TAcilisEkran *ekran = proxy.AcilisREklamVer(i - 1);
                // A missing advert returns only the count, with var false.
                if (!ekran)
                    return r;
                r.var = true;
                r.baslik = ekran->Baslik();
                r.arama = ekran->Arama();
                r.resim = reklamResmi(*ekran);
                return r;
            },
            secenek);
    })->Await([this](CallResult<Reklam> sonuc) { YuklemeBitir(std::move(sonuc)); });
}

void Tacilisreklam::YuklemeBitir(CallResult<Reklam> sonuc)
{
    if (sonuc.ok()) {
        const Reklam &r = sonuc.value();
        // A negative count is taken as 0, which stops Sonraki at the first advert.
        _adet = std::max(0, r.adet);
        // An advert that is not there any more leaves the one on screen.
        if (r.var) {
            baslik->setText(r.baslik);
            _arama = r.arama;
            resim = r.resim;
            resimKoy();
        }
        sayacYaz();
    }
    // Paging comes back whether or not the call succeeded; the call result goes to
    // CagriHatasiGoster afterwards.
    onceki->setEnabled(true);
    sonraki->setEnabled(true);
    gifstokara->hide();
    suruyor = false;
    CagriHatasiGoster(sonuc);
    emit yuklendi();
}

void Tacilisreklam::resimKoy()
{
    if (resim.isNull()) {
        resimKutusu->clear();
        return;
    }
    // Scaled from the stored full image each time: at 150 the box is 900 × 600, so an 800 × 400
    // picture becomes 900 × 450.
    const QSize alan = ResimBoyutu * yakinlik->value() / 100;
    resimKutusu->setPixmap(QPixmap::fromImage(resim.scaled(alan, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void Tacilisreklam::sayacYaz()
{
    sayac->setText(u"%1 / %2"_s.arg(_sirasi).arg(_adet));
}

void Tacilisreklam::Onceki()
{
    if (suruyor || _sirasi <= 1)
        return;
    --_sirasi;
    REsimGoster(_sirasi);
    // The new position shows at once; YuklemeBitir writes it again with the fresh count.
    sayacYaz();
}

void Tacilisreklam::Sonraki()
{
    // _adet is 0 until the first load ends, so nothing pages forward before that.
    if (suruyor || _sirasi >= _adet)
        return;
    ++_sirasi;
    REsimGoster(_sirasi);
    sayacYaz();
}

bool Tacilisreklam::tusaBas(int tus)
{
    // Returning false lets eventFilter pass the key on, and makes keyPressEvent hand it to
    // QDialog.
    if (degistiriciTus(tus))
        return false;
    if (tus == Qt::Key_Left)
        Onceki();
    else if (tus == Qt::Key_Right)
        Sonraki();
    else
        reject();
    return true;
}

bool Tacilisreklam::eventFilter(QObject *watched, QEvent *event)
{
    // Every key press on a filtered child is handled here; the result decides whether the child
    // still gets it.
    if (event->type() == QEvent::KeyPress)
        return tusaBas(static_cast<QKeyEvent *>(event)->key());
    if (watched == resimKutusu && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // An action of only spaces counts as none: rejecting keeps the opener from running it.
        if (_arama.trimmed().isEmpty())
            reject();
        else
            accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tacilisreklam::keyPressEvent(QKeyEvent *event)
{
    // Keys that reach the dialog itself follow the same rules as those caught on its children.
    if (!tusaBas(event->key()))
        QDialog::keyPressEvent(event);
}
