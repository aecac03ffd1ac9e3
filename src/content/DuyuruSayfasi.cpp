/*
 * Fills the announcement page: a grid over the in-memory table `duyurular`, whose one visible
 * column is painted from resimler, a pixmap list kept in row order. Each showing of the page
 * starts a server load in the background, where the hex pictures are decoded and fitted to the
 * cell. YuklemeBitir then replaces the rows and pixmaps together on the UI thread. Activating a
 * row hands its `arama` text to AramaUygula. The suruyor flag blocks overlapping loads and row
 * activations while a load runs.
 */
#include "content/DuyuruSayfasi.h"

#include "content/AramaEylemi.h"
#include "content/HexCoz.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "platform/tasks/Arkaplan.h"
#include "platform/widgets/PictureDecoder.h"
#include "records/TAcilisEkranlariki.h"
#include "server/CagriHatasi.h"
#include "shell/BusyIndicator.h"
#include "shell/PageArea.h"
#include "shell/SearchBar.h"

#include <QHeaderView>
#include <QLayout>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

const QSize ResimAlani(DuyuruSayfasi::ResimGenisligi, DuyuruSayfasi::SatirYuksekligi);

// What the work step makes of one announcement: its texts, the picture bytes and, when they are
// a picture, the picture fitted into the cell. A picture that cannot be shown is logged and the
// announcement keeps its row and its action.
DuyuruSayfasi::Duyuru duyuruOku(const TAcilisEkran &ekran)
{
    DuyuruSayfasi::Duyuru d;
    d.baslik = ekran.Baslik();
    d.arama = ekran.Arama();
    if (ekran.Resim().isEmpty())
        return d;
    const std::optional<QByteArray> baytlar = HexCoz(ekran.Resim());
    if (!baytlar) {
        qWarning().noquote() << u"Duyuru resmi onaltılık bir metin değil: %1"_s.arg(d.baslik);
        return d;
    }
    d.resim = *baytlar;
    const PictureDecoder::Result resim = PictureDecoder::decode(d.resim);
    if (!resim.ok()) {
        qWarning().noquote() << u"Duyuru resmi gösterilemiyor (%1): %2"_s.arg(d.baslik, resim.error);
        return d;
    }
    // A picture that fits the cell in both directions keeps its pixels; otherwise it is scaled
    // down with its aspect ratio. For a 400×120 cell, 300×100 stays, and 600×100 becomes 400×67.
    d.gorunen = resim.image.size().boundedTo(ResimAlani) == resim.image.size()
                    ? resim.image
                    : resim.image.scaled(ResimAlani, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return d;
}

} // namespace

DuyuruSayfasi::DuyuruSayfasi(const ScreenContext &ekran, StokListesi &stokListesi, QWidget *sayfa, QObject *parent)
    : QObject(parent), ekran(ekran), stokListesi(stokListesi), duyuruGrid(new DataGrid(sayfa)),
      tablo(new MemoryTable(this))
{
    sayfa->layout()->setContentsMargins(4, 4, 4, 4);
    sayfa->layout()->addWidget(duyuruGrid);
    duyuruGrid->setObjectName(u"duyurugrid"_s);
    tablo->setObjectName(u"duyurular"_s);
    // duyuru keeps the raw picture bytes; baslik and arama are hidden and read by row.
    tablo->create(
        {{u"duyuru"_s, FieldType::Blob, 0}, {u"baslik"_s, FieldType::Text, 200}, {u"arama"_s, FieldType::Text, 200}});

    duyuruGrid->setColumns(
        {GridColumn(u"duyuru"_s, QString()).as(GridColumn::Kind::OwnerDrawn).notFilterable().notInChooser(),
         GridColumn(u"baslik"_s, QString()).hidden().notInChooser(),
         GridColumn(u"arama"_s, QString()).hidden().notInChooser()});
    // The pictures sit in the middle of the page: their column fills the grid, never narrower than
    // a picture.
    QHeaderView *kolonlar = duyuruGrid->view()->horizontalHeader();
    kolonlar->setMinimumSectionSize(ResimGenisligi);
    kolonlar->setSectionResizeMode(duyuruGrid->columnIndex(u"duyuru"_s), QHeaderView::Stretch);
    duyuruGrid->setRowHeight(SatirYuksekligi);
    // Sorting stays off because the painter and DuyuruAc match rows to resimler and tablo by
    // position.
    duyuruGrid->setSortingEnabled(false);
    duyuruGrid->setRowColours(QColor(0xF4, 0xF4, 0xF4), QColor(0xEA, 0xEA, 0xEA), QColor(0xC8, 0xC8, 0xC8), Qt::black);
    duyuruGrid->view()->horizontalHeader()->hide();
    duyuruGrid->view()->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    duyuruGrid->setCellPainter(u"duyuru"_s, [this](QPainter *painter, const QStyleOptionViewItem &option, int satir) {
        const QPixmap p = resimler.value(satir);
        if (p.isNull())
            return;
        // The pixmap is clipped to the cell, then shifted by half the spare room. For example, a
        // 300-wide picture in a 500-wide cell moves right by 100.
        const QRect alan(option.rect.topLeft(), p.size().boundedTo(option.rect.size()));
        painter->drawPixmap(
            alan.translated((option.rect.width() - alan.width()) / 2, (option.rect.height() - alan.height()) / 2), p);
    });
    duyuruGrid->attach(tablo);
    connect(duyuruGrid, &DataGrid::rowActivated, this, &DuyuruSayfasi::DuyuruAc);
    // Every showing of the announcement page reloads it.
    connect(ekran.sayfalar, &PageArea::sayfaGosterildi, this, [this](Sayfa sayfa) {
        if (sayfa == Sayfa::Duyurular)
            sTabSheetduyuruShow();
    });
}

