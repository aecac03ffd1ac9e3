#pragma once

#include <QFrame>
#include <QHash>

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
    explicit SearchBar(QWidget *parent = nullptr);

    QLineEdit *araedit() const { return aramaKutusu; }
    QToolButton *araButonu() const { return ara; }
    QToolButton *temizleButonu() const { return temizle; }
    QPushButton *musteritus() const { return musteriDugmesi; }
    // One busy indicator per background load, by object name ("gifstokara", "gifyeniler", ...).
    BusyIndicator *mesgul(const QString &ad) const { return gostergeler.value(ad); }

private:
    QLineEdit *aramaKutusu = nullptr;
    QToolButton *ara = nullptr;
    QToolButton *temizle = nullptr;
    QPushButton *musteriDugmesi = nullptr;
    QHash<QString, BusyIndicator *> gostergeler;
};
