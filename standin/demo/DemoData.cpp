/*
 * Fills an empty database with a reproducible demo business by driving a Builder through fixed
 * steps inside one transaction: reference tables, products in chunks with pictures, accounts with
 * their discounts and details, users, then order history with invoices, collections and statement
 * entries, and last the published content. Nearly every random figure comes from one DemoRandom
 * seeded once, so the order of draws across accounts(), discounts() and history() decides the
 * data; details() uses a generator of its own per account and yearOfBusiness() draws nothing. Each
 * account's balance is summed in memory from what opening(), invoice(), collections() and
 * webPayment() return and written once. Dates are counted back from the current day, while the
 * figures are fixed by the seed.
 */
#include "demo/DemoData.h"

#include "demo/DemoContent.h"
#include "demo/DemoProducts.h"
#include "demo/DemoRandom.h"
#include "demo/PictureDrawer.h"
#include "storage/BatchInsert.h"
#include "storage/CatalogueStore.h"
#include "storage/Database.h"
#include "storage/PasswordHash.h"
#include "storage/Pricing.h"
#include "storage/Sql.h"
#include "storage/StorageError.h"
#include "storage/Transaction.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Shipped orders were delivered in full; an order prepared in part has half of its first line
// delivered, so the demo shows open balances with a delivered part.
double demoDelivered(int state, int line, double quantity)
{
    // Only states 7 and 5 deliver anything; every other state leaves the whole line open with
    // nothing delivered.
    if (state == 7)
        return quantity;
    if (state == 5 && line == 1)
        return std::floor(quantity / 2);
    return 0;
}

// A few order lines carry a note of the customer's; which ones follows from the order and line
// numbers, so the generator's sequence (and every other figure of the demo) stays as it was.
QString demoLineNote(int orderId, int line)
{
    static const QStringList notes = {u"Orijinal kutusunda gönderilsin."_s, u"Araç serviste bekliyor, acil."_s,
                                      u"Eşdeğer ürün gönderilmesin."_s, u"Faturaya şasi numarası yazılsın."_s,
                                      u"Sağ ve sol takım olarak."_s};
    if ((orderId * 7 + line) % 5 != 0)
        return {};
    return notes.at((orderId + line) % notes.size());
}

// One demo user: login name, customer type, account id and representative id, where 0 stands for
// none and users() stores it as NULL.
struct Person
{
    QString name;
    int type;
    int account;
    int representative;
};

// An account's name is two picks from companyWords and one from companyKinds, so the same word can
// appear twice in a name.
const QStringList companyWords = {u"ANADOLU"_s, u"KARADENİZ"_s, u"EGE"_s,     u"MARMARA"_s, u"ÖZGÜR"_s,
                                  u"YILDIZ"_s,  u"ÇAĞDAŞ"_s,    u"GÜVEN"_s,   u"ŞİMŞEK"_s,  u"DOĞAN"_s,
                                  u"ÖZTÜRK"_s,  u"KARTAL"_s,    u"AKDENİZ"_s, u"BAŞKENT"_s, u"İPEKYOLU"_s};
const QStringList companyKinds = {u"OTO YEDEK PARÇA LTD. ŞTİ."_s, u"OTOMOTİV SAN. TİC. A.Ş."_s, u"OTO SERVİS"_s,
                                  u"MOTORLU ARAÇLAR TİC. LTD. ŞTİ."_s, u"OTO ELEKTRİK"_s};
// A city with districts of its own and its tax office, so an address never mixes two cities.
struct City
{
    QString name;
    QStringList districts;
    QString taxOffice;
};

// accounts() picks one entry per account and keeps a pointer to it in m_cities; details() later
// takes the district and tax office from that same entry. The pointers stay valid because the list
// is a namespace-scope constant that lives as long as the program.
const QList<City> cities = {
    {u"İSTANBUL"_s, {u"Başakşehir"_s, u"Bağcılar"_s, u"Ümraniye"_s}, u"Kozyatağı"_s},
    {u"ANKARA"_s, {u"Çankaya"_s, u"Yenimahalle"_s, u"Etimesgut"_s}, u"Ulus"_s},
    {u"İZMİR"_s, {u"Bornova"_s, u"Karşıyaka"_s, u"Çiğli"_s}, u"Karşıyaka"_s},
    {u"BURSA"_s, {u"Osmangazi"_s, u"Nilüfer"_s, u"Yıldırım"_s}, u"Nilüfer"_s},
    {u"KONYA"_s, {u"Selçuklu"_s, u"Karatay"_s, u"Meram"_s}, u"Meram"_s},
    {u"KAYSERİ"_s, {u"Melikgazi"_s, u"Kocasinan"_s, u"Talas"_s}, u"Erciyes"_s},
    {u"SAMSUN"_s, {u"Atakum"_s, u"İlkadım"_s, u"Canik"_s}, u"Samsun"_s},
    {u"TRABZON"_s, {u"Ortahisar"_s, u"Akçaabat"_s, u"Yomra"_s}, u"Boztepe"_s},
    {u"DİYARBAKIR"_s, {u"Bağlar"_s, u"Kayapınar"_s, u"Yenişehir"_s}, u"Gökalp"_s},
    {u"ESKİŞEHİR"_s, {u"Tepebaşı"_s, u"Odunpazarı"_s}, u"Anadolu"_s},
};
// details() builds each contact person from one first name and one last name drawn from these two
// lists.
const QStringList firstNames = {u"Ahmet"_s, u"Mehmet"_s, u"Ali"_s,   u"Hasan"_s,  u"Mustafa"_s, u"Emine"_s,
                                u"Fatma"_s, u"Hülya"_s,  u"Şükrü"_s, u"İsmail"_s, u"Gökhan"_s,  u"Çiğdem"_s};
