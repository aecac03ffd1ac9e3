#pragma once

#include <QByteArray>
#include <QObject>
#include <QThreadPool>

#include <chrono>

class HttpServer;
class Storage;

// The distributor's books on the admin web server, for programs that push and pull: POST
// /import/KIND takes a .csv or .xlsx body and answers the import's report as JSON (422 when the file
// had problems and nothing changed); GET /orders/new gives the orders not yet handed over as JSON;
// POST /orders/N/transferred marks one handed over. Every request carries the bearer token, checked
// before its body is read; the work runs off the server's thread, one import at a time.
class BridgePages : public QObject
{
    Q_OBJECT

public:
    // Largest file one import request may carry.
    static constexpr qint64 maxImportBody = 256LL * 1024 * 1024;
    // How long such a request may take to arrive.
    static constexpr std::chrono::seconds uploadTimeout{900};

    BridgePages(HttpServer &server, Storage &storage, QByteArray token, QObject *parent = nullptr);
    ~BridgePages() override;

private:
    QThreadPool m_workers;
};
