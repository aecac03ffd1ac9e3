/*
 * Holds six qint32 order-state counts as a record whose fields come from one X-macro list. That
 * list is expanded once in the public section and once in the private section, so accessors and
 * members stay in step. The defaulted operator== compares those members, and typeName gives the
 * record's fixed type name.
 */
#pragma once

#include "records/RecordFields.h"

#include <QString>

// Adding or removing an X entry here changes the accessors, the members, operator== and what
// Kopyala copies all at once, since each is built from this list or from member-wise defaults.
#define TTUSSONUCLARI_FIELDS(X)                                                                                        \
    X(qint32, Alindi)                                                                                                  \
    X(qint32, Onaylandi)                                                                                               \
    X(qint32, ParcaliHazirlandi)                                                                                       \
    X(qint32, SevkEdildi)                                                                                              \
    X(qint32, Hazirlandi)                                                                                              \
    X(qint32, Goruldu)

// Counts of orders by order state, shown on the customer-selection buttons.
class TTusSonuclari
{
public:
    TTusSonuclari() = default;

    static QString typeName() { return QStringLiteral("baglantiu.TTusSonuclari"); }

    // Copies every field of kaynak.
    void Kopyala(const TTusSonuclari &kaynak);

    bool operator==(const TTusSonuclari &) const = default;

    ORVANE_RECORD_ACCESSORS(TTUSSONUCLARI_FIELDS)

private:
    ORVANE_RECORD_MEMBERS(TTUSSONUCLARI_FIELDS)
};