const QStringList lastNames = {u"Yılmaz"_s, u"Kaya"_s,   u"Demir"_s, u"Şahin"_s,   u"Çelik"_s,
                               u"Yıldız"_s, u"Öztürk"_s, u"Aydın"_s, u"Özdemir"_s, u"Arslan"_s};
// Pools from which details() draws the sub group and the grouping codes of each account.
const QStringList accountGroups = {u"YEDEK PARÇA"_s, u"SERVİS"_s, u"TOPTAN"_s};
const QStringList regions = {u"MARMARA"_s, u"EGE"_s, u"İÇ ANADOLU"_s, u"AKDENİZ"_s, u"KARADENİZ"_s, u"GÜNEYDOĞU"_s};
const QStringList riskClasses = {u"RİSK A"_s, u"RİSK B"_s, u"RİSK C"_s};
const QStringList paymentHabits = {u"HAVALE"_s, u"ÇEK"_s, u"KREDİ KARTI"_s, u"NAKİT"_s};
const QStringList channels = {u"SAHA"_s, u"TELEFON"_s, u"B2B"_s};

// A person's name as the local part of a mail address: Turkish letters as their ASCII forms.
QString mailLocalPart(const QString &person)
{
    QString ascii;
    // Each character of from maps to the character at the same index in to, the space included,
    // which becomes a dot, so both strings must keep the same length. Example: "Şükrü Kaya"
    // becomes "Sukru.Kaya" and then "sukru.kaya".
    const QString from = u"çğıöşüÇĞİÖŞÜ "_s;
    const QString to = u"cgiosuCGIOSU."_s;
    for (const QChar c : person) {
        const qsizetype i = from.indexOf(c);
        ascii += i >= 0 ? to.at(i) : c;
    }
    return ascii.toLower();
}

// discounts() draws its brand rows and main-group rows from these two lists.
const QStringList discountBrands = {u"BOSCH"_s, u"VALEO"_s, u"SACHS"_s, u"MAHLE"_s, u"TRW"_s, u"GATES"_s};
const QStringList discountGroups = {u"FİLTRE"_s, u"FREN"_s, u"SÜSPANSİYON"_s, u"MOTOR"_s};

// Every date and time goes into the database as ISO 8601 text through this helper.
QString iso(const QDateTime &when)
{
    return when.toString(Qt::ISODate);
}

// Binds the values to the placeholders one by one in list order and runs the statement, so the
// list must follow the order of the question marks in the SQL.
void execute(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    Sql statement(db, sql);
    for (const QVariant &value : values)
        statement.bind(value);
    statement.exec();
}

// Appends RETURNING id to an INSERT and reads the single value back with Sql::scalar, so callers
// get the new row's id from the same statement.
int insertReturningId(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    Sql statement(db, sql + u" RETURNING id"_s);
    for (const QVariant &value : values)
        statement.bind(value);
    return Sql::scalar(statement).toInt();
}

// Holds the connection and the shared generator and writes the demo tables step by step; create()
// calls its methods so that rows exist before later steps refer to them: representatives before
// accounts, products before order lines, accounts before users and history.
class Builder
{
public:
    // m_random is seeded once here and consumed by every step that draws, while m_seed is kept to
    // rebuild products and to seed pictures and the per-account generators of details().
    Builder(const QSqlDatabase &db, std::uint64_t seed) : m_db(db), m_random(seed), m_seed(seed) {}

    // Counts filled in as the steps run; create() returns it after commit.
    DemoSummary summary;

