/*
 * Shows the quick order lines as a five-column table with one extra empty row at the end, where a
 * new line is typed. Editing a code or quantity rewrites that one line and parses its quantity
 * again. Typing into the extra row goes through satirEkle, which merges the whole list through
 * HizliSiparisAyristir::birlestir and resets the model. The Urun column's edit chooses a candidate
 * by its index (adaySec), and DurumRolu and AdaylarRolu give views the line's state and its
 * candidates' texts.
 */
#include "basket/HizliSiparisModeli.h"

#include "basket/HizliSiparisAyristir.h"
#include "util/ParaBicimi.h"

#include <QBrush>
#include <QColor>

using namespace Qt::StringLiterals;

namespace {

QString adayYazisi(const HizliSiparisAdayi &a)
{
    return u"%1 · %2 · %3"_s.arg(a.kod, a.adi, a.marka);
}

QColor durumRengi(const HizliSiparisSatiri &s)
{
    using D = HizliSiparisSatiri::Durum;
    // A quantity reason turns the row red whatever its state, so a found line with a bad quantity
    // shows red.
    if (!s.miktarHatasi.isEmpty() || s.durum == D::Bulunamadi || s.durum == D::Eklenemedi)
        return QColor(0xfd, 0xe2, 0xe1);
    if (s.durum == D::Secenekli)
        return QColor(0xff, 0xf3, 0xcd);
    if (s.durum == D::Bulundu || s.durum == D::Eklendi)
        return QColor(0xe2, 0xf4, 0xe0);
    // An invalid colour means no background at all, which data turns into an empty QVariant.
    return {};
}

} // namespace

int HizliSiparisModeli::rowCount(const QModelIndex &parent) const
{
    // The extra row counts here, while data returns nothing for it.
    return parent.isValid() ? 0 : int(liste.size()) + 1;
}

int HizliSiparisModeli::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : SutunSayisi;
}

QVariant HizliSiparisModeli::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= liste.size())
        return {};
    const HizliSiparisSatiri &s = liste.at(index.row());
    const HizliSiparisAdayi *secilen = s.secilenAday();
    if (role == DurumRolu)
        return int(s.durum);
    if (role == AdaylarRolu) {
        QStringList yazilar;
        for (const HizliSiparisAdayi &a : s.adaylar)
            yazilar.append(adayYazisi(a));
        return yazilar;
    }
    if (role == Qt::BackgroundRole) {
        const QColor renk = durumRengi(s);
        return renk.isValid() ? QVariant(QBrush(renk)) : QVariant();
    }
    if (role == Qt::TextAlignmentRole && (index.column() == Miktar || index.column() == Fiyat))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // Display, Edit and ToolTip share the same text, so a cell's tooltip shows its whole text.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Kod:
        return s.kod;
    case Miktar:
        return s.miktarMetni;
    case Urun:
        if (secilen)
            return u"%1 · %2"_s.arg(secilen->adi, secilen->marka);
        // A line with several candidates and none chosen asks for a choice.
        return s.durum == HizliSiparisSatiri::Durum::Secenekli ? u"Seçiniz…"_s : QString();
    case Fiyat:
        return secilen ? ParaYaz(secilen->kdvliFiyat) : QString();
    case Durum:
        return s.durumMetni();
    }
    return {};
}

QVariant HizliSiparisModeli::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case Kod:
        return u"Parça No / Barkod / OEM"_s;
    case Miktar:
        return u"Miktar"_s;
    case Urun:
        return u"Ürün"_s;
    case Fiyat:
        return u"KDV Dahil Fiyat"_s;
    case Durum:
        return u"Durum"_s;
    }
    return {};
}

Qt::ItemFlags HizliSiparisModeli::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return f;
    const bool yeniSatir = index.row() >= liste.size();
    // Code and quantity can be edited on every row, including the extra one; a product can only be
    // chosen where there is more than one candidate.
    if (index.column() == Kod || index.column() == Miktar)
        return f | Qt::ItemIsEditable;
    if (index.column() == Urun && !yeniSatir && liste.at(index.row()).adaylar.size() > 1)
        return f | Qt::ItemIsEditable;
    return f;
}

bool HizliSiparisModeli::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    if (index.column() == Urun) {
        if (index.row() >= liste.size())
            return false;
        // value is the index into adaylar, not a stokno; an out-of-range index is ignored by
        // adaySec, yet the edit still reports success.
        adaySec(index.row(), value.toInt());
        return true;
    }
    if (index.column() != Kod && index.column() != Miktar)
        return false;
    const QString metin = value.toString().trimmed();
    // Typing into the extra row: empty text adds nothing, a code alone orders 1, and because
    // satirEkle merges, typing a number already in the list adds 1 to that line.
    if (index.row() >= liste.size()) {
        if (metin.isEmpty())
            return false;
        HizliSiparisSatiri yeni;
        (index.column() == Kod ? yeni.kod : yeni.miktarMetni) = metin;
        if (index.column() == Kod)
            yeni.miktarMetni = u"1"_s;
        satirEkle({yeni});
        return true;
    }
    HizliSiparisSatiri s = liste.at(index.row());
    if (index.column() == Kod) {
        // Committing the same code again returns false, so the line's check is kept.
        if (s.kod == metin)
            return false;
        // Another number is another product: the line is looked up again.
        s.kod = metin;
        s.durum = HizliSiparisSatiri::Durum::Kontrolsuz;
        s.adaylar.clear();
        s.secilen = 0;
    } else {
        s.miktarMetni = metin;
        // A new quantity on an added or failed line makes it addable again: Bulundu when a product
        // is chosen, else Kontrolsuz; other states stay.
        if (s.durum == HizliSiparisSatiri::Durum::Eklendi || s.durum == HizliSiparisSatiri::Durum::Eklenemedi)
            s.durum = s.secilen ? HizliSiparisSatiri::Durum::Bulundu : HizliSiparisSatiri::Durum::Kontrolsuz;
    }
    // Editing a line does not merge it, so two lines that now share a number stay apart until the
    // next satirEkle.
    s.miktar = HizliSiparisAyristir::miktarOku(s.miktarMetni, &s.miktarHatasi).value_or(0);
    liste[index.row()] = s;
    // The whole row is signalled because product, price, state and colour may all change with it.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), SutunSayisi - 1));
    return true;
}

bool HizliSiparisModeli::removeRows(int row, int count, const QModelIndex &parent)
{
    // The range must lie within the lines, so the extra row can never be removed.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > liste.size())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    liste.remove(row, count);
    endRemoveRows();
    return true;
}

void HizliSiparisModeli::satirlariKoy(QList<HizliSiparisSatiri> yeni)
{
    // A reset is used because merging can drop and reorder rows.
    beginResetModel();
    liste = std::move(yeni);
    endResetModel();
}

void HizliSiparisModeli::satirEkle(const QList<HizliSiparisSatiri> &yeni)
{
    satirlariKoy(HizliSiparisAyristir::birlestir(liste + yeni));
}

void HizliSiparisModeli::adaySec(int satir, int aday)
{
    if (satir < 0 || satir >= liste.size() || aday < 0 || aday >= liste.at(satir).adaylar.size())
        return;
    HizliSiparisSatiri &s = liste[satir];
    s.secilen = s.adaylar.at(aday).stokno;
    // Choosing a product marks the line found whatever its state was before.
    s.durum = HizliSiparisSatiri::Durum::Bulundu;
    emit dataChanged(index(satir, 0), index(satir, SutunSayisi - 1));
}
