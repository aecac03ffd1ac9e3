/*
 * Builds the widgets of the basket page. The constructor creates the grid first, then stacks it
 * above the selection bar and the order panel; each helper returns its container and stores the
 * controls that the accessors hand out. The grid reports its own resizes to the page's event
 * filter, which refits the columns. The totals panel's labels are copied into two five-slot
 * arrays, one for titles and one for values, indexed by the panel's row numbers.
 */
#include "basket/BasketPage.h"

#include "basket/SepetKolonlari.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/OrantiliGenislik.h"
#include "platform/widgets/RadioGroup.h"
#include "shell/ToplamPaneli.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Screens up to this width get columns fitted to their content instead of proportional widths.
constexpr int DarEkranGenisligi = 1152;

// Returns the requested family only when the font database knows it, ignoring case, and an empty
// string otherwise, so the caller keeps the default family.
QString yaziAilesi(const QString &istenen)
{
    return QFontDatabase::families().contains(istenen, Qt::CaseInsensitive) ? istenen : QString();
}

// Builds a font from a pixel size and a weight; the family is set only when it is installed. For
// example, a missing "Tahoma" gives the default family at 16 px bold.
QFont yazi(const QString &aile, int piksel, bool kalin)
{
    QFont f;
    const QString bulunan = yaziAilesi(aile);
    if (!bulunan.isEmpty())
        f.setFamily(bulunan);
    f.setPixelSize(piksel);
    f.setBold(kalin);
    return f;
}

// Creates a button owned by parent, with the given caption and object name.
QPushButton *dugme(const QString &metin, const QString &ad, QWidget *parent)
{
    auto *d = new QPushButton(metin, parent);
    d->setObjectName(ad);
    return d;
}

} // namespace

BasketPage::BasketPage(QWidget *parent) : QWidget(parent)
{
    // Must come before the layout below, because grid stays null until gridKur creates it.
    gridKur();

    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->setContentsMargins(4, 4, 4, 4);
    // Stretch 1 gives the grid all the height left over by the bar and the 180-pixel order panel.
    yerlesim->addWidget(grid, 1);
    yerlesim->addWidget(secimCubugu());
    yerlesim->addWidget(siparisPaneli());
}

void BasketPage::gridKur()
{
    grid = new DataGrid(this);
    grid->setObjectName(u"sepetgrid"_s);
    grid->view()->setObjectName(u"sepetgridview"_s);
    grid->setColumns(SepetKolonlari());
    // Header: dark red background, white bold 13-pixel Arial, 40 pixels high.
    grid->setHeaderLook(QColor(182, 46, 48), Qt::white, yazi(u"Arial"_s, 13, true), 40);
    grid->setRowColours(Qt::white, QColor(239, 239, 239), QColor(210, 240, 249), Qt::black);
    grid->setIndicator(5, QColor(66, 66, 66));
    grid->setRowHeight(40);
    grid->view()->setFont(yazi(u"Arial"_s, 13, false));
    grid->view()->setFocusPolicy(Qt::StrongFocus);
    grid->view()->setStyleSheet(u"QTableView { outline: 0; }"_s);
    // The footer counts rows under VERILISTARIHI and sums the MIKTAR and NETTUTAR columns.
    grid->setFooterCount(u"VERILISTARIHI"_s);
    grid->addFooterSum(u"MIKTAR"_s);
    grid->addFooterSum(u"NETTUTAR"_s);
    // Routes the grid's events through eventFilter, so each resize of the grid can refit the
    // columns.
    grid->installEventFilter(this);
}

bool BasketPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the grid trigger a refit, and only while it is enabled. The event is always
    // passed on, so the grid still handles it.
    if (watched == grid && event->type() == QEvent::Resize && grid->isEnabled())
        gridDuzenle();
    return QWidget::eventFilter(watched, event);
}

// Columns follow the screen, not the window. On a screen wider than 1152 px (for example 1920) the
// columns share the grid's width proportionally. At 1152 px or narrower (for example 1024), or
// when no screen is known, each column fits its content.
void BasketPage::gridDuzenle()
{
    const QScreen *ekran = screen();
    grid->beginUpdate();
    if (ekran && ekran->geometry().width() > DarEkranGenisligi)
        OrantiliGenislik(*grid, grid->width());
    else
        grid->bestFit();
    grid->endUpdate();
}

