#include "storage/Schema.h"

#include "storage/Database.h"
#include "storage/SearchText.h"
#include "storage/Sql.h"
#include "storage/StorageError.h"
#include "storage/Transaction.h"
#include "storage/UserStore.h"

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Placeholders keep one text per table for both databases:
//   {ID} generated key, {REAL} float, {BLOB} bytes, {KEY} byte-ordered text for prefix ranges,
//   {NOROWID} clustered key table on SQLite, {INT64} 64-bit integer, {CODEPOINT} a character's code;
// a statement that begins with {POSTGRES} runs on PostgreSQL only.
const QStringList version1 = {
    uR"(CREATE TABLE representatives (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL,
        phone TEXT NOT NULL DEFAULT '',
        mail TEXT NOT NULL DEFAULT ''))"_s,
    uR"(CREATE TABLE accounts (
        id INTEGER PRIMARY KEY,
        code TEXT NOT NULL UNIQUE,
        name TEXT NOT NULL,
        address TEXT NOT NULL DEFAULT '',
        city TEXT NOT NULL DEFAULT '',
        phone TEXT NOT NULL DEFAULT '',
        balance {REAL} NOT NULL DEFAULT 0,
        overdue_days INTEGER NOT NULL DEFAULT 0,
        representative_id INTEGER REFERENCES representatives(id)))"_s,
    uR"(CREATE TABLE users (
        id {ID},
        machine_id TEXT NOT NULL UNIQUE,
        name TEXT NOT NULL,
        password TEXT NOT NULL,
        active INTEGER NOT NULL DEFAULT 1,
        customer_type INTEGER NOT NULL DEFAULT 3 CHECK (customer_type BETWEEN 1 AND 4),
        client_version INTEGER NOT NULL DEFAULT 5,
        mail TEXT NOT NULL DEFAULT '',
        representative_id INTEGER REFERENCES representatives(id),
        account_id INTEGER NOT NULL REFERENCES accounts(id)))"_s,
    uR"(CREATE TABLE products (
        id INTEGER PRIMARY KEY,
        code TEXT NOT NULL,
        barcode TEXT NOT NULL DEFAULT '',
        name TEXT NOT NULL,
        other_name TEXT NOT NULL DEFAULT '',
        oem1 TEXT NOT NULL DEFAULT '',
        oem2 TEXT NOT NULL DEFAULT '',
        oem3 TEXT NOT NULL DEFAULT '',
        oem4 TEXT NOT NULL DEFAULT '',
        oem_no TEXT NOT NULL DEFAULT '',
        finish_code TEXT NOT NULL DEFAULT '',
        maker_code TEXT NOT NULL DEFAULT '',
        brand TEXT NOT NULL DEFAULT '',
        model TEXT NOT NULL DEFAULT '',
        main_group TEXT NOT NULL DEFAULT '',
        sub_group TEXT NOT NULL DEFAULT '',
        special_code TEXT NOT NULL DEFAULT '',
        unit TEXT NOT NULL DEFAULT 'ADET',
        dp_code TEXT NOT NULL DEFAULT '',
        p_code TEXT NOT NULL DEFAULT '',
        vat INTEGER NOT NULL DEFAULT 20,
        list_price {REAL} NOT NULL,
        campaign_price {REAL} NOT NULL DEFAULT 0,
        campaign INTEGER NOT NULL DEFAULT 0,
        stock_qty {REAL} NOT NULL DEFAULT 0,
        received_qty {REAL} NOT NULL DEFAULT 0,
        ordered_qty {REAL} NOT NULL DEFAULT 0,
        state INTEGER NOT NULL DEFAULT 1,
        is_new INTEGER NOT NULL DEFAULT 0,
        CHECK (list_price >= 0 AND campaign_price >= 0)))"_s,
    u"CREATE INDEX products_new ON products(is_new)"_s,
    u"CREATE INDEX products_campaign ON products(campaign)"_s,
    uR"(CREATE TABLE product_pictures (
        product_id INTEGER PRIMARY KEY REFERENCES products(id) ON DELETE CASCADE,
        jpeg {BLOB} NOT NULL))"_s,
    uR"(CREATE TABLE search_words (
        token {KEY} NOT NULL,
        product_id INTEGER NOT NULL REFERENCES products(id) ON DELETE CASCADE,
        PRIMARY KEY (token, product_id)){NOROWID})"_s,
    uR"(CREATE TABLE search_codes (
        code {KEY} NOT NULL,
        product_id INTEGER NOT NULL REFERENCES products(id) ON DELETE CASCADE,
        PRIMARY KEY (code, product_id)){NOROWID})"_s,
    u"CREATE INDEX search_words_product ON search_words(product_id)"_s,
    u"CREATE INDEX search_codes_product ON search_codes(product_id)"_s,
    uR"(CREATE TABLE discounts (
        id {ID},
        account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        brand TEXT NOT NULL DEFAULT '',
        main_group TEXT NOT NULL DEFAULT '',
        rate1 {REAL} NOT NULL DEFAULT 0,
        rate2 {REAL} NOT NULL DEFAULT 0,
        rate3 {REAL} NOT NULL DEFAULT 0,
        rate4 {REAL} NOT NULL DEFAULT 0,
        UNIQUE (account_id, brand, main_group)))"_s,
    uR"(CREATE TABLE delivery_kinds (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL))"_s,
    uR"(CREATE TABLE cargo_kinds (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL))"_s,
    uR"(CREATE TABLE cargo_companies (
        id INTEGER PRIMARY KEY,
        kind_id INTEGER NOT NULL REFERENCES cargo_kinds(id),
        name TEXT NOT NULL,
        warning TEXT NOT NULL DEFAULT ''))"_s,
    uR"(CREATE TABLE basket_lines (
        id {ID},
        account_id INTEGER NOT NULL REFERENCES accounts(id),
        product_id INTEGER NOT NULL REFERENCES products(id),
        user_id INTEGER REFERENCES users(id),
        barcode TEXT NOT NULL DEFAULT '',
        name TEXT NOT NULL DEFAULT '',
        quantity {REAL} NOT NULL CHECK (quantity > 0),
        vat INTEGER NOT NULL,
        unit_price {REAL} NOT NULL CHECK (unit_price >= 0),
        rate1 {REAL} NOT NULL DEFAULT 0,
        rate2 {REAL} NOT NULL DEFAULT 0,
        rate3 {REAL} NOT NULL DEFAULT 0,
        rate4 {REAL} NOT NULL DEFAULT 0,
        campaign INTEGER NOT NULL DEFAULT 0,
        selected INTEGER NOT NULL DEFAULT 0,
        created_at TEXT NOT NULL))"_s,
    u"CREATE INDEX basket_lines_account ON basket_lines(account_id)"_s,
    uR"(CREATE TABLE orders (
        id {ID},
        account_id INTEGER NOT NULL REFERENCES accounts(id),
        user_id INTEGER REFERENCES users(id),
        created_at TEXT NOT NULL,
        delivery_id INTEGER REFERENCES delivery_kinds(id),
        cargo_kind_id INTEGER REFERENCES cargo_kinds(id),
        cargo_company_id INTEGER REFERENCES cargo_companies(id),
        customer_note TEXT NOT NULL DEFAULT '',
        our_note TEXT NOT NULL DEFAULT '',
        representative_note TEXT NOT NULL DEFAULT '',
        state INTEGER NOT NULL DEFAULT 2,
        gross {REAL} NOT NULL DEFAULT 0,
        discount {REAL} NOT NULL DEFAULT 0,
        vat_amount {REAL} NOT NULL DEFAULT 0,
        net {REAL} NOT NULL DEFAULT 0))"_s,
    u"CREATE INDEX orders_account ON orders(account_id, created_at)"_s,
    uR"(CREATE TABLE order_lines (
        id {ID},
        order_id INTEGER NOT NULL REFERENCES orders(id) ON DELETE CASCADE,
        line_no INTEGER NOT NULL,
        product_id INTEGER NOT NULL REFERENCES products(id),
        barcode TEXT NOT NULL DEFAULT '',
        name TEXT NOT NULL DEFAULT '',
        quantity {REAL} NOT NULL,
        delivered {REAL} NOT NULL DEFAULT 0,
        vat INTEGER NOT NULL,
        unit_price {REAL} NOT NULL,
        rate1 {REAL} NOT NULL DEFAULT 0,
        rate2 {REAL} NOT NULL DEFAULT 0,
        rate3 {REAL} NOT NULL DEFAULT 0,
        rate4 {REAL} NOT NULL DEFAULT 0,
        gross {REAL} NOT NULL,
        discount {REAL} NOT NULL,
        vat_amount {REAL} NOT NULL,
        net {REAL} NOT NULL,
        UNIQUE (order_id, line_no)))"_s,
    uR"(CREATE TABLE invoices (
        id {ID},
        account_id INTEGER NOT NULL REFERENCES accounts(id),
        invoice_no TEXT NOT NULL UNIQUE,
        issued_on TEXT NOT NULL,
        due_on TEXT NOT NULL,
        gross {REAL} NOT NULL DEFAULT 0,
        discount {REAL} NOT NULL DEFAULT 0,
        vat_amount {REAL} NOT NULL DEFAULT 0,
        total {REAL} NOT NULL DEFAULT 0))"_s,
    uR"(CREATE TABLE invoice_lines (
        id {ID},
        invoice_id INTEGER NOT NULL REFERENCES invoices(id) ON DELETE CASCADE,
        line_no INTEGER NOT NULL,
        product_id INTEGER REFERENCES products(id),
        name TEXT NOT NULL,
        quantity {REAL} NOT NULL,
        unit_price {REAL} NOT NULL,
        vat INTEGER NOT NULL,
        net {REAL} NOT NULL))"_s,
    uR"(CREATE TABLE collections (
        id {ID},
        account_id INTEGER NOT NULL REFERENCES accounts(id),
        received_on TEXT NOT NULL,
        kind TEXT NOT NULL,
        amount {REAL} NOT NULL,
        description TEXT NOT NULL DEFAULT ''))"_s,
    uR"(CREATE TABLE statement_entries (
        id {ID},
        account_id INTEGER NOT NULL REFERENCES accounts(id),
        entry_date TEXT NOT NULL,
        due_date TEXT NOT NULL,
        kind TEXT NOT NULL,
        document_no TEXT NOT NULL DEFAULT '',
        description TEXT NOT NULL DEFAULT '',
        debit {REAL} NOT NULL DEFAULT 0,
        credit {REAL} NOT NULL DEFAULT 0,
        invoice_id INTEGER REFERENCES invoices(id),
        collection_id INTEGER REFERENCES collections(id)))"_s,
    u"CREATE INDEX statement_entries_account ON statement_entries(account_id, entry_date)"_s,
    uR"(CREATE TABLE announcements (
        id {ID},
        title TEXT NOT NULL,
        body TEXT NOT NULL,
        search_word TEXT NOT NULL DEFAULT '',
        published_at TEXT NOT NULL,
        active INTEGER NOT NULL DEFAULT 1))"_s,
    uR"(CREATE TABLE news_items (
        id {ID},
        position INTEGER NOT NULL,
        text TEXT NOT NULL))"_s,
    uR"(CREATE TABLE banners (
        id {ID},
        position INTEGER NOT NULL,
        mime TEXT NOT NULL,
        picture {BLOB} NOT NULL,
        link TEXT NOT NULL DEFAULT ''))"_s,
    uR"(CREATE TABLE adverts (
        id {ID},
        title TEXT NOT NULL,
        mime TEXT NOT NULL,
        picture {BLOB} NOT NULL,
        active INTEGER NOT NULL DEFAULT 1))"_s,
    uR"(CREATE TABLE mails (
        id {ID},
        account_id INTEGER REFERENCES accounts(id),
        user_id INTEGER REFERENCES users(id),
        subject TEXT NOT NULL,
        body TEXT NOT NULL,
        created_at TEXT NOT NULL))"_s,
    uR"(CREATE TABLE requests (
        id {ID},
        created_at TEXT NOT NULL,
        machine_id TEXT NOT NULL DEFAULT '',
        account_id INTEGER NOT NULL DEFAULT 0,
        person TEXT NOT NULL,
        company TEXT NOT NULL DEFAULT '',
        phone TEXT NOT NULL DEFAULT '',
        mail TEXT NOT NULL DEFAULT '',
        message TEXT NOT NULL DEFAULT '',
        peer TEXT NOT NULL DEFAULT ''))"_s,
};

