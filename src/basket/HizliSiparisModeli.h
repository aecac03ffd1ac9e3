#pragma once

#include "basket/HizliSiparisSatiri.h"

#include <QAbstractTableModel>

// The quick order grid: the lines, then one empty line to type a new one into. The number and the
// quantity are edited in place; the product column of a line with several candidates offers them
// (Qt::UserRole: the candidates' texts; setting a row of them chooses it).
class HizliSiparisModeli : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Sutun { Kod, Miktar, Urun, Fiyat, Durum, SutunSayisi };
    // The candidates of a line as texts, for the chooser.
    static constexpr int AdaylarRolu = Qt::UserRole;
    // The state of a line, for colouring and tests.
    static constexpr int DurumRolu = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    const QList<HizliSiparisSatiri> &satirlar() const { return liste; }
    // Replaces every line (a paste into an empty grid, a loaded file, a check's result).
    void satirlariKoy(QList<HizliSiparisSatiri> yeni);
    // Adds lines after the existing ones; lines of the same number are summed.
    void satirEkle(const QList<HizliSiparisSatiri> &yeni);
    // Chooses candidate aday (an index into the line's candidates) for line satir.
    void adaySec(int satir, int aday);

private:
    QList<HizliSiparisSatiri> liste;
};
