/*
 * Seeds the services tests with fixed rows. Server runs each statement of sql, in list order, on a
 * fresh database. The tests then compare screens, stored mails and counters with these rows,
 * reaching them through the constants declared above the list. The ids, codes and texts must stay
 * in step between the constants, the SQL and the tests' expected strings, or the assertions stop
 * holding.
 */
#pragma once

#include <QStringList>

// Known rows for the customer services on top of the stand-in fixture: representative 9 with the
// accounts 60 and 61, account 62 of another representative, the representative's user TESTTEMSILCI
// (type 2, machine TEST-MACHINE-2, his own account 1), orders of every state, basket lines and a
// statement for account 60.
namespace ServicesData {

// Equals the id of the first account row. The UPDATE, the orders, the basket line and the
// statement entries all key on 60, so changing one means changing the others.
inline constexpr int ownAccount = 60;
inline constexpr int secondAccount = 61;
// Account 62 has representative_id 2 but still gets an order and a basket line. These let tests
// show that another representative's rows stay out of representative 9's lists and counters.
inline constexpr int foreignAccount = 62;
// Must equal the machine_id of the TESTTEMSILCI user row, because tests open the representative's
// session by this machine.
inline const QString representativeMachine = QStringLiteral("TEST-MACHINE-2");
inline const QString representativeName = QStringLiteral("Test Temsilci");

// The UPDATE needs account 60 inserted before it, so the order of the list matters. The three
// statement entries for account 60 sum to 1000 - 300 + 500 = 1200, which the selection screen
// shows as its balance.
inline const QStringList sql = {
    QStringLiteral("INSERT INTO representatives (id, name, phone, mail) VALUES (9, 'Test Temsilci', '0555 000 00 09', "
                   "'temsilci@orvane.com.tr')"),
    QStringLiteral(
        "INSERT INTO accounts (id, code, name, address, address2, district, city, phone, phone2, fax1, gsm, "
        "email, contact, tax_office, tax_no, discount_rate, due_days, representative_id) VALUES "
        "(60, '120.60.001', 'ÇAĞDAŞ OTO TEST', 'Sanayi Cad. No:5', 'Kat 2', 'Çankaya', 'ANKARA', "
        "'0312 111 22 33', '0312 111 22 34', '0312 111 22 99', '0532 000 11 22', 'cagdas@ornek.com', "
        "'Şükrü Işık', 'Ulus V.D.', '1234567890', 12.5, 60, 9), "
        "(61, '120.60.002', 'YILDIZ SERVİS', '', '', '', 'İZMİR', '', '', '', '', '', '', '', '', 0, 0, 9), "
        "(62, '120.60.003', 'BAŞKA TEMSİLCİ CARİSİ', '', '', '', 'BURSA', '', '', '', '', '', '', '', '', 0, "
        "0, 2)"),
    QStringLiteral("UPDATE accounts SET code1 = 'İÇ ANADOLU', code2 = 'RİSK A', code3 = 'HAVALE', code4 = 'SAHA', "
                   "code5 = '2011', country = 'KKTC', due_check_months = 2 WHERE id = 60"),
    QStringLiteral("INSERT INTO users (machine_id, name, password, active, customer_type, client_version, "
                   "representative_id, account_id, mail) VALUES ('TEST-MACHINE-2', 'TESTTEMSILCI', 'TEMSIL', 1, 2, 5, "
                   "9, 1, 'temsilci@ornek.com'), ('TEST-MACHINE-60', 'CAGDAS', 'OTO60', 1, 3, 5, NULL, 60, "
                   "'cagdas.kullanici@ornek.com')"),
    QStringLiteral("INSERT INTO orders (account_id, created_at, state, net) VALUES "
                   "(60, '2026-01-05T10:00:00', 2, 100), (60, '2026-01-15T11:00:00', 2, 200), "
                   "(60, '2026-02-03T09:30:00', 3, 50), (60, '2026-03-02T14:00:00', 7, 400.5), "
                   "(61, '2026-02-10T10:00:00', 5, 75), (62, '2026-01-07T10:00:00', 2, 999)"),
    QStringLiteral("INSERT INTO basket_lines (account_id, product_id, quantity, vat, unit_price, created_at) VALUES "
                   "(60, 900001, 2, 20, 10, '2026-03-01T10:00:00'), (62, 900001, 1, 20, 10, '2026-03-01T10:00:00')"),
    QStringLiteral("INSERT INTO statement_entries (account_id, entry_date, due_date, kind, document_no, description, "
                   "debit, credit) VALUES "
                   "(60, '2026-01-10', '2026-02-10', 'FATURA', 'F-1', 'Satış faturası', 1000, 0), "
                   "(60, '2026-01-20', '2026-01-20', 'TAHSILAT', 'T-1', 'Nakit tahsilat', 0, 300), "
                   "(60, '2026-03-01', '2026-04-01', 'FATURA', 'F-2', 'Satış faturası', 500, 0)"),
};

} // namespace ServicesData