// The word index by product also holds the word, so checking that a product has a further word of
// a search is one index look-up on PostgreSQL too (SQLite's index held it already).
const QStringList version2 = {
    u"CREATE INDEX search_words_product_token ON search_words(product_id, token)"_s,
    u"DROP INDEX search_words_product"_s,
};

// Open balances: what a customer gave up of an order line and the price it was first ordered at;
// order lines found by product (order movements, reports) and orders by date (reports).
const QStringList version3 = {
    u"ALTER TABLE order_lines ADD COLUMN cancelled {REAL} NOT NULL DEFAULT 0"_s,
    u"ALTER TABLE order_lines ADD COLUMN first_price {REAL}"_s,
    u"CREATE INDEX order_lines_product ON order_lines(product_id)"_s,
    u"CREATE INDEX orders_created ON orders(created_at)"_s,
};

// Invoices know the order they were made from and their lines keep the order line's discount
// rates; card payments taken on the web payment page (or recorded by an administrator) keep what
// their receipt shows. No card number is stored beyond its printed mask.
const QStringList version4 = {
    u"ALTER TABLE invoices ADD COLUMN order_id INTEGER REFERENCES orders(id)"_s,
    u"ALTER TABLE invoice_lines ADD COLUMN rate1 {REAL} NOT NULL DEFAULT 0"_s,
    u"ALTER TABLE invoice_lines ADD COLUMN rate2 {REAL} NOT NULL DEFAULT 0"_s,
    u"ALTER TABLE invoice_lines ADD COLUMN rate3 {REAL} NOT NULL DEFAULT 0"_s,
    u"ALTER TABLE invoice_lines ADD COLUMN rate4 {REAL} NOT NULL DEFAULT 0"_s,
    u"CREATE INDEX invoices_account ON invoices(account_id)"_s,
    u"CREATE INDEX collections_account ON collections(account_id)"_s,
    uR"(CREATE TABLE card_payments (
        id {ID},
        account_id INTEGER NOT NULL REFERENCES accounts(id),
        collection_id INTEGER NOT NULL UNIQUE REFERENCES collections(id),
        paid_at TEXT NOT NULL,
        amount {REAL} NOT NULL CHECK (amount > 0),
        card_mask TEXT NOT NULL,
        reference_no TEXT NOT NULL UNIQUE,
        channel TEXT NOT NULL))"_s,
};

