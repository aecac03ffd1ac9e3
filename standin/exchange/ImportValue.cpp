/*
 * Turns a row's cell into the value its field's type calls for, reporting any problem under the
 * row's line and the field's column, and compares a stored value with a given one so an unchanged
 * row can be counted as such.
 */
#include "exchange/ImportValue.h"

#include <QDate>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString shown(double value)
{
    // Up to 15 significant digits with a decimal comma, so 12.5 shows as "12,5" in messages.
    return QString::number(value, 'g', 15).replace(u'.', u',');
}

} // namespace

QVariant ImportValue::read(const ImportSource::Row &row, int field, const ImportSource &source, ImportReport &report)
{
    const ImportField &f = source.kind().fields.at(field);
    const QString text = row.text(field);
    const auto fail = [&](const QString &reason) {
        report.problem(row.line(), f.column, reason);
        return QVariant();
    };
    switch (f.type) {
    case ImportType::Text:
    case ImportType::AccountCode:
        if (f.maxLength > 0 && text.size() > f.maxLength)
            return fail(u"Çok uzun: %1 karakter, en çok %2."_s.arg(text.size()).arg(f.maxLength));
        // The first field names the row; further key fields may be blank ("every brand").
        if (field == 0 && text.isEmpty())
            return fail(u"Boş olamaz."_s);
        return text;
    case ImportType::Number:
    case ImportType::Integer: {
        if (text.isEmpty())
            return fail(u"Boş; bir sayı gerekli."_s);
        // The mark comes from the source: a comma for a workbook, otherwise the option chosen.
        const std::optional<double> value = DecimalText::parse(text, source.decimal());
        if (!value)
            return fail(u"Sayı değil: \"%1\"."_s.arg(text));
        if (f.type == ImportType::Integer && *value != std::floor(*value))
            return fail(u"Tam sayı değil: \"%1\"."_s.arg(text));
        // With min 0 and max noLimit, a value of -3 gets the one-sided "at least 0" message; a
        // bounded field shows both ends.
        if (*value < f.min || *value > f.max) {
            if (f.max >= ImportField::noLimit)
                return fail(u"En az %1 olmalı; dosyada %2."_s.arg(shown(f.min), shown(*value)));
            return fail(u"%1 ile %2 arasında olmalı; dosyada %3."_s.arg(shown(f.min), shown(f.max), shown(*value)));
        }
        // The whole-number check above has passed, so 4.0 becomes 4 here, while 4.5 already
        // failed.
        if (f.type == ImportType::Integer)
            return qlonglong(*value);
        return *value;
    }
    case ImportType::Date: {
        const QDate day = [&text] {
            // ISO is tried first; "14.03.2026" fails it, parses as day.month.year and is returned
            // as "2026-03-14".
            const QDate iso = QDate::fromString(text, Qt::ISODate);
            return iso.isValid() ? iso : QDate::fromString(text, u"dd.MM.yyyy"_s);
        }();
        if (!day.isValid())
            return fail(u"Tarih değil: \"%1\"; YYYY-AA-GG ya da GG.AA.YYYY olmalı."_s.arg(text));
        return day.toString(Qt::ISODate);
    }
    case ImportType::Flag: {
        // Folding accepts "evet", " Evet " and "hayır" alike; a blank cell folds to empty and
        // fails.
        const QString folded = ImportSource::headerKey(text);
        if (folded == u"1"_s || folded == u"E"_s || folded == u"EVET"_s)
            return 1;
        if (folded == u"0"_s || folded == u"H"_s || folded == u"HAYIR"_s)
            return 0;
        return fail(u"1 (evet) ya da 0 (hayır) olmalı; dosyada \"%1\"."_s.arg(text));
    }
    }
    return QVariant();
}

bool ImportValue::same(ImportType type, const QVariant &stored, const QVariant &given)
{
    switch (type) {
    case ImportType::Number:
        // Differences under 1e-9 count as equal, so 0.1 + 0.2 matches 0.3.
        return std::abs(stored.toDouble() - given.toDouble()) < 1e-9;
    case ImportType::Integer:
    case ImportType::Flag:
    case ImportType::AccountCode:
        // These compare as 64-bit integers, whatever variant type each side holds.
        return stored.toLongLong() == given.toLongLong();
    case ImportType::Text:
    case ImportType::Date:
        return stored.toString() == given.toString();
    }
    return false;
}
