// Registration against the method catalogue, a call's values read by parameter name, and replies
// laid out by the catalogue entry.
#include "listener/MethodRegistry.h"
#include "records/RecordJson.h"
#include "records/TSonucBilgisi.h"
#include "server/ServerMethodCatalogue.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// qFatal stops the run when a row names a method missing from the catalogue, instead of letting
// the test go on with a null entry.
const ServerMethodInfo &entry(const QString &method)
{
    const ServerMethodInfo *info = ServerMethodCatalogue::instance().find(method);
    if (!info)
        qFatal("%s is not in the catalogue", qPrintable(method));
    return *info;
}

MethodImpl answering(const QString &text)
{
    // The implementation ignores its arguments and replies with text as the result, laid out by
    // the method's catalogue entry.
    return [text](const MethodArgs &args, const CallContext &) { return args.reply(RpcValue::fromText(text)); };
}

QString answerOf(const MethodImpl &impl, const QString &method)
{
    // A single text value is passed, and the implementations built by answering never read it.
    const QList<RpcValue> values{RpcValue::fromText(u"x"_s)};
    // The result is the last element of the reply, after any parameter positions (see
    // replyLaysOutPositions), so last() holds the answering text.
    return impl(MethodArgs(entry(method), values), CallContext{}).last().text;
}

// The text of the E that f throws; empty when it throws none.
template <class E, class F> QString thrown(F f)
{
    try {
        f();
    } catch (const E &e) {
        return QString::fromUtf8(e.what());
    }
    // A throw of any other type propagates to the caller. No throw gives an empty text, which
    // never matches an expected message.
    return {};
}

// SepetEkle2's fourteen values, each telling its position apart.
QList<RpcValue> basketLine()
{
    // Position 0 is the marshalled session record with CARINO 50, which the "session" rows read
    // back.
    TSonucBilgisi session;
    session.setCARINO(50);
    return {RpcValue::json(RecordJson::marshal(session)),
            RpcValue::int32(50),
            RpcValue::int32(900001),
            RpcValue::fromText(u"KOD"_s),
            RpcValue::fromText(u"AD"_s),
            RpcValue::fromDouble(3),
            RpcValue::fromDouble(20),
            RpcValue::fromDouble(1.5),
            RpcValue::fromDouble(10),
            RpcValue::int32(7),
            RpcValue::int32(0),
            RpcValue::fromDouble(5),
            RpcValue::fromDouble(2),
            RpcValue::fromDouble(1)};
}

// Reads name as access says; numbers within [0, 100], texts of at most 10 characters.
QVariant read(const MethodArgs &args, const QString &access, const QString &name, const QString &label)
{
    // The "reply" accesses return how many positions the reply has, so a misuse can be seen as a
    // throw. Any access not listed here falls through to the raw value.
    if (access == u"int32")
        return args.int32(name, label);
    if (access == u"number")
        return args.number(name, 0, 100, label);
    if (access == u"text")
        return args.text(name, 10, label);
    if (access == u"session")
        return args.session(name).CARINO();
    if (access == u"reply")
        return args.reply(RpcValue::null(), {{name, RpcValue::null()}}).size();
    if (access == u"replyResult")
        return args.reply(RpcValue::null()).size();
    if (access == u"replyNothing")
        return args.reply().size();
    const RpcValue &value = args.value(name);
    // A Double value comes back as its real part and every other kind as its integer part, as in
    // the int64 2^40 row.
    return value.kind == RpcValue::Kind::Double ? QVariant(value.real) : QVariant(value.number);
}

} // namespace

// The test functions check refused registrations, lookups, reads by name, misuse errors and reply
// layout, each against catalogue entries.
class TestMethodRegistry : public QObject
{
    Q_OBJECT

private slots:
    void refusedRegistrations_data();
    void refusedRegistrations();
    void registeredMethodsAreFound();
    void readsByName_data();
    void readsByName();
    void misuseFailsLoudly_data();
    void misuseFailsLoudly();
    void replyLaysOutPositions_data();
    void replyLaysOutPositions();
};