// Content published for real: an announcement carries its picture, an advert its action and the
// last day it is shown.
const QStringList version5 = {
    u"ALTER TABLE announcements ADD COLUMN mime TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE announcements ADD COLUMN picture {BLOB}"_s,
    u"ALTER TABLE adverts ADD COLUMN action TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE adverts ADD COLUMN until_date TEXT"_s,
};

// How many products each search word has, so a search can let its rarest word lead without
// counting index entries first (a common word has a hundred thousand of them at a million products).
const QStringList version6 = {
    uR"(CREATE TABLE search_word_counts (
        token {KEY} PRIMARY KEY,
        products INTEGER NOT NULL){NOROWID})"_s,
    u"INSERT INTO search_word_counts (token, products) SELECT token, COUNT(*) FROM search_words GROUP BY token"_s,
};

// A basket line is found by its account and product on every add; a large basket must not make
// that slower.
const QStringList version7 = {
    u"CREATE INDEX basket_lines_account_product ON basket_lines(account_id, product_id)"_s,
};

// The details a representative sees of an account; what mails and requests were and where they
// went. A mail or request waits with an empty delivered_at until its delivery succeeds.
const QStringList version8 = {
    u"ALTER TABLE accounts ADD COLUMN address2 TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN district TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN phone2 TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN fax1 TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN fax2 TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN gsm TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN email TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN contact TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN special_code TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN main_group TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN sub_group TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN tax_office TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN tax_no TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN discount_rate {REAL} NOT NULL DEFAULT 0"_s,
    u"ALTER TABLE accounts ADD COLUMN due_days INTEGER NOT NULL DEFAULT 0"_s,
    u"CREATE INDEX accounts_representative ON accounts(representative_id)"_s,
    u"CREATE INDEX orders_account_state ON orders(account_id, state)"_s,
    u"ALTER TABLE mails ADD COLUMN machine_id TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE mails ADD COLUMN sender TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE mails ADD COLUMN peer TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE mails ADD COLUMN delivered_at TEXT"_s,
    u"ALTER TABLE mails ADD COLUMN delivery TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE requests ADD COLUMN subject TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE requests ADD COLUMN delivered_at TEXT"_s,
    u"ALTER TABLE requests ADD COLUMN delivery TEXT NOT NULL DEFAULT ''"_s,
};

