/*
 * Reads a server list, from a packet or a reader, into table contents, turning a null result into
 * std::runtime_error carrying the reader's error text. It also loads read contents into a table
 * with the display formats applied.
 */
#include "util/ListeYukle.h"

#include "platform/table/TablePacket.h"
#include "util/ParaBicimi.h"

#include <stdexcept>

TableContents ListeOku(const QByteArray &paket)
{
    QString hata;
    TableContents liste = TableContents::fromPacket(paket, &hata);
    if (liste.isNull())
        throw std::runtime_error(hata.toStdString());
    return liste;
}

TableContents ListeOku(TableReader *okuyucu)
{
    if (!okuyucu)
        throw std::runtime_error("Sunucu liste yerine boş bir cevap gönderdi.");
    QString hata;
    TableContents liste = TableContents::fromReader(*okuyucu, &hata);
    if (liste.isNull())
        throw std::runtime_error(hata.toStdString());
    return liste;
}

void ListeYukle(MemoryTable &tablo, TableContents liste)
{
    tablo.load(std::move(liste));
    // Money first, then quantities: MiktarFormatla overwrites the money format that ParaFormatla
    // gave the quantity fields.
    ParaFormatla(tablo);
    MiktarFormatla(tablo);
}
