/*
 * Shows a preview of a parsed list under a row of per-column drop-downs, and keeps a
 * HizliSiparisSutunlari recording which column holds the number and which the quantity. goster
 * rebuilds the preview and the drop-downs from the cells and a starting guess. A user pick, or a
 * call to sec, updates that choice, redraws every drop-down from it and emits degisti with the
 * whole choice.
 */
#include "basket/HizliSiparisSutunSecici.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

HizliSiparisSutunSecici::HizliSiparisSutunSecici(QWidget *parent) : QWidget(parent), onizleme(new QTableWidget(this))
{
    setObjectName(u"sutunsecici"_s);
    auto *aciklama =
        new QLabel(u"Sütunlar yanlış seçildiyse parça numarası ve miktar sütununu aşağıdan seçiniz."_s, this);
    onizleme->setObjectName(u"onizleme"_s);
    onizleme->horizontalHeader()->hide();
    onizleme->verticalHeader()->hide();
    onizleme->setEditTriggers(QAbstractItemView::NoEditTriggers);
    onizleme->setSelectionMode(QAbstractItemView::NoSelection);
    onizleme->setMaximumHeight(170);
    auto *duzen = new QVBoxLayout(this);
    duzen->setContentsMargins(0, 0, 0, 0);
    duzen->addWidget(aciklama);
    duzen->addWidget(onizleme);
}

void HizliSiparisSutunSecici::goster(const QList<QStringList> &hucreler, const HizliSiparisSutunlari &sutunlar)
{
    secilen = sutunlar;
    qsizetype sutunSayisi = 0;
    for (const QStringList &satir : hucreler)
        sutunSayisi = std::max(sutunSayisi, satir.size());
    // Columns are counted over every row, but only the first OnizlemeSatiri rows are shown. Twelve
    // rows whose widest has 3 cells give 3 columns and 5 + 1 table rows.
    const int satirSayisi = int(std::min<qsizetype>(hucreler.size(), OnizlemeSatiri));
    // The drop-downs of the previous list go with its rows.
    onizleme->setRowCount(0);
    onizleme->setColumnCount(int(sutunSayisi));
    // The first row holds the drop-downs, the rows of the list follow.
    onizleme->setRowCount(satirSayisi + 1);
    // Only the stale pointers are dropped here; the combos themselves went with the rows cleared
    // above.
    seciciler.clear();
    for (int c = 0; c < sutunSayisi; ++c)
        seciciyiKoy(c);
    for (int r = 0; r < satirSayisi; ++r) {
        // Rows shorter than the widest leave their trailing cells empty.
        for (int c = 0; c < hucreler.at(r).size(); ++c)
            onizleme->setItem(r + 1, c, new QTableWidgetItem(hucreler.at(r).at(c)));
    }
    onizleme->resizeColumnsToContents();
    show();
}

void HizliSiparisSutunSecici::seciciyiKoy(int sutun)
{
    auto *secici = new QComboBox(onizleme);
    secici->setObjectName(u"sutun%1"_s.arg(sutun));
    // The item order must match the Ne enum (Yok, Kod, Miktar), because combo indexes and enum
    // values are used interchangeably here and in sec.
    secici->addItems({u"—"_s, u"Parça No"_s, u"Miktar"_s});
    secici->setCurrentIndex(sutun == secilen.kod ? Kod : (sutun == secilen.miktar ? Miktar : Yok));
    connect(secici, &QComboBox::activated, this, [this, sutun](int ne) { sec(sutun, ne); });
    onizleme->setCellWidget(0, sutun, secici);
    seciciler.append(secici);
}

void HizliSiparisSutunSecici::sec(int sutun, int ne)
{
    // Columns without a drop-down are ignored, for example every column after an empty list.
    if (sutun < 0 || sutun >= seciciler.size())
        return;
    // One column holds the number and one the quantity: a column chosen for one leaves the other.
    if (ne == Kod) {
        secilen.kod = sutun;
        if (secilen.miktar == sutun)
            secilen.miktar = -1;
    } else if (ne == Miktar) {
        secilen.miktar = sutun;
        if (secilen.kod == sutun)
            secilen.kod = -1;
    } else {
        if (secilen.kod == sutun)
            secilen.kod = -1;
        if (secilen.miktar == sutun)
            secilen.miktar = -1;
    }
    // With kod 0 and miktar 1, sec(1, Kod) sets kod to 1 and miktar to -1, so column 0's drop-down
    // is redrawn as "—" and column 1's as "Parça No".
    for (int c = 0; c < seciciler.size(); ++c) {
        const QSignalBlocker engel(seciciler.at(c));
        seciciler.at(c)->setCurrentIndex(c == secilen.kod ? Kod : (c == secilen.miktar ? Miktar : Yok));
    }
    emit degisti(secilen);
}
