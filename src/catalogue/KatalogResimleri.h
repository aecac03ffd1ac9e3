#pragma once

#include <QIcon>
#include <QPixmap>

// The catalogue's own pictures, painted in code: the "Evet" flag of the flag columns, the picture
// icon of products that have a picture and the placeholder of the detail window.
namespace KatalogResimleri {
QIcon bayrak();
QIcon resimVar();
// With a reason, the placeholder says under "Resim yok" why there is no picture.
QPixmap yerTutucu(const QSize &boyut, const QString &neden = {});
} // namespace KatalogResimleri