void TestMethodRegistry::refusedRegistrations_data()
{
    // before lists the names added first, each with an implementation answering "first"; the
    // refused call then uses method.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("method");
    // replacing picks replace over add, and withImpl set to false passes an empty MethodImpl.
    QTest::addColumn<bool>("replacing");
    QTest::addColumn<bool>("withImpl");
    QTest::addColumn<QString>("message");

    // SepetEkle9 has no catalogue entry, so the registration is refused with the message in the
    // last column.
    QTest::newRow("not in the catalogue") << QStringList() << u"SepetEkle9"_s << false << true
                                          << u"method \"SepetEkle9\" is not in the method catalogue"_s;
    // Names must match the catalogue exactly: neither a command text form nor another letter case
    // of EchoString is accepted.
    QTest::newRow("command text for a name")
        << QStringList() << u"TServerMethods1.EchoString"_s << false << true
        << u"method \"TServerMethods1.EchoString\" is not in the method catalogue"_s;
    QTest::newRow("other letter case") << QStringList() << u"echostring"_s << false << true
                                       << u"method \"echostring\" is not in the method catalogue"_s;
    QTest::newRow("registered twice") << QStringList{u"EchoString"_s} << u"EchoString"_s << false << true
                                      << u"method \"EchoString\" is registered twice"_s;
    QTest::newRow("without an implementation")
        << QStringList() << u"EchoString"_s << false << false << u"method \"EchoString\" is given no implementation"_s;
    // replace needs an earlier add of the same name. A different registered name does not count.
    QTest::newRow("replacing one never registered")
        << QStringList{u"ReverseString"_s} << u"EchoString"_s << true << true
        << u"method \"EchoString\" is replaced but was never registered"_s;
    // For a name missing from the catalogue, the catalogue error is what replace reports.
    QTest::newRow("replacing one not in the catalogue")
        << QStringList() << u"Yok"_s << true << true << u"method \"Yok\" is not in the method catalogue"_s;
    // An empty implementation is refused by replace too, even for a registered name.
    QTest::newRow("replacing with nothing") << QStringList{u"EchoString"_s} << u"EchoString"_s << true << false
                                            << u"method \"EchoString\" is given no implementation"_s;
}

void TestMethodRegistry::refusedRegistrations()
{
    QFETCH(QStringList, before);
    QFETCH(QString, method);
    QFETCH(bool, replacing);
    QFETCH(bool, withImpl);
    QFETCH(QString, message);

    MethodRegistry registry;
    for (const QString &name : before)
        registry.add(name, answering(u"first"_s));
    // withImpl false gives a default-constructed, empty MethodImpl.
    const MethodImpl impl = withImpl ? answering(u"second"_s) : MethodImpl();
    QCOMPARE(thrown<RegistrationError>([&] {
                 if (replacing)
                     registry.replace(method, impl);
                 else
                     registry.add(method, impl);
             }),
             message);
    // A refused registration leaves the registry as it was.
    for (const QString &name : before)
        QCOMPARE(answerOf(*registry.find(name), name), u"first"_s);
    // A refused add or replace of a new name must not register it.
    if (!before.contains(method))
        QVERIFY(!registry.find(method));
}

void TestMethodRegistry::registeredMethodsAreFound()
{
    MethodRegistry registry;
    registry.add(u"EchoString", answering(u"echo"_s));
    const MethodImpl *byName = registry.find(u"EchoString");
    QVERIFY(byName);
    // Looking up by catalogue entry gives the same stored implementation as looking up by name.
    QCOMPARE(registry.find(entry(u"EchoString"_s)), byName);
    QCOMPARE(answerOf(*byName, u"EchoString"_s), u"echo"_s);
    // ReverseString is in the catalogue but was never registered, so it is not found.
    QVERIFY(!registry.find(u"ReverseString"));
    QVERIFY(!registry.find(entry(u"SepetVer"_s)));
    // A name missing from the catalogue gives null rather than a throw.
    QVERIFY(!registry.find(u"Yok"));

    // After replace, later lookups run the new implementation.
    registry.replace(u"EchoString", answering(u"replaced"_s));
    QCOMPARE(answerOf(*registry.find(u"EchoString"), u"EchoString"_s), u"replaced"_s);
}

