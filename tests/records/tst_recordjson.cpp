/*
 * Checks RecordJson, which writes each record as an object with "type", "id" and "fields" and
 * reads it back. Round trips fill every field with distinct values through RecordFiller and
 * compare the written key order with each class's visitFields list. The wire-form rows compare
 * fresh records with text written out by hand, so a change to a class's fields shows up in one
 * test or the other. Further tests pin exact number, date and string text, id numbering across
 * nested records, lenient reading of extra or missing fields, null handling, and the wording and
 * path of each error message.
 */
#include "RecordFiller.h"

#include "records/RecordJson.h"
#include "records/TAcilisEkranlar.h"
#include "records/TAcilisEkranlariki.h"
#include "records/TMobilCariBilgisi.h"
#include "records/TMobilSepetler.h"
#include "records/TMobilStoklar.h"
#include "records/TSiparisDipAyrinti.h"
#include "records/TSonucBilgisi.h"
#include "records/TTusSonuclari.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The callback ignores the value and keeps only the name, giving the declared field order that the
// written keys must match.
QStringList declaredFieldNames(const auto &record)
{
    QStringList names;
    std::decay_t<decltype(record)>::visitFields(
        record, [&](const char *name, const auto &) { names << QString::fromLatin1(name); });
    return names;
}

// The field keys of the outermost object, in the order they stand in the text.
QStringList writtenFieldNames(const QByteArray &json)
{
    // The marker "fields":{ is 10 bytes long, so rest starts just after the opening brace of the
    // outer fields object.
    const QByteArray outer = json.left(json.indexOf("\"fields\":{") + 10);
    QByteArray rest = json.mid(outer.size());
    QStringList names;
    int depth = 0;
    bool inString = false;
    QByteArray key;
    // A small scanner stands in for a JSON parser because QJsonObject does not keep key order. It
    // tracks whether it is inside a string and how deep it is, and it records a key when a colon
    // follows a string at depth 0. For {"FA":"x","FB":[{"FC":1}]} it yields FA and FB, since FC
    // sits at depth 2, and the closing brace of fields takes depth below 0 and ends the scan.
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (inString) {
            // A backslash skips the next character, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            else if (depth == 0)
                key += c;
            continue;
        }
        if (c == '"') {
            inString = true;
            // Each opening quote clears key, so at the colon key holds the string just read. Value
            // strings are gathered too, but no colon follows them at depth 0.
            key.clear();
        } else if (c == ':' && depth == 0) {
            names << QString::fromUtf8(key);
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth < 0)
                break;
        }
    }
    return names;
}

QList<int> ids(const QByteArray &json)
{
    QList<int> found;
    // Matches every "id" key in the text, nested ones included, in written order. A quoted id such
    // as "1" does not match.
    static const QRegularExpression idPattern(u"\"id\":(\\d+)"_s);
    for (const auto &match : idPattern.globalMatch(QString::fromUtf8(json)))
        found << match.captured(1).toInt();
    return found;
}

template <class R> void checkRoundTrip(const R &record)
{
    // Each stage must hold: valid JSON, the class's own type name, keys in declared order, a
    // successful read with an empty error, an equal record, and the same bytes when written again.
    const QByteArray json = RecordJson::marshal(record);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    QCOMPARE(parseError.error, QJsonParseError::NoError);
    QCOMPARE(document.object().value("type"_L1).toString(), RecordJson::typeName<R>());
    QCOMPARE(writtenFieldNames(json), declaredFieldNames(record));

    QString error;
    const std::unique_ptr<R> back = RecordJson::unmarshal<R>(json, &error);
    QVERIFY2(back, qPrintable(error));
    QVERIFY(error.isEmpty());
    QVERIFY(*back == record);
    QCOMPARE(RecordJson::marshal(*back), json);
}

QByteArray screen(const char *type, const char *fields)
{
    // Builds a nested record with id 2; the caller gives the fields' inner text without braces.
    return QByteArray(R"({"type":")") + type + R"(","id":2,"fields":{)" + fields + "}}";
}

QByteArray ekranlariki(const QByteArray &elements)
{
    // Wraps raw element text in the FEkranlar array of an outer record with id 1, so nested errors
    // land at a known index.
    return R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{"FEkranlar":[)" + elements + "]}}";
}

