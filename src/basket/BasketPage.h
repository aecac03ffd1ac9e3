#pragma once

#include <QWidget>

class DataGrid;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class RadioGroup;

// The "Sepet" page: the basket grid, the selection bar with the overdue warning, and the order
// panel (delivery, cargo, note, totals, "Gönder", "Excel Kaydet"). Only the layout and the look
// live here; the basket and the order sending act on the controls.
class BasketPage : public QWidget
{
    Q_OBJECT

public:
    explicit BasketPage(QWidget *parent = nullptr);

    DataGrid *sepetgrid() const { return grid; }

    QPushButton *hepsiniSec() const { return hepsiniSecButon; }
    QPushButton *secimleriKaldir() const { return secimleriKaldirButon; }
    QLabel *lbluyarbakiye() const { return uyariBakiye; }

    RadioGroup *teslimbox() const { return teslim; }
    RadioGroup *boxkargo() const { return kargoTuru; }
    QComboBox *kargocombo() const { return firmalar; }
    QLabel *uyarikargo() const { return kargoUyari; }
    QPlainTextEdit *aciklamagir() const { return aciklama; }

    QLabel *aratoplaml() const { return degerler[0]; }
    QLabel *indiriml() const { return degerler[1]; }
    QLabel *nettutarl() const { return degerler[2]; }
    QLabel *vergil() const { return degerler[3]; }
    QLabel *geneltoplaml() const { return degerler[4]; }
    QLabel *indirimBaslik() const { return basliklar[1]; }
    QLabel *vergiBaslik() const { return basliklar[3]; }

    QPushButton *gonderButonu() const { return gonder; }
    QPushButton *excelButonu() const { return excel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void gridKur();
    void gridDuzenle();
    QWidget *secimCubugu();
    QWidget *siparisPaneli();
    QWidget *toplamPaneli();

    DataGrid *grid = nullptr;
    QPushButton *hepsiniSecButon = nullptr;
    QPushButton *secimleriKaldirButon = nullptr;
    QLabel *uyariBakiye = nullptr;
    RadioGroup *teslim = nullptr;
    RadioGroup *kargoTuru = nullptr;
    QComboBox *firmalar = nullptr;
    QLabel *kargoUyari = nullptr;
    QPlainTextEdit *aciklama = nullptr;
    QLabel *basliklar[5] = {};
    QLabel *degerler[5] = {};
    QPushButton *gonder = nullptr;
    QPushButton *excel = nullptr;
};