void TestMethodRegistry::readsByName_data()
{
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("position"); // replaced by value; -1 none
    QTest::addColumn<RpcValue>("value");
    QTest::addColumn<int>("given"); // values sent
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("error");

    // none marks rows that leave basketLine untouched; position -1 keeps it from being written.
    const RpcValue none;
    // stokno is read from position 2 of basketLine, which holds 900001.
    QTest::newRow("int32") << u"int32"_s << u"stokno"_s << QString() << -1 << none << 14 << QVariant(900001)
                           << QString();
    // verenid is read from position 9, after several doubles, so reads go by name and not by kind
    // order.
    QTest::newRow("int32 after the doubles")
        << u"int32"_s << u"verenid"_s << QString() << -1 << none << 14 << QVariant(7) << QString();
    QTest::newRow("number") << u"number"_s << u"fiyat"_s << u"Fiyat"_s << -1 << none << 14 << QVariant(1.5)
                            << QString();
    QTest::newRow("number behind other kinds")
        << u"number"_s << u"ind3"_s << QString() << -1 << none << 14 << QVariant(2.0) << QString();
    // An int32 of 18 in the double parameter kdv, at position 6, reads as 18.0.
    QTest::newRow("integer for a number")
        << u"number"_s << u"kdv"_s << QString() << 6 << RpcValue::int32(18) << 14 << QVariant(18.0) << QString();
    QTest::newRow("text") << u"text"_s << u"stokadi"_s << QString() << -1 << none << 14 << QVariant(u"AD"_s)
                          << QString();
    // A null in the text parameter barkod, at position 3, reads as a null QString rather than an
    // error.
    QTest::newRow("null text") << u"text"_s << u"barkod"_s << QString() << 3 << RpcValue::null() << 14
                               << QVariant(QString()) << QString();
    QTest::newRow("session") << u"session"_s << u"bilgim"_s << QString() << -1 << none << 14 << QVariant(50)
                             << QString();
    // The value access returns what came at position 10 unchanged: int64 2^40, which is
    // 1099511627776.
    QTest::newRow("value as it came") << u"value"_s << u"k"_s << QString() << 10 << RpcValue::int64(1LL << 40) << 14
                                      << QVariant(1LL << 40) << QString();

    // The text "50" is not converted to an int32, so the read fails.
    QTest::newRow("int32 of another kind") << u"int32"_s << u"carino"_s << QString() << 1 << RpcValue::fromText(u"50"_s)
                                           << 14 << QVariant() << u"Geçersiz tam sayı parametresi: carino"_s;
    // 2^31 is 2147483648, one more than the largest int32, so it is refused.
    QTest::newRow("int32 out of range") << u"int32"_s << u"carino"_s << QString() << 1 << RpcValue::int64(1LL << 31)
                                        << 14 << QVariant() << u"Geçersiz tam sayı parametresi: carino"_s;
    // 1e12 is outside [0, 100], and because a label is given the message names Miktar.
    QTest::newRow("number out of range, labelled")
        << u"number"_s << u"miktar"_s << u"Miktar"_s << 5 << RpcValue::fromDouble(1e12) << 14 << QVariant()
        << u"Miktar 0 ile 100 arasında olmalı."_s;
    QTest::newRow("number not finite") << u"number"_s << u"kdv"_s << u"KDV"_s << 6
                                       << RpcValue::fromDouble(std::numeric_limits<double>::quiet_NaN()) << 14
                                       << QVariant() << u"Geçersiz sayı (tanımsız veya sonsuz): KDV"_s;
    QTest::newRow("number of another kind") << u"number"_s << u"fiyat"_s << QString() << 7 << RpcValue::fromText(u"1"_s)
                                            << 14 << QVariant() << u"Geçersiz sayı parametresi: fiyat"_s;
    // 11 characters exceed the limit of 10 set in read. With no label, the message uses the
    // parameter name.
    QTest::newRow("text too long") << u"text"_s << u"barkod"_s << QString() << 3 << RpcValue::fromText(u"ABCDEFGHIJK"_s)
                                   << 14 << QVariant() << u"barkod çok uzun (en çok 10 karakter)."_s;
    QTest::newRow("text of another kind, labelled")
        << u"text"_s << u"stokadi"_s << u"Ürün adı"_s << 4 << RpcValue::int32(1) << 14 << QVariant()
        << u"Geçersiz metin parametresi: Ürün adı"_s;
    // Keeping only 5 values leaves positions 0 to 4, so miktar at position 5 is missing.
    QTest::newRow("value missing, labelled")
        << u"number"_s << u"miktar"_s << u"Miktar"_s << -1 << none << 5 << QVariant() << u"Eksik parametre: Miktar"_s;
    // No values at all: the session is missing, which gives a different message from a null
    // session below.
    QTest::newRow("session missing") << u"session"_s << u"bilgim"_s << QString() << -1 << none << 0 << QVariant()
                                     << u"Eksik parametre: oturum bilgisi"_s;
    // A null at position 0 is reported as a session not sent, not as a missing value.
    QTest::newRow("session not sent") << u"session"_s << u"bilgim"_s << QString() << 0 << RpcValue::null() << 14
                                      << QVariant() << u"Oturum bilgisi gönderilmedi."_s;
}