QByteArray sonuc(const char *fields)
{
    return QByteArray(R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{)") + fields + "}}";
}

// A field's kind as one letter: s text, i int32, d double, b bool, t date, a array of records.
struct FieldKind
{
    // The overload is chosen by the exact field type. A double holding a whole number is written
    // like an integer, so only this letter tells the two apart.
    char operator()(const QString &) const { return 's'; }
    char operator()(qint32) const { return 'i'; }
    char operator()(double) const { return 'd'; }
    char operator()(bool) const { return 'b'; }
    char operator()(const QDateTime &) const { return 't'; }
    template <class R> char operator()(const std::vector<std::unique_ptr<R>> &) const { return 'a'; }
};

// A fresh record's text beside the literal it must equal, and the kinds of its fields beside theirs.
template <class R> void addWireFormRow(const char *kinds, const char *json)
{
    // Each row pairs a default-constructed record's text with the hand-written literal, and its
    // field-kind letters with the hand-written kinds, so a changed default, order or type fails
    // the row.
    const R fresh{};
    QByteArray written;
    R::visitFields(fresh, [&](const char *, const auto &value) { written += FieldKind()(value); });
    QTest::newRow(qPrintable(R::typeName()))
        << RecordJson::marshal(fresh) << QByteArray(json) << written << QByteArray(kinds);
}

} // namespace

class RecordJsonTest : public QObject
{
    Q_OBJECT

private slots:
    // One filler serves every class, so its counter keeps rising and no two records share values.
    void roundTripEveryClass()
    {
        RecordFiller filler;
        checkRoundTrip(filler.filled<TSonucBilgisi>());
        checkRoundTrip(filler.filled<TSiparisDipAyrinti>());
        checkRoundTrip(filler.filled<TTusSonuclari>());
        checkRoundTrip(filler.filled<TMobilStok>());
        checkRoundTrip(filler.filled<TMobilStoklar>());
        checkRoundTrip(filler.filled<TMobilSepet>());
        checkRoundTrip(filler.filled<TMobilSepetler>());
        checkRoundTrip(filler.filled<TMobilCariBilgisi>());
        checkRoundTrip(filler.filled<TAcilisEkran>());
        checkRoundTrip(filler.filled<TAcilisEkranlar>());
        checkRoundTrip(filler.filled<TAcilisEkranlariki>());
    }

