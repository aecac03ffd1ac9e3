/*
 * Holds the fixed table of loadable kinds and the lookups over it. Each kind pairs a name with the
 * table its rows go to (empty for pictures, statement and order-states) and lists its file columns
 * in order. Each column carries a type, the SQL column it fills, limits and two example values.
 * The small builders below fill the positional field layout, and key, needed and references adjust
 * a field already built. Exporter selects these columns in this order, and templateText writes
 * them as a header followed by two example rows.
 */
#include "exchange/ImportKind.h"

#include "platform/import/DelimitedText.h"

using namespace Qt::StringLiterals;

namespace {

// A local alias, so number fields without an upper bound read briefly in the table.
constexpr double noLimit = ImportField::noLimit;

// Only text fields use the length; the numeric range stays 0 to 0, and the field starts with both
// flags off, no reference and the two given examples.
ImportField text(const QString &column, const QString &sql, int maxLength, const QString &e1, const QString &e2)
{
    return {column, sql, ImportType::Text, maxLength, 0, 0, false, false, QString(), e1, e2};
}

// Decimal column bounded by min and max; a max of noLimit leaves it open above. The length slot
// stays 0.
ImportField number(const QString &column, const QString &sql, double min, double max, const QString &e1,
                   const QString &e2)
{
    return {column, sql, ImportType::Number, 0, min, max, false, false, QString(), e1, e2};
}

// Whole-number column with the same bounds layout as number; for example, KDV takes 0 to 100 and a
// representative number 1 to 2147483647.
ImportField integer(const QString &column, const QString &sql, double min, double max, const QString &e1,
                    const QString &e2)
{
    return {column, sql, ImportType::Integer, 0, min, max, false, false, QString(), e1, e2};
}

// A 0 or 1 column, expressed as an integer range from 0 to 1.
ImportField flag(const QString &column, const QString &sql, const QString &e1, const QString &e2)
{
    return {column, sql, ImportType::Flag, 0, 0, 1, false, false, QString(), e1, e2};
}

// Date columns have no SQL column, so they appear only in kinds without a table (the statement
// kind), which exportKind never selects.
ImportField date(const QString &column, const QString &e1, const QString &e2)
{
    return {column, QString(), ImportType::Date, 0, 0, 0, false, false, QString(), e1, e2};
}

// A key field is also required for new rows; a kind may have several keys, e.g. discounts use
// brand and main group alongside the account code.
ImportField key(ImportField field)
{
    field.key = true;
    field.neededForNew = true;
    return field;
}

// Records the table the value must point into, as accounts' TEMSILCI points into representatives.
ImportField references(ImportField field, const QString &table)
{
    field.references = table;
    return field;
}

// Required when a row creates a new record, without being part of the key.
ImportField needed(ImportField field)
{
    field.neededForNew = true;
    return field;
}

// Lengths are those of the lists' columns, so that nothing loaded is cut off on the screen.
const QList<ImportKind> kinds = {
    {ImportKind::Id::Products,
     u"products"_s,
     u"products"_s,
     true,
     ImportKind::NewId::Next,
     {
         key(text(u"STOKKODU"_s, u"code"_s, 40, u"BSH-0986489333"_s, u"MNR-2231"_s)),
         needed(text(u"ADI"_s, u"name"_s, 120, u"FREN BALATASI ÖN"_s, u"YAĞ FİLTRESİ"_s)),
         text(u"DIGERADI"_s, u"other_name"_s, 120, u"DİSK BALATA"_s, QString()),
         text(u"BARKODNO"_s, u"barcode"_s, 20, u"8690000000017"_s, QString()),
         text(u"OEM1"_s, u"oem1"_s, 40, u"1J0698151"_s, u"15400-PLM-A01"_s),
         text(u"OEM2"_s, u"oem2"_s, 40, QString(), QString()),
         text(u"OEM3"_s, u"oem3"_s, 40, QString(), QString()),
         text(u"OEM4"_s, u"oem4"_s, 40, QString(), QString()),
         text(u"OEMNO"_s, u"oem_no"_s, 40, u"1J0 698 151"_s, QString()),
         text(u"FINISHKOD"_s, u"finish_code"_s, 30, QString(), QString()),
         text(u"URETICIKODU"_s, u"maker_code"_s, 40, u"0 986 489 333"_s, u"W 610/6"_s),
         text(u"MARKA"_s, u"brand"_s, 40, u"BOSCH"_s, u"MANN"_s),
         text(u"MODEL"_s, u"model"_s, 60, u"GOLF IV"_s, u"CIVIC"_s),
         text(u"ANAGRUP"_s, u"main_group"_s, 40, u"FREN"_s, u"FİLTRE"_s),
         text(u"ALTGRUP"_s, u"sub_group"_s, 40, u"BALATA"_s, u"YAĞ FİLTRESİ"_s),
         text(u"OZELKOD"_s, u"special_code"_s, 20, QString(), QString()),
         text(u"BIRIM"_s, u"unit"_s, 10, u"TAKIM"_s, u"ADET"_s),
         text(u"DPKOD"_s, u"dp_code"_s, 20, QString(), QString()),
         text(u"PKOD"_s, u"p_code"_s, 20, QString(), QString()),
         integer(u"KDV"_s, u"vat"_s, 0, 100, u"20"_s, u"20"_s),
         needed(number(u"LISTEFIYAT"_s, u"list_price"_s, 0, noLimit, u"1250,00"_s, u"185,5"_s)),
         number(u"KAMPFIYAT"_s, u"campaign_price"_s, 0, noLimit, u"0"_s, u"160"_s),
         flag(u"YENI"_s, u"is_new"_s, u"0"_s, u"1"_s),
         integer(u"DURUM"_s, u"state"_s, 0, 5, u"1"_s, u"3"_s),
         number(u"STOK"_s, u"stock_qty"_s, 0, noLimit, u"12"_s, u"0"_s),
         number(u"VERILENSIPARIS"_s, u"ordered_qty"_s, 0, noLimit, u"0"_s, u"40"_s),
         flag(u"AKTIF"_s, u"active"_s, u"1"_s, u"1"_s),
     }},
    {ImportKind::Id::Stock,
     u"stock"_s,
     u"products"_s,
     false,
     ImportKind::NewId::Next,
     {
         key(text(u"STOKKODU"_s, u"code"_s, 40, u"BSH-0986489333"_s, u"MNR-2231"_s)),
         number(u"STOK"_s, u"stock_qty"_s, 0, noLimit, u"12"_s, u"0"_s),
         integer(u"DURUM"_s, u"state"_s, 0, 5, u"1"_s, u"3"_s),
         number(u"VERILENSIPARIS"_s, u"ordered_qty"_s, 0, noLimit, u"0"_s, u"40"_s),
     }},
    {ImportKind::Id::Pictures, u"pictures"_s, QString(), false, ImportKind::NewId::Next, {}},
    {ImportKind::Id::Accounts,
     u"accounts"_s,
     u"accounts"_s,
     true,
     ImportKind::NewId::Next,
     {
         key(text(u"CARIKOD"_s, u"code"_s, 25, u"120.01.001"_s, u"120.01.002"_s)),
         needed(text(u"CARIADI"_s, u"name"_s, 120, u"ÖZ DEMİR OTO YEDEK PARÇA"_s, u"ÇAĞLAR OTOMOTİV"_s)),
         text(u"ADRES1"_s, u"address"_s, 120, u"Sanayi Sitesi 4. Blok No 12"_s, u"Atatürk Cad. 45"_s),
         text(u"ADRES2"_s, u"address2"_s, 120, QString(), QString()),
         text(u"ILCE"_s, u"district"_s, 40, u"Osmangazi"_s, u"Seyhan"_s),
         text(u"IL"_s, u"city"_s, 40, u"BURSA"_s, u"ADANA"_s),
         text(u"ULKE"_s, u"country"_s, 40, u"TÜRKİYE"_s, u"TÜRKİYE"_s),
         text(u"TEL1"_s, u"phone"_s, 25, u"0224 211 00 00"_s, u"0322 455 00 00"_s),
         text(u"TEL2"_s, u"phone2"_s, 25, QString(), QString()),
         text(u"FAX1"_s, u"fax1"_s, 25, QString(), QString()),
         text(u"FAX2"_s, u"fax2"_s, 25, QString(), QString()),
         text(u"GSM"_s, u"gsm"_s, 25, u"0532 000 00 00"_s, QString()),
         text(u"EMAIL"_s, u"email"_s, 80, u"siparis@ozdemiroto.example"_s, QString()),
         text(u"YETKILI"_s, u"contact"_s, 60, u"Ali Öz"_s, u"Ayşe Çağlar"_s),
         text(u"OZELKOD"_s, u"special_code"_s, 20, QString(), QString()),
         text(u"ANAGRUP"_s, u"main_group"_s, 40, u"BAYİ"_s, u"BAYİ"_s),
         text(u"ALTGRUP"_s, u"sub_group"_s, 40, QString(), QString()),
         text(u"KOD1"_s, u"code1"_s, 20, QString(), QString()),
         text(u"KOD2"_s, u"code2"_s, 20, QString(), QString()),
         text(u"KOD3"_s, u"code3"_s, 20, QString(), QString()),
         text(u"KOD4"_s, u"code4"_s, 20, QString(), QString()),
         text(u"KOD5"_s, u"code5"_s, 20, QString(), QString()),
         text(u"VERGIDAIRESI"_s, u"tax_office"_s, 40, u"Nilüfer"_s, u"Seyhan"_s),
         text(u"VERGINO"_s, u"tax_no"_s, 20, u"1234567890"_s, u"9876543210"_s),
         number(u"INDIRIM"_s, u"discount_rate"_s, 0, 100, u"0"_s, u"5"_s),
         integer(u"VADE"_s, u"due_days"_s, 0, 3650, u"60"_s, u"90"_s),
         integer(u"VADEKONTROLGUN"_s, u"overdue_days"_s, 0, 3650, u"30"_s, u"0"_s),
         integer(u"VADEKONTROLAY"_s, u"due_check_months"_s, 0, 120, u"6"_s, u"0"_s),
         references(integer(u"TEMSILCI"_s, u"representative_id"_s, 0, 2147483647, u"1"_s, u"2"_s),
                    u"representatives"_s),
     }},
    {ImportKind::Id::Representatives,
     u"representatives"_s,
     u"representatives"_s,
     true,
     ImportKind::NewId::Key,
     {
         key(integer(u"TEMSILCINO"_s, u"id"_s, 1, 2147483647, u"1"_s, u"2"_s)),
         needed(text(u"ADI"_s, u"name"_s, 60, u"Mehmet Yılmaz"_s, u"Zeynep Kaya"_s)),
         text(u"TEL"_s, u"phone"_s, 25, u"0532 111 11 11"_s, QString()),
         text(u"EMAIL"_s, u"mail"_s, 80, u"mehmet.yilmaz@orvane.example"_s, QString()),
     }},
    {ImportKind::Id::Discounts,
     u"discounts"_s,
     u"discounts"_s,
     true,
     ImportKind::NewId::Generated,
     {
         {u"CARIKOD"_s, u"account_id"_s, ImportType::AccountCode, 25, 0, 0, true, true, QString(), u"120.01.001"_s,
          u"120.01.001"_s},
         key(text(u"MARKA"_s, u"brand"_s, 40, u"BOSCH"_s, QString())),
         key(text(u"ANAGRUP"_s, u"main_group"_s, 40, QString(), u"FİLTRE"_s)),
         number(u"IND1"_s, u"rate1"_s, 0, 100, u"10"_s, u"5"_s),
         number(u"IND2"_s, u"rate2"_s, 0, 100, u"5"_s, u"0"_s),
         number(u"IND3"_s, u"rate3"_s, 0, 100, u"0"_s, u"0"_s),
         number(u"IND4"_s, u"rate4"_s, 0, 100, u"0"_s, u"0"_s),
     }},
    {ImportKind::Id::Statement,
     u"statement"_s,
     QString(),
     false,
     ImportKind::NewId::Next,
     {
         key(text(u"TUR"_s, QString(), 20, u"FATURA"_s, u"TAHSILAT"_s)),
         key(text(u"CARIKOD"_s, QString(), 25, u"120.01.001"_s, u"120.01.001"_s)),
         key(text(u"EVRAKNO"_s, QString(), 30, u"FTR2026000123"_s, u"TH2026000045"_s)),
         key(date(u"TARIH"_s, u"2026-03-14"_s, u"20.03.2026"_s)),
         date(u"VADE"_s, u"2026-04-13"_s, QString()),
         text(u"ACIKLAMA"_s, QString(), 120, u"Satış faturası"_s, u"Havale ile tahsilat"_s),
         integer(u"SATIR"_s, QString(), 1, 100000, u"1"_s, QString()),
         text(u"STOKKODU"_s, QString(), 40, u"BSH-0986489333"_s, QString()),
         text(u"ADI"_s, QString(), 120, u"FREN BALATASI ÖN"_s, QString()),
         number(u"MIKTAR"_s, QString(), 0, noLimit, u"2"_s, QString()),
         number(u"BIRIMFIYAT"_s, QString(), 0, noLimit, u"1250"_s, QString()),
         integer(u"KDV"_s, QString(), 0, 100, u"20"_s, QString()),
         number(u"IND1"_s, QString(), 0, 100, u"10"_s, QString()),
         number(u"IND2"_s, QString(), 0, 100, u"0"_s, QString()),
         number(u"IND3"_s, QString(), 0, 100, u"0"_s, QString()),
         number(u"IND4"_s, QString(), 0, 100, u"0"_s, QString()),
         number(u"TUTAR"_s, QString(), 0, noLimit, QString(), u"2700"_s),
         text(u"ODEME"_s, QString(), 30, QString(), u"Havale"_s),
         number(u"BORC"_s, QString(), 0, noLimit, QString(), QString()),
         number(u"ALACAK"_s, QString(), 0, noLimit, QString(), QString()),
     }},
    {ImportKind::Id::OrderStates,
     u"order-states"_s,
     QString(),
     false,
     ImportKind::NewId::Next,
     {
         key(integer(u"SIPARISNO"_s, QString(), 1, 2147483647, u"1024"_s, u"1024"_s)),
         key(integer(u"DURUM"_s, QString(), 2, 7, u"5"_s, u"5"_s)),
         integer(u"SATIR"_s, QString(), 1, 2147483647, u"1"_s, u"2"_s),
         number(u"TESLIM"_s, QString(), 0, noLimit, u"4"_s, u"0"_s),
     }},
};

} // namespace

