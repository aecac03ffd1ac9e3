#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <utility>

class QNetworkReply;

// One HTTP GET: its address, time-outs and extra request headers. Cookies are never sent nor
// stored; redirects are followed unless switched off.
struct HttpRequest
{
    QUrl url;
    // Until the request has been sent on an established connection.
    std::chrono::milliseconds connectTimeout{15000};
    // Longest silence of the server after the request was sent, between blocks of the answer.
    std::chrono::milliseconds readTimeout{15000};
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool followRedirects = true;
};

struct HttpResponse
{
    // True only for a complete answer with a success status (2xx).
    bool ok = false;
    // 0 when no answer arrived.
    int status = 0;
    QByteArray body;
    // Why it failed: the transport's text, the time-out or the status the server gave.
    QString error;
};

// Runs one request on the event loop of the thread it lives on and reports progress and the end
// through signals. A non-success status is a failure: its body is not a valid answer.
class HttpFetch : public QObject
{
    Q_OBJECT

public:
    explicit HttpFetch(HttpRequest request, QObject *parent = nullptr);
    ~HttpFetch() override;

    // Starts the request; finished follows exactly once.
    void start();

signals:
    // Bytes received so far and the length the server announced (-1 or 0 when it announced none).
    void progress(qint64 received, qint64 total);
    void finished(const HttpResponse &response);

private:
    void finish(HttpResponse response);
    void timedOut();

    HttpRequest m_request;
    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    bool m_sent = false;
    bool m_done = false;
};

// Runs the request to its end on the calling thread's own event loop and returns the answer.
// For background steps only: it blocks the caller for as long as the request takes.
HttpResponse httpGet(const HttpRequest &request);
