#pragma once

#include <QGroupBox>

class MemoryTable;
class QLabel;

// "Cari Bilgileri": the focused account's details beside the accounts grid, caption and value
// pairs filled from the row.
class CariBilgileri : public QGroupBox
{
    Q_OBJECT

public:
    explicit CariBilgileri(QWidget *parent = nullptr);

    // Fills the values from the table's row and shows the group; a row below 0 hides it.
    void doldur(const MemoryTable &tablo, int satir);
    // The value beside a caption ("Cari Adı:"), for tests and screenshots.
    QString deger(const QString &baslik) const;

private:
    QList<std::pair<QString, QLabel *>> degerler;
};
