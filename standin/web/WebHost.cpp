/*
 * Serves the web host's public pages on an HttpServer: a home page, the caller's address,
 * catalogue pictures, the setup package and its signature, a request form and a test payment page,
 * and optionally health pages. The constructor configures the server from the host's options and
 * security headers and registers every route; start then binds it. customerPage wraps the form and
 * payment routes: it redirects to HTTPS when a redirect port is set and refuses POSTs sent from
 * another site's page. Handlers read Storage and turn a StorageError into a 500, counting it in
 * ServerMetrics.
 */
#include "web/WebHost.h"

#include "listener/ServerMetrics.h"
#include "methods/AttemptLimiter.h"
#include "platform/net/PackageSignature.h"
#include "storage/StatementStore.h"
#include "storage/Storage.h"
#include "storage/StorageError.h"
#include "web/HealthPages.h"
#include "web/HtmlPage.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

const QByteArray htmlType = "text/html; charset=utf-8";
const QByteArray textType = "text/plain; charset=utf-8";
// queryValue cuts every form and query field to this many characters.
constexpr int maxFieldLength = 2000;

QString peerText(const QHostAddress &address)
{
    QString text = address.toString();
    if (text.startsWith(u"::ffff:"_s))
        text = text.mid(7);
    return text;
}

WebResponse html(const QString &title, const QString &body, HttpStatus status = HttpStatus::Ok)
{
    WebResponse response(htmlType, HtmlPage::render(title, body), status);
    // The payment page shows an account's name and balance: no cache keeps it.
    response.headers.emplaceBack("Cache-Control", "no-store");
    return response;
}

// Whether a POST comes from a page of this host. A browser names the page a form was sent from
// (Origin, else Referer); a form on another site must not book payments or send requests here.
// Programs that name no page are not browsers a forged form could steer.
bool fromOwnPage(const WebRequest &request)
{
    // Origin is preferred; Referer is used only when Origin is absent.
    QByteArray origin = request.header("origin");
    if (origin.isEmpty())
        origin = request.header("referer");
    if (origin.isEmpty())
        return true;
    const QUrl page(QString::fromLatin1(origin));
    const int pageDefault = page.scheme() == u"https"_s ? 443 : page.scheme() == u"http"_s ? 80 : -1;
    // Host is parsed as an authority by prefixing "//"; a missing Host gives an empty host and so
    // a refusal.
    const QUrl self(u"//"_s + QString::fromLatin1(request.header("host")));
    if (pageDefault < 0 || page.host().isEmpty() || !self.isValid() || self.host().isEmpty())
        return false;
    // This host's port falls back by how the request arrived. With Host "h:8080" over plain HTTP
    // only a page on port 8080 matches; with Host "h" over TLS the page must be on 443.
    return page.host().compare(self.host(), Qt::CaseInsensitive) == 0 &&
           page.port(pageDefault) == self.port(request.secure ? 443 : 80);
}

QString queryValue(const QUrlQuery &query, const QString &key)
{
    // Fully decoded, then cut to maxFieldLength, so each value a page echoes or storage receives
    // is at most 2000 characters.
    return query.queryItemValue(key, QUrl::FullyDecoded).left(maxFieldLength);
}

QString homePage()
{
    // The form link carries empty parameters, so formPage opens with no hidden values filled.
    return u"<h1>Hoş geldiniz</h1><p>Orvane Otomotiv yedek parça bayi sipariş sistemine bu sayfadan ulaşırsınız. "
           "Sipariş vermek için Orvane B2B programını kullanınız.</p>"
           "<ul><li><a href=\"/formmailgonder.aspx?carino=0&amp;kullanici=&amp;id=\">İstek formu</a></li>"
           "<li><a href=\"/exe/OrvaneOtoSetup.exe\">Programı indir</a></li></ul>"
           "<p>Destek hattı: 0850 000 00 00</p>"_s;
}