void TestMethodRegistry::readsByName()
{
    QFETCH(QString, access);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(int, position);
    QFETCH(RpcValue, value);
    QFETCH(int, given);
    QFETCH(QVariant, expected);
    QFETCH(QString, error);

    QList<RpcValue> values = basketLine();
    // Overwriting comes before truncating, so every row's position stays below its given count.
    if (position >= 0)
        values[position] = value;
    values.resize(given);
    const MethodArgs args(entry(u"SepetEkle2"_s), values);
    if (error.isEmpty()) {
        QCOMPARE(read(args, access, name, label), expected);
        return;
    }
    // Errors in the call's values surface as MethodError, while misuse of names and types surfaces
    // as MethodMisuse in misuseFailsLoudly.
    QCOMPARE(thrown<MethodError>([&] { read(args, access, name, label); }), error);
}

void TestMethodRegistry::misuseFailsLoudly_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // Parameter names are matched with their exact letter case: "Miktar" does not find "miktar".
    QTest::newRow("name in another letter case")
        << u"SepetEkle2"_s << u"number"_s << u"Miktar"_s << u"SepetEkle2: no in parameter \"Miktar\""_s;
    QTest::newRow("name of another method")
        << u"SepetEkle2"_s << u"int32"_s << u"_sepetsirano"_s << u"SepetEkle2: no in parameter \"_sepetsirano\""_s;
    // The read fails on the declared type of the parameter, since every value passed in
    // misuseFailsLoudly is default-constructed.
    QTest::newRow("int32 read of a double") << u"SepetEkle2"_s << u"int32"_s << u"miktar"_s
                                            << u"SepetEkle2: in parameter \"miktar\" is double, not int32"_s;
    QTest::newRow("number read of an int32") << u"SepetEkle2"_s << u"number"_s << u"carino"_s
                                             << u"SepetEkle2: in parameter \"carino\" is int32, not double"_s;
    QTest::newRow("text read of a record")
        << u"SepetEkle2"_s << u"text"_s << u"bilgim"_s << u"SepetEkle2: in parameter \"bilgim\" is object, not text"_s;
    QTest::newRow("session read of a text") << u"SepetEkle2"_s << u"session"_s << u"barkod"_s
                                            << u"SepetEkle2: in parameter \"barkod\" is text, not object"_s;
    // boy is an out parameter of ResimVer5 and cannot be read as a call value.
    QTest::newRow("out parameter read") << u"ResimVer5"_s << u"value"_s << u"boy"_s
                                        << u"ResimVer5: no in parameter \"boy\""_s;
    // An empty name stands for the result, which is not an in parameter either.
    QTest::newRow("result read") << u"ResimVer5"_s << u"value"_s << QString() << u"ResimVer5: no in parameter \"\""_s;
    // Value is an in parameter of EchoString, so reply cannot fill it as an out value.
    QTest::newRow("in parameter as an out value")
        << u"EchoString"_s << u"reply"_s << u"Value"_s << u"EchoString: no out parameter \"Value\""_s;
    QTest::newRow("out parameter of another method")
        << u"ResimVer5"_s << u"reply"_s << u"size"_s << u"ResimVer5: no out parameter \"size\""_s;
    // Asking for a result on a method whose entry has none, or leaving one out on a method that
    // has one, are both misuse.
    QTest::newRow("result for a method without one") << u"SepetSecimGuncelle"_s << u"replyResult"_s << QString()
                                                     << u"SepetSecimGuncelle: the method has no result"_s;
    QTest::newRow("no result for a method with one")
        << u"EchoString"_s << u"replyNothing"_s << QString() << u"EchoString: the method answers with a result"_s;
}

