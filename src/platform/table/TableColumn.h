#pragma once

#include "platform/table/FieldType.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>

#include <vector>

// One field's values in a MemoryTable, held in a flat array of the field's own type; text as
// UTF-8 in one buffer with one end offset per row (4 bytes a cell besides the text itself). Nulls
// are tracked only once the first one arrives. Text rewritten after loading is kept aside and
// folded back into the buffer when there is much of it.
class TableColumn
{
public:
    explicit TableColumn(FieldType type);

    FieldType type() const { return kind; }
    int size() const { return count; }

    // Converts the cell to the column's type; false (nothing stored) when it does not fit.
    bool append(const QVariant &cell);
    // The same for values read straight from a packet, without a QVariant per cell.
    void appendNull();
    bool appendInteger(qint64 value);
    bool appendReal(double value);
    bool appendBool(bool value);
    // Valid UTF-8 text for a text column, in pieces; endText closes the cell.
    bool appendTextPiece(QByteArrayView utf8);
    void endText();
    // A whole text cell at once.
    bool appendText(QByteArrayView utf8);
    bool appendBlob(const QByteArray &bytes);
    bool set(int row, const QVariant &cell);
    QVariant value(int row) const;
    bool isNull(int row) const;
    // Equality with a value converted to the column's type, without building a QVariant per row.
    bool equals(int row, const QVariant &cell) const;
    void clear();
    // Room for this many cells in all, so that a load of known size grows each array once.
    void reserve(int cells);
    // Gives back the spare room of the arrays once a load is complete.
    void squeeze();
    qint64 bytes() const;

private:
    struct Cell
    {
        bool null = true;
        qint64 integer = 0;
        double real = 0;
        QByteArray bytes; // UTF-8 text or blob
    };
    bool convert(const QVariant &in, Cell *out) const;
    void storeAt(int row, const Cell &cell);
    void setNull(int row, bool null);
    QByteArrayView textAt(int row) const;
    void compactText();
    // Room for one more cell of the column's kind, not null.
    void grow();
    // Counts a cell whose value has just been stored.
    void endCell()
    {
        if (!nulls.empty())
            nulls.push_back(false);
        ++count;
    }

    FieldType kind;
    int count = 0;
    std::vector<qint32> ints;
    std::vector<qint64> longs;
    std::vector<double> reals;
    std::vector<quint8> bools;
    std::vector<char> text;       // grows in place: a load appends to it once per cell
    std::vector<quint32> textEnd; // a row's text ends here and begins where the previous row's ends
    QHash<int, QByteArray> rewritten;
    QList<QByteArray> blobs;
    std::vector<bool> nulls;
};
