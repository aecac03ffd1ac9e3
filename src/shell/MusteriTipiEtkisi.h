#pragma once

#include "shell/GridColumnRights.h"

#include <QList>
#include <QString>

// The product lists whose columns depend on the customer type.
enum class Liste { Stok, Sepet, Yeni, Kampanya };

// What a customer type changes on the main window, applied once after the login.
struct MusteriTipiEtkisi
{
    struct Kolon
    {
        Liste liste;
        QString alan; // field of the column
        bool goster;  // shown and offered, or hidden and withdrawn
        bool operator==(const Kolon &) const = default;
    };

    bool musteriSecimi = false;  // "Başka Cari Seç"
    bool raporlar = false;       // "Raporlar" in the general menu
    bool kampanyaSayfasi = true; // "Kampanyalı Stoklar" page
    QList<Kolon> kolonlar;

    static MusteriTipiEtkisi hesapla(int musteriTipi);

    // The column rights of one list's grid.
    GridColumnRights haklar(Liste liste) const;
};