// Callback notifications pass between server processes through the database: the notices, the
// servers running (a heartbeat) and what each server reports of a notice's delivery.
const QStringList version9 = {
    uR"(CREATE TABLE callback_notices (
        id {ID},
        target_kind TEXT NOT NULL,
        target TEXT NOT NULL DEFAULT '',
        value TEXT NOT NULL,
        created_ms BIGINT NOT NULL))"_s,
    u"CREATE INDEX callback_notices_created ON callback_notices(created_ms)"_s,
    uR"(CREATE TABLE callback_servers (
        server_id TEXT PRIMARY KEY,
        seen_ms BIGINT NOT NULL))"_s,
    uR"(CREATE TABLE callback_reports (
        notice_id INTEGER NOT NULL REFERENCES callback_notices(id) ON DELETE CASCADE,
        server_id TEXT NOT NULL,
        reached INTEGER NOT NULL,
        answered INTEGER NOT NULL,
        PRIMARY KEY (notice_id, server_id)))"_s,
};

// Every index row of a search word carries the bits of its product's words (SearchText::wordBits),
// so a search turns most rows of its leading word away without looking its other words up. Rows
// written before get them here; -1, every bit, stands for bits not known. On PostgreSQL the key's
// index carries them too, so the leading word's rows are read from the index alone (SQLite keeps
// every column in its clustered key). The indexes are rebuilt once rather than kept up to date
// through a rewrite of every row.
const QStringList version10 = {
    u"ALTER TABLE search_words ADD COLUMN word_bits {INT64} NOT NULL DEFAULT -1"_s,
    u"{POSTGRES}ALTER TABLE search_words DROP CONSTRAINT search_words_pkey"_s,
    u"{POSTGRES}DROP INDEX search_words_product_token"_s,
    u"UPDATE search_words SET word_bits = b.bits FROM (SELECT product_id, SUM(DISTINCT "_s +
        Schema::wordBitSql(u"token"_s) +
        u") AS bits FROM search_words GROUP BY product_id) AS b WHERE b.product_id = search_words.product_id"_s,
    u"{POSTGRES}ALTER TABLE search_words ADD PRIMARY KEY (token, product_id) INCLUDE (word_bits)"_s,
    u"{POSTGRES}CREATE INDEX search_words_product_token ON search_words(product_id, token)"_s,
    u"{POSTGRES}ANALYZE search_words"_s,
};