QWidget *BasketPage::secimCubugu()
{
    auto *cubuk = new QWidget(this);
    auto *yerlesim = new QHBoxLayout(cubuk);
    yerlesim->setContentsMargins(0, 0, 0, 0);
    hepsiniSecButon = dugme(u"Hepsini Seç"_s, u"hepsinisec"_s, cubuk);
    secimleriKaldirButon = dugme(u"Seçimleri Kaldır"_s, u"secimlerikaldir"_s, cubuk);
    yerlesim->addWidget(hepsiniSecButon);
    yerlesim->addWidget(secimleriKaldirButon);
    uyariBakiye = new QLabel(cubuk);
    uyariBakiye->setObjectName(u"lbluyarbakiye"_s);
    uyariBakiye->setFont(yazi(u"Tahoma"_s, 16, true));
    uyariBakiye->setStyleSheet(u"color: red;"_s);
    // Stretch 1 gives the warning label the rest of the bar's width beside the two buttons.
    yerlesim->addWidget(uyariBakiye, 1);
    return cubuk;
}

QWidget *BasketPage::siparisPaneli()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(u"siparispanel"_s);

    teslim = new RadioGroup(u"Teslim Durumu"_s, panel);
    teslim->setObjectName(u"teslimbox"_s);
    kargoTuru = new RadioGroup(u"Kargo Türleri"_s, panel);
    kargoTuru->setObjectName(u"boxkargo"_s);
    teslim->setMinimumWidth(180);
    kargoTuru->setMinimumWidth(180);

    auto *kargo = new QGroupBox(u"Kargo"_s, panel);
    kargo->setObjectName(u"kargogrup"_s);
    auto *kargoYerlesim = new QVBoxLayout(kargo);
    firmalar = new QComboBox(kargo);
    firmalar->setObjectName(u"kargocombo"_s);
    firmalar->setEditable(false);
    kargoUyari = new QLabel(kargo);
    kargoUyari->setObjectName(u"uyarikargo"_s);
    // The fixed 210×59 box with word wrap keeps a long cargo warning from resizing the panel.
    // Plain text format stops the text from being read as markup.
    kargoUyari->setFixedSize(210, 59);
    kargoUyari->setWordWrap(true);
    kargoUyari->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    kargoUyari->setTextFormat(Qt::PlainText);
    kargoYerlesim->addWidget(firmalar);
    kargoYerlesim->addWidget(kargoUyari);
    kargoYerlesim->addStretch(1);

    auto *mesaj = new QGroupBox(u"Mesaj"_s, panel);
    mesaj->setObjectName(u"mesajgrup"_s);
    auto *mesajYerlesim = new QHBoxLayout(mesaj);
    aciklama = new QPlainTextEdit(mesaj);
    aciklama->setObjectName(u"aciklamagir"_s);
    aciklama->setFont(yazi(u"Tahoma"_s, 11, true));
    aciklama->setStyleSheet(u"QPlainTextEdit { background-color: rgb(246, 249, 251); }"_s);
    mesajYerlesim->addWidget(aciklama, 1);
    mesajYerlesim->addWidget(toplamPaneli());

    auto *dugmeler = new QVBoxLayout;
    gonder = dugme(u"Gönder"_s, u"gonderbuton"_s, panel);
    gonder->setDefault(true);
    excel = dugme(u"Excel Kaydet"_s, u"excelbuton"_s, panel);
    dugmeler->addWidget(gonder);
    dugmeler->addWidget(excel);
    dugmeler->addStretch(1);

    auto *yerlesim = new QHBoxLayout(panel);
    yerlesim->setContentsMargins(0, 0, 0, 0);
    yerlesim->addWidget(teslim);
    yerlesim->addWidget(kargoTuru);
    yerlesim->addWidget(kargo);
    yerlesim->addWidget(mesaj, 1);
    yerlesim->addLayout(dugmeler);
    // The order panel keeps a fixed height of 180 px; any change of page height goes to the grid.
    panel->setFixedHeight(180);
    return panel;
}

QWidget *BasketPage::toplamPaneli()
{
    auto *panel = new ToplamPaneli(120, this);
    panel->setObjectName(u"toplampanel"_s);
    // Stores each row's title and value labels under the row's numeric value. These values must
    // stay within 0–4 for the five-slot arrays, and the accessors in the header rely on that
    // order.
    for (int satir = ToplamPaneli::Toplam; satir <= ToplamPaneli::GenelToplam; ++satir) {
        basliklar[satir] = panel->baslik(ToplamPaneli::Satir(satir));
        degerler[satir] = panel->deger(ToplamPaneli::Satir(satir));
    }
    // The discount and VAT rows appear only when their totals exceed one currency unit.
    for (int satir : {1, 3}) {
        basliklar[satir]->setVisible(false);
        degerler[satir]->setVisible(false);
    }
    return panel;
}
