/*
 * Shows the lines of a collection document in a modal dialog, with Excel export and a PDF button
 * for its card payment receipt. TahsilatAc fetches the lines and the receipt number in one server
 * call under a wait cursor. It then builds the dialog, fills it through yukle and runs it. yukle
 * shows the PDF button only for a positive receipt number. belgeyazClick downloads that receipt
 * into the documents folder and hands the file to ekran.adresAc.
 */
#include "account/TahsilatAyrintisi.h"

#include "account/CariEkstreKolonlari.h"
#include "account/SanalPosMakbuzu.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "platform/widgets/WaitCursor.h"
#include "server/CagriHatasi.h"
#include "util/Klasorler.h"
#include "util/ListeYukle.h"
#include "util/ParaBicimi.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QSize Boyut(900, 360);

// Carries both results out of the call lambda, so a single CallResult reports success or failure
// for the pair.
struct TahsilatBelgesi
{
    TableContents tahsilat;
    qint32 makbuzNo = 0;
};

} // namespace

Tayrinti_tahsilat::Tayrinti_tahsilat(const ScreenContext &ekran, QWidget *parent)
    : QDialog(parent), ekran(ekran), tablo(new MemoryTable(this)), izgara(new DataGrid(this)),
      kapatDugmesi(new QPushButton(u"Kapat"_s, this)), excelDugmesi(new QPushButton(u"Excel Kaydet"_s, this)),
      pdfDugmesi(new QPushButton(u"PDF Al"_s, this))
{
    setObjectName(u"Tayrinti_tahsilat"_s);
    setWindowTitle(u"Evrak Ayrıntı"_s);
    resize(Boyut);
    tablo->setObjectName(u"TAH"_s);
    izgara->setObjectName(u"tahsilatgrid"_s);
    izgara->setColumns(CariEkstreKolonlari::tahsilatKolonlari());
    CariEkstreKolonlari::ayrintiGridKur(*izgara);
    izgara->attach(tablo);

    kapatDugmesi->setObjectName(u"kapat"_s);
    excelDugmesi->setObjectName(u"excelkaydet"_s);
    pdfDugmesi->setObjectName(u"belgeyaz"_s);
    // Hidden until yukle receives a receipt number above 0.
    pdfDugmesi->hide();
    connect(kapatDugmesi, &QPushButton::clicked, this, &QDialog::accept);
    connect(excelDugmesi, &QPushButton::clicked, this, &Tayrinti_tahsilat::ExcelKaydet);
    connect(pdfDugmesi, &QPushButton::clicked, this, &Tayrinti_tahsilat::belgeyazClick);

    auto *dugmeler = new QHBoxLayout;
    dugmeler->addWidget(pdfDugmesi);
    dugmeler->addStretch(1);
    dugmeler->addWidget(excelDugmesi);
    dugmeler->addWidget(kapatDugmesi);
    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->addWidget(izgara, 1);
    yerlesim->addLayout(dugmeler);
}

Tayrinti_tahsilat::~Tayrinti_tahsilat()
{
    izgara->detach();
}

void Tayrinti_tahsilat::yukle(TableContents tahsilat, qint32 makbuzNo)
{
    izgara->beginUpdate();
    tablo->load(std::move(tahsilat));
    ParaFormatla(*tablo);
    izgara->endUpdate();
    // The fit runs after endUpdate, so widths are measured on the loaded and formatted values.
    izgara->bestFit();
    numara = makbuzNo;
    // For example, makbuzNo 0 keeps the button hidden, while 57 shows it and lets belgeyazClick
    // use that number.
    pdfDugmesi->setVisible(numara > 0);
}

void Tayrinti_tahsilat::belgeyazClick()
{
    // Repeats the button's visibility rule for direct calls.
    if (numara <= 0)
        return;
    const QString dosya = MakbuzDosyasi(BelgelerKlasoruAl(), numara);
    // The next download of the same receipt replaces it.
    if (QFile::exists(dosya))
        QFile::remove(dosya);
    {
        // The wait cursor is released when this block ends, before the viewer is asked to open the
        // file.
        WaitCursor imlec;
        // The returned flag is not used: because any old file was removed first, the existence
        // check below is what tells a completed download.
        MakbuzIndir(*ekran.bagc, numara, dosya);
    }
    // A file address opens with the desktop's viewer for its type.
    if (QFile::exists(dosya) && ekran.adresAc)
        ekran.adresAc(QUrl::fromLocalFile(dosya).toString());
}

void Tayrinti_tahsilat::ExcelKaydet()
{
    ::ExcelKaydet(*izgara, this, ekran.kayitYeri);
}

void TahsilatAc(const ScreenContext &ekran, qint32 idno)
{
    CallResult<TahsilatBelgesi> sonuc;
    {
        // The wait cursor covers only the server call; it is gone before an error or the dialog is
        // shown.
        WaitCursor imlec;
        sonuc = ServerCall::call(
            *ekran.bagc,
            [idno](TServerMethods1Client &p) {
                TahsilatBelgesi belge;
                TableReader *okuyucu = p.Tahsilat(idno);
                belge.makbuzNo = p.SanalposSiranoVer(idno);
                // The reader lives until the proxy's next call of the same method; it is read last.
                belge.tahsilat = ListeOku(okuyucu);
                return belge;
            },
            ekran.cagri());
    }
    // When the call fails, the error is shown and no dialog is created.
    if (!sonuc.ok()) {
        CagriHatasiGoster(sonuc);
        return;
    }
    TahsilatBelgesi belge = sonuc.take();
    Tayrinti_tahsilat pencere(ekran, ekran.anaPencere);
    // The receipt number travels with the lines, so yukle decides the PDF button's visibility from
    // the same call's result.
    pencere.yukle(std::move(belge.tahsilat), belge.makbuzNo);
    pencere.exec();
}
