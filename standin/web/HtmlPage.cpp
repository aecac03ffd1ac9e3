/*
 * Wraps every page of the web host in one fixed frame, and derives the Content-Security-Policy
 * from a hash of the same inline style text. Because the policy lets no other style in, the
 * browser applies only the sheet that render embeds.
 */
#include "web/HtmlPage.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace {

// Any edit here, whitespace included, changes the hash in contentSecurityPolicy; both read this
// one constant, so they stay in step.
const QString style = uR"(
body { font-family: "DejaVu Sans", Tahoma, Arial, sans-serif; margin: 0; background: #f4f5f7; color: #222; }
header { background: rgb(182,46,48); color: #fff; padding: 14px 28px; font-size: 20px; font-weight: bold; }
main { max-width: 760px; margin: 24px auto; background: #fff; padding: 24px 32px; border-radius: 6px;
       box-shadow: 0 1px 4px rgba(0,0,0,.12); }
h1 { font-size: 22px; margin-top: 0; }
label { display: block; margin-top: 12px; font-weight: bold; }
input, textarea { width: 100%; box-sizing: border-box; padding: 7px; border: 1px solid #bbb; border-radius: 4px;
                  font: inherit; }
button { margin-top: 18px; background: rgb(182,46,48); color: #fff; border: 0; padding: 9px 22px;
         border-radius: 4px; font: inherit; cursor: pointer; }
table { border-collapse: collapse; }
td { padding: 6px 12px 6px 0; }
.notice { background: #fff4d6; border: 1px solid #e8c55a; padding: 10px 14px; border-radius: 4px; }
footer { text-align: center; color: #777; font-size: 12px; margin: 20px; }
)"_s;

} // namespace

QString HtmlPage::escape(const QString &text)
{
    return text.toHtmlEscaped();
}

QByteArray HtmlPage::render(const QString &title, const QString &body)
{
    // Only the title is escaped here; body goes in exactly as given, and style sits between the
    // style tags with nothing added, so its hash still matches.
    const QString page = u"<!DOCTYPE html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\"><title>"_s + escape(title) +
                         u"</title><style>"_s + style +
                         u"</style></head><body><header>Orvane Otomotiv B2B</header><main>"_s + body +
                         u"</main><footer>Orvane Otomotiv — bayi sipariş sistemi</footer></body></html>\n"_s;
    return page.toUtf8();
}

QByteArray HtmlPage::contentSecurityPolicy()
{
    // Built once on the first call as a function-local static: the SHA-256 of the style's UTF-8
    // bytes, in base64, as a 'sha256-' source.
    static const QByteArray policy = "default-src 'none'; style-src 'sha256-" +
                                     QCryptographicHash::hash(style.toUtf8(), QCryptographicHash::Sha256).toBase64() +
                                     "'; img-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'";
    return policy;
}
