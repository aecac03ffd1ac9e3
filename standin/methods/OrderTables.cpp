/*
 * Turns order-history rows into table packets: each function opens a TableWriter on a fixed field
 * list, adds one row per item and returns the finished bytes. Every row lists its values in
 * exactly the order of its field list, so adding, removing or moving a column means changing both
 * together. Tables with currency columns write TL at rate 1.0, and totals are net plus VAT rounded
 * to two places.
 */
#include "methods/OrderTables.h"

#include "methods/LineProductColumns.h"
#include "platform/table/DayNumber.h"
#include "platform/table/NumberFormat.h"
#include "platform/table/TablePacket.h"
#include "storage/OrderStore.h"

using namespace Qt::StringLiterals;

namespace {

// Columns of the previous-orders list, matched value for value by orders().
const QList<FieldDef> orderFields = {
    {u"CARINO"_s, FieldType::Int32, 0},        {u"IDNO"_s, FieldType::Int32, 0},
    {u"TARIH"_s, FieldType::DateTime, 0},      {u"KUR"_s, FieldType::Text, 5},
    {u"KURTL"_s, FieldType::Double, 0},        {u"VERENIDNO"_s, FieldType::Int32, 0},
    {u"KARGO"_s, FieldType::Text, 50},         {u"TESLIM"_s, FieldType::Text, 50},
    {u"VEREN"_s, FieldType::Text, 50},         {u"CARIKOD"_s, FieldType::Text, 25},
    {u"CARIADI"_s, FieldType::Text, 100},      {u"VERGI"_s, FieldType::Double, 0},
    {u"NETTUTAR"_s, FieldType::Double, 0},     {u"TUTAR"_s, FieldType::Double, 0},
    {u"DURUM"_s, FieldType::Text, 100},        {u"KARGOADI"_s, FieldType::Text, 50},
    {u"VERENINNOTU"_s, FieldType::Text, 2000}, {u"ALANNOTU"_s, FieldType::Text, 2000},
};

// IDNO is a Double here but an Int32 in the other tables, which is why receivedOrders converts the
// order id.
const QList<FieldDef> receivedFields = {
    {u"SATICIADI"_s, FieldType::Text, 50}, {u"IDNO"_s, FieldType::Double, 0},    {u"CARINO"_s, FieldType::Int32, 0},
    {u"TARIH"_s, FieldType::DateTime, 0},  {u"KUR"_s, FieldType::Text, 5},       {u"KURTL"_s, FieldType::Double, 0},
    {u"VERENIDNO"_s, FieldType::Int32, 0}, {u"KARGO"_s, FieldType::Text, 50},    {u"TESLIM"_s, FieldType::Text, 50},
    {u"VEREN"_s, FieldType::Text, 50},     {u"CARIKOD"_s, FieldType::Text, 25},  {u"CARIADI"_s, FieldType::Text, 100},
    {u"DURUM"_s, FieldType::Text, 100},    {u"KARGOADI"_s, FieldType::Text, 50}, {u"VERGI"_s, FieldType::Double, 0},
    {u"NETTUTAR"_s, FieldType::Double, 0}, {u"TUTAR"_s, FieldType::Double, 0},
};

// Columns of the best-sellers report; TUTAR is net plus VAT.
const QList<FieldDef> soldFields = {
    {u"BARKOD"_s, FieldType::Text, 50},    {u"KOD"_s, FieldType::Text, 50},     {u"ADI"_s, FieldType::Text, 100},
    {u"DEPARTMAN"_s, FieldType::Text, 50}, {u"MIKTAR"_s, FieldType::Double, 0}, {u"NETTUTAR"_s, FieldType::Double, 0},
    {u"TLVERGI"_s, FieldType::Double, 0},  {u"TUTAR"_s, FieldType::Double, 0},
};

// Built once on first call as a function-local static. The LineProductColumns fields sit between
// CARIADI and STOKHAR_NO, and lines() appends LineProductColumns::values and the line id in the
// same place.
const QList<FieldDef> &lineFields()
{
    static const QList<FieldDef> fields =
        QList<FieldDef>{
            {u"SIRANO"_s, FieldType::Int32, 0},
            {u"STOKNO"_s, FieldType::Int32, 0},
            {u"BARKOD"_s, FieldType::Text, 40},
            {u"STOKADI"_s, FieldType::Text, 120},
            {u"MIKTAR"_s, FieldType::Double, 0},
            {u"BIRIMFIYAT"_s, FieldType::Double, 0},
            {u"ILKFIYAT"_s, FieldType::Double, 0},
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
            {u"TESLIMEDILEN"_s, FieldType::Double, 0},
            {u"KALAN"_s, FieldType::Double, 0},
            {u"ELDEKI"_s, FieldType::Text, 20},
            {u"ALINANSIPARIS"_s, FieldType::Double, 0},
            {u"VERILENSIPARIS"_s, FieldType::Double, 0},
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
            {u"TESLIM"_s, FieldType::Text, 50},
            {u"KARGO"_s, FieldType::Text, 50},
            {u"ACIKLAMA"_s, FieldType::Text, 200},
            {u"IDNO"_s, FieldType::Int32, 0},
            {u"VERENSIRANO"_s, FieldType::Int32, 0},
            {u"VEREN"_s, FieldType::Text, 60},
            {u"CARIKOD"_s, FieldType::Text, 20},
            {u"CARIADI"_s, FieldType::Text, 120},
        } +
        LineProductColumns::fields() + QList<FieldDef>{{u"STOKHAR_NO"_s, FieldType::Int32, 0}};
    return fields;
}

// What an order costs: its net and its VAT.
double total(const OrderSummary &o)
{
    // For example, a net of 100.00 and VAT of 18.004 give 118.00.
    return Pricing::round2(o.net + o.vat);
}

// On-hand stock as the dealer reads it, with a decimal comma.
QString quantityText(double quantity)
{
    // The Turkish locale writes a comma as the decimal separator, so on-hand stock goes out as
    // text in the ELDEKI text column rather than as a number.
    return NumberFormat::general(quantity, QLocale(QLocale::Turkish, QLocale::Turkey));
}

} // namespace