// The list is a static constant, so the reference and pointers into it stay valid for the whole
// run.
const QList<ImportKind> &ImportKind::all()
{
    return kinds;
}

// Linear search on the exact name; all kind names are distinct, so at most one can match. Returns
// null for any other name, including the empty string.
const ImportKind *ImportKind::find(const QString &name)
{
    for (const ImportKind &kind : kinds) {
        if (kind.name == name)
            return &kind;
    }
    return nullptr;
}

// Names are listed in table order, from products to order-states.
QStringList ImportKind::names()
{
    QStringList list;
    for (const ImportKind &kind : kinds)
        list.append(kind.name);
    return list;
}

// Exact, case-sensitive comparison; returns the first match, or -1 when the kind has no such
// column.
int ImportKind::fieldIndex(const QString &column) const
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).column == column)
            return i;
    }
    return -1;
}

// Produces three records (the column names, then the first and second example of each field) in
// field order. A missing example leaves its cell empty: discounts' first example row has no
// ANAGRUP, and its second has no MARKA.
QString ImportKind::templateText() const
{
    QStringList header, first, second;
    for (const ImportField &field : fields) {
        header.append(field.column);
        first.append(field.example1);
        second.append(field.example2);
    }
    return DelimitedText::record(header, u';') + DelimitedText::record(first, u';') +
           DelimitedText::record(second, u';');
}