// Each value taken from the query is escaped before it enters the markup, and so is message.
// kullanici prefills the name field, trimmed.
QString formPage(const QUrlQuery &query, const QString &message)
{
    QString body = u"<h1>İstek Formu</h1>"_s;
    if (!message.isEmpty())
        body += u"<p class=\"notice\">"_s + HtmlPage::escape(message) + u"</p>"_s;
    body +=
        u"<p>Bilgisayarınızın kaydı veya şifre değişikliği için formu doldurunuz; temsilciniz sizi arayacaktır.</p>"
        "<form method=\"post\" action=\"/formmailgonder.aspx\">"
        "<input type=\"hidden\" name=\"id\" value=\""_s +
        HtmlPage::escape(queryValue(query, u"id"_s)) + u"\"><input type=\"hidden\" name=\"carino\" value=\""_s +
        HtmlPage::escape(queryValue(query, u"carino"_s)) +
        u"\"><label for=\"adsoyad\">Adınız Soyadınız</label><input id=\"adsoyad\" name=\"adsoyad\" required "
        "maxlength=\"200\" value=\""_s +
        HtmlPage::escape(queryValue(query, u"kullanici"_s).trimmed()) +
        u"\"><label for=\"firma\">Firma</label><input id=\"firma\" name=\"firma\" maxlength=\"200\">"
        "<label for=\"telefon\">Telefon</label><input id=\"telefon\" name=\"telefon\" maxlength=\"40\">"
        "<label for=\"eposta\">E-posta</label><input id=\"eposta\" name=\"eposta\" type=\"email\" maxlength=\"200\">"
        "<label for=\"mesaj\">Mesajınız</label><textarea id=\"mesaj\" name=\"mesaj\" rows=\"5\" "
        "maxlength=\"2000\"></textarea><button type=\"submit\">Gönder</button></form>"_s;
    return body;
}

QString paymentIntro()
{
    return u"<h1>Kredi Kartı ile Ödeme</h1><p class=\"notice\"><b>TEST SAYFASI:</b> Bu sayfa gerçek bir ödeme "
           "almaz; yalnızca programın gönderdiği bilgileri gösterir.</p>"_s;
}

// The form that records a test payment: no card number, expiry or security code is asked for or kept.
QString paymentForm(bool enabled, const QString &account, const QString &amount, const QString &message)
{
    // When test payments are off, only this notice is shown, with no form to post.
    if (!enabled)
        return u"<p>Bu sunucuda test ödemesi kaydı kapalıdır (<code>orvane-server serve --test-payments</code>).</p>"_s;
    QString body;
    if (!message.isEmpty())
        body += u"<p class=\"notice\">"_s + HtmlPage::escape(message) + u"</p>"_s;
    // account and amount are echoed escaped, so a refused post shows the form again with what was
    // sent.
    body += u"<h2>Test ödemesi kaydet</h2><form method=\"post\" action=\"/paylora.html\">"
            "<input type=\"hidden\" name=\"carino\" value=\""_s +
            HtmlPage::escape(account) +
            u"\"><label for=\"tutar\">Ödenecek tutar (TL)</label><input id=\"tutar\" name=\"tutar\" required "
            "maxlength=\"20\" value=\""_s +
            HtmlPage::escape(amount) +
            u"\"><button type=\"submit\">Test Ödemesini Kaydet</button></form><p>Kart bilgisi istenmez ve "
            "saklanmaz; makbuzda kart numarası yerine **** **** **** 0000 görünür.</p>"_s;
    return body;
}

} // namespace