void DuyuruSayfasi::sTabSheetduyuruShow()
{
    // One load at a time fills the grid; a showing during a load takes that load's rows.
    if (suruyor)
        return;
    suruyor = true;
    ekran.aramaCubugu->mesgul(SearchBar::Gosterge::Duyuru)->show();
    duyuruGrid->setEnabled(false);
    duyuruGrid->beginUpdate();

    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    const ServerCall::Options secenek = ekran.cagri(false);
    // The call runs on a clone of the main connection, with its options taken on the UI thread.
    Arkaplan(this, [klon, secenek] {
        return ServerCall::call(
            *klon,
            [](TServerMethods1Client &proxy) {
                QList<Duyuru> liste;
                // No container at all is an empty list.
                if (const TAcilisEkranlariki *ekranlar = proxy.AcilisEkranlarVer2()) {
                    for (const auto &ekran : ekranlar->Ekranlar())
                        liste.append(duyuruOku(*ekran));
                }
                return liste;
            },
            secenek);
    })->Await([this](CallResult<QList<Duyuru>> sonuc) { YuklemeBitir(std::move(sonuc)); });
}

void DuyuruSayfasi::YuklemeBitir(CallResult<QList<Duyuru>> sonuc)
{
    // A failed load leaves the rows as they were.
    if (sonuc.ok()) {
        // Detached while emptied and refilled, then attached again to show the new rows.
        duyuruGrid->detach();
        tablo->empty();
        resimler.clear();
        for (const Duyuru &d : sonuc.value()) {
            tablo->appendRow({d.resim.isEmpty() ? QVariant() : QVariant(d.resim), d.baslik, d.arama});
            // A null pixmap is appended too when a picture was not shown, so resimler stays
            // aligned with the rows.
            resimler.append(QPixmap::fromImage(d.gorunen));
        }
        duyuruGrid->attach(tablo);
    }
    // These always run, pairing with the begin and disable steps in sTabSheetduyuruShow, whether
    // or not the load worked.
    duyuruGrid->endUpdate();
    duyuruGrid->setEnabled(true);
    ekran.aramaCubugu->mesgul(SearchBar::Gosterge::Duyuru)->hide();
    suruyor = false;
    CagriHatasiGoster(sonuc);
    emit yuklemeBitti(sonuc.ok());
}

void DuyuruSayfasi::DuyuruAc(int satir)
{
    // Rows outside the table, and activations during a load whose result will replace the table,
    // do nothing.
    if (satir < 0 || satir >= tablo->rowCount() || suruyor)
        return;
    AramaUygula(ekran, stokListesi, tablo->value(satir, u"arama"_s).toString());
}
