#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

// Appends CBOR items (RFC 8949, definite lengths only) to a byte array. Our own writer rather than
// QCborStreamWriter because a message must be able to splice an already encoded table item in
// unchanged, which a counting stream writer does not allow.
class CborWriter
{
public:
    void startMap(quint64 pairs) { head(5, pairs); }
    void startArray(quint64 items) { head(4, items); }
    void tag(quint64 tag) { head(6, tag); }
    void integer(qint64 value);
    void text(QStringView value);
    void text(QByteArrayView utf8);
    void bytes(QByteArrayView value);
    void float64(double value);
    void boolean(bool value) { m_data.append(char(value ? 0xf5 : 0xf4)); }
    void null() { m_data.append(char(0xf6)); }
    // One complete, already encoded item.
    void raw(QByteArrayView item) { m_data.append(item); }

    QByteArray &data() { return m_data; }

private:
    void head(quint8 major, quint64 argument);

    QByteArray m_data;
};
