#pragma once

#include <QAbstractTableModel>
#include <QLocale>
#include <QPointer>

class MemoryTable;

// A view's window on a MemoryTable: no data is copied, every cell is read from the table when the
// view asks. Detached (no table) the model is empty and ignores the table, so a background step
// can fill the table; attaching again resets the view once.
class TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        RawValueRole = Qt::UserRole + 1, // the cell's value as stored: for sorting, filters, sums
        FieldNameRole,                   // horizontal header: the field name
    };

    explicit TableModel(QObject *parent = nullptr);

    void attach(MemoryTable *table);
    void detach();
    MemoryTable *table() const;

    void setLocale(const QLocale &locale);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QPointer<MemoryTable> source;
    QLocale locale;
    QList<QMetaObject::Connection> connections;
};
