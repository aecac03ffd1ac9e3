#pragma once

#include "storage/BasketStore.h"
#include "storage/CatalogueStore.h"
#include "storage/ContentStore.h"
#include "storage/CustomerStore.h"
#include "storage/Database.h"
#include "storage/DatabaseUrl.h"
#include "storage/MailStore.h"
#include "storage/OrderHistoryStore.h"
#include "storage/OrderStore.h"
#include "storage/OwnerStore.h"
#include "storage/ReportStore.h"
#include "storage/SessionStore.h"
#include "storage/StatementStore.h"
#include "storage/UserStore.h"

#include <memory>

// The server's data: one database, migrated to the current schema when opened, and the stores
// the methods and the web host work through. Safe to use from several threads at once.
class Storage
{
public:
    // Opens and migrates; throws StorageError.
    static std::unique_ptr<Storage> open(const DatabaseUrl &url);

    Database &database() { return m_database; }
    CatalogueStore &catalogue() { return m_catalogue; }
    UserStore &users() { return m_users; }
    BasketStore &basket() { return m_basket; }
    OrderStore &orders() { return m_orders; }
    OrderHistoryStore &orderHistory() { return m_orderHistory; }
    StatementStore &statement() { return m_statement; }
    ContentStore &content() { return m_content; }
    CustomerStore &customers() { return m_customers; }
    MailStore &mails() { return m_mails; }
    ReportStore &reports() { return m_reports; }
    SessionStore &sessions() { return m_sessions; }
    const OwnerStore &owners() const { return m_owners; }

    // The user of a live session, whose idle time starts again; nullopt for a token unknown, ended or
    // idle too long. One read for the session and its user together.
    std::optional<SessionUser> signedInUser(const QString &token, qint64 now = SessionStore::nowMs());

    // Requests from the web host's form.
    struct Request
    {
        QString machineId;
        int accountId = 0;
        QString person;
        QString company;
        QString phone;
        QString mail;
        QString message;
        QString peer;
    };
    int storeRequest(const Request &request);

private:
    explicit Storage(const DatabaseUrl &url);

    Database m_database;
    CatalogueStore m_catalogue;
    UserStore m_users;
    BasketStore m_basket;
    OrderStore m_orders;
    OrderHistoryStore m_orderHistory;
    StatementStore m_statement;
    ContentStore m_content;
    CustomerStore m_customers;
    MailStore m_mails;
    ReportStore m_reports;
    SessionStore m_sessions;
    OwnerStore m_owners;
};