WebHost::WebHost(Storage &storage, Options options)
    : m_storage(storage), m_formLimiter(std::make_unique<AttemptLimiter>(formRequestsAllowed, formWindowMs)),
      m_options(std::move(options))
{
    // Timeouts, connection caps and TLS come from the host's options; the body cap comes from
    // maxFormBody.
    HttpServer::Options server;
    server.limits.maxBodySize = maxFormBody;
    server.headTimeout = m_options.headTimeout;
    server.requestTimeout = m_options.requestTimeout;
    server.maxConnections = m_options.maxConnections;
    server.maxPerAddress = m_options.maxPerAddress;
    server.tls = m_options.tls;
    server.headers = securityHeaders(m_options.tls.has_value());
    m_server = std::make_unique<HttpServer>(std::move(server));
    m_server->route(u"/"_s, HttpServer::Get, [](const WebRequest &) { return html(u"Orvane Otomotiv"_s, homePage()); });
    m_server->route(u"/ip.php"_s, HttpServer::Get, [](const WebRequest &request) {
        return WebResponse(textType, peerText(request.remoteAddress).toUtf8());
    });
    m_server->route(u"/resimgoster.ashx"_s, HttpServer::Get,
                    [this](const WebRequest &request) { return picture(request); });
    m_server->route(u"/exe/OrvaneOtoSetup.exe"_s, HttpServer::Get, [this](const WebRequest &) { return package(); });
    m_server->route(u"/exe/OrvaneOtoSetup.exe.sig"_s, HttpServer::Get,
                    [this](const WebRequest &) { return packageSignature(); });
    // Both customer pages take GET to show their form and POST to submit it, and customerPage
    // checks each request first.
    m_server->route(u"/formmailgonder.aspx"_s, HttpServer::Get | HttpServer::Post,
                    customerPage([this](const WebRequest &request) { return requestForm(request); }));
    m_server->route(u"/paylora.html"_s, HttpServer::Get | HttpServer::Post,
                    customerPage([this](const WebRequest &request) { return paymentPage(request); }));
    // Health pages are registered only when enabled, after the customer routes.
    if (m_options.healthPages)
        addHealthPages(*m_server, m_storage, m_options.legacyLogin, m_options.metricsPage);
}

WebHost::~WebHost() = default;

// HSTS is added only over HTTPS, for 31536000 seconds (365 days); browsers ignore it on plain HTTP
// anyway.
HttpHeaders WebHost::securityHeaders(bool https)
{
    HttpHeaders headers = {{"Content-Security-Policy", HtmlPage::contentSecurityPolicy()},
                           {"X-Frame-Options", "DENY"},
                           {"X-Content-Type-Options", "nosniff"},
                           // Not no-referrer: browsers would then send "Origin: null" with this host's own forms.
                           {"Referrer-Policy", "same-origin"}};
    if (https)
        headers.emplaceBack("Strict-Transport-Security", "max-age=31536000");
    return headers;
}

HttpServer::Handler WebHost::customerPage(HttpServer::Handler page) const
{
    return [this, page = std::move(page)](const WebRequest &request) {
        // With a redirect port set, every request to these pages gets a 308, which keeps a POST's
        // method and body, before any origin check runs.
        if (m_options.httpsRedirectPort != 0) {
            const QUrl host(u"//"_s + QString::fromLatin1(request.header("host")));
            // The name comes from Host without its port, or else from the listen address; an IPv6
            // name is put in brackets.
            const QString name = host.isValid() && !host.host().isEmpty() ? host.host(QUrl::FullyEncoded)
                                                                          : m_options.listenAddress.toString();
            QUrl target(u"https://%1/"_s.arg(name.contains(u':') ? u'[' + name + u']' : name));
            target.setPort(m_options.httpsRedirectPort);
            WebResponse moved(textType, "Bu sayfa HTTPS ile açılır.", HttpStatus::PermanentRedirect);
            moved.headers.emplaceBack("Location",
                                      target.toString(QUrl::FullyEncoded).chopped(1).toLatin1() + request.target);
            return moved;
        }
        // GETs pass unchecked. A POST must pass fromOwnPage, and a refused one is logged with the
        // page it named.
        if (request.isPost() && !fromOwnPage(request)) {
            qWarning().noquote() << u"%1: a form sent from another site (%2) was refused"_s.arg(
                request.path, QString::fromLatin1(request.header("origin").isEmpty() ? request.header("referer")
                                                                                     : request.header("origin")));
            return html(u"Orvane Otomotiv"_s,
                        u"<p class=\"notice\">Bu form yalnızca Orvane Otomotiv'in kendi sayfasından "
                        "gönderilebilir.</p>"_s,
                        HttpStatus::Forbidden);
        }
        return page(request);
    };
}

