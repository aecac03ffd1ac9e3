/*
 * Builds six catalogue products whose numbers overlap across fields and writes them in one
 * transaction. crossReferenced only makes the list, and insertCrossReferenced stores it through
 * the catalogue store, so a test can search for one number and see which products each field
 * brings up.
 */
#include "support/CrossReferencedProducts.h"

#include "storage/CatalogueStore.h"
#include "storage/Storage.h"
#include "storage/Transaction.h"

using namespace Qt::StringLiterals;

QList<Product> crossReferenced()
{
    const auto product = [](int id, const QString &code, const QString &name) {
        Product p;
        p.id = id;
        p.code = code;
        p.name = name;
        p.brand = u"MANN-FILTER"_s;
        p.mainGroup = u"FİLTRE"_s;
        // Prices differ by id: 910001 gives 101, and 910006 gives 106.
        p.listPrice = 100 + id % 100;
        p.stockQty = 10;
        return p;
    };
    Product a = product(910001, u"QO-FILTRE-1"_s, u"YAĞ FİLTRESİ A"_s);
    a.barcode = u"8690000910011"_s;
    a.oem1 = u"11 42 7 953 129"_s;
    a.oemNo = a.oem1;
    Product b = product(910002, u"QO-FILTRE-2"_s, u"YAĞ FİLTRESİ B"_s);
    b.oem1 = u"W 712/95"_s;
    b.oem2 = u"11427953129"_s;
    b.oemNo = b.oem1;
    Product c = product(910003, u"QO-FILTRE-3"_s, u"YAĞ FİLTRESİ C"_s);
    // The same digits as a's first OEM number, split by dashes, kept in the fourth OEM field.
    c.oem4 = u"1142-7953-129"_s;
    Product d = product(910004, u"QO-LAMBA"_s, u"FAR AMPULÜ"_s);
    d.makerCode = u"11427953129"_s;
    Product e = product(910005, u"QO-TEK"_s, u"TEK ÜRÜN"_s);
    e.oem1 = u"QO-TEK-OEM 77"_s;
    e.oemNo = e.oem1;
    Product f = product(910006, u"W 712/95"_s, u"HAVA FİLTRESİ"_s);
    return {a, b, c, d, e, f};
}

void insertCrossReferenced(Storage &storage)
{
    Transaction transaction(storage.database());
    CatalogueStore::insertProducts(transaction.db(), crossReferenced());
    transaction.commit();
}
