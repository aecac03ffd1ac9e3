#pragma once

#include <QList>
#include <QString>

// What a customer type changes on the main window, applied once after the login.
struct MusteriTipiEtkisi
{
    struct Kolon
    {
        QString grid; // object name of the grid
        QString alan; // field of the column
        bool goster;  // shown and offered, or hidden and withdrawn
        bool operator==(const Kolon &) const = default;
    };

    bool musteriSecimi = false;  // "Başka Cari Seç"
    bool raporlar = false;       // "Raporlar" in the general menu
    bool kampanyaSayfasi = true; // "Kampanyalı Stoklar" page
    QList<Kolon> kolonlar;

    static MusteriTipiEtkisi hesapla(int musteriTipi);
};