bool WebHost::start(QString *error)
{
    if (!m_server->listen(m_options.listenAddress, m_options.port)) {
        *error =
            u"Web sunucusu %1:%2 adresinde dinleyemiyor."_s.arg(m_options.listenAddress.toString()).arg(m_options.port);
        return false;
    }
    // Read back after listen, so a configured port of 0 is replaced by the port the system chose.
    m_port = m_server->serverPort();
    return true;
}

WebResponse WebHost::picture(const WebRequest &request) const
{
    bool ok = false;
    // A missing or non-numeric id fails toInt and gets a 400.
    const int id = request.query.queryItemValue(u"id"_s).toInt(&ok);
    if (!ok)
        return WebResponse(textType, "Gecersiz urun numarasi", HttpStatus::BadRequest);
    try {
        // The storage lookup can throw. A missing picture is not an error: it answers 200 with
        // short text.
        const std::optional<QByteArray> jpeg = m_storage.catalogue().picture(id);
        if (!jpeg)
            // Shorter than any picture: the client shows its placeholder.
            return WebResponse(textType, "resim yok");
        return WebResponse("image/jpeg", *jpeg);
    } catch (const StorageError &failure) {
        ServerMetrics::instance().databaseError();
        qWarning().noquote() << u"resimgoster.ashx:"_s << failure.message();
        return WebResponse(textType, "sunucu hatasi", HttpStatus::InternalServerError);
    }
}