QByteArray OrderTables::orders(const QList<OrderSummary> &orders)
{
    TableWriter writer(orderFields);
    for (const OrderSummary &o : orders) {
        // Values follow orderFields: TUTAR comes from total, and DURUM is the state's text from
        // OrderStore.
        writer.addRow({o.accountId, o.id, DayNumber::fromDateTime(o.createdAt), u"TL"_s, 1.0, o.userId, o.cargoKind,
                       o.delivery, o.placedBy, o.accountCode, o.accountName, o.vat, o.net, total(o),
                       OrderStore::stateText(o.state), o.cargoCompany, o.customerNote, o.ourNote});
    }
    return writer.finish();
}

QByteArray OrderTables::lines(const QList<OrderLineRow> &lines)
{
    TableWriter writer(lineFields());
    for (const OrderLineRow &l : lines) {
        const Product &p = l.product;
        // A line with quantity 0 gets a net unit price of 0 instead of a division by zero; a net
        // of 50 over quantity 4 gives 12.5.
        const double netUnit = l.quantity > 0 ? Pricing::round2(l.net / l.quantity) : 0;
        // The line id fills both SIRANO and STOKHAR_NO, the order id both SIPARISNO and IDNO, and
        // the user id both VERENIDNO and VERENSIRANO. KALAN clamps a negative open balance to 0.
        // placedAt yields three columns: VERILISTARIHI as a full day number, TARIH as the date
        // alone and SAAT as HH:mm.
        QVariantList row{
            l.id,
            p.id,
            l.barcode,
            l.name,
            l.quantity,
            l.unitPrice,
            l.firstPrice,
            l.rates[0],
            l.rates[1],
            l.rates[2],
            l.rates[3],
            Pricing::discountText(l.rates),
            l.vat,
            l.gross,
            l.discount,
            l.vatAmount,
            l.net,
            netUnit,
            l.delivered,
            std::max(0.0, l.open()),
            quantityText(p.stockQty),
            p.receivedQty,
            p.orderedQty,
            p.state,
            DayNumber::fromDateTime(l.placedAt),
            l.orderId,
            l.accountId,
            DayNumber::fromDate(l.placedAt.date()),
            l.transferred ? 1 : 0,
            p.finishCode,
            p.oemNo,
            u"TL"_s,
            1.0,
            l.userId,
            l.placedAt.time().toString(u"HH:mm"_s),
            l.deliveryId,
            l.cargoKindId,
            l.delivery,
            l.cargoKind,
            l.note,
            l.orderId,
            l.userId,
            l.placedBy,
            l.accountCode,
            l.accountName,
        };
        // The product columns and then the line id close the row, in the same order that
        // lineFields ends with.
        row += LineProductColumns::values(p);
        row.append(l.id);
        writer.addRow(row);
    }
    return writer.finish();
}

QByteArray OrderTables::receivedOrders(const QList<OrderSummary> &orders)
{
    TableWriter writer(receivedFields);
    for (const OrderSummary &o : orders) {
        // An order whose account has no representative is grouped under (Temsilcisiz).
        writer.addRow({o.representative.isEmpty() ? u"(Temsilcisiz)"_s : o.representative, double(o.id), o.accountId,
                       DayNumber::fromDateTime(o.createdAt), u"TL"_s, 1.0, o.userId, o.cargoKind, o.delivery,
                       o.placedBy, o.accountCode, o.accountName, OrderStore::stateText(o.state), o.cargoCompany, o.vat,
                       o.net, total(o)});
    }
    return writer.finish();
}

QByteArray OrderTables::soldProducts(const QList<SoldProduct> &products)
{
    TableWriter writer(soldFields);
    for (const SoldProduct &p : products) {
        // TUTAR rounds net plus VAT the same way total does for orders.
        writer.addRow(
            {p.barcode, p.code, p.name, p.department, p.quantity, p.net, p.vat, Pricing::round2(p.net + p.vat)});
    }
    return writer.finish();
}
