#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class TSiparisDipAyrinti;
struct SatirToplami;

// The bottom panel of the order detail and the open balances: the group "Sipariş Bilgileri" with
// the order's state, delivery and cargo, the customer's and our notes, the totals group "Tutar",
// and the buttons "Kapat" and "Excel Kaydet".
class SiparisDipPaneli : public QWidget
{
    Q_OBJECT

public:
    explicit SiparisDipPaneli(QWidget *parent = nullptr);

    // State, delivery, cargo, who placed it and both notes; the representative's note below ours
    // when saticiNotuyla.
    void dipGoster(const TSiparisDipAyrinti &dip, bool saticiNotuyla);
    void toplamGoster(const SatirToplami &toplam);

    QLabel *sipdurun() const { return deger[0]; }
    QLabel *teslimcinsi() const { return deger[1]; }
    QLabel *kargocinsi() const { return deger[2]; }
    QLabel *kargo() const { return deger[3]; }
    QLabel *veren() const { return deger[4]; }
    QPlainTextEdit *sizin() const { return sizinNot; }
    QPlainTextEdit *bizim() const { return bizimNot; }
    QLabel *aratoplaml() const { return tutar[0]; }
    QLabel *indiriml() const { return tutar[1]; }
    QLabel *nettutarl() const { return tutar[2]; }
    QLabel *vergil() const { return tutar[3]; }
    QLabel *geneltoplaml() const { return tutar[4]; }
    QPushButton *kapat() const { return kapatDugmesi; }
    QPushButton *excel() const { return excelDugmesi; }
    // Room for a further button of the window, beside "Excel Kaydet".
    void dugmeEkle(QPushButton *dugme);

private:
    QWidget *bilgiGrubu();
    QWidget *tutarGrubu();

    QLabel *deger[5] = {};
    QLabel *tutar[5] = {};
    QPlainTextEdit *sizinNot = nullptr;
    QPlainTextEdit *bizimNot = nullptr;
    QPushButton *kapatDugmesi = nullptr;
    QPushButton *excelDugmesi = nullptr;
    QVBoxLayout *dugmeler = nullptr;
};
