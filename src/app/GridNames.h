#pragma once

#include <QString>

// Object names of the main window's list grids; other screens find the grids by them.
namespace GridNames {
inline const QString stok = QStringLiteral("stokgrid");
inline const QString sepet = QStringLiteral("sepetgrid");
inline const QString onceki = QStringLiteral("oncekigrid");
inline const QString ekstre = QStringLiteral("ekstregrid");
inline const QString yeni = QStringLiteral("yenigrid");
inline const QString kampanya = QStringLiteral("kampanyagrid");
inline const QString duyuru = QStringLiteral("duyurugrid");
} // namespace GridNames
