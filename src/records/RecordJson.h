#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The JSON object form of the transfer records:
//   {"type":"<unit>.<Class>","id":1,"fields":{"F…":value, …}}
// "fields" holds every field in declaration order under its own name. Objects get ids counting up from 1 in the
// order they are written, nested ones included. int32 and double fields are numbers, text fields strings, bool
// fields true/false, dates day numbers (platform/table/DayNumber.h), arrays of records arrays of objects in this
// form.
// The lists (TMobilStoklar, TMobilSepetler, TAcilisEkranlar) carry their items in one array field "FItems".
// A double that is not finite is written as null and read back as NaN.
//
// Reading is strict about what is there and lenient about what is not:
// - the text must be one JSON object whose "type" is exactly typeName<T>(), "fields" must be an object and "id",
//   when present, a number; anything else fails;
// - a field present with the wrong kind fails: a non-string for text, a fraction or a number outside 32 bits for
//   int32, a non-number for double or date (null excepted for double), a date outside the years 1 to 9999, an
//   array element that is null or of another class;
// - a field that is absent keeps its default, and pairs the class does not declare are ignored, so either side
//   may gain fields without breaking the other.
// A failure returns nullptr and a message naming the class and the path of the offending value; nothing half
// filled ever comes out.
//
// Instantiated for TSonucBilgisi, TSiparisDipAyrinti, TTusSonuclari, TMobilStok, TMobilStoklar, TMobilSepet,
// TMobilSepetler, TMobilCariBilgisi, TAcilisEkran, TAcilisEkranlar and TAcilisEkranlariki.
namespace RecordJson {

// The unit-qualified class name that goes into "type", e.g. "baglantiu.TSonucBilgisi"; the same as T::typeName().
template <class T> QString typeName()
{
    return T::typeName();
}

// The compact JSON text of record.
template <class T> QByteArray marshal(const T &record);

// The JSON text of record, or the literal null when there is no record.
template <class T> QByteArray marshalOrNull(const T *record);

// A new record built from json, or nullptr with *error set (error may be null). The literal null is an error here.
template <class T> std::unique_ptr<T> unmarshal(const QByteArray &json, QString *error);

// For values that may legitimately be null (record must not be null): the literal null gives true with *record
// empty; an object gives true with *record filled; anything wrong gives false with *record empty and *error set
// (error may be null).
template <class T> bool unmarshalOrNull(const QByteArray &json, std::unique_ptr<T> *record, QString *error);

} // namespace RecordJson
