#pragma once

#include "basket/HizliSiparisAyristir.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QTableWidget;

// The first rows of a pasted or loaded list with a drop-down over each column ("Parça No",
// "Miktar" or nothing): the guessed columns are shown, and the user corrects them when the guess
// is wrong.
class HizliSiparisSutunSecici : public QWidget
{
    Q_OBJECT

public:
    // Rows shown under the drop-downs.
    static constexpr int OnizlemeSatiri = 5;

    explicit HizliSiparisSutunSecici(QWidget *parent = nullptr);

    void goster(const QList<QStringList> &hucreler, const HizliSiparisSutunlari &sutunlar);
    const HizliSiparisSutunlari &sutunlar() const { return secilen; }
    // The drop-down over column i.
    QComboBox *secici(int sutun) const { return seciciler.value(sutun); }
    // Chooses what column i holds: HizliSiparisSutunSecici::Kod, Miktar or Yok.
    void sec(int sutun, int ne);

    enum Ne { Yok, Kod, Miktar };

signals:
    void degisti(const HizliSiparisSutunlari &sutunlar);

private:
    void seciciyiKoy(int sutun);

    QTableWidget *onizleme;
    QList<QComboBox *> seciciler;
    HizliSiparisSutunlari secilen;
};
