#pragma once

#include <QDate>
#include <QList>

class MemoryTable;

// What the balance chart draws from the statement rows the grid shows: the running balance after
// each row, and the debits and credits of each month.
struct BakiyeGrafigiVerisi
{
    struct Nokta
    {
        QDate tarih;
        double bakiye = 0;
    };
    struct Ay
    {
        QDate ilkGun;
        double borc = 0;
        double alacak = 0;
    };

    // The months the bar chart shows at most: the latest ones.
    static constexpr int EnFazlaAy = 24;

    QList<Nokta> bakiyeler;
    // Every month from the first row's to the last row's, empty months included, in order.
    QList<Ay> aylar;

    // From the given rows of the statement table (its row numbers, in the order shown), reading
    // TARIH, BORC, ALACAK and BAKIYE; rows without a date are left out.
    static BakiyeGrafigiVerisi hesapla(const MemoryTable &ekstre, const QList<int> &satirlar);
};
