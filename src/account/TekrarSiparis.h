#pragma once

#include "records/TMobilStok.h"
#include "shell/ScreenContext.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class MemoryTable;
class QLabel;
class QPushButton;
class QTableWidget;
class SepetIslemleri;

// Ordering an earlier order again: its lines go into the basket at today's prices. Before anything
// is added the lines whose product is gone, is not in stock, or whose net price changed are shown
// with what was and what is, and the user confirms.
namespace TekrarSiparis {

struct Satir
{
    enum class Durum { Ayni, UrunYok, StoktaYok, FiyatDegisti };

    qint32 stokno = 0;
    QString barkod;
    QString adi;
    double miktar = 0;
    double eskiNet = 0; // net unit price on the order
    double yeniNet = 0; // net unit price today for the same quantity; 0 when the product is gone
    int stokDurumu = 0; // today's availability code
    Durum durum = Durum::Ayni;
    // Today's offer; empty when the product is gone.
    std::optional<TMobilStok> bugun;
};

// Today's state of each line of an order (the order detail's columns), from the products as the
// server offers them today (missing from bugun: the product is gone).
QList<Satir> karsilastir(const MemoryTable &siparisSatirlari, const QHash<qint32, std::optional<TMobilStok>> &bugun);

// What changed of a line, as the confirmation shows it; empty for an unchanged line.
QString degisiklikYazisi(const Satir &satir);

// Asks the server for today's offers, shows the confirmation and, when confirmed, adds every line
// whose product still exists, then reloads the basket. Returns the number of lines added.
int TekrarSiparisVer(const ScreenContext &ekran, SepetIslemleri &sepet, const MemoryTable &siparisSatirlari);

} // namespace TekrarSiparis

// The confirmation of a reorder: the lines that differ from the order, and "Sepete Ekle" / "Vazgeç".
class TekrarSiparisOnay : public QDialog
{
    Q_OBJECT

public:
    TekrarSiparisOnay(const QList<TekrarSiparis::Satir> &satirlar, QWidget *parent = nullptr);

    QTableWidget *liste() const { return tablo; }
    QLabel *aciklama() const { return metin; }
    // The question icon the message boxes carry.
    QLabel *simgesi() const { return simge; }
    QPushButton *ekle() const { return ekleDugmesi; }
    QPushButton *vazgec() const { return vazgecDugmesi; }

private:
    QTableWidget *tablo;
    QLabel *metin;
    QLabel *simge;
    QPushButton *ekleDugmesi;
    QPushButton *vazgecDugmesi;
};