    void referenceData()
    {
        // Delivery kinds get the fixed ids 1 to 3, the same range history() draws delivery_id
        // from.
        const QList<std::pair<int, QString>> delivery = {
            {1, u"Depodan Teslim"_s}, {2, u"Kargo ile Gönderim"_s}, {3, u"Servis Aracı ile Teslim"_s}};
        for (const auto &[id, name] : delivery)
            execute(m_db, u"INSERT INTO delivery_kinds (id, name) VALUES (?, ?)"_s, {id, name});
        const QList<std::pair<int, QString>> kinds = {
            {1, u"Alıcı Ödemeli"_s}, {2, u"Gönderici Ödemeli"_s}, {3, u"Anlaşmalı Kargo"_s}};
        for (const auto &[id, name] : kinds)
            execute(m_db, u"INSERT INTO cargo_kinds (id, name) VALUES (?, ?)"_s, {id, name});
        // Each of the three cargo kinds gets all four companies, giving ids 1 to 12; history()
        // draws cargo_company_id only from 1 to 4, the companies under kind 1.
        const QStringList companies = {u"Yurtiçi Kargo"_s, u"Aras Kargo"_s, u"MNG Kargo"_s, u"Sürat Kargo"_s};
        // The warning index is (i + kindId) % 4 and entry 1 is empty, so some companies carry no
        // warning text; e.g. kind 1, company 0 uses index 1.
        const QStringList warnings = {u"Saat 16:00'dan sonra verilen siparişler ertesi gün kargoya verilir."_s,
                                      QString(), u"Ağır parçalarda desi farkı alıcıya yansıtılır."_s,
                                      u"Doğu illerine teslim 3 iş günü sürebilir."_s};
        int companyId = 0;
        for (const auto &[kindId, kindName] : kinds) {
            for (int i = 0; i < companies.size(); ++i)
                execute(m_db, u"INSERT INTO cargo_companies (id, kind_id, name, warning) VALUES (?, ?, ?, ?)"_s,
                        {++companyId, kindId, companies.at(i), warnings.at((i + kindId) % warnings.size())});
        }
        // Representatives get ids 1 to 4, which accounts and users refer to through
        // representative_id.
        const QList<QStringList> reps = {{u"Mehmet Yılmaz"_s, u"0532 411 22 33"_s, u"mehmet.yilmaz@orvane.com.tr"_s},
                                         {u"Ayşe Demir"_s, u"0533 512 44 55"_s, u"ayse.demir@orvane.com.tr"_s},
                                         {u"Hüseyin Çelik"_s, u"0542 613 66 77"_s, u"huseyin.celik@orvane.com.tr"_s},
                                         {u"Zeynep Şahin"_s, u"0555 714 88 99"_s, u"zeynep.sahin@orvane.com.tr"_s}};
        for (int i = 0; i < reps.size(); ++i)
            execute(m_db, u"INSERT INTO representatives (id, name, phone, mail) VALUES (?, ?, ?, ?)"_s,
                    {i + 1, reps[i][0], reps[i][1], reps[i][2]});
    }

    // Products are generated one by one from their id and the seed and written in chunks of 2000.
    // Example: 4500 products call progress with 2000, 4000 and 4500, and store pictures for ids 7,
    // 14, …, 4494, which is 642 pictures.
    void products(int count, const std::function<void(int)> &progress)
    {
        constexpr int chunk = 2000;
        QList<Product> batch;
        batch.reserve(chunk);
        for (int id = 1; id <= count; ++id) {
            batch.append(DemoProducts::make(id, m_seed));
            // The id == count test writes the last, shorter chunk; without it the products after
            // the last full chunk would never be stored.
            if (batch.size() == chunk || id == count) {
                CatalogueStore::insertProducts(m_db, batch);
                for (const Product &p : std::as_const(batch)) {
                    // A picture is seeded with m_seed + p.id, so it depends on the product alone
                    // and not on the chunk it falls in. Once 3000 pictures exist, at product
                    // 21000, later products get none.
                    if (p.id % 7 == 0 && summary.pictures < DemoData::maxPictures) {
                        CatalogueStore::insertPicture(
                            m_db, p.id,
                            PictureDrawer::productPicture(DemoProducts::shapeFor(p), m_seed + p.id, 240, 180));
                        ++summary.pictures;
                    }
                }
                batch.clear();
                // progress receives the id of the last product written, which equals the number of
                // products stored so far.
                if (progress)
                    progress(id);
            }
        }
        summary.products = count;
    }

