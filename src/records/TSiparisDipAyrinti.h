/*
 * Declares an order footer record: eight text fields listed once in an X-macro that the accessor
 * and member macros expand. It carries a baglantiu wire name for RecordJson, memberwise equality
 * and a full copy through Kopyala.
 */
#pragma once

#include "records/RecordFields.h"

#include <QString>

// Every entry is QString, so reading fails on a number, bool or null in any of them, while a
// missing one keeps its default.
#define TSIPARISDIPAYRINTI_FIELDS(X)                                                                                   \
    X(QString, SizinMesaj)                                                                                             \
    X(QString, Durumu)                                                                                                 \
    X(QString, Veren)                                                                                                  \
    X(QString, Kargo)                                                                                                  \
    X(QString, BizimMesaj)                                                                                             \
    X(QString, TeslimCinsi)                                                                                            \
    X(QString, KargoCinsi)                                                                                             \
    X(QString, SaticiNotu)

// The footer of one order: its state, delivery and cargo kinds and the messages on it.
class TSiparisDipAyrinti
{
public:
    TSiparisDipAyrinti() = default;

    // The prefix is baglantiu, not mobilstokunit, and "type" must match it exactly.
    static QString typeName() { return QStringLiteral("baglantiu.TSiparisDipAyrinti"); }

    // Copies every field of kaynak.
    void Kopyala(const TSiparisDipAyrinti &kaynak);

    bool operator==(const TSiparisDipAyrinti &) const = default;

    ORVANE_RECORD_ACCESSORS(TSIPARISDIPAYRINTI_FIELDS)

private:
    ORVANE_RECORD_MEMBERS(TSIPARISDIPAYRINTI_FIELDS)
};
