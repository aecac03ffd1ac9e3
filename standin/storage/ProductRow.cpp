/*
 * Keeps the product column list and its reader in one place, so every query that selects products
 * reads a Product the same way. columns() gives the select list with the products table aliased as
 * p. read() takes those columns in the same order, starting at first. A caller that selects its
 * own columns before the list passes their count as first.
 */
#include "storage/ProductRow.h"

#include "storage/Sql.h"

using namespace Qt::StringLiterals;

namespace ProductRow {

const QString &columns()
{
    // Built on first use and returned by reference. The last column is computed: whether any
    // picture row exists for the product.
    static const QString list =
        u"p.id, p.code, p.barcode, p.name, p.other_name, p.oem1, p.oem2, p.oem3, p.oem4, p.oem_no, p.finish_code, "
        "p.maker_code, p.brand, p.model, p.main_group, p.sub_group, p.special_code, p.unit, p.dp_code, p.p_code, "
        "p.vat, "
        "p.list_price, p.campaign_price, p.campaign, p.stock_qty, p.received_qty, p.ordered_qty, p.state, p.is_new, "
        "p.active, EXISTS (SELECT 1 FROM product_pictures pp WHERE pp.product_id = p.id)"_s;
    return list;
}

Product read(const Sql &row, int first)
{
    Product p;
    // Each read advances i by one. Adding or moving a column needs the same change in columns(),
    // or every later field is read from the wrong column.
    int i = first;
    p.id = row.value(i++).toInt();
    p.code = row.value(i++).toString();
    p.barcode = row.value(i++).toString();
    p.name = row.value(i++).toString();
    p.otherName = row.value(i++).toString();
    p.oem1 = row.value(i++).toString();
    p.oem2 = row.value(i++).toString();
    p.oem3 = row.value(i++).toString();
    p.oem4 = row.value(i++).toString();
    p.oemNo = row.value(i++).toString();
    p.finishCode = row.value(i++).toString();
    p.makerCode = row.value(i++).toString();
    p.brand = row.value(i++).toString();
    p.model = row.value(i++).toString();
    p.mainGroup = row.value(i++).toString();
    p.subGroup = row.value(i++).toString();
    p.specialCode = row.value(i++).toString();
    p.unit = row.value(i++).toString();
    p.dpCode = row.value(i++).toString();
    p.pCode = row.value(i++).toString();
    p.vat = row.value(i++).toInt();
    p.listPrice = row.value(i++).toDouble();
    p.campaignPrice = row.value(i++).toDouble();
    p.campaign = row.value(i++).toInt() != 0;
    p.stockQty = row.value(i++).toDouble();
    p.receivedQty = row.value(i++).toDouble();
    p.orderedQty = row.value(i++).toDouble();
    p.state = row.value(i++).toInt();
    p.isNew = row.value(i++).toInt() != 0;
    // active is read before the picture flag, unlike the order in the Product struct, because that
    // is the order columns() selects them in.
    p.active = row.value(i++).toInt() != 0;
    p.hasPicture = row.value(i++).toBool();
    return p;
}

} // namespace ProductRow