    // Default-constructed records must survive the trip too, and an empty array is written as []
    // rather than left out.
    void roundTripFreshAndEmpty()
    {
        checkRoundTrip(TSonucBilgisi());
        checkRoundTrip(TMobilStok());
        checkRoundTrip(TMobilSepet());
        checkRoundTrip(TAcilisEkranlariki());
        checkRoundTrip(TMobilStoklar());
        QCOMPARE(RecordJson::marshal(TAcilisEkranlariki()),
                 R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{"FEkranlar":[]}})");
    }

    // Every class's field names, order, kinds and defaults as they stand on the wire, written out rather than taken
    // from the classes' own field lists.
    void wireForm_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("expectedJson");
        QTest::addColumn<QByteArray>("kinds");
        QTest::addColumn<QByteArray>("expectedKinds");

        addWireFormRow<TSonucBilgisi>(
            "ssissiiissssbsssssii",
            R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FBILGISAYARID":"","FSaticiMail":"","FSirano":0,)"
            R"("FCariAdi":"","FSIFRE":"","FSaticiNo":0,"FCARINO":0,"FAKTIF":0,"FKullanicimail":"","FADI":"",)"
            R"("FSaticiTelefon":"","Fcarikod":"","FVarmi":false,"FSaticiAdi":"","FBilgiSayarAdi":"","FDisip":"",)"
            R"("FIcip":"","FBilgisayarKullanici":"","FMusteriTipi":1,"FVersion":1}})");
        addWireFormRow<TSiparisDipAyrinti>(
            "ssssssss",
            R"({"type":"baglantiu.TSiparisDipAyrinti","id":1,"fields":{"FSizinMesaj":"","FDurumu":"","FVeren":"",)"
            R"("FKargo":"","FBizimMesaj":"","FTeslimCinsi":"","FKargoCinsi":"","FSaticiNotu":""}})");
        addWireFormRow<TTusSonuclari>(
            "iiiiii",
            R"({"type":"baglantiu.TTusSonuclari","id":1,"fields":{"FAlindi":0,"FOnaylandi":0,"FParcaliHazirlandi":0,)"
            R"("FSevkEdildi":0,"FHazirlandi":0,"FGoruldu":0}})");
        // FBirim defaults to ADET and FKDV to 20. FKDV's kind is d, a double written without a
        // fraction.
        addWireFormRow<TMobilStok>(
            "iisisdsissdddssddsddddsisddsdsisssd",
            R"({"type":"mobilstokunit.TMobilStok","id":1,"fields":{"FStokNo":0,"FResimVar":0,"FResim":"","FYeni":0,)"
            R"("FDepartman":"","FVerilenSiparis":0,"FAltGrup":"","FDurum":0,"FRenk":"","FBirim":"ADET","FKDV":20,)"
            R"("FAlinanSiparis":0,"FIsk2":0,"FAnaGrup":"","FKod":"","FIsk3":0,"FListeFiyati":0,"FBeden":"",)"
            R"("FNetFiyat":0,"FIsk1":0,"FKDVliFiyat":0,"FIsk4":0,"FOzelKod":"","FKampnayali":0,"FBarkod":"",)"
            R"("FIndirimOran":0,"FKalan":0,"FUreticiKod":"","FKampanyaliFiyat":0,"FOemNo":"","FBarkodNo":0,"FPKod":"",)"
            R"("FDpKod":"","FAdi":"","FFiyat":0}})");
        addWireFormRow<TMobilStoklar>("a", R"({"type":"mobilstokunit.TMobilStoklar","id":1,"fields":{"FItems":[]}})");
        // Date fields such as FTARIH, kind t, are written as a day number, which is 0 in a fresh
        // record.
        addWireFormRow<TMobilSepet>(
            "iitistididddisdssdidisssssssiiidssdidssddssdsdssdsiis",
            R"({"type":"mobilstokunit.TMobilSepet","id":1,"fields":{"FKARGOID":0,"FStokNo":0,"FTARIH":0,"FSIRANO":0,)"
            R"("FCARIADI":"","FVERILISTARIHI":0,"FDurum":0,"FMIKTAR":0,"FVERENIDNO":0,"FNETTUTAR":0,"FKDVLITUTAR":0,)"
            R"("FKDV":0,"FAKTAR":0,"FSAAT":"","FVERGITUTARI":0,"FPKod":"","FMODEL":"","FINDIRIMTUTAR":0,)"
            R"("FSTOK_STOKNO":0,"FBIRIMFIYAT":0,"FSEC":0,"FOEM2":"","FOEM3":"","FAnaGrup":"","FMARKA":"","FVEREN":"",)"
            R"("FSTOKADI":"","FOEM1":"","FCARINO":0,"FVERENSIRANO":0,"FACIKLAMA":0,"FINDIRIMORANI2":0,"FOEM4":"",)"
            R"("FKUR":"","FINDIRIMORANI3":0,"FSIPARISNO":0,"FIDNO":0,"FOzelKod":"","FDpKod":"","FKURTL":0,)"
            R"("FINDIRIMORANI1":0,"FDIGERADI":"","FBarkod":"","FTUTAR":0,"FURETICIKODU":"","FKalan":0,"FFINISHKOD":"",)"
            R"("FCARIKOD":"","FNETBIRIMFIYAT":0,"FOemNo":"","FTESLIMID":0,"FResimVar":0,"FResim":""}})");
        addWireFormRow<TMobilSepetler>("a", R"({"type":"mobilstokunit.TMobilSepetler","id":1,"fields":{"FItems":[]}})");
        addWireFormRow<TMobilCariBilgisi>(
            "sssssssssssssssddsssidssssssss",
            R"({"type":"mobilstokunit.TMobilCariBilgisi","id":1,"fields":{"FBILGISAYARID":"","FSEHIR":"","FFAX1":"",)"
            R"("FSATICIMAIL":"","FSATICIADI":"","FCARIADI":"","FEMAIL":"","FVERGIDAIRESI":"","FYETKILI":"",)"
            R"("FAltGrup":"","FTEL2":"","FSIFRE":"","FGSM":"","FTEL1":"","FADRES2":"","FTLBORC":0,"FTLALACAK":0,)"
            R"("FADRES1":"","FULKE":"","FAnaGrup":"","FCARINO":0,"FTLBAKIYE":0,"FVERGINO":"","FMAIL":"","FOzelKod":"",)"
            R"("FKULLANICIADI":"","FSATICITELEFON":"","FCARIKOD":"","FFAX2":"","FILCE":""}})");
        addWireFormRow<TAcilisEkran>(
            "isss", R"({"type":"mobilstokunit.TAcilisEkran","id":1,"fields":{"FSiraNo":0,"FResim":"","FBaslik":"",)"
                    R"("FArama":""}})");
        addWireFormRow<TAcilisEkranlar>("a",
                                        R"({"type":"mobilstokunit.TAcilisEkranlar","id":1,"fields":{"FItems":[]}})");
        addWireFormRow<TAcilisEkranlariki>(
            "a", R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{"FEkranlar":[]}})");
    }

    void wireForm()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, expectedJson);
        QFETCH(QByteArray, kinds);
        QFETCH(QByteArray, expectedKinds);
        QCOMPARE(json, expectedJson);
        QCOMPARE(kinds, expectedKinds);
    }

    void sessionRecordText()
    {
        TSonucBilgisi record;
        record.setBILGISAYARID(u"WD-7F3A"_s);
        record.setSirano(42);
        record.setCariAdi(u"ŞİĞÜÖÇıi Oto \"Yedek\""_s);
        record.setCARINO(-7);
        record.setVarmi(true);
        record.setDisip(u"203.0.113.5"_s);
        record.setMusteriTipi(2);
        // 2147483647 is the largest qint32 and is written in full. Quotes inside text are escaped
        // with a backslash, while Turkish letters stay unescaped as UTF-8.
        record.setVersion(2147483647);
        const QByteArray expected =
            R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FBILGISAYARID":"WD-7F3A","FSaticiMail":"",)"
            "\"FSirano\":42,\"FCariAdi\":\"ŞİĞÜÖÇıi Oto "
            "\\\"Yedek\\\"\",\"FSIFRE\":\"\",\"FSaticiNo\":0,\"FCARINO\":-7,\"FAKTIF\":0,"
            R"("FKullanicimail":"","FADI":"","FSaticiTelefon":"","Fcarikod":"","FVarmi":true,"FSaticiAdi":"",)"
            R"("FBilgiSayarAdi":"","FDisip":"203.0.113.5","FIcip":"","FBilgisayarKullanici":"","FMusteriTipi":2,)"
            R"("FVersion":2147483647}})";
        QCOMPARE(RecordJson::marshal(record), expected);
    }

    void numbersAndDatesText()
    {
        TMobilSepet line;
        line.setMIKTAR(2.5);
        line.setKDV(20);
        // Noon on 1899-12-31 is written as 1.5, so the day number counts whole days from midnight
        // on 1899-12-30 and adds the fraction of the day.
        line.setTARIH(QDateTime(QDate(1899, 12, 31), QTime(12, 0)));
        line.setSAAT(u"a\u0001b"_s);
        const QByteArray json = RecordJson::marshal(line);
        QVERIFY(json.contains(R"("FTARIH":1.5,)"));
        QVERIFY(json.contains(R"("FVERILISTARIHI":0,)"));
        QVERIFY(json.contains(R"("FMIKTAR":2.5,)"));
        QVERIFY(json.contains(R"("FKDV":20,)"));
        QVERIFY(json.contains(R"("FSAAT":"a\u0001b",)"));
    }

    void idsCountUpAcrossNestedObjects()
    {
        TAcilisEkranlariki container = RecordFiller().filled<TAcilisEkranlariki>();
        // The filler gives the container three screens. In text order the container gets id 1 and
        // its screens 2, 3 and 4.
        QCOMPARE(ids(RecordJson::marshal(container)), QList<int>({1, 2, 3, 4}));

        TMobilSepetler lines;
        for (int i = 0; i < 5; ++i)
            lines.Add(std::make_unique<TMobilSepet>());
        // Five lines give ids 1 to 6, and a record with no nested records gets only 1, so
        // numbering starts again on each marshal call.
        QCOMPARE(ids(RecordJson::marshal(lines)), QList<int>({1, 2, 3, 4, 5, 6}));
        QCOMPARE(ids(RecordJson::marshal(TMobilStok())), QList<int>({1}));
    }

    void nestedScreensKeepOrderAndText()
    {
        TAcilisEkranlariki::Ekranlar_t screens;
        for (int i = 1; i <= 4; ++i) {
            auto ekran = std::make_unique<TAcilisEkran>();
            ekran->setSiraNo(i);
            ekran->setBaslik(u"Kampanya %1 ŞİĞÜÖÇıi"_s.arg(i));
            ekran->setArama(i == 1 ? u"#KAMPANYA#"_s : u"#YENİ#"_s);
            ekran->setResim(u"FFD8FFE0"_s);
            screens.push_back(std::move(ekran));
        }
        TAcilisEkranlariki container;
        container.setEkranlar(std::move(screens));
        QString error;
        // The read-back must keep element order, checked at indexes 2 and 3, and the non-ASCII
        // titles.
        const auto back = RecordJson::unmarshal<TAcilisEkranlariki>(RecordJson::marshal(container), &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(back->Ekranlar().size(), std::size_t(4));
        QCOMPARE(back->Ekranlar()[2]->SiraNo(), 3);
        QCOMPARE(back->Ekranlar()[2]->Baslik(), u"Kampanya 3 ŞİĞÜÖÇıi"_s);
        QCOMPARE(back->Ekranlar()[3]->Arama(), u"#YENİ#"_s);
    }

    void lenientReading()
    {
        QString error;
        // The unknown FYeniAlan is skipped even with nested content, id 9 is accepted, and fields
        // left out keep their defaults.
        const auto stok = RecordJson::unmarshal<TMobilStok>(
            R"({"type":"mobilstokunit.TMobilStok","id":9,"fields":{"FKod":"K-1","FYeniAlan":[1,{"x":2}]}})", &error);
        QVERIFY2(stok, qPrintable(error));
        QCOMPARE(stok->Kod(), u"K-1"_s);
        QCOMPARE(stok->Birim(), u"ADET"_s);
        QCOMPARE(stok->KDV(), 20.0);

        // The id may be missing, keys may come in any order with blanks around the object, and the
        // qint32 limits are accepted. 1e3 is a whole number written with an exponent, so it reads
        // as 1000.
        const auto noId = RecordJson::unmarshal<TTusSonuclari>(
            R"( {"fields":{"FGoruldu":-2147483648,"FAlindi":2147483647,"FHazirlandi":1e3},"type":"baglantiu.TTusSonuclari"} )",
            &error);
        QVERIFY2(noId, qPrintable(error));
        QCOMPARE(noId->Goruldu(), std::numeric_limits<qint32>::min());
        QCOMPARE(noId->Alindi(), std::numeric_limits<qint32>::max());
        QCOMPARE(noId->Hazirlandi(), 1000);

        // An empty fields object leaves the array empty instead of failing.
        const auto noScreens = RecordJson::unmarshal<TAcilisEkranlariki>(
            R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{}})", &error);
        QVERIFY2(noScreens, qPrintable(error));
        QVERIFY(noScreens->Ekranlar().empty());
    }

    void nonFiniteDoubles()
    {
        TMobilCariBilgisi cari;
        // NaN has no JSON number form, so it is written as null and read back into the double as
        // NaN. For int32 and text fields, null is an error.
        cari.setTLBAKIYE(std::nan(""));
        const QByteArray json = RecordJson::marshal(cari);
        QVERIFY(json.contains(R"("FTLBAKIYE":null)"));
        QString error;
        const auto back = RecordJson::unmarshal<TMobilCariBilgisi>(json, &error);
        QVERIFY2(back, qPrintable(error));
        QVERIFY(std::isnan(back->TLBAKIYE()));
    }

    void nullableValues()
    {
        std::unique_ptr<TSonucBilgisi> record = std::make_unique<TSonucBilgisi>();
        QString error;
        // null with blanks around it is a valid answer here: the call returns true, replaces the
        // previous record with nullptr and leaves error empty.
        QVERIFY(RecordJson::unmarshalOrNull<TSonucBilgisi>(" null\n", &record, &error));
        QVERIFY(!record);
        QVERIFY(error.isEmpty());

        QVERIFY(RecordJson::unmarshalOrNull<TSonucBilgisi>(sonuc(R"("FADI":"Çağrı")"), &record, &error));
        QVERIFY(record);
        QCOMPARE(record->ADI(), u"Çağrı"_s);

        // A failed read also clears the output pointer, so the record from the step before is not
        // kept, and the error names the field.
        QVERIFY(!RecordJson::unmarshalOrNull<TSonucBilgisi>(sonuc(R"("FADI":1)"), &record, &error));
        QVERIFY(!record);
        QVERIFY(error.contains(u"FADI"_s));

        // Writing accepts nullptr as null, and a real record gives the same text as marshal.
        QCOMPARE(RecordJson::marshalOrNull<TSonucBilgisi>(nullptr), QByteArray("null"));
        const TSonucBilgisi fresh;
        QCOMPARE(RecordJson::marshalOrNull(&fresh), RecordJson::marshal(fresh));
    }

    void errors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");

        // Each message follows the fixed prefix that errors() checks, so a row holds only the rest
        // of the message or a piece of it.
        QTest::newRow("invalid JSON") << QByteArray(R"({"type":"baglantiu.TSonucBilgisi","id":1,)")
                                      << u"baglantiu.TSonucBilgisi from JSON: invalid JSON at offset"_s;
        // Text after a complete object is rejected as invalid JSON, and so is empty input.
        QTest::newRow("trailing garbage") << sonuc("") + "x" << u"invalid JSON"_s;
        QTest::newRow("empty input") << QByteArray() << u"invalid JSON"_s;
        QTest::newRow("null") << QByteArray("null") << u"null where an object was expected"_s;
        QTest::newRow("array") << QByteArray("[1,2]") << u"an object was expected, got an array"_s;
        QTest::newRow("unknown type") << QByteArray(R"({"type":"baglantiu.TYok","id":1,"fields":{}})")
                                      << u"unknown type \"baglantiu.TYok\""_s;
        // A well-formed record of another known class is rejected by name, even though its fields
        // are empty.
        QTest::newRow("other record type") << QByteArray(R"({"type":"baglantiu.TTusSonuclari","id":1,"fields":{}})")
                                           << u"expected type baglantiu.TSonucBilgisi, got baglantiu.TTusSonuclari"_s;
        QTest::newRow("type missing") << QByteArray(R"({"id":1,"fields":{}})") << u"\"type\" must be a string"_s;
        QTest::newRow("fields missing") << QByteArray(R"({"type":"baglantiu.TSonucBilgisi","id":1})")
                                        << u"\"fields\" must be an object, got nothing"_s;
        QTest::newRow("fields an array") << QByteArray(R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":[]})")
                                         << u"\"fields\" must be an object, got an array"_s;
        QTest::newRow("id a string") << QByteArray(R"({"type":"baglantiu.TSonucBilgisi","id":"1","fields":{}})")
                                     << u"\"id\" must be a number"_s;
        QTest::newRow("string for int32")
            << sonuc(R"("FSirano":"12")") << u"FSirano: a 32-bit integer was expected, got a string"_s;
        QTest::newRow("fraction for int32")
            << sonuc(R"("FCARINO":1.5)") << u"FCARINO: a 32-bit integer was expected, got the fraction 1.5"_s;
        // 2147483648 is one above the qint32 maximum and -2147483649 one below the minimum. Both
        // are rejected with the number repeated in the message.
        QTest::newRow("int32 overflow") << sonuc(R"("FVersion":2147483648)")
                                        << u"FVersion: 2147483648 does not fit in a 32-bit integer"_s;
        QTest::newRow("int32 underflow") << sonuc(R"("FAKTIF":-2147483649)")
                                         << u"FAKTIF: -2147483649 does not fit in a 32-bit integer"_s;
        QTest::newRow("huge int64") << sonuc(R"("FSaticiNo":9223372036854775807)") << u"does not fit"_s;
        QTest::newRow("null for int32") << sonuc(R"("FMusteriTipi":null)")
                                        << u"FMusteriTipi: a 32-bit integer was expected, got null"_s;
        QTest::newRow("bool for text") << sonuc(R"("FADI":true)") << u"FADI: a string was expected, got true"_s;
        QTest::newRow("number for bool") << sonuc(R"("FVarmi":1)") << u"FVarmi: true or false was expected, got 1"_s;
        QTest::newRow("null for text") << sonuc(R"("FSIFRE":null)") << u"FSIFRE: a string was expected, got null"_s;
    }

    void errors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QString error;
        QVERIFY(!RecordJson::unmarshal<TSonucBilgisi>(json, &error));
        QVERIFY2(error.startsWith(u"Cannot read baglantiu.TSonucBilgisi from JSON: "_s), qPrintable(error));
        QVERIFY2(error.contains(message), qPrintable(error));

        std::unique_ptr<TSonucBilgisi> record;
        // The nullable reader must reject the same input as well, with the null row excepted. A
        // nullptr error pointer must also be allowed.
        QVERIFY(!RecordJson::unmarshalOrNull<TSonucBilgisi>(json, &record, nullptr) || json == "null");
    }

    void nestedErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");

        const QByteArray good = screen("mobilstokunit.TAcilisEkran", R"("FSiraNo":1)");
        // Errors inside the array start with the field name and element index, and a deeper field
        // follows after a dot, as in FEkranlar[2].FSiraNo.
        QTest::newRow("wrong nested type") << ekranlariki(good + "," + screen("mobilstokunit.TMobilStok", ""))
                                           << u"FEkranlar[1]: expected type mobilstokunit.TAcilisEkran, got "
                                              u"mobilstokunit.TMobilStok"_s;
        QTest::newRow("unknown nested type")
            << ekranlariki(screen("x.TEkran", "")) << u"FEkranlar[0]: unknown type \"x.TEkran\""_s;
        QTest::newRow("null element") << ekranlariki(good + ",null")
                                      << u"FEkranlar[1]: an object was expected, got null"_s;
        QTest::newRow("nested wrong kind")
            << ekranlariki(good + "," + good + "," + screen("mobilstokunit.TAcilisEkran", R"("FSiraNo":"3")"))
            << u"FEkranlar[2].FSiraNo: a 32-bit integer was expected, got a string"_s;
        // A missing array is allowed, as lenientReading shows, but an array given as an object or
        // as null is an error.
        QTest::newRow("array as object")
            << QByteArray(R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{"FEkranlar":{}}})")
            << u"FEkranlar: an array was expected, got an object"_s;
        QTest::newRow("array null")
            << QByteArray(R"({"type":"mobilstokunit.TAcilisEkranlariki","id":1,"fields":{"FEkranlar":null}})")
            << u"FEkranlar: an array was expected, got null"_s;
    }

    void nestedErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QString error;
        QVERIFY(!RecordJson::unmarshal<TAcilisEkranlariki>(json, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void dateErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        // These inputs have no id, which is allowed, so FTARIH alone causes each failure.
        QTest::newRow("text date") << QByteArray(
                                          R"({"type":"mobilstokunit.TMobilSepet","fields":{"FTARIH":"2024-01-01"}})")
                                   << u"FTARIH: a day number was expected, got a string"_s;
        // 1e12 days lies far past year 9999 and is rejected, with the number printed as 1e+12.
        QTest::newRow("far future") << QByteArray(R"({"type":"mobilstokunit.TMobilSepet","fields":{"FTARIH":1e12}})")
                                    << u"FTARIH: the day number 1e+12 is outside the years 1 to 9999"_s;
        QTest::newRow("null date") << QByteArray(R"({"type":"mobilstokunit.TMobilSepet","fields":{"FTARIH":null}})")
                                   << u"FTARIH: a day number was expected, got null"_s;
    }

    void dateErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QString error;
        QVERIFY(!RecordJson::unmarshal<TMobilSepet>(json, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void listErrorNamesTheItem()
    {
        QString error;
        const QByteArray json = R"({"type":"mobilstokunit.TMobilStoklar","id":1,"fields":{"FItems":[)"
                                R"({"type":"mobilstokunit.TMobilStok","id":2,"fields":{"FKDV":"yirmi"}}]}})";
        QVERIFY(!RecordJson::unmarshal<TMobilStoklar>(json, &error));
        // FKDV is a double, so the message asks for a number rather than a 32-bit integer, and the
        // path starts from the outer record's list.
        QVERIFY2(error.contains(u"FItems[0].FKDV: a number was expected, got a string"_s), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(RecordJsonTest)
#include "tst_recordjson.moc"
