#pragma once

#include <QByteArray>
#include <QString>

// The frame of every page of the web host: Turkish, UTF-8, one small style sheet. body is HTML
// that the caller has already escaped where it holds outside text.
namespace HtmlPage {

QByteArray render(const QString &title, const QString &body);
QString escape(const QString &text);
// The Content-Security-Policy of these pages: their own style sheet, pictures and forms of this
// host, no scripts, no frames around them.
QByteArray contentSecurityPolicy();

} // namespace HtmlPage
