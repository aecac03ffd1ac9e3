#pragma once

#include <QFrame>

class BusyIndicator;
class QLineEdit;
class QPushButton;
class QToolButton;

// The 35-pixel search bar: picture, search box, "Ara" and "Temizle", "Başka Cari Seç" and the
// busy indicators of the background loads.
class SearchBar : public QFrame
{
    Q_OBJECT

public:
    // The background loads that show a busy indicator beside the search box, in their order.
    enum class Gosterge { StokAra, Yeniler, Kampanyali, Duyuru, Ekstre, Oncekiler };

    explicit SearchBar(QWidget *parent = nullptr);

    QLineEdit *araedit() const { return aramaKutusu; }
    QToolButton *araButonu() const { return ara; }
    QToolButton *temizleButonu() const { return temizle; }
    QPushButton *musteritus() const { return musteriDugmesi; }
    BusyIndicator *mesgul(Gosterge gosterge) const { return gostergeler[static_cast<int>(gosterge)]; }

private:
    QLineEdit *aramaKutusu = nullptr;
    QToolButton *ara = nullptr;
    QToolButton *temizle = nullptr;
    QPushButton *musteriDugmesi = nullptr;
    static constexpr int GostergeSayisi = static_cast<int>(Gosterge::Oncekiler) + 1;
    BusyIndicator *gostergeler[GostergeSayisi] = {};
};
