/*
 * Turns basket lines into a table packet. basketFields fixes the column order once, and build
 * appends one row per line whose values must follow that order exactly. The product columns come
 * from LineProductColumns and the stock count goes last. Amounts are worked out per line by
 * Pricing::line rather than read from storage.
 */
#include "methods/BasketTable.h"

#include "methods/LineProductColumns.h"
#include "platform/table/DayNumber.h"
#include "platform/table/TablePacket.h"

using namespace Qt::StringLiterals;

namespace {

const QList<FieldDef> &basketFields()
{
    // Built once on first use and shared by every packet; the row in build depends on this exact
    // order, including the appended product columns and the final KALAN.
    static const QList<FieldDef> fields =
        QList<FieldDef>{
            {u"SIRANO"_s, FieldType::Int32, 0},
            {u"STOKNO"_s, FieldType::Int32, 0},
            {u"SEC"_s, FieldType::Int32, 0},
            {u"BARKOD"_s, FieldType::Text, 40},
            {u"STOKADI"_s, FieldType::Text, 120},
            {u"MIKTAR"_s, FieldType::Double, 0},
            {u"BIRIMFIYAT"_s, FieldType::Double, 0},
            {u"INDIRIMORANI1"_s, FieldType::Double, 0},
            {u"INDIRIMORANI2"_s, FieldType::Double, 0},
            {u"INDIRIMORANI3"_s, FieldType::Double, 0},
            {u"INDIRIMORANI4"_s, FieldType::Double, 0},
            {u"INDIRIMYAZI"_s, FieldType::Text, 30},
            {u"KDV"_s, FieldType::Int32, 0},
            {u"TUTAR"_s, FieldType::Double, 0},
            {u"INDIRIMTUTAR"_s, FieldType::Double, 0},
            {u"VERGITUTARI"_s, FieldType::Double, 0},
            {u"NETTUTAR"_s, FieldType::Double, 0},
            {u"NETBIRIMFIYAT"_s, FieldType::Double, 0},
            {u"DURUM"_s, FieldType::Int32, 0},
            {u"VERILISTARIHI"_s, FieldType::DateTime, 0},
            {u"SIPARISNO"_s, FieldType::Int32, 0},
            {u"CARINO"_s, FieldType::Int32, 0},
            {u"TARIH"_s, FieldType::DateTime, 0},
            {u"AKTAR"_s, FieldType::Int32, 0},
            {u"FINISHKOD"_s, FieldType::Text, 30},
            {u"OEMNO"_s, FieldType::Text, 40},
            {u"KUR"_s, FieldType::Text, 5},
            {u"KURTL"_s, FieldType::Double, 0},
            {u"VERENIDNO"_s, FieldType::Int32, 0},
            {u"SAAT"_s, FieldType::Text, 8},
            {u"TESLIMID"_s, FieldType::Int32, 0},
            {u"KARGOID"_s, FieldType::Int32, 0},
            {u"ACIKLAMA"_s, FieldType::Text, 200},
            {u"IDNO"_s, FieldType::Int32, 0},
            {u"VERENSIRANO"_s, FieldType::Int32, 0},
            {u"VEREN"_s, FieldType::Text, 60},
            {u"CARIKOD"_s, FieldType::Text, 20},
            {u"CARIADI"_s, FieldType::Text, 120},
        } +
        LineProductColumns::fields() + QList<FieldDef>{{u"KALAN"_s, FieldType::Int32, 0}};
    return fields;
}

} // namespace

QByteArray BasketTable::build(const QList<BasketLine> &lines)
{
    TableWriter writer(basketFields());
    for (const BasketLine &l : lines) {
        // Amounts come from the line's stored unit price, quantity, VAT and four rates, so a
        // changed price or discount shows in the next packet.
        const Pricing::LineAmounts a = Pricing::line(l.unitPrice, l.quantity, l.vat, l.rates);
        const Product &p = l.product;
        // Values follow basketFields position for position; adding or moving a column needs the
        // same change here. SIPARISNO, AKTAR, TESLIMID and KARGOID are fixed at 0, KUR is TL at
        // rate 1.0, and the line id fills both SIRANO and IDNO. The creation time gives
        // VERILISTARIHI as a day number with time, TARIH as date only and SAAT as HH:mm.
        QVariantList row{
            l.id,
            p.id,
            int(l.selected),
            l.barcode,
            l.name,
            l.quantity,
            l.unitPrice,
            l.rates[0],
            l.rates[1],
            l.rates[2],
            l.rates[3],
            Pricing::discountText(l.rates),
            l.vat,
            a.gross,
            a.discount,
            a.vat,
            a.net,
            a.netUnit,
            p.state,
            DayNumber::fromDateTime(l.createdAt),
            0,
            l.accountId,
            DayNumber::fromDate(l.createdAt.date()),
            0,
            p.finishCode,
            p.oemNo,
            u"TL"_s,
            1.0,
            l.userId,
            l.createdAt.time().toString(u"HH:mm"_s),
            0,
            0,
            QString(),
            l.id,
            l.userId,
            l.userName,
            l.accountCode,
            l.accountName,
        };
        row += LineProductColumns::values(p);
        // KALAN, the last column, is the product's stock quantity converted to int.
        row.append(int(p.stockQty));
        writer.addRow(row);
    }
    return writer.finish();
}
