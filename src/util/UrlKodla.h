#pragma once

#include <QString>

// The address with every character that may not appear in a URL percent-encoded as UTF-8 bytes
// ("%20" for a blank, "%C4%B0" for "İ"). Letters, digits, "-._~", the separators of scheme, host,
// path and query (":/?#[]@!$&'()*+,;=") and escapes already present stay as they are; a "%" that
// starts no escape becomes "%25".
QString UrlKodla(const QString &adres);