// On PostgreSQL a notice's number is drawn before its transaction commits, so the servers read the
// notices by the transaction that wrote them (see CallbackStore::Cursor).
const QStringList version11 = {
    u"{POSTGRES}ALTER TABLE callback_notices ADD COLUMN xact BIGINT NOT NULL "
    "DEFAULT CAST(CAST(pg_current_xact_id() AS text) AS bigint)"_s,
    u"{POSTGRES}CREATE INDEX callback_notices_xact ON callback_notices(xact)"_s,
};

// The answer of each quick order add by the client's key for it, so that the add sent again after a
// lost answer gets the first answer instead of adding the lines twice.
const QStringList version12 = {
    uR"(CREATE TABLE quick_order_adds (
        account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
        request_key {KEY} NOT NULL,
        answer TEXT NOT NULL,
        created_at TEXT NOT NULL,
        PRIMARY KEY (account_id, request_key)){NOROWID})"_s,
};

// What the records have that the lists once left blank: an order line's note and whether its order
// has gone over to the distributor's accounting; an invoice's waybill and each line's expenses (part
// of the VAT base); an account's five grouping codes, its country and the months its overdue check
// looks back.
const QStringList version13 = {
    u"ALTER TABLE order_lines ADD COLUMN note TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE orders ADD COLUMN transferred INTEGER NOT NULL DEFAULT 0"_s,
    u"ALTER TABLE invoices ADD COLUMN waybill_no TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE invoices ADD COLUMN waybill_on TEXT"_s,
    u"ALTER TABLE invoices ADD COLUMN waybill_kind TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE invoice_lines ADD COLUMN expense {REAL} NOT NULL DEFAULT 0"_s,
    u"ALTER TABLE accounts ADD COLUMN code1 TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN code2 TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN code3 TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN code4 TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN code5 TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN country TEXT NOT NULL DEFAULT ''"_s,
    u"ALTER TABLE accounts ADD COLUMN due_check_months INTEGER NOT NULL DEFAULT 0"_s,
};

