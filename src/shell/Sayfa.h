#pragma once

// Pages of the main window's page area, in their order.
enum class Sayfa {
    StokListesi,
    Sepet,
    OncekiSiparisler,
    CariEkstre,
    YeniStoklar,
    KampanyaliStoklar,
    Duyurular,
    Bakiyeler,
    SanalPos
};