    void accounts(int count)
    {
        // Account 1 is the distributor itself, written with fixed values and no m_cities entry; it
        // draws nothing from the generator.
        execute(m_db,
                u"INSERT INTO accounts (id, code, name, address, city, phone, representative_id) "
                "VALUES (1, '120.00.001', 'ORVANE OTOMOTİV MERKEZ', 'Merkez Depo, Sanayi Sitesi 1. Cadde No:1', "
                "'İSTANBUL', '0212 555 00 00', 1)"_s,
                {});
        // For each further account the draws follow the order of the values below, then
        // discounts() draws for the same account, so the two interleave account by account and an
        // added draw anywhere would change every later account.
        for (int id = 2; id <= count; ++id) {
            const QString name =
                m_random.pick(companyWords) + u' ' + m_random.pick(companyWords) + u' ' + m_random.pick(companyKinds);
            const City &city = m_random.pick(cities);
            m_cities.insert(id, &city);
            // The code pads the id to three digits: account 7 becomes 120.01.007. Three accounts
            // in ten get overdue days of 15, 30, 45 or 60, the rest 0; the representative is one
            // of 1 to 4.
            execute(m_db,
                    u"INSERT INTO accounts (id, code, name, address, city, phone, overdue_days, representative_id) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    {id, u"120.01.%1"_s.arg(id, 3, 10, QChar(u'0')), name,
                     u"Sanayi Sitesi %1. Blok No:%2, %3"_s.arg(m_random.between(1, 20))
                         .arg(m_random.between(1, 80))
                         .arg(city.name),
                     city.name,
                     u"0%1 %2 %3 %4"_s.arg(m_random.between(212, 488))
                         .arg(m_random.between(200, 999))
                         .arg(m_random.between(10, 99))
                         .arg(m_random.between(10, 99)),
                     m_random.chance(0.3) ? m_random.pick(QList<int>{15, 30, 45, 60}) : 0, m_random.between(1, 4)});
            discounts(id);
        }
        // Details come from generators of their own and run after the loop, so they leave the
        // shared sequence untouched; account 1 is included and falls back to the first city.
        for (int id = 1; id <= count; ++id)
            details(id);
        summary.accounts = count;
    }

    // What a representative sees of an account beyond its name, from a generator of its own so the
    // rest of the demo stays as it was.
    void details(int account)
    {
        // The seed mixes the demo seed with the account id, wrapping modulo 2^64 as unsigned
        // arithmetic does, so each account's details are fixed by seed and id alone, whatever else
        // is drawn.
        DemoRandom r(m_seed * 7919 + std::uint64_t(account));
        // Account 1 has no entry in m_cities and takes the first city of the list.
        const City &city = *m_cities.value(account, &cities.first());
        const auto number = [&r](int low, int high) { return QString::number(r.between(low, high)); };
        const QString phone = u"0%1 %2 %3 %4"_s.arg(number(212, 488), number(200, 999), number(10, 99), number(10, 99));
        const QString gsm = u"05%1 %2 %3 %4"_s.arg(number(30, 59), number(200, 999), number(10, 99), number(10, 99));
        const QString person = r.pick(firstNames) + u' ' + r.pick(lastNames);
        // Account 1 gets a different mail domain from every customer account.
        const QString mail = mailLocalPart(person) + u'@' + (account == 1 ? u"orvane.com.tr"_s : u"ornekbayi.com.tr"_s);
        // The fax is the phone with its last two digits replaced by 99; it is built even when the
        // draw below leaves it out.
        const QString fax = QString(phone.left(phone.size() - 2) + u"99"_s);
        // A braced list evaluates its elements left to right, so the draws happen in exactly this
        // order, and the values follow the placeholders of the UPDATE with the account id last for
        // WHERE. The tax number is nine digits and one more; the discount rate runs from 0 to 15
        // in steps of 2.5.
        const QVariantList values = {
            u"Kat %1 Daire %2"_s.arg(r.between(1, 4)).arg(r.between(1, 12)),
            r.pick(city.districts),
            r.chance(0.5) ? phone : QString(),
            r.chance(0.6) ? fax : QString(),
            gsm,
            mail,
            person,
            r.pick(QList<QString>{u"A"_s, u"B"_s, u"C"_s}),
            r.pick(accountGroups),
            r.pick(QList<QString>{u"BAYİ"_s, u"SERVİS"_s, u"FİLO"_s}),
            QString(city.taxOffice + u" V.D."_s),
            QString(QString::number(r.between(100000000, 999999999)) + QString::number(r.between(0, 9))),
            double(r.between(0, 6) * 2.5),
            r.pick(QList<int>{30, 45, 60, 90}),
            account};
        execute(m_db,
                u"UPDATE accounts SET address2 = ?, district = ?, phone2 = ?, fax1 = ?, gsm = ?, email = ?, "
                "contact = ?, special_code = ?, main_group = ?, sub_group = ?, tax_office = ?, tax_no = ?, "
                "discount_rate = ?, due_days = ? WHERE id = ?"_s,
                values);
        // The grouping codes: region, risk class, payment habit, sales channel and the year the
        // account was opened; drawn after the details above, so those stay as they were.
        execute(m_db,
                u"UPDATE accounts SET code1 = ?, code2 = ?, code3 = ?, code4 = ?, code5 = ?, country = 'TÜRKİYE', "
                "due_check_months = ? WHERE id = ?"_s,
                {r.pick(regions), r.pick(riskClasses), r.pick(paymentHabits), r.pick(channels),
                 QString::number(r.between(1998, 2024)), r.pick(QList<int>{1, 2, 3, 6}), account});
    }

    // Every account gets a general row with rate1 from 5 to 20 in steps of 2.5 and rate2 of 5 or
    // 0, then up to two brand rows, and in half of the cases one main-group row with the fixed
    // rates 20, 10, 5 and 2.
    void discounts(int account)
    {
        execute(m_db, u"INSERT INTO discounts (account_id, rate1, rate2) VALUES (?, ?, ?)"_s,
                {account, double(m_random.between(2, 8) * 2.5), m_random.chance(0.5) ? 5.0 : 0.0});
        QStringList usedBrands;
        // A repeated brand is skipped, not redrawn, so two draws of the same brand give one brand
        // row; the draw is still spent, which keeps the sequence of later draws the same.
        for (int i = m_random.between(0, 2); i > 0; --i) {
            const QString brand = m_random.pick(discountBrands);
            if (usedBrands.contains(brand))
                continue;
            usedBrands.append(brand);
            execute(m_db, u"INSERT INTO discounts (account_id, brand, rate1, rate2, rate3) VALUES (?, ?, ?, ?, ?)"_s,
                    {account, brand, double(m_random.between(4, 10) * 2.5), 5.0, m_random.chance(0.3) ? 2.0 : 0.0});
        }
        if (m_random.chance(0.5))
            execute(m_db,
                    u"INSERT INTO discounts (account_id, main_group, rate1, rate2, rate3, rate4) "
                    "VALUES (?, ?, ?, ?, ?, ?)"_s,
                    {account, m_random.pick(discountGroups), 20.0, 10.0, 5.0, 2.0});
    }

    void users()
    {
        // The demo users share one published password, so they share its hash too: one slow hash
        // rather than one per user.
        const QString passwordHash = PasswordHash::make(QString::fromUtf16(DemoData::password));
        // Types 1 and 2 work for the distributor and act for any account; 3 and 4 are customers.
        const QList<Person> people = {{u"YONETICI"_s, 1, 1, 1},  {u"YONETICI2"_s, 1, 1, 2}, {u"TEMSILCI1"_s, 2, 1, 1},
                                      {u"TEMSILCI2"_s, 2, 1, 3}, {u"DEMO"_s, 3, 2, 0},      {u"BAYI1"_s, 3, 3, 0},
                                      {u"BAYI2"_s, 3, 4, 0},     {u"USTA1"_s, 4, 5, 0},     {u"USTA2"_s, 4, 6, 0}};
        // The representative 0 is bound as NULL; the machine id is DEMO- plus the name and the
        // mail is the lowercase name at a sample domain. The customer users sit on accounts 2 to
        // 6, and account 2, the DEMO user's, is the one yearOfBusiness() fills.
        for (const Person &person : people) {
            execute(m_db,
                    u"INSERT INTO users (machine_id, name, password, active, customer_type, client_version, "
                    "mail, representative_id, account_id) VALUES (?, ?, ?, 1, ?, 5, ?, ?, ?)"_s,
                    {QString(u"DEMO-"_s + person.name), person.name, passwordHash, person.type,
                     QString(person.name.toLower() + u"@ornek.com.tr"_s),
                     person.representative > 0 ? QVariant(person.representative) : QVariant(), person.account});
        }
        // A tenth, inactive user on account 2 with customer type 3 and no representative;
        // summary.users counts it with the nine above.
        execute(m_db,
                u"INSERT INTO users (machine_id, name, password, active, customer_type, client_version, "
                "account_id) VALUES ('DEMO-PASIF', 'PASIF', ?, 0, 3, 5, 2)"_s,
                {passwordHash});
        summary.users = int(people.size()) + 1;
    }

    // For each customer account, starting from any carried-over balance, writes 2 to 6 random
    // orders, invoices the shipped ones, books collections against what is owed and stores the
    // balance. Dates count from today at 09:00, so they move with the day of the run.
    void history(int accountCount, int productCount)
    {
        const QDateTime today(QDate::currentDate(), QTime(9, 0));
        for (int account = 2; account <= accountCount; ++account) {
            double balance = opening(account, today.addDays(-150));
            for (int n = m_random.between(2, 6); n > 0; --n) {
                // Up to 30000 seconds past 09:00 keeps each order between 09:00 and about 17:20 of
                // a day 1 to 120 days back.
                const QDateTime placed = today.addDays(-m_random.between(1, 120)).addSecs(m_random.between(0, 30000));
                // States run from 2 to 7: 3 and above count as approved and transferred, 5 and 7
                // drive demoDelivered(), and only 7 is invoiced.
                const int state = m_random.between(2, 7);
                const int orderId = insertReturningId(
                    m_db,
                    u"INSERT INTO orders (account_id, created_at, delivery_id, cargo_kind_id, cargo_company_id, "
                    "customer_note, our_note, state) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                    {account, iso(placed), m_random.between(1, 3), 1, m_random.between(1, 4),
                     m_random.chance(0.5) ? u"Acil gönderim rica ederiz."_s : QString(),
                     state >= 3 ? u"Sipariş onaylandı."_s : QString(), state});
                ++summary.orders;
                double gross = 0, discount = 0, vat = 0, net = 0;
                const int lines = m_random.between(1, 5);
                for (int line = 1; line <= lines; ++line) {
                    // The product is rebuilt from its id and the seed, not read back, and gives
                    // the same code, name, price and VAT that products() stored.
                    const Product p = DemoProducts::make(m_random.between(1, productCount), m_seed);
                    const double quantity = m_random.between(1, 6);
                    // Every line gets discount rates 10 and 5 with the other two at zero;
                    // Pricing::line turns list price, quantity and VAT into the four amounts
                    // stored with the line.
                    const Pricing::Rates rates{10, 5, 0, 0};
                    const Pricing::LineAmounts a = Pricing::line(p.listPrice, quantity, p.vat, rates);
                    execute(m_db,
                            u"INSERT INTO order_lines (order_id, line_no, product_id, barcode, name, quantity, "
                            "delivered, vat, unit_price, rate1, rate2, rate3, rate4, gross, discount, vat_amount, net, "
                            "note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?)"_s,
                            {orderId, line, p.id, p.code, p.name, quantity, demoDelivered(state, line, quantity), p.vat,
                             p.listPrice, rates[0], rates[1], a.gross, a.discount, a.vat, a.net,
                             demoLineNote(orderId, line)});
                    // The order totals add the unrounded line amounts and are rounded once, when
                    // written to the order.
                    gross += a.gross;
                    discount += a.discount;
                    vat += a.vat;
                    net += a.net;
                }
                // An approved order has gone over to the distributor's accounting.
                execute(m_db,
                        u"UPDATE orders SET gross = ?, discount = ?, vat_amount = ?, net = ?, transferred = ? "
                        "WHERE id = ?"_s,
                        {Pricing::round2(gross), Pricing::round2(discount), Pricing::round2(vat), Pricing::round2(net),
                         state >= 3 ? 1 : 0, orderId});
                // Only shipped orders raise what the account owes, by the invoice total that
                // invoice() returns, including any packing expense.
                if (state == 7)
                    balance += invoice(account, orderId, placed.addDays(1), Pricing::round2(net + vat));
            }
            // Collections never take more than is owed at this point; an account owing 1 or less
            // books none, though the count is still drawn.
            balance -= collections(account, today, balance);
            execute(m_db, u"UPDATE accounts SET balance = ? WHERE id = ?"_s, {Pricing::round2(balance), account});
        }
        // Account 2's year runs after the loop, so its balance, already written above, is raised
        // by the year's remainder rather than replaced.
        yearOfBusiness(2, today, productCount);
    }

    // The demo user's account (2) also has a year of monthly business, without drawing on the
    // generator: a shipped order with its invoice each month, a bank transfer for most of it two
    // weeks later and a card payment at the end, so its statement, balance chart and receipt have
    // something to show.
    void yearOfBusiness(int account, const QDateTime &today, int productCount)
    {
        // balance holds only this year's business; the final UPDATE adds it to what history()
        // stored.
        double balance = 0;
        for (int month = 12; month >= 1; --month) {
            // Months run from twelve back to one, oldest first. The day shift is 3 minus day % 5,
            // between -1 and +3; e.g. on the 17th, 17 % 5 = 2, so each order lands one day after
            // the same date of its month.
            const QDateTime placed = today.addMonths(-month).addDays(3 - today.date().day() % 5);
            const int orderId = insertReturningId(
                m_db,
                u"INSERT INTO orders (account_id, created_at, delivery_id, cargo_kind_id, cargo_company_id, "
                "customer_note, our_note, state) VALUES (?, ?, 2, 1, 1, '', 'Sipariş onaylandı.', 7)"_s,
                {account, iso(placed)});
            ++summary.orders;
            double gross = 0, discount = 0, net = 0, vat = 0;
            for (int line = 1; line <= 2 + month % 3; ++line) {
                const Product p = DemoProducts::make((month * 37 + line * 101) % productCount + 1, m_seed);
                const double quantity = 1 + (month + line) % 4;
                const Pricing::Rates rates{10, 5, 0, 0};
                const Pricing::LineAmounts a = Pricing::line(p.listPrice, quantity, p.vat, rates);
                execute(m_db,
                        u"INSERT INTO order_lines (order_id, line_no, product_id, barcode, name, quantity, delivered, "
                        "vat, unit_price, rate1, rate2, rate3, rate4, gross, discount, vat_amount, net, note) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?)"_s,
                        {orderId, line, p.id, p.code, p.name, quantity, quantity, p.vat, p.listPrice, rates[0],
                         rates[1], a.gross, a.discount, a.vat, a.net, demoLineNote(orderId, line)});
                gross += a.gross;
                discount += a.discount;
                net += a.net;
                vat += a.vat;
            }
            execute(
                m_db,
                u"UPDATE orders SET gross = ?, discount = ?, vat_amount = ?, net = ?, transferred = 1 WHERE id = ?"_s,
                {Pricing::round2(gross), Pricing::round2(discount), Pricing::round2(vat), Pricing::round2(net),
                 orderId});
            // total is the order's amount before any packing expense; invoice() may add one and
            // returns the larger figure, which the balance takes, while the transfer below is
            // figured from this total.
            const double total = Pricing::round2(net + vat);
            balance += invoice(account, orderId, placed.addDays(1), total);
            // The latest month is left unpaid, so the account always owes at least that month's
            // invoice.
            if (month == 1)
                continue;
            const QDateTime paid = placed.addDays(15);
            // Even months are paid in full, odd months at 80 percent; e.g. a total of 500.00 in
            // month 11 gives a transfer of 400.00, leaving 100.00 and any packing expense open.
            const double amount = Pricing::round2(total * (month % 2 == 0 ? 1.0 : 0.8));
            const int collectionId =
                insertReturningId(m_db,
                                  u"INSERT INTO collections (account_id, received_on, kind, amount, description) "
                                  "VALUES (?, ?, 'Havale', ?, 'Havale ile tahsilat')"_s,
                                  {account, iso(paid), amount});
            // The document number is TH and the collection id padded to six digits, e.g. TH000012,
            // and the entry links to the collection by its id.
            execute(
                m_db,
                u"INSERT INTO statement_entries (account_id, entry_date, due_date, kind, document_no, "
                "description, credit, collection_id) VALUES (?, ?, ?, 'TAHSİLAT', ?, 'Havale ile tahsilat', ?, ?)"_s,
                {account, iso(paid), iso(paid), u"TH%1"_s.arg(collectionId, 6, 10, QChar(u'0')), amount, collectionId});
            summary.statementEntries += 1;
            balance -= amount;
        }
        // The card payment takes a quarter of this year's remaining balance, not of the account's
        // whole balance.
        balance -= webPayment(account, today, balance);
        execute(m_db, u"UPDATE accounts SET balance = balance + ? WHERE id = ?"_s, {Pricing::round2(balance), account});
    }

    // Every third account starts with what it carried over from the previous period.
    double opening(int account, const QDateTime &day)
    {
        // Example: account 3 carries 750 + 3 × 137.35 = 1162.05; accounts 2, 4 and 5 start at
        // zero. history() dates it 150 days back, before any of its orders.
        if (account % 3 != 0)
            return 0;
        const double carried = Pricing::round2(750 + account * 137.35);
        execute(m_db,
                u"INSERT INTO statement_entries (account_id, entry_date, due_date, kind, document_no, "
                "description, debit) VALUES (?, ?, ?, 'DEVİR', 'DEVİR', ?, ?)"_s,
                {account, iso(day), iso(day), u"Önceki dönemden devir"_s, carried});
        ++summary.statementEntries;
        return carried;
    }

    // The invoice of a shipped order with its waybill, made out the same day. Every fourth one carries
    // a packing expense on its first line, taxed at that line's rate, which its total includes.
    double invoice(int account, int orderId, const QDateTime &issued, double total)
    {
        // The number pads the order id to seven digits: order 42 gives ORV0000042 and waybill
        // IRS0000042, the waybill dated an hour before the invoice, which falls due 30 days after
        // issue.
        const QString number = u"ORV%1"_s.arg(orderId, 7, 10, QChar(u'0'));
        const int invoiceId = insertReturningId(
            m_db,
            u"INSERT INTO invoices (account_id, invoice_no, issued_on, due_on, total, order_id, waybill_no, "
            "waybill_on, waybill_kind) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'Toptan Satış İrsaliyesi')"_s,
            {account, number, iso(issued), iso(issued.addDays(30)), total, orderId,
             u"IRS%1"_s.arg(orderId, 7, 10, QChar(u'0')), iso(issued.addSecs(-3600))});
        // Invoice lines are copied from the order's lines in the database, so the order lines must
        // be written before this call.
        execute(m_db,
                u"INSERT INTO invoice_lines (invoice_id, line_no, product_id, name, quantity, unit_price, vat, "
                "net, rate1, rate2, rate3, rate4) SELECT ?, line_no, product_id, name, quantity, unit_price, vat, net, "
                "rate1, rate2, rate3, rate4 FROM order_lines WHERE order_id = ?"_s,
                {invoiceId, orderId});
        // Orders with an id divisible by 4 get the packing expense; the first line's VAT rate is
        // read back so the expense is taxed at it, and the new total goes to both the invoice and
        // the statement entry below.
        if (orderId % 4 == 0) {
            constexpr double packing = 25.0;
            Sql firstVat(m_db, u"SELECT vat FROM invoice_lines WHERE invoice_id = ? AND line_no = 1"_s);
            firstVat.bind(invoiceId);
            const int vat = Sql::scalar(firstVat).toInt();
            execute(m_db, u"UPDATE invoice_lines SET expense = ? WHERE invoice_id = ? AND line_no = 1"_s,
                    {packing, invoiceId});
            total = Pricing::round2(total + Pricing::withVat(packing, vat));
            execute(m_db, u"UPDATE invoices SET total = ? WHERE id = ?"_s, {total, invoiceId});
        }
        // The debit shares the invoice's number and due date and links to it by invoice_id.
        execute(m_db,
                u"INSERT INTO statement_entries (account_id, entry_date, due_date, kind, document_no, "
                "description, debit, invoice_id) VALUES (?, ?, ?, 'FATURA', ?, ?, ?, ?)"_s,
                {account, iso(issued), iso(issued.addDays(30)), number, u"Satış faturası"_s, total, invoiceId});
        ++summary.statementEntries;
        return total;
    }

    // Books 0 to 2 payments, each 30 to 80 percent of what is still owed, and stops early once 1
    // or less remains. Example: owing 1000 with a draw of 0.5 pays 500, then a draw of 0.4 pays
    // 200, returning 700.
    double collections(int account, const QDateTime &today, double owed)
    {
        double paid = 0;
        for (int n = m_random.between(0, 2); n > 0 && owed - paid > 1; --n) {
            const double amount = Pricing::round2((owed - paid) * m_random.real(0.3, 0.8));
            const QDateTime when = today.addDays(-m_random.between(1, 60));
            // Half the payments are bank transfers and half card payments; the document number is
            // TH and the collection id padded to six digits.
            const QString kind = m_random.chance(0.5) ? u"Havale"_s : u"Kredi Kartı"_s;
            const int collectionId =
                insertReturningId(m_db,
                                  u"INSERT INTO collections (account_id, received_on, kind, amount, description) "
                                  "VALUES (?, ?, ?, ?, ?)"_s,
                                  {account, iso(when), kind, amount, QString(kind + u" ile tahsilat"_s)});
            execute(m_db,
                    u"INSERT INTO statement_entries (account_id, entry_date, due_date, kind, document_no, "
                    "description, credit, collection_id) VALUES (?, ?, ?, 'TAHSİLAT', ?, ?, ?, ?)"_s,
                    {account, iso(when), iso(when), u"TH%1"_s.arg(collectionId, 6, 10, QChar(u'0')),
                     QString(kind + u" ile tahsilat"_s), amount, collectionId});
            ++summary.statementEntries;
            paid += amount;
        }
        return paid;
    }

    // A quarter of what the account owes, paid by card on the payment page two days ago, so its
    // statement offers a receipt.
    double webPayment(int account, const QDateTime &today, double owed)
    {
        // Example: owing 401.00 pays 100.25; owing 3.00 gives 0.75, under 1, so nothing is booked
        // and 0 is returned.
        const double amount = Pricing::round2(owed / 4);
        if (amount < 1)
            return 0;
        // Two days back at 14:17, since today is set to 09:00 and 5 hours 17 minutes are added.
        const QDateTime when = today.addDays(-2).addSecs(5 * 3600 + 17 * 60);
        const QString description = u"Sanal POS kredi kartı tahsilatı"_s;
        const int collectionId =
            insertReturningId(m_db,
                              u"INSERT INTO collections (account_id, received_on, kind, amount, description) "
                              "VALUES (?, ?, 'Kredi Kartı', ?, ?)"_s,
                              {account, iso(when), amount, description});
        // The reference joins SP, the payment date as yyyyMMdd and the collection id padded to
        // eight digits; it serves as both the statement's document number and the card payment's
        // reference, tying the receipt to the entry.
        const QString reference = u"SP%1%2"_s.arg(when.toString(u"yyyyMMdd"_s)).arg(collectionId, 8, 10, QChar(u'0'));
        execute(m_db,
                u"INSERT INTO statement_entries (account_id, entry_date, due_date, kind, document_no, "
                "description, credit, collection_id) VALUES (?, ?, ?, 'TAHSİLAT', ?, ?, ?, ?)"_s,
                {account, iso(when), iso(when), reference, description, amount, collectionId});
        execute(m_db,
                u"INSERT INTO card_payments (account_id, collection_id, paid_at, amount, card_mask, reference_no, "
                "channel) VALUES (?, ?, ?, ?, '**** **** **** 4242', ?, 'web')"_s,
                {account, collectionId, iso(when), amount, reference});
        ++summary.statementEntries;
        return amount;
    }

    // Runs last with the same seed, after all business data has been written.
    void content() { DemoContent::write(m_db, m_seed); }