// A part number is found by its number alone too, as its maker prints it without the brand's
// letters in front (0986489333 for BSH-0 986 489 333): every code of the index gets its number part
// as a code of its own. Rows written before get theirs here.
const QStringList version14 = {
    u"INSERT INTO search_codes (code, product_id) SELECT DISTINCT "_s + Schema::numberPartSql(u"code"_s) +
        u", product_id FROM search_codes WHERE "_s + Schema::numberPartSql(u"code"_s) +
        u" <> '' ON CONFLICT (code, product_id) DO NOTHING"_s,
};

// Sign-in: a password is kept only as its hash (turned into one by the step below), a signed-in
// client's session by the digest of its token, and failed sign-ins by user and address so that every
// server on the database counts the same tries. Written to run again over its own result.
const QStringList version15 = {
    uR"(CREATE TABLE IF NOT EXISTS sessions (
        id {ID},
        token_hash TEXT NOT NULL UNIQUE,
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        peer TEXT NOT NULL DEFAULT '',
        started_ms BIGINT NOT NULL,
        used_ms BIGINT NOT NULL))"_s,
    u"CREATE INDEX IF NOT EXISTS sessions_user ON sessions(user_id)"_s,
    uR"(CREATE TABLE IF NOT EXISTS sign_in_failures (
        id {ID},
        user_id INTEGER REFERENCES users(id) ON DELETE CASCADE,
        peer TEXT NOT NULL DEFAULT '',
        failed_ms BIGINT NOT NULL))"_s,
    u"CREATE INDEX IF NOT EXISTS sign_in_failures_user ON sign_in_failures(user_id, failed_ms)"_s,
    u"CREATE INDEX IF NOT EXISTS sign_in_failures_peer ON sign_in_failures(peer, failed_ms)"_s,
    // The plain passwords old clients compare themselves, kept apart for serve --legacy-login
    // alone; a server started without it empties the table.
    uR"(CREATE TABLE IF NOT EXISTS legacy_passwords (
        user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
        password TEXT NOT NULL))"_s,
};

// The distributor's books load into the catalogue by product code; a product the catalogue no
// longer carries stays for the orders and statements that name it, out of the lists and searches
// (the column comes with the code step below). Written to run again over its own result.
const QStringList version16 = {
    u"CREATE INDEX IF NOT EXISTS products_code ON products(code)"_s,
};

// The nightly stock and price loads rewrite most products in place: pages with room to spare keep
// the new row beside the old one, so PostgreSQL need not touch the products' indexes for columns
// that none of them holds.
const QStringList version17 = {
    u"{POSTGRES}ALTER TABLE products SET (fillfactor = 80)"_s,
};

// Adds a column unless the table has it already (SQLite has no ADD COLUMN IF NOT EXISTS).
void addColumnOnce(const QSqlDatabase &db, const QString &table, const QString &column, const QString &definition)
{
    if (!db.record(table).contains(column))
        Sql::run(db, u"ALTER TABLE %1 ADD COLUMN %2 %3"_s.arg(table, column, definition));
}

