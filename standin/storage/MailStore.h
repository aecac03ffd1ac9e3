#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Database;

// What a customer wrote to the distributor: a mail from the mail window, or a request (a
// password change, a new user) from a request form. Stored before it is delivered, so nothing is
// lost when the delivery fails; delivered holds where it went once it has.
struct StoredMessage
{
    enum class Kind { Mail, Request };

    Kind kind = Kind::Mail;
    int id = 0;
    QDateTime createdAt;
    QString machineId;
    int accountId = 0;
    int userId = 0;
    QString subject;
    QString body;
    // Who wrote it, as the form gave it: the firm and the contact.
    QString company;
    QString person;
    QString phone;
    QString mail;
    QString peer;
    std::optional<QDateTime> deliveredAt;
    // The .eml file or the relay that took it; after a failed attempt the failure.
    QString delivery;
};

class MailStore
{
public:
    explicit MailStore(Database &database) : m_database(database) {}

    // Stores the message in one transaction; returns it with its number and time.
    StoredMessage store(StoredMessage message);
    // Records a delivery: where it went, or (delivered false) why it did not.
    void recordDelivery(StoredMessage::Kind kind, int id, bool delivered, const QString &where);
    // Newest first; undeliveredOnly leaves out what has gone.
    QList<StoredMessage> list(StoredMessage::Kind kind, bool undeliveredOnly = false) const;

private:
    Database &m_database;
};