void TestMethodRegistry::misuseFailsLoudly()
{
    QFETCH(QString, method);
    QFETCH(QString, access);
    QFETCH(QString, name);
    QFETCH(QString, message);

    const ServerMethodInfo &info = entry(method);
    // One default value per catalogue parameter, so any throw comes from the access checks and not
    // from a missing value.
    const QList<RpcValue> values(info.params.size());
    const MethodArgs args(info, values);
    QCOMPARE(thrown<MethodMisuse>([&] { read(args, access, name, QString()); }), message);
}

void TestMethodRegistry::replyLaysOutPositions_data()
{
    QTest::addColumn<QString>("method");
    // Out value i is sent as int64 100+i, and the result as int32 -1, so each position in the
    // reply can be traced back.
    QTest::addColumn<QStringList>("outs");
    QTest::addColumn<bool>("withResult");
    // Per position: "" null, "r" the result, "o<i>" the i-th out value given.
    QTest::addColumn<QStringList>("expected");

    // EchoString's one parameter position is left null, with the result after it.
    QTest::newRow("result only") << u"EchoString"_s << QStringList() << true << QStringList{QString(), u"r"_s};
    QTest::newRow("no parameters") << u"DuyuruVer"_s << QStringList() << true << QStringList{u"r"_s};
    // The reply has one position per parameter plus the result: 14 nulls for SepetEkle2's in
    // parameters, then the result.
    QTest::newRow("many in parameters") << u"SepetEkle2"_s << QStringList() << true
                                        << QStringList(14, QString()) + QStringList{u"r"_s};
    QTest::newRow("out value before the result")
        << u"ResimVer5"_s << QStringList{u"boy"_s} << true << QStringList{QString(), u"o0"_s, u"r"_s};
    // eur, given first as o0, lands at position 1 and usd at position 0, so placement follows the
    // catalogue, not the order given.
    QTest::newRow("out values in any order")
        << u"KurlariAl"_s << QStringList{u"eur"_s, u"usd"_s} << true << QStringList{u"o1"_s, u"o0"_s, u"r"_s};
    // An out parameter left out of the call stays null in its position.
    QTest::newRow("out value left out") << u"KurlariAl"_s << QStringList{u"eur"_s} << true
                                        << QStringList{QString(), u"o0"_s, u"r"_s};
    QTest::newRow("one out among many") << u"BalonGetir2"_s << QStringList{u"Bakiye"_s} << true
                                        << QStringList{QString(), QString(), QString(), QString(),
                                                       QString(), u"o0"_s,   QString(), u"r"_s};
    // Out positions may sit between in parameters: size at 1, adi at 2, with in positions null on
    // both sides.
    QTest::newRow("out values between in parameters") << u"BelgeIndir2"_s << QStringList{u"adi"_s, u"size"_s} << true
                                                      << QStringList{QString(), u"o1"_s, u"o0"_s, QString(), u"r"_s};
    // Without a result the reply holds only the two parameter positions, both null.
    QTest::newRow("no result") << u"SepetSecimGuncelle"_s << QStringList() << false
                               << QStringList{QString(), QString()};
}

void TestMethodRegistry::replyLaysOutPositions()
{
    QFETCH(QString, method);
    QFETCH(QStringList, outs);
    QFETCH(bool, withResult);
    QFETCH(QStringList, expected);

    // Empty call values are enough, since reply lays out positions from the catalogue entry alone.
    const QList<RpcValue> values;
    const MethodArgs args(entry(method), values);
    QList<MethodArgs::Out> out;
    for (qsizetype i = 0; i < outs.size(); ++i)
        out.append({outs.at(i), RpcValue::int64(100 + i)});
    const QList<RpcValue> reply = withResult ? args.reply(RpcValue::int32(-1), out) : args.reply();
    QStringList laidOut;
    // Each reply element maps back to a label: int32 -1 is the result, int64 100+i is out value i,
    // and null is empty. Anything else becomes "?", which no row expects.
    for (const RpcValue &v : reply) {
        if (v.kind == RpcValue::Kind::Int32 && v.number == -1)
            laidOut.append(u"r"_s);
        else if (v.kind == RpcValue::Kind::Int64)
            laidOut.append(u"o%1"_s.arg(v.number - 100));
        else
            laidOut.append(v.isNull() ? QString() : u"?"_s);
    }
    QCOMPARE(laidOut, expected);
}

QTEST_GUILESS_MAIN(TestMethodRegistry)
#include "tst_methodregistry.moc"
