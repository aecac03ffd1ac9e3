/*
 * Declares the record of one opening screen. Its four fields are listed once in an X-macro that
 * the accessor and member macros expand. It also carries a wire name for RecordJson and memberwise
 * equality, which TAcilisEkranlar and TAcilisEkranlariki use to compare their items.
 */
#pragma once

#include "records/RecordFields.h"

#include <QString>

#define TACILISEKRAN_FIELDS(X)                                                                                         \
    X(qint32, SiraNo)                                                                                                  \
    X(QString, Resim) /* the JPEG picture as hexadecimal text, two digits a byte */                                    \
    X(QString, Baslik)                                                                                                 \
    X(QString, Arama)

// One opening screen (advert).
class TAcilisEkran
{
public:
    TAcilisEkran() = default;

    static QString typeName() { return QStringLiteral("mobilstokunit.TAcilisEkran"); }

    bool operator==(const TAcilisEkran &) const = default;

    ORVANE_RECORD_ACCESSORS(TACILISEKRAN_FIELDS)

private:
    ORVANE_RECORD_MEMBERS(TACILISEKRAN_FIELDS)
};
