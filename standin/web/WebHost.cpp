#include "web/WebHost.h"

#include "platform/net/PackageSignature.h"
#include "storage/Storage.h"
#include "storage/StorageError.h"
#include "web/HtmlPage.h"

#include <QDebug>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

const QByteArray htmlType = "text/html; charset=utf-8";
const QByteArray textType = "text/plain; charset=utf-8";
constexpr int maxFieldLength = 2000;

QString peerText(const QHostAddress &address)
{
    QString text = address.toString();
    if (text.startsWith(u"::ffff:"_s))
        text = text.mid(7);
    return text;
}

QHttpServerResponse html(const QString &title, const QString &body,
                         QHttpServerResponse::StatusCode status = QHttpServerResponse::StatusCode::Ok)
{
    return QHttpServerResponse(htmlType, HtmlPage::render(title, body), status);
}

QString queryValue(const QUrlQuery &query, const QString &key)
{
    return query.queryItemValue(key, QUrl::FullyDecoded).left(maxFieldLength);
}

QString homePage()
{
    return u"<h1>Hoş geldiniz</h1><p>Orvane Otomotiv yedek parça bayi sipariş sistemine bu sayfadan ulaşırsınız. "
           "Sipariş vermek için Orvane B2B programını kullanınız.</p>"
           "<ul><li><a href=\"/formmailgonder.aspx?carino=0&amp;kullanici=&amp;id=\">İstek formu</a></li>"
           "<li><a href=\"/exe/OrvaneOtoSetup.exe\">Programı indir</a></li></ul>"
           "<p>Destek hattı: 0850 000 00 00</p>"_s;
}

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

} // namespace

WebHost::WebHost(Storage &storage, Options options)
    : m_storage(storage), m_options(std::move(options)), m_server(std::make_unique<QHttpServer>())
{
    m_server->route(u"/"_s, [] { return html(u"Orvane Otomotiv"_s, homePage()); });
    m_server->route(u"/ip.php"_s, [](const QHttpServerRequest &request) {
        return QHttpServerResponse(textType, peerText(request.remoteAddress()).toUtf8());
    });
    m_server->route(u"/resimgoster.ashx"_s, [this](const QHttpServerRequest &request) { return picture(request); });
    m_server->route(u"/exe/OrvaneOtoSetup.exe"_s, [this] { return package(); });
    m_server->route(u"/exe/OrvaneOtoSetup.exe.sig"_s, [this] { return packageSignature(); });
    m_server->route(u"/formmailgonder.aspx"_s,
                    [this](const QHttpServerRequest &request) { return requestForm(request); });
    m_server->route(u"/paylora.html"_s, [this](const QHttpServerRequest &request) { return paymentPage(request); });
}

WebHost::~WebHost() = default;

bool WebHost::start(QString *error)
{
    m_port = m_server->listen(m_options.listenAddress, m_options.port);
    if (m_port == 0) {
        *error =
            u"Web sunucusu %1:%2 adresinde dinleyemiyor."_s.arg(m_options.listenAddress.toString()).arg(m_options.port);
        return false;
    }
    return true;
}

QHttpServerResponse WebHost::picture(const QHttpServerRequest &request) const
{
    bool ok = false;
    const int id = request.query().queryItemValue(u"id"_s).toInt(&ok);
    if (!ok)
        return QHttpServerResponse(textType, "Gecersiz urun numarasi", QHttpServerResponse::StatusCode::BadRequest);
    try {
        const std::optional<QByteArray> jpeg = m_storage.catalogue().picture(id);
        if (!jpeg)
            // Shorter than any picture: the client shows its placeholder.
            return QHttpServerResponse(textType, "resim yok");
        return QHttpServerResponse("image/jpeg", *jpeg);
    } catch (const StorageError &failure) {
        qWarning().noquote() << u"resimgoster.ashx:"_s << failure.message();
        return QHttpServerResponse(textType, "sunucu hatasi", QHttpServerResponse::StatusCode::InternalServerError);
    }
}