private:
    QSqlDatabase m_db;
    // The one shared generator; every extra or missing draw from it shifts all later figures.
    DemoRandom m_random;
    std::uint64_t m_seed;
    QHash<int, const City *> m_cities; // by account; the distributor's own (1) is in the first city
};

} // namespace

// Both checks run before anything is written: a product count under 1 and a database that already
// holds products each throw StorageError, so demo data goes only into an empty catalogue.
DemoSummary DemoData::create(Database &database, int productCount, std::uint64_t seed,
                             const std::function<void(int)> &progress)
{
    if (productCount < 1)
        throw StorageError(u"Ürün sayısı en az 1 olmalı."_s);
    Transaction transaction(database);
    Sql existing(transaction.db(), u"SELECT COUNT(*) FROM products"_s);
    if (Sql::scalar(existing).toLongLong() > 0)
        throw StorageError(u"Veritabanında zaten ürün var; örnek veriler yalnızca boş bir veritabanına yazılır."_s);

    // The steps run in this order because later ones refer to rows written by earlier ones and
    // because the shared generator's sequence depends on it.
    Builder builder(transaction.db(), seed);
    builder.referenceData();
    builder.products(productCount, progress);
    // Account 1 is the distributor and accounts 2 to 24 are customers, which covers every account
    // the users refer to.
    const int accountCount = 24;
    builder.accounts(accountCount);
    builder.users();
    builder.history(accountCount, productCount);
    builder.content();
    transaction.commit();
    // Statistics of the freshly filled tables, so the planner knows how large the index tables are.
    Sql::run(database.connection(), u"ANALYZE"_s);
    return builder.summary;
}