WebResponse WebHost::package() const
{
    QFile file(m_options.packagePath);
    // The QFile is opened only to test that the file can be read and closes on return; the
    // response carries just the path.
    if (m_options.packagePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return WebResponse(textType, "Kurulum dosyasi bulunamadi", HttpStatus::NotFound);
    return WebResponse::file("application/octet-stream", m_options.packagePath);
}

WebResponse WebHost::packageSignature() const
{
    const QFileInfo info(m_options.packagePath);
    if (m_options.signingKey.isEmpty() || m_options.packagePath.isEmpty() || !info.isReadable())
        return WebResponse(textType, "Imza bulunamadi", HttpStatus::NotFound);
    // Signed as it is served, so a package replaced while the server runs is signed anew; the
    // signature is kept while the file stays the same, so asking again costs no reading.
    const std::pair<qint64, QDateTime> version(info.size(), info.lastModified());
    // The cached signature is reused while size and modification time both match. The first
    // request, or one after either changes, reads the whole file into memory and signs it.
    if (m_signature.isEmpty() || m_signedVersion != version) {
        QFile file(m_options.packagePath);
        if (!file.open(QIODevice::ReadOnly))
            return WebResponse(textType, "Imza bulunamadi", HttpStatus::NotFound);
        QString error;
        const std::optional<QByteArray> signature =
            PackageSignature::sign(m_options.signingKey, file.readAll(), &error);
        // A signing failure is logged and answered with 500, leaving any earlier cached signature
        // and its version as they were.
        if (!signature) {
            qWarning().noquote() << u"OrvaneOtoSetup.exe.sig:"_s << error;
            return WebResponse(textType, "imza hatasi", HttpStatus::InternalServerError);
        }
        m_signature = *signature;
        m_signedVersion = version;
    }
    return WebResponse("application/octet-stream", m_signature);
}

WebResponse WebHost::requestForm(const WebRequest &request) const
{
    // GET shows the form, prefilled from id, carino and kullanici in the query.
    if (!request.isPost())
        return html(u"Orvane Otomotiv B2B İstek Formu"_s, formPage(request.query, QString()));

    // A body over maxFormBody gets this page's own 413 instead of being parsed.
    if (request.body.size() > maxFormBody)
        return html(u"İstek Formu"_s, u"<p class=\"notice\">Gönderilen form çok büyük.</p>"_s,
                    HttpStatus::PayloadTooLarge);
    // Form encoding writes blanks as '+'.
    const QUrlQuery form(QString::fromUtf8(request.body).replace(u'+', u' '));
    Storage::Request stored;
    stored.machineId = queryValue(form, u"id"_s);
    // A non-numeric carino gives 0.
    stored.accountId = queryValue(form, u"carino"_s).toInt();
    stored.person = queryValue(form, u"adsoyad"_s).trimmed();
    stored.company = queryValue(form, u"firma"_s).trimmed();
    stored.phone = queryValue(form, u"telefon"_s).trimmed();
    stored.mail = queryValue(form, u"eposta"_s).trimmed();
    stored.message = queryValue(form, u"mesaj"_s).trimmed();
    stored.peer = peerText(request.remoteAddress);
    // A name and one way to call back are required. The refusal re-shows the form keeping id,
    // carino and the name, with carino as its number (0 when it was not a number).
    if (stored.person.isEmpty() || (stored.phone.isEmpty() && stored.mail.isEmpty())) {
        QUrlQuery again;
        again.addQueryItem(u"id"_s, stored.machineId);
        again.addQueryItem(u"carino"_s, QString::number(stored.accountId));
        again.addQueryItem(u"kullanici"_s, stored.person);
        return html(u"İstek Formu"_s,
                    formPage(again, u"Lütfen adınızı ve bir telefon numarası ya da e-posta adresi yazınız."_s),
                    HttpStatus::BadRequest);
    }
    // Only complete forms reach the limiter, so invalid ones cost no attempt.
    if (!m_formLimiter->allowed(request.remoteAddress)) {
        qWarning().noquote() << u"formmailgonder.aspx: istek sınırı aşıldı; adres reddedildi:"_s << stored.peer;
        return html(u"İstek Formu"_s,
                    u"<p class=\"notice\">Bu adresten kısa sürede çok sayıda istek gönderildi; lütfen daha sonra "
                    "tekrar deneyiniz.</p>"_s,
                    HttpStatus::TooManyRequests);
    }
    // Each accepted form is recorded as an attempt before it is stored, so it counts toward the
    // limit even if storing then fails.
    m_formLimiter->failed(request.remoteAddress);
    try {
        // The id that storage returns is shown to the sender as the request number.
        const int id = m_storage.storeRequest(stored);
        return html(u"İstek Formu"_s, u"<h1>Teşekkürler</h1><p>İsteğiniz %1 numarası ile alındı. Temsilciniz en kısa "
                                      "sürede sizinle iletişime geçecektir.</p>"_s.arg(id));
    } catch (const StorageError &failure) {
        ServerMetrics::instance().databaseError();
        qWarning().noquote() << u"formmailgonder.aspx:"_s << failure.message();
        return html(u"İstek Formu"_s,
                    u"<p class=\"notice\">İsteğiniz şu anda kaydedilemedi; lütfen daha sonra tekrar "
                    "deneyiniz.</p>"_s,
                    HttpStatus::InternalServerError);
    }
}

WebResponse WebHost::paymentPage(const WebRequest &request) const
{
    // A POST records a payment; a GET only shows what the query holds.
    if (request.isPost())
        return recordPayment(request);
    // The client inserts the values without encoding them, so anything may arrive here: every
    // value is shown escaped.
    const QUrlQuery query = request.query;
    QString rows;
    const QList<std::pair<QString, QString>> fields = {
        {u"Cari No"_s, u"carino"_s}, {u"Şube"_s, u"sube"_s}, {u"Firma"_s, u"firmasi"_s}, {u"Bakiye"_s, u"bakiye"_s}};
    for (const auto &[caption, key] : fields)
        rows += u"<tr><td><b>"_s + caption + u"</b></td><td>"_s + HtmlPage::escape(queryValue(query, key)) +
                u"</td></tr>"_s;
    // The balance prefills the amount field only when it parses as an amount; otherwise the field
    // starts empty.
    const std::optional<double> balance = StatementStore::parseAmount(queryValue(query, u"bakiye"_s));
    return html(u"Kredi Kartı ile Ödeme (Test)"_s,
                paymentIntro() + u"<table>"_s + rows + u"</table>"_s +
                    paymentForm(m_options.testPayments, queryValue(query, u"carino"_s),
                                balance ? queryValue(query, u"bakiye"_s) : QString(), QString()));
}

WebResponse WebHost::recordPayment(const WebRequest &request) const
{
    // Answered with 403 when test payments are off, before the body is even parsed.
    if (!m_options.testPayments)
        return html(u"Kredi Kartı ile Ödeme (Test)"_s,
                    paymentIntro() + u"<p class=\"notice\">Bu sunucuda test ödemesi kapalıdır.</p>"_s,
                    HttpStatus::Forbidden);
    if (request.body.size() > maxFormBody)
        return html(u"Kredi Kartı ile Ödeme (Test)"_s, u"<p class=\"notice\">Gönderilen form çok büyük.</p>"_s,
                    HttpStatus::PayloadTooLarge);
    const QUrlQuery form(QString::fromUtf8(request.body).replace(u'+', u' '));
    const QString accountText = queryValue(form, u"carino"_s).trimmed();
    const QString amountText = queryValue(form, u"tutar"_s).trimmed();
    // Each refusal re-shows the form with the account and amount as sent and answers 400.
    const auto refuse = [&](const QString &message) {
        return html(u"Kredi Kartı ile Ödeme (Test)"_s,
                    paymentIntro() + paymentForm(true, accountText, amountText, message), HttpStatus::BadRequest);
    };
    bool numeric = false;
    const int accountId = accountText.toInt(&numeric);
    const std::optional<double> amount = StatementStore::parseAmount(amountText);
    // The amount's format is checked first, then paymentAmountProblem, whose text is shown escaped
    // by paymentForm.
    if (!amount)
        return refuse(u"Tutarı 1250,75 ya da 1.250,75 biçiminde yazınız."_s);
    const QString problem = StatementStore::paymentAmountProblem(*amount);
    if (!problem.isEmpty())
        return refuse(problem);
    try {
        // A non-numeric account short-circuits before the lookup. The lookup sits inside try
        // because it can throw a StorageError.
        if (!numeric || !m_storage.users().account(accountId))
            return refuse(u"Cari hesap bulunamadı."_s);
        NewCardPayment payment;
        payment.accountId = accountId;
        payment.amount = *amount;
        // No card data is taken, so every web payment carries the mask built from "0000".
        payment.cardMask = *StatementStore::cardMask(u"0000"_s);
        payment.channel = u"web"_s;
        const CardPayment stored = m_storage.statement().recordCardPayment(payment);
        qInfo().noquote() << u"paylora.html: test ödemesi kaydedildi, makbuz"_s << stored.id << u"cari"_s
                          << stored.accountCode << stored.amount;
        // The receipt shows the amount as typed, escaped, while the stored amount is the parsed
        // number.
        return html(u"Kredi Kartı ile Ödeme (Test)"_s,
                    paymentIntro() +
                        u"<h2>Ödeme kaydedildi</h2><table><tr><td><b>Makbuz No</b></td><td>%1</td></tr>"
                        "<tr><td><b>Referans No</b></td><td>%2</td></tr><tr><td><b>Firma</b></td><td>%3</td></tr>"
                        "<tr><td><b>Tutar</b></td><td>%4 TL</td></tr></table><p>Ödeme programın Cari Ekstre "
                        "sayfasında tahsilat olarak görünür; makbuzu oradan alabilirsiniz.</p>"_s.arg(
                            QString::number(stored.id), HtmlPage::escape(stored.reference),
                            HtmlPage::escape(stored.accountName), HtmlPage::escape(amountText)));
    } catch (const StorageError &failure) {
        ServerMetrics::instance().databaseError();
        qWarning().noquote() << u"paylora.html:"_s << failure.message();
        return html(u"Kredi Kartı ile Ödeme (Test)"_s,
                    paymentIntro() + u"<p class=\"notice\">Ödeme şu anda kaydedilemedi; lütfen daha sonra tekrar "
                                     "deneyiniz.</p>"_s,
                    HttpStatus::InternalServerError);
    }
}
