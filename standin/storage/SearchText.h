#pragma once

#include <QString>
#include <QStringList>

// The one folding of text for the search index and for queries, so both sides meet: Turkish
// letters and their ASCII forms become the same capital (İ, I, ı and i all become I; Ş→S, Ğ→G,
// Ü→U, Ö→O, Ç→C), other accents are dropped, and everything but A-Z and 0-9 separates words.
namespace SearchText {

// Upper-case A-Z, 0-9 and single blanks between words.
QString fold(const QString &text);
// The words of fold(text).
QStringList words(const QString &text);
// fold(text) without any separator: part numbers written with or without blanks, dots, dashes.
QString compact(const QString &text);
// The smallest text above every text that starts with prefix (prefixes are A-Z/0-9 only).
QString prefixEnd(const QString &prefix);

} // namespace SearchText
