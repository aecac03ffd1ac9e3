/*
 * Builds the customer-list table from a fixed list of 37 columns, one row per account. The DURUM
 * column is derived from the balance by side, and the order counters are read per state from each
 * account's map.
 */
#include "methods/CustomerTable.h"

#include "platform/table/TablePacket.h"

using namespace Qt::StringLiterals;

namespace {

// The fields' order must match the value order in build one to one; adding a column means adding
// its value at the same place.
const QList<FieldDef> fields = {
    {u"CARINO"_s, FieldType::Int32, 0},
    {u"CARIKOD"_s, FieldType::Text, 25},
    {u"CARIADI"_s, FieldType::Text, 120},
    {u"SATICISI"_s, FieldType::Text, 60},
    {u"TLBAKIYE"_s, FieldType::Double, 0},
    {u"DURUM"_s, FieldType::Text, 1},
    {u"SEPET"_s, FieldType::Int32, 0},
    {u"ALINDI"_s, FieldType::Int32, 0},
    {u"ONAYLANDI"_s, FieldType::Int32, 0},
    {u"GORULDU"_s, FieldType::Int32, 0},
    {u"HAZIRLANDI"_s, FieldType::Int32, 0},
    {u"PARCALIHAZIRLANDI"_s, FieldType::Int32, 0},
    {u"OZELKOD"_s, FieldType::Text, 20},
    {u"KOD1"_s, FieldType::Text, 20},
    {u"KOD2"_s, FieldType::Text, 20},
    {u"KOD3"_s, FieldType::Text, 20},
    {u"KOD4"_s, FieldType::Text, 20},
    {u"KOD5"_s, FieldType::Text, 20},
    {u"TEL1"_s, FieldType::Text, 25},
    {u"TEL2"_s, FieldType::Text, 25},
    {u"ILCE"_s, FieldType::Text, 40},
    {u"IL"_s, FieldType::Text, 40},
    {u"GSM"_s, FieldType::Text, 25},
    {u"YETKILI"_s, FieldType::Text, 60},
    {u"INDIRIM"_s, FieldType::Double, 0},
    {u"VADE"_s, FieldType::Int32, 0},
    {u"VADEKONTROLGUN"_s, FieldType::Int32, 0},
    {u"VADEKONTROLAY"_s, FieldType::Int32, 0},
    {u"VERGIDAIRESI"_s, FieldType::Text, 40},
    {u"VERGINO"_s, FieldType::Text, 20},
    {u"ADRES1"_s, FieldType::Text, 120},
    {u"ADRES2"_s, FieldType::Text, 120},
    {u"ANAGRUP"_s, FieldType::Text, 40},
    {u"ALTGRUP"_s, FieldType::Text, 40},
    {u"FAX1"_s, FieldType::Text, 25},
    {u"FAX2"_s, FieldType::Text, 25},
    {u"EMAIL"_s, FieldType::Text, 80},
};

// The 0.004 margin keeps tiny leftovers from showing a side: 0.003 gives an empty text, 0.01 gives
// "B" and -5 gives "A".
QString side(double balance)
{
    if (balance > 0.004)
        return u"B"_s;
    if (balance < -0.004)
        return u"A"_s;
    return QString();
}

} // namespace

QByteArray CustomerTable::build(const QList<CustomerAccount> &accounts)
{
    TableWriter writer(fields);
    for (const CustomerAccount &a : accounts) {
        // A state missing from the map counts as 0. HAZIRLANDI takes state 6 and PARCALIHAZIRLANDI
        // takes state 5, following the column order rather than the state numbers.
        const auto orders = [&a](int state) { return a.ordersByState.value(state); };
        // codes[0] to codes[4] fill KOD1 to KOD5, so every account must carry five codes.
        writer.addRow({a.id,           a.code,     a.name,        a.representative, a.balance,   side(a.balance),
                       a.basketLines,  orders(2),  orders(3),     orders(4),        orders(6),   orders(5),
                       a.specialCode,  a.codes[0], a.codes[1],    a.codes[2],       a.codes[3],  a.codes[4],
                       a.phone1,       a.phone2,   a.district,    a.city,           a.gsm,       a.contact,
                       a.discountRate, a.dueDays,  a.overdueDays, a.dueCheckMonths, a.taxOffice, a.taxNo,
                       a.address1,     a.address2, a.mainGroup,   a.subGroup,       a.fax1,      a.fax2,
                       a.email});
    }
    return writer.finish();
}
