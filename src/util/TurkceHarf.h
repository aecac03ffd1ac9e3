#pragma once

#include <QString>

// Upper case as a Turkish user expects it: "i" becomes "İ" and "ı" becomes "I"; every other letter
// follows the Unicode rules ("ç" → "Ç", "ş" → "Ş", "ğ" → "Ğ", "ö" → "Ö", "ü" → "Ü").
QString TurkceBuyukHarf(const QString &metin);
