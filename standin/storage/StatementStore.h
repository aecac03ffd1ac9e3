#pragma once

#include "storage/Pricing.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Database;

// One movement of an account's statement: an invoice, a collection or payment, an opening balance
// or any other entry the distributor books.
struct StatementEntry
{
    int id = 0;
    QDate date;
    QDate dueDate;
    QString kind; // as booked: FATURA, İADE FATURA, TAHSİLAT, TEDİYE, DEVİR, ...
    QString documentNo;
    QString description;
    double debit = 0;
    double credit = 0;
    int invoiceId = 0;
    int collectionId = 0;
};

// The sums of an account's movements before a day.
struct CarriedBalance
{
    double debit = 0;
    double credit = 0;
};

struct InvoiceHeader
{
    int id = 0;
    int accountId = 0;
    QString accountCode;
    QString invoiceNo;
    QDateTime issuedAt;
    QDateTime dueAt;
    double total = 0; // with VAT
    int orderId = 0;  // 0 when the invoice names no order
    QDateTime orderedAt;
    QString representative;
    QString kind; // as its statement row books it: FATURA, İADE FATURA
    QString waybillNo;
    QDateTime waybillAt;
    QString waybillKind;
};

struct InvoiceLine
{
    int lineNo = 0;
    int productId = 0;
    QString name;
    double quantity = 0;
    double unitPrice = 0;
    int vat = 0;
    double net = 0;     // after the discounts, without the expenses
    double expense = 0; // the line's expenses (freight, packing), taxed with it
    Pricing::Rates rates{};
    // Of the product, when the line names one.
    QString code;
    QString barcode;
    QString otherName;
    QString oemNo;
    QString finishCode;
    QString makerCode;
    QString brand;
    QString model;
    QString mainGroup;
    QString specialCode;
    QString unit;
    QString dpCode;
    QString pCode;
};

struct Collection
{
    int id = 0;
    int accountId = 0;
    QDateTime receivedAt;
    QString means; // Havale, Kredi Kartı, Nakit, ...
    double amount = 0;
    QString description;
    // From the collection's statement entry.
    QString kind = QStringLiteral("TAHSİLAT");
    QString documentNo;
    QDate dueDate;
    // The reference of the card payment behind it, if any.
    QString reference;
};

struct CardPayment
{
    int id = 0; // the receipt number
    int accountId = 0;
    QString accountCode;
    QString accountName;
    int collectionId = 0;
    QDateTime paidAt;
    double amount = 0;
    QString cardMask;
    QString reference;
    QString channel;
};

struct NewCardPayment
{
    int accountId = 0;
    double amount = 0;
    QString cardMask;
    // "admin" (the payment command) or "web" (the test payment page).
    QString channel;
    QDateTime paidAt;
};

// The distributor's own details (account 1), printed on its documents.
struct Distributor
{
    QString name;
    QString address;
    QString city;
    QString phone;
};

// Account statements, the invoices and collections behind their rows, and card payments.
class StatementStore
{
public:
    static constexpr double maxPayment = 10'000'000;

    explicit StatementStore(Database &database) : m_database(database) {}

    // The account's movements by date (and booking order within a day); from and to limit the days
    // when valid.
    QList<StatementEntry> entries(int accountId, const QDate &from = {}, const QDate &to = {}) const;
    CarriedBalance carriedBefore(int accountId, const QDate &day) const;
    // Debits less credits over every movement, in cents.
    double balance(int accountId) const;

    std::optional<InvoiceHeader> invoice(int invoiceId) const;
    QList<InvoiceLine> invoiceLines(int invoiceId) const;
    std::optional<Collection> collection(int collectionId) const;
    // The receipt number of the card payment behind a collection; 0 when there is none.
    int cardPaymentOf(int collectionId) const;
    std::optional<CardPayment> cardPayment(int id) const;
    std::optional<int> accountByCode(const QString &code) const;
    Distributor distributor() const;

    // Books a card payment in one transaction under the account's lock: the collection, its
    // statement entry (a credit), the payment with its reference number, and the account's balance.
    // Throws StorageError for an unknown account or an amount paymentAmountProblem refuses.
    CardPayment recordCardPayment(const NewCardPayment &payment);

    // Why an amount cannot be paid (not above 0, above maxPayment, more than two decimals, not a
    // number), or empty text.
    static QString paymentAmountProblem(double amount);
    // An amount as an administrator or the payment page writes it: "1250", "1250.75", "1250,75" or
    // grouped the Turkish way, "1.250,75". Nothing for anything else.
    static std::optional<double> parseAmount(const QString &text);
    // "**** **** **** 1234" from the last four digits; the digits must be exactly four.
    static std::optional<QString> cardMask(const QString &lastFour);

private:
    Database &m_database;
};