QHttpServerResponse WebHost::package() const
{
    QFile file(m_options.packagePath);
    if (m_options.packagePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QHttpServerResponse(textType, "Kurulum dosyasi bulunamadi", QHttpServerResponse::StatusCode::NotFound);
    return QHttpServerResponse("application/octet-stream", file.readAll());
}

QHttpServerResponse WebHost::packageSignature() const
{
    QFile file(m_options.packagePath);
    if (m_options.signingKey.isEmpty() || m_options.packagePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QHttpServerResponse(textType, "Imza bulunamadi", QHttpServerResponse::StatusCode::NotFound);
    // Signed as it is served, so a package replaced while the server runs is signed anew.
    QString error;
    const std::optional<QByteArray> signature = PackageSignature::sign(m_options.signingKey, file.readAll(), &error);
    if (!signature) {
        qWarning().noquote() << u"OrvaneOtoSetup.exe.sig:"_s << error;
        return QHttpServerResponse(textType, "imza hatasi", QHttpServerResponse::StatusCode::InternalServerError);
    }
    return QHttpServerResponse("application/octet-stream", *signature);
}

QHttpServerResponse WebHost::requestForm(const QHttpServerRequest &request) const
{
    if (request.method() != QHttpServerRequest::Method::Post)
        return html(u"Orvane Otomotiv B2B İstek Formu"_s, formPage(request.query(), QString()));

    if (request.body().size() > maxFormBody)
        return html(u"İstek Formu"_s, u"<p class=\"notice\">Gönderilen form çok büyük.</p>"_s,
                    QHttpServerResponse::StatusCode::PayloadTooLarge);
    // Form encoding writes blanks as '+'.
    const QUrlQuery form(QString::fromUtf8(request.body()).replace(u'+', u' '));
    Storage::Request stored;
    stored.machineId = queryValue(form, u"id"_s);
    stored.accountId = queryValue(form, u"carino"_s).toInt();
    stored.person = queryValue(form, u"adsoyad"_s).trimmed();
    stored.company = queryValue(form, u"firma"_s).trimmed();
    stored.phone = queryValue(form, u"telefon"_s).trimmed();
    stored.mail = queryValue(form, u"eposta"_s).trimmed();
    stored.message = queryValue(form, u"mesaj"_s).trimmed();
    stored.peer = peerText(request.remoteAddress());
    if (stored.person.isEmpty() || (stored.phone.isEmpty() && stored.mail.isEmpty())) {
        QUrlQuery again;
        again.addQueryItem(u"id"_s, stored.machineId);
        again.addQueryItem(u"carino"_s, QString::number(stored.accountId));
        again.addQueryItem(u"kullanici"_s, stored.person);
        return html(u"İstek Formu"_s,
                    formPage(again, u"Lütfen adınızı ve bir telefon numarası ya da e-posta adresi yazınız."_s),
                    QHttpServerResponse::StatusCode::BadRequest);
    }
    try {
        const int id = m_storage.storeRequest(stored);
        return html(u"İstek Formu"_s, u"<h1>Teşekkürler</h1><p>İsteğiniz %1 numarası ile alındı. Temsilciniz en kısa "
                                      "sürede sizinle iletişime geçecektir.</p>"_s.arg(id));
    } catch (const StorageError &failure) {
        qWarning().noquote() << u"formmailgonder.aspx:"_s << failure.message();
        return html(u"İstek Formu"_s,
                    u"<p class=\"notice\">İsteğiniz şu anda kaydedilemedi; lütfen daha sonra tekrar "
                    "deneyiniz.</p>"_s,
                    QHttpServerResponse::StatusCode::InternalServerError);
    }
}

QHttpServerResponse WebHost::paymentPage(const QHttpServerRequest &request) const
{
    // The client inserts the values without encoding them, so anything may arrive here: every
    // value is shown escaped.
    const QUrlQuery query = request.query();
    QString rows;
    const QList<std::pair<QString, QString>> fields = {
        {u"Cari No"_s, u"carino"_s}, {u"Şube"_s, u"sube"_s}, {u"Firma"_s, u"firmasi"_s}, {u"Bakiye"_s, u"bakiye"_s}};
    for (const auto &[caption, key] : fields)
        rows += u"<tr><td><b>"_s + caption + u"</b></td><td>"_s + HtmlPage::escape(queryValue(query, key)) +
                u"</td></tr>"_s;
    return html(u"Kredi Kartı ile Ödeme (Test)"_s,
                u"<h1>Kredi Kartı ile Ödeme</h1><p class=\"notice\"><b>TEST SAYFASI:</b> Bu sayfa gerçek bir ödeme "
                "almaz; yalnızca programın gönderdiği bilgileri gösterir.</p><table>"_s +
                    rows + u"</table>"_s);
}
