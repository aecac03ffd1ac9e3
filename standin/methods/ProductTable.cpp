/*
 * Builds product list tables for the stock list, the campaign list and every other List value.
 * offer decides, per product and customer type, whether a campaign price applies or the list price
 * with discount rates does. build turns each product and its offer into one row, computing the net
 * and VAT-inclusive prices. fieldsFor and build must agree on the extra trailing columns each kind
 * of list carries.
 */
#include "methods/ProductTable.h"

#include "platform/table/TablePacket.h"

using namespace Qt::StringLiterals;

namespace {

// Stock lists end at IND4; Campaign adds ESKIFIYAT and then INDIRIM; any other list adds INDIRIM
// alone.
QList<FieldDef> fieldsFor(ProductTable::List list)
{
    QList<FieldDef> fields = {
        {u"STOK_STOKNO"_s, FieldType::Int32, 0},
        {u"DURUM"_s, FieldType::Int32, 0},
        {u"OEM1"_s, FieldType::Text, 40},
        {u"OEM2"_s, FieldType::Text, 40},
        {u"OEM3"_s, FieldType::Text, 40},
        {u"BARKOD"_s, FieldType::Text, 40},
        {u"ADI"_s, FieldType::Text, 120},
        {u"OEM4"_s, FieldType::Text, 40},
        {u"FINISHKOD"_s, FieldType::Text, 30},
        {u"URETICIKODU"_s, FieldType::Text, 40},
        {u"RESIM"_s, FieldType::Int32, 0},
        {u"BARKOD_BARKODNO"_s, FieldType::Text, 20},
        {u"DIGERADI"_s, FieldType::Text, 120},
        {u"DPKOD"_s, FieldType::Text, 20},
        {u"OEMNO"_s, FieldType::Text, 40},
        {u"BIRIM"_s, FieldType::Text, 10},
        {u"MARKA"_s, FieldType::Text, 40},
        {u"MODEL"_s, FieldType::Text, 60},
        {u"ANAGRUP"_s, FieldType::Text, 40},
        {u"OZELKOD"_s, FieldType::Text, 20},
        {u"KALAN"_s, FieldType::Int32, 0},
        {u"PKOD"_s, FieldType::Text, 20},
        {u"KDV"_s, FieldType::Int32, 0},
        {u"ALINANSIPARIS"_s, FieldType::Int32, 0},
        {u"VERILENSIPARIS"_s, FieldType::Int32, 0},
        {u"LISTEFIYAT1"_s, FieldType::Double, 0},
        {u"KAMPFIYAT"_s, FieldType::Double, 0},
        {u"FIYAT"_s, FieldType::Double, 0},
        {u"Y"_s, FieldType::Int32, 0},
        {u"K"_s, FieldType::Int32, 0},
        {u"INDIRIMYAZI"_s, FieldType::Text, 30},
        {u"NETFIYAT"_s, FieldType::Double, 0},
        {u"KDVDAHIL"_s, FieldType::Double, 0},
        {u"IND1"_s, FieldType::Double, 0},
        {u"IND2"_s, FieldType::Double, 0},
        {u"IND3"_s, FieldType::Double, 0},
        {u"IND4"_s, FieldType::Double, 0},
    };
    if (list == ProductTable::List::Campaign)
        fields.append({u"ESKIFIYAT"_s, FieldType::Double, 0});
    if (list != ProductTable::List::Stock)
        fields.append({u"INDIRIM"_s, FieldType::Double, 0});
    return fields;
}

QString campaignText(const Product &p)
{
    // A list price of 0 or less gives "0" rather than dividing by zero.
    if (p.listPrice <= 0)
        return u"0"_s;
    // For a list price of 200 and a campaign price of 175, the percent is 12.5, written as %12,5
    // with a decimal comma.
    const double percent = Pricing::round2((1.0 - p.campaignPrice / p.listPrice) * 100.0);
    return u"%"_s + QString::number(percent, 'g', 6).replace(u'.', u',');
}

} // namespace

ProductTable::Offer ProductTable::offer(const Product &product, const CatalogueStore::DiscountTable &discounts,
                                        int customerType)
{
    Offer offer;
    // A campaign applies only when the product is flagged, its campaign price is positive and the
    // customer type is not 4. Otherwise the list price is used with the rates the discount table
    // gives for the product; in the campaign case no rates are taken from the table.
    offer.campaign = product.campaign && product.campaignPrice > 0 && customerType != 4;
    if (offer.campaign) {
        offer.unitPrice = product.campaignPrice;
    } else {
        offer.unitPrice = product.listPrice;
        offer.rates = discounts.ratesFor(product);
    }
    return offer;
}

QByteArray ProductTable::build(List list, const QList<Product> &products,
                               const CatalogueStore::DiscountTable &discounts, int customerType)
{
    TableWriter writer(fieldsFor(list));
    for (const Product &p : products) {
        const Offer o = offer(p, discounts, customerType);
        // The campaign list drops products without an applicable campaign, so it can be shorter
        // than products.
        if (list == List::Campaign && !o.campaign)
            continue;
        const double net = Pricing::netPrice(o.unitPrice, o.rates);
        // Quantities go into Int32 columns through int(), which truncates, so a stock of 2.7 is
        // written as 2. KAMPFIYAT is 0 when no campaign applies, and INDIRIMYAZI shows either the
        // campaign percent or the discount text.
        QVariantList row = {p.id,
                            p.state,
                            p.oem1,
                            p.oem2,
                            p.oem3,
                            p.code,
                            p.name,
                            p.oem4,
                            p.finishCode,
                            p.makerCode,
                            int(p.hasPicture),
                            p.barcode,
                            p.otherName,
                            p.dpCode,
                            p.oemNo,
                            p.unit,
                            p.brand,
                            p.model,
                            p.mainGroup,
                            p.specialCode,
                            int(p.stockQty),
                            p.pCode,
                            p.vat,
                            int(p.receivedQty),
                            int(p.orderedQty),
                            p.listPrice,
                            o.campaign ? p.campaignPrice : 0.0,
                            o.unitPrice,
                            int(p.isNew),
                            int(o.campaign),
                            o.campaign ? campaignText(p) : Pricing::discountText(o.rates),
                            net,
                            Pricing::withVat(net, p.vat),
                            o.rates[0],
                            o.rates[1],
                            o.rates[2],
                            o.rates[3]};
        if (list == List::Campaign)
            row.append(p.listPrice);
        if (list != List::Stock)
            row.append(p.listPrice > 0 ? Pricing::round2((1.0 - net / p.listPrice) * 100.0) : 0.0);
        writer.addRow(row);
    }
    return writer.finish();
}
