#include "ListeYukle.h"

#include "ParaBicimi.h"
#include "platform/table/MemoryTable.h"

#include <stdexcept>

void ListeYukle(MemoryTable &tablo, const QByteArray &paket)
{
    QString hata;
    if (!tablo.loadPacket(paket, &hata))
        throw std::runtime_error(hata.toStdString());
    ParaFormatla(tablo);
}