const QList<QStringList> migrations = {version1,  version2,  version3,  version4,  version5,  version6,
                                       version7,  version8,  version9,  version10, version11, version12,
                                       version13, version14, version15, version16, version17};

// What a migration needs beyond SQL, run after its statements, by version.
using CodeStep = void (*)(const QSqlDatabase &db);
const QHash<int, CodeStep> codeSteps = {
    {15, [](const QSqlDatabase &db) { UserStore::hashPlainPasswords(db); }},
    {16,
     [](const QSqlDatabase &db) { addColumnOnce(db, u"products"_s, u"active"_s, u"INTEGER NOT NULL DEFAULT 1"_s); }},
};

const QString postgresOnly = u"{POSTGRES}"_s;

} // namespace

QString Schema::wordBitSql(const QString &column)
{
    const auto code = [&column](int at) { return u"{CODEPOINT}(substr(%1, %2, 1))"_s.arg(column).arg(at); };
    return u"(CASE WHEN length(%1) < 3 THEN 0 ELSE CAST(1 AS {INT64}) << ((%2 * 961 + %3 * 31 + %4) % 63) END)"_s.arg(
        column, code(1), code(2), code(3));
}

QString Schema::numberPartSql(const QString &column)
{
    // Index codes hold A-Z and 0-9 only, so trimming the capitals leaves the number.
    const QString rest = u"ltrim(%1, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')"_s.arg(column);
    return u"(CASE WHEN %1 <> %2 AND length(%1) >= %3 THEN %1 ELSE '' END)"_s.arg(rest, column)
        .arg(SearchText::minNumberPart);
}

QString Schema::forDialect(const QString &statement, Database::Dialect dialect)
{
    QString ddl = statement;
    const bool sqlite = dialect == Database::Dialect::Sqlite;
    ddl.replace(u"{ID}"_s,
                sqlite ? u"INTEGER PRIMARY KEY"_s : u"INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"_s);
    ddl.replace(u"{REAL}"_s, sqlite ? u"REAL"_s : u"DOUBLE PRECISION"_s);
    ddl.replace(u"{BLOB}"_s, sqlite ? u"BLOB"_s : u"BYTEA"_s);
    ddl.replace(u"{KEY}"_s, sqlite ? u"TEXT"_s : u"TEXT COLLATE \"C\""_s);
    ddl.replace(u"{NOROWID}"_s, sqlite ? u" WITHOUT ROWID"_s : QString());
    ddl.replace(u"{INT64}"_s, sqlite ? u"INTEGER"_s : u"BIGINT"_s);
    ddl.replace(u"{CODEPOINT}"_s, sqlite ? u"unicode"_s : u"ascii"_s);
    return ddl;
}

int Schema::knownVersion()
{
    return int(migrations.size());
}

int Schema::migrate(Database &database)
{
    Transaction transaction(database);
    const QSqlDatabase &db = transaction.db();
    if (transaction.dialect() == Database::Dialect::Postgres)
        Sql::run(db, u"SELECT pg_advisory_xact_lock(7240311)"_s); // two servers starting at once
    Sql::run(db, u"CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"_s);
    Sql current(db, u"SELECT MAX(version) FROM schema_version"_s);
    const int found = Sql::scalar(current).toInt();
    if (found > knownVersion())
        throw StorageError(
            u"Veritabanı şeması sürüm %1, bu program en çok sürüm %2 bilir; daha yeni bir orvane-server gerekli."_s
                .arg(found)
                .arg(knownVersion()));
    for (int version = found + 1; version <= knownVersion(); ++version) {
        for (const QString &statement : migrations.at(version - 1)) {
            if (statement.startsWith(postgresOnly)) {
                if (transaction.dialect() == Database::Dialect::Postgres)
                    Sql::run(db, forDialect(statement.mid(postgresOnly.size()), transaction.dialect()));
                continue;
            }
            Sql::run(db, forDialect(statement, transaction.dialect()));
        }
        if (const CodeStep step = codeSteps.value(version))
            step(db);
        Sql record(db, u"INSERT INTO schema_version (version) VALUES (?)"_s);
        record.bind(version).exec();
    }
    transaction.commit();
    return found;
}
