/*
 * Renders a number through a spreadsheet format code: firstSection keeps the part before the first
 * unquoted ';', pieces splits it into placeholder runs and literal text or refuses unsupported
 * codes, and apply sends it to general, interleaved or NumberFormat with a Turkish locale. general
 * is the answer at each refusal.
 */
#include "platform/import/SheetNumberFormat.h"

#include "platform/table/NumberFormat.h"

#include <QList>
#include <QLocale>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// One piece of a format section: digit placeholders and separators, or text written as it is.
struct Piece
{
    bool placeholder = false;
    QString text;
};

// The pieces of a section; nullopt for what a number format for codes does not use (dates, times,
// percentages, fractions, exponents).
std::optional<QList<Piece>> pieces(QStringView section)
{
    QList<Piece> result;
    // Neighbouring characters of one sort join one Piece: "P" in quotes then 0000 give text "P"
    // and placeholders "0000".
    const auto add = [&result](bool placeholder, QChar c) {
        if (result.isEmpty() || result.last().placeholder != placeholder)
            result.append(Piece{placeholder, {}});
        result.last().text += c;
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'"') {
            for (++i; i < section.size() && section.at(i) != u'"'; ++i)
                add(false, section.at(i));
        } else if (c == u'\\' && i + 1 < section.size()) {
            add(false, section.at(++i));
        } else if (c == u'[') {
            // Colours and conditions change nothing of the digits.
            while (i < section.size() && section.at(i) != u']')
                ++i;
        } else if (c == u'_' && i + 1 < section.size()) {
            // An underscore leaves one space for the character after it; an asterisk drops its
            // fill character.
            ++i;
            add(false, u' ');
        } else if (c == u'*' && i + 1 < section.size()) {
            ++i;
        } else if (c == u'0' || c == u'#' || c == u'?' || c == u',' || c == u'.') {
            add(true, c == u'?' ? u'#' : c);
        } else if (c.isLetter() || c == u'%' || c == u'/' || c == u'@') {
            return std::nullopt;
        } else {
            add(false, c);
        }
    }
    return result;
}

QString firstSection(const QString &code)
{
    // A ';' inside quotes or after a backslash does not split: "0;-0" gives "0".
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code.at(i) == u'"')
            quoted = !quoted;
        else if (code.at(i) == u'\\')
            ++i;
        else if (code.at(i) == u';' && !quoted)
            return code.left(i);
    }
    return code;
}

// "000-000": the digits of the whole number fill the placeholders from the right; what does not fit
// goes before the first of them.
QString interleaved(const QList<Piece> &parts, double value, const QLocale &locale)
{
    int zeros = 0;
    for (const Piece &p : parts) {
        if (p.placeholder)
            zeros += int(p.text.count(u'0'));
    }
    QString digits = NumberFormat(QString(std::max(zeros, 1), u'0')).format(std::fabs(value), locale);
    // With only # placeholders a zero shows no digits.
    if (zeros == 0 && digits == u"0"_s)
        digits.clear();
    QString text;
    qsizetype first = -1;
    // From the right, each placeholder character takes the last remaining digit and literal text
    // is kept; leftover digits go where the first placeholder piece begins. Digits "1234567" in
    // "000-000" give "567", "-", "234", then "1": "1234-567".
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        const Piece &p = parts.at(i);
        if (!p.placeholder) {
            text.prepend(p.text);
            continue;
        }
        first = i;
        for (qsizetype k = p.text.size() - 1; k >= 0; --k) {
            if (!digits.isEmpty()) {
                text.prepend(digits.back());
                digits.chop(1);
            }
        }
    }
    if (first >= 0) {
        qsizetype at = 0;
        for (qsizetype i = 0; i < first; ++i)
            at += parts.at(i).text.size();
        text.insert(at, digits);
    }
    // The sign is added only when the value rounds to a non-zero whole number, so -0.3 shows no
    // minus.
    if (value < 0 && std::round(value) != 0)
        text.prepend(locale.negativeSign());
    return text;
}

} // namespace

QString SheetNumberFormat::builtin(int id)
{
    switch (id) {
    case 1:
        return u"0"_s;
    case 2:
        return u"0.00"_s;
    case 3:
        return u"#,##0"_s;
    case 4:
        return u"#,##0.00"_s;
    case 49:
        return u"@"_s;
    default:
        return u"General"_s;
    }
}

QString SheetNumberFormat::general(double value)
{
    return QString::number(value, 'g', 15).replace(u'.', u',');
}

QString SheetNumberFormat::apply(const QString &formatCode, double value)
{
    const QString section = firstSection(formatCode);
    if (!std::isfinite(value) || section.isEmpty() || section.compare(u"General"_s, Qt::CaseInsensitive) == 0)
        return general(value);
    const std::optional<QList<Piece>> parts = pieces(section);
    if (!parts)
        return general(value);
    const QLocale locale(QLocale::Turkish, QLocale::Turkey);
    int runs = 0;
    QString pattern, before, after;
    // Text before the first placeholder run is the prefix and all later text the suffix: "P" in
    // quotes then 0000 gives "P" and pattern "0000".
    for (const Piece &p : *parts) {
        if (p.placeholder) {
            ++runs;
            pattern += p.text;
        } else {
            (runs == 0 ? before : after) += p.text;
        }
    }
    if (runs == 0)
        return general(value);
    // Several runs without '.' or ',' (as in "000-000") go to interleaved; otherwise only a single
    // run gives NumberFormat a pattern.
    if (runs > 1 && !pattern.contains(u'.') && !pattern.contains(u','))
        return interleaved(*parts, value, locale);
    const NumberFormat number(runs == 1 ? pattern : QString());
    if (!number.isValid())
        return general(value);
    return before + number.format(value, locale) + after;
}
