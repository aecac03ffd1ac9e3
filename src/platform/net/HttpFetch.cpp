/*
 * Runs one HTTP GET through its own QNetworkAccessManager, with manual cookie handling and a
 * two-phase timeout. The timer first counts the connect timeout; once the request is sent, it
 * restarts with the read timeout on each piece of data. Whichever comes first, the reply's finish
 * or the timer, calls finish. m_done makes sure finished is emitted once. httpGet wraps this in a
 * local event loop for callers that need a blocking result.
 */
#include "platform/net/HttpFetch.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>

using namespace Qt::StringLiterals;

HttpFetch::HttpFetch(HttpRequest request, QObject *parent) : QObject(parent), m_request(std::move(request))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HttpFetch::timedOut);
}

HttpFetch::~HttpFetch()
{
    if (m_reply) {
        // Disconnected first, so finished raised by abort does not reach a fetch being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void HttpFetch::start()
{
    QNetworkRequest request(m_request.url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // With followRedirects, redirects that lower security, such as https to http, are refused.
    // Otherwise the 3xx answer comes back as it is and fails the status check.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, m_request.followRedirects
                                                                       ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                       : QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : m_request.headers)
        request.setRawHeader(name, value);

    m_reply = m_manager.get(request);
    m_timer.start(m_request.connectTimeout);
    connect(m_reply, &QNetworkReply::requestSent, this, [this] {
        m_sent = true;
        m_timer.start(m_request.readTimeout);
    });
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (m_sent)
            m_timer.start(m_request.readTimeout);
        // The network layer reports the received count as the total at the end of an answer
        // without a length; only a length the server announced counts.
        const bool announced = m_reply->header(QNetworkRequest::ContentLengthHeader).isValid();
        emit progress(received, announced ? total : -1);
    });
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        HttpResponse response;
        response.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        // Status 0 with an error means no HTTP answer came, so the network text is used. A non-2xx
        // status reports its code and reason even when a network error is also set.
        if (m_reply->error() != QNetworkReply::NoError && response.status == 0) {
            response.error = m_reply->errorString();
        } else if (response.status < 200 || response.status > 299) {
            response.error = u"Sunucu %1 durum koduyla cevap verdi (%2)"_s.arg(response.status).arg(reason);
        } else if (m_reply->error() != QNetworkReply::NoError) {
            // A success status whose body broke off on the way.
            response.error = m_reply->errorString();
        } else {
            response.ok = true;
            response.body = m_reply->readAll();
        }
        finish(std::move(response));
    });
}

void HttpFetch::timedOut()
{
    HttpResponse response;
    response.error = m_sent ? u"Sunucudan %1 ms içinde cevap gelmedi"_s.arg(m_request.readTimeout.count())
                            : u"Sunucuya %1 ms içinde bağlanılamadı"_s.arg(m_request.connectTimeout.count());
    finish(std::move(response));
}

void HttpFetch::finish(HttpResponse response)
{
    // The reply's finish and the timeout can both fire; only the first counts.
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    if (m_reply) {
        // Disconnecting before abort keeps abort's own finished signal from re-entering.
        // deleteLater is used because this may run inside that reply's signal.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    emit finished(response);
}

HttpResponse httpGet(const HttpRequest &request)
{
    // Blocks in a nested event loop until the fetch finishes. The fetch lives on this stack and is
    // destroyed before the result is returned.
    QEventLoop loop;
    HttpResponse result;
    HttpFetch fetch(request);
    QObject::connect(&fetch, &HttpFetch::finished, &loop, [&](const HttpResponse &response) {
        result = response;
        loop.quit();
    });
    fetch.start();
    loop.exec();
    return result;
}
