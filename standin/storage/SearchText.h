#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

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

// A product's words as bits, one for each word's first three letters, kept on every index row of
// the product: a search compares its other words' bits with them before it looks those words up,
// as a product without all their bits cannot have them. The bit of a word is
// (c1 * 961 + c2 * 31 + c3) % 63 of its first three character codes; shorter words have none (-1).
// Schema computes the same in SQL for rows written before the bits existed.
int prefixBit(const QString &word);
qint64 wordBits(const QStringList &words);

} // namespace SearchText
