/*
 * Resolves HTML character references: named ones come from a fixed table turned into a hash on
 * first use, and "#" plus decimal digits becomes the character of that code point. decode scans a
 * string for "&name;" runs and splices in what lookup returns, keeping the text between them and
 * remembering the last ";" found so the scan stays linear.
 */
#include "platform/html/HtmlEntities.h"

#include <QHash>

#include <iterator>

namespace {

struct Named
{
    const char *name;
    char32_t character;
};

constexpr Named NamedReferences[] = {
    {"nbsp", 0x00A0},   {"copy", 0x00A9},   {"reg", 0x00AE},    {"trade", 0x2122},  {"sup1", 0x00B9},
    {"sup2", 0x00B2},   {"sup3", 0x00B3},   {"quot", 0x0022},   {"amp", 0x0026},    {"lt", 0x003C},
    {"gt", 0x003E},     {"ndash", 0x2013},  {"mdash", 0x2014},  {"lsquo", 0x2018},  {"rsquo", 0x2019},
    {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"bull", 0x2022},   {"dagger", 0x2020}, {"Dagger", 0x2021},
    {"prime", 0x2032},  {"Prime", 0x2033},  {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"tilde", 0x02DC},
    {"circ", 0x02C6},   {"spades", 0x2660}, {"clubs", 0x2663},  {"hearts", 0x2665}, {"diams", 0x2666},
    {"loz", 0x25CA},    {"larr", 0x2190},   {"rarr", 0x2192},   {"uarr", 0x2191},   {"darr", 0x2193},
    {"harr", 0x2194},   {"not", 0x00AC},    {"frac14", 0x00BC}, {"frac12", 0x00BD}, {"frac34", 0x00BE},
    {"plusmn", 0x00B1}, {"laquo", 0x00AB},  {"raquo", 0x00BB},  {"deg", 0x00B0},    {"ordf", 0x00AA},
    {"ordm", 0x00BA},   {"iexcl", 0x00A1},  {"iquest", 0x00BF}, {"euro", 0x20AC},   {"cent", 0x00A2},
    {"pound", 0x00A3},  {"yen", 0x00A5},    {"curren", 0x00A4}, {"sect", 0x00A7},   {"para", 0x00B6},
    {"macr", 0x00AF},   {"middot", 0x00B7}, {"micro", 0x00B5},  {"times", 0x00D7},  {"divide", 0x00F7},
};

// Seven digits reach past the last code point; anything longer is no character.
constexpr qsizetype MaxDecimalDigits = 7;

const QHash<QString, char32_t> &namedTable()
{
    // A function-local static is built once, on the first call, and shared by every later lookup.
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t;
        for (const Named &n : NamedReferences)
            t.insert(QString::fromLatin1(n.name), n.character);
        return t;
    }();
    return table;
}

// Example: "0065" passes the size check, builds 65 digit by digit and gives one character; "" or
// "12345678" fail before any digit is read.
std::optional<QString> decimal(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > MaxDecimalDigits)
        return std::nullopt;
    char32_t value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // At most seven digits keep the value below ten million, so char32_t cannot overflow here.
        value = value * 10 + char32_t(c.unicode() - u'0');
    }
    // 0, surrogate halves and numbers past the last code point stand for no character.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return QString::fromUcs4(&value, 1);
}

// Decides whether an "&...;" run counts as a reference in decode; isLetterOrNumber also accepts
// non-ASCII letters, and "#" is allowed anywhere.
bool isReferenceName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != u'#')
            return false;
    }
    return true;
}

} // namespace

namespace HtmlEntities {

std::optional<QString> lookup(QStringView name)
{
    // Only decimal follows "#": a form such as "#x41" fails because "x" is no digit.
    if (name.startsWith(u'#'))
        return decimal(name.mid(1));
    const auto found = namedTable().constFind(name.toString());
    if (found == namedTable().constEnd())
        return std::nullopt;
    const char32_t c = found.value();
    return QString::fromUcs4(&c, 1);
}

QString decode(QStringView value)
{
    QString result;
    result.reserve(value.size());
    qsizetype copied = 0;
    qsizetype semicolon = -1; // the first ";" at or after the "&" being looked at; -2 when none is left
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'&')
            continue;
        // The ";" found for an earlier "&" is reused while it still lies after i. Example "&a&b;":
        // at i=0 it is 4, name "a&b" is rejected; at i=2 the same 4 gives name "b".
        if (semicolon != -2 && semicolon <= i) {
            semicolon = value.indexOf(u';', i + 1);
            if (semicolon < 0)
                semicolon = -2;
        }
        if (semicolon == -2)
            break; // no ";" later: every "&" left stays
        const QStringView name = value.mid(i + 1, semicolon - i - 1);
        // A rejected name leaves this "&" inside the span still to be copied, so it stays as
        // typed.
        if (!isReferenceName(name))
            continue;
        result += value.mid(copied, i - copied);
        // An unknown but well-formed name appends nothing, so the whole reference is dropped.
        if (const std::optional<QString> character = lookup(name))
            result += *character;
        // The loop's ++i resumes just after the ";".
        i = semicolon;
        copied = semicolon + 1;
    }
    result += value.mid(copied);
    return result;
}

int namedCount()
{
    return int(std::size(NamedReferences));
}

} // namespace HtmlEntities
