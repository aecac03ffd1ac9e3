/*
 * Runs the same Qt Test suite once per backend that StandinFixture reports, calling the server's
 * customer-service RPC methods through the fixture: account lists and counters, search, the
 * per-account access rule, computer details, mails and requests, and PDF reports. initTestCase
 * loads ServicesData's SQL and signs in three users (representative, staff, customer), whose
 * records the tests pass as session arguments or call contexts. Results are read back by
 * independent readers: pdftotext for PDFs, a Python script for .eml files, and the server
 * executable's own listing commands. Slots run in declaration order and share one fixture and mail
 * folder, so later tests see what earlier ones stored.
 */
#include "ServicesData.h"
#include "listener/MethodError.h"
#include "platform/table/CommaText.h"
#include "platform/table/DayNumber.h"
#include "records/RecordJson.h"
#include "records/TMobilCariBilgisi.h"
#include "records/TTusSonuclari.h"
#include "support/StandinFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The text pdftotext (poppler), an independent reader, finds in a PDF; empty when it cannot read it. The
// extractor's columns are separated by runs of blanks; one blank is enough to compare.
QString pdfText(const QByteArray &pdf)
{
    // The temporary directory, and the PDF in it, is removed when pdfText returns, after pdftotext
    // has finished reading.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"rapor.pdf"_s);
    QFile out(file);
    // A failed open or a short write gives an empty string, so every later contains check fails
    // instead of passing by accident.
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size())
        return {};
    out.close();
    QProcess reader;
    // -layout keeps each table row on one line with its cells in order, -enc UTF-8 keeps Turkish
    // letters intact, and "-" sends the text to standard output.
    reader.start(QStandardPaths::findExecutable(u"pdftotext"_s), {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, file, u"-"_s});
    // A run longer than thirty seconds or a nonzero exit also yields empty text.
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return {};
    QString text = QString::fromUtf8(reader.readAllStandardOutput());
    // For example "Bakiye      1.200,00" becomes "Bakiye 1.200,00", so expected lines written with
    // single blanks match whatever column widths the PDF uses.
    text.replace(QRegularExpression(u"[ \\t]+"_s), u" "_s);
    return text;
}

// Subject, sender, recipient and body of an .eml file as Python's mail parser reads them.
QJsonObject readMail(const QString &path)
{
    QProcess reader;
    // QFINDTESTDATA locates read_mail.py among the test data; the script's JSON output is read for
    // the keys subject, to and body.
    reader.start(QStandardPaths::findExecutable(u"python3"_s), {QFINDTESTDATA("read_mail.py"), path});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return {};
    // Output that is not JSON gives an empty object, whose lookups then return empty strings and
    // fail the comparisons.
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// RPC date parameters travel as DayNumber day numbers carried in a double.
RpcValue date(const QDate &day)
{
    return RpcValue::fromDouble(DayNumber::fromDate(day));
}

// Codes keep the row order the server returned, so comparing with a QStringList also checks
// ordering.
QStringList accountCodes(const RpcValue &table)
{
    QStringList codes;
    for (const QVariantMap &row : StandinFixture::rows(table))
        codes.append(row.value(u"CARIKOD"_s).toString());
    return codes;
}

// The sixteen texts of a request form, in parameter order, with the values given by name.
QList<RpcValue> form(const QString &machine, const QString &subject, const QVariantMap &values)
{
    // Machine id and subject come first, then fourteen fields in fixed order; a name missing from
    // values is sent as empty text, which is how refusedMessages blanks one field.
    QList<RpcValue> args = {RpcValue::fromText(machine), RpcValue::fromText(subject)};
    for (const QString &name :
         {u"firmaadi"_s, u"adres1"_s, u"adres2"_s, u"ilce"_s, u"sehir"_s, u"telefon"_s, u"fax"_s, u"vd"_s, u"vn"_s,
          u"yetkili"_s, u"kullaniciadi"_s, u"sifre"_s, u"mail"_s, u"kargoambar"_s})
        args.append(RpcValue::fromText(values.value(name).toString()));
    return args;
}

// Fields left out here (adres2, fax, vd, vn, kargoambar) are sent empty; sifre holds a password
// the mail and request tests check never reappears.
const QVariantMap completeForm = {
    {u"firmaadi"_s, u"ÇAĞDAŞ OTO TEST"_s},
    {u"adres1"_s, u"Sanayi Cad. No:5"_s},
    {u"ilce"_s, u"Çankaya"_s},
    {u"sehir"_s, u"ANKARA"_s},
    {u"telefon"_s, u"0312 111 22 33"_s},
    {u"yetkili"_s, u"Şükrü Işık"_s},
    {u"kullaniciadi"_s, u"CAGDAS"_s},
    {u"sifre"_s, u"YENİ-ŞİFRE"_s},
    {u"mail"_s, u"cagdas@ornek.com"_s},
};

} // namespace

// The customer services of the server: the representatives' account lists and counters with their
// access rule, the account details of a computer, reports as PDFs, and mails and requests stored
// and delivered as .eml files or through an SMTP relay; on every available database.
class TestServicesServer : public QObject
{
    Q_OBJECT

public:
    // The backend name chooses the database StandinFixture runs on; main makes one instance per
    // backend.
    explicit TestServicesServer(QString backend) : m_backend(std::move(backend)) {}

private slots:
    void initTestCase()
    {
        // The report tests compare text extracted by pdftotext, so the suite stops here without
        // it.
        QVERIFY2(!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty(), "pdftotext (poppler-utils) is needed");
        QVERIFY(m_mailDir.isValid());
        // Only the folder is set, so delivered .eml files land where mailFiles looks; the
        // recipient keeps its default, which mailArrivesAsEml compares against MailSettings().to.
        MailSettings mail;
        mail.folder = m_mailDir.path();
        m_fixture = std::make_unique<StandinFixture>(m_backend, mail);
        // Each statement of ServicesData::sql runs in order, seeding the accounts, orders and
        // entries the expected values below come from.
        for (const QString &sql : ServicesData::sql)
            m_fixture->exec(sql);
        // The three records stay fixed for the whole run; session and as turn them into arguments
        // or contexts per call.
        m_representative = m_fixture->login(ServicesData::representativeMachine);
        m_staff = m_fixture->login(StandinFixture::staffMachine);
        m_customer = m_fixture->login(StandinFixture::customerMachine);
    }
    // Ends the fixture before main builds the next backend's test object.
    void cleanupTestCase() { m_fixture.reset(); }

    void countersOfTheRepresentativesAccounts();
    void accountsByCategory_data();
    void accountsByCategory();
    void managementSeesEveryAccount();
    void categoryOutOfRange();
    void searchFoldsTurkishLetters_data();
    void searchFoldsTurkishLetters();
    void accountRowCarriesDetails();
    void accessRule_data();
    void accessRule();
    void detailsOfAComputer();
    void mailArrivesAsEml();
    void requestIsStoredAndDelivered();
    void refusedMessages_data();
    void refusedMessages();
    void commandsListWhatArrived();
    void requestsPrintWithoutControlCharacters();
    void reports_data();
    void reports();
    void reportsRefused_data();
    void reportsRefused();
    // Last: it adds accounts the tests above do not expect.
    void longReportRunsOverPages();
    // This slot also inserts an account (id 300) and so must stay after the tests that count the
    // representative's accounts.
    void longNamesAndLargeAmountsAreWhole();

private:
    // The record is copied so the stored user is never changed; any account of 0 or more replaces
    // CARINO, and the default -1 keeps the record's own.
    RpcValue session(const TSonucBilgisi &who, int account = -1) const
    {
        TSonucBilgisi copy = who;
        if (account >= 0)
            copy.setCARINO(account);
        return StandinFixture::record(copy);
    }
    // Calls as the user of a record, signed in; as nobody for an empty one.
    CallContext as(const TSonucBilgisi &who) const
    {
        // The peer address is always localhost; only the sign-in token depends on the record.
        return {QHostAddress(QHostAddress::LocalHost),
                who.BILGISAYARID().isEmpty() ? QString() : m_fixture->signIn(who.BILGISAYARID())};
    }
    // Returns the MethodError message, or an empty string when the call succeeds, so data rows use
    // an empty QString to mean allowed; other exceptions are not caught.
    QString refusal(const QString &method, const QList<RpcValue> &args) const
    {
        try {
            m_fixture->call(method, args);
        } catch (const MethodError &e) {
            return e.message();
        }
        return {};
    }
    // Same as above with an explicit context, for methods that decide by who signed in.
    QString refusal(const QString &method, const QList<RpcValue> &args, const CallContext &context) const
    {
        try {
            m_fixture->call(method, args, context);
        } catch (const MethodError &e) {
            return e.message();
        }
        return {};
    }
    // Report 6 over every account the representative may see, as pdftotext reads it.
    QString receivablesOfAllAccounts() const
    {
        // Account 0 with representative text "." is the combination the "receivables of his
        // accounts" row shows listing all his accounts; both dates are 15 March 2026, and the PDF
        // is the last reply value.
        return pdfText(m_fixture
                           ->call(u"RaporGetir"_s,
                                  {RpcValue::int32(6), RpcValue::int32(6), RpcValue::int32(m_representative.Sirano()),
                                   RpcValue::int32(0), RpcValue::fromText(u"."_s), date(QDate(2026, 3, 15)),
                                   date(QDate(2026, 3, 15)), RpcValue::null()},
                                  as(m_representative))
                           .last()
                           .bytes);
    }
    // Sorted by name and limited to .eml files, so lists taken before and after a call can be
    // compared.
    QStringList mailFiles() const { return QDir(m_mailDir.path()).entryList({u"*.eml"_s}, QDir::Files, QDir::Name); }

    QString m_backend;
    QTemporaryDir m_mailDir;
    // Built in initTestCase, after the mail directory exists, and released in cleanupTestCase.
    std::unique_ptr<StandinFixture> m_fixture;
    TSonucBilgisi m_representative;
    TSonucBilgisi m_staff;
    TSonucBilgisi m_customer;
};

void TestServicesServer::countersOfTheRepresentativesAccounts()
{
    // Account 62 belongs to another representative: its basket and order do not count.
    QCOMPARE(m_fixture->call(u"SepetSayisi"_s, {session(m_representative)}).last().number, 1);
    std::unique_ptr<TTusSonuclari> counts;
    QString error;
    // Both the return value and the pointer are checked; error is printed when counts stays null.
    QVERIFY(RecordJson::unmarshalOrNull(m_fixture->call(u"TusSonuclariVer"_s, {session(m_representative)}).last().bytes,
                                        &counts, &error));
    QVERIFY2(counts, qPrintable(error));
    // These agree with the rows below: account 120.60.001 has ALINDI 2, ONAYLANDI 1 and
    // PARCALIHAZIRLANDI 0, so the partly prepared count of 1 comes from 120.60.002, which category
    // 5 lists.
    QCOMPARE(counts->Alindi(), 2);
    QCOMPARE(counts->Onaylandi(), 1);
    QCOMPARE(counts->Goruldu(), 0);
    QCOMPARE(counts->ParcaliHazirlandi(), 1);
    QCOMPARE(counts->Hazirlandi(), 0);
    QCOMPARE(counts->SevkEdildi(), 1);
}

// Categories 1 to 7 stand, in order, for basket, received, approved, seen, partly prepared,
// prepared and shipped; an empty list means none of his accounts is in that state.
void TestServicesServer::accountsByCategory_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("1 basket") << 1 << QStringList{u"120.60.001"_s};
    QTest::newRow("2 received") << 2 << QStringList{u"120.60.001"_s};
    QTest::newRow("3 approved") << 3 << QStringList{u"120.60.001"_s};
    QTest::newRow("4 seen") << 4 << QStringList{};
    QTest::newRow("5 partly prepared") << 5 << QStringList{u"120.60.002"_s};
    QTest::newRow("6 prepared") << 6 << QStringList{};
    QTest::newRow("7 shipped") << 7 << QStringList{u"120.60.001"_s};
}

void TestServicesServer::accountsByCategory()
{
    QFETCH(int, category);
    QFETCH(QStringList, codes);
    // CariSepetVer takes the session and then the category number; the account table is the last
    // reply value.
    const RpcValue table =
        m_fixture->call(u"CariSepetVer"_s, {session(m_representative), RpcValue::int32(category)}).last();
    QCOMPARE(accountCodes(table), codes);
}

void TestServicesServer::managementSeesEveryAccount()
{
    // The staff session also sees 120.60.003, which the representative's search never returns.
    const QStringList received =
        accountCodes(m_fixture->call(u"CariSepetVer"_s, {session(m_staff), RpcValue::int32(2)}).last());
    QVERIFY(received.contains(u"120.60.001"_s));
    QVERIFY(received.contains(u"120.60.003"_s));
    // The staff count covers the other representative's basket too, so it is at least the
    // representative's 1 plus one.
    QVERIFY(m_fixture->call(u"SepetSayisi"_s, {session(m_staff)}).last().number >= 2);
    // A customer is no representative.
    QCOMPARE(refusal(u"CariAra"_s, {session(m_customer), RpcValue::fromText({})}),
             u"Bu işlem yalnızca dağıtıcının yetkili kullanıcılarına açıktır."_s);
}

void TestServicesServer::categoryOutOfRange()
{
    // 0 and 8 lie just outside 1..7 and -1 checks a negative; the message embeds the number, e.g.
    // 8 gives "Geçersiz cari listesi: 8 (1 ile 7 arası olmalı)."
    for (int n : {0, 8, -1})
        QCOMPARE(refusal(u"CariSepetVer"_s, {session(m_representative), RpcValue::int32(n)}),
                 u"Geçersiz cari listesi: %1 (1 ile 7 arası olmalı)."_s.arg(n));
}

void TestServicesServer::searchFoldsTurkishLetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    // The three codes an empty search returns for the representative, in the server's order;
    // blank-only text must behave the same as empty.
    const QStringList all = {u"120.00.001"_s, u"120.60.001"_s, u"120.60.002"_s};
    QTest::newRow("empty lists all of his") << QString() << all;
    QTest::newRow("blanks list all of his") << u"   "_s << all;
    QTest::newRow("Turkish capitals") << u"ÇAĞDAŞ"_s << QStringList{u"120.60.001"_s};
    QTest::newRow("typed without Turkish letters") << u"cagdas oto"_s << QStringList{u"120.60.001"_s};
    // This row uses the dotted capital İ and the next row plain ASCII "yildiz"; both must find
    // 120.60.002, so the search has to treat İ, I, ı and i alike.
    QTest::newRow("dotted capital I") << u"YILDIZ SERVİS"_s << QStringList{u"120.60.002"_s};
    QTest::newRow("dotless i as the client sends it") << u"yildiz"_s << QStringList{u"120.60.002"_s};
    QTest::newRow("by the contact") << u"şükrü"_s << QStringList{u"120.60.001"_s};
    QTest::newRow("by the code") << u"120.60.002"_s << QStringList{u"120.60.002"_s};
    // The name matches, but the account is another representative's, so nothing comes back.
    QTest::newRow("another representative's account") << u"BAŞKA TEMSİLCİ"_s << QStringList{};
    // Quote and comment marks must be searched as plain text: no row and no error.
    QTest::newRow("SQL-looking text") << u"'; DROP TABLE accounts; --"_s << QStringList{};
}

void TestServicesServer::searchFoldsTurkishLetters()
{
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    const RpcValue table = m_fixture->call(u"CariAra"_s, {session(m_representative), RpcValue::fromText(text)}).last();
    QCOMPARE(accountCodes(table), codes);
}

void TestServicesServer::accountRowCarriesDetails()
{
    // Searching by a full account code is expected to give exactly one row.
    const QList<QVariantMap> rows = StandinFixture::rows(
        m_fixture->call(u"CariAra"_s, {session(m_representative), RpcValue::fromText(u"120.60.001"_s)}).last());
    QCOMPARE(rows.size(), 1);
    const QVariantMap &r = rows.first();
    QCOMPARE(r[u"CARINO"_s].toInt(), ServicesData::ownAccount);
    QCOMPARE(r[u"CARIADI"_s].toString(), u"ÇAĞDAŞ OTO TEST"_s);
    QCOMPARE(r[u"SATICISI"_s].toString(), ServicesData::representativeName);
    // 1200 is the debit 1500 minus the credit 300 that detailsOfAComputer reads; DURUM "B" matches
    // the "(B)" after the balance in the account summary report.
    QCOMPARE(r[u"TLBAKIYE"_s].toDouble(), 1200.0);
    QCOMPARE(r[u"DURUM"_s].toString(), u"B"_s);
    QCOMPARE(r[u"SEPET"_s].toInt(), 1);
    QCOMPARE(r[u"ALINDI"_s].toInt(), 2);
    QCOMPARE(r[u"ONAYLANDI"_s].toInt(), 1);
    QCOMPARE(r[u"PARCALIHAZIRLANDI"_s].toInt(), 0);
    QCOMPARE(r[u"ILCE"_s].toString(), u"Çankaya"_s);
    QCOMPARE(r[u"IL"_s].toString(), u"ANKARA"_s);
    QCOMPARE(r[u"YETKILI"_s].toString(), u"Şükrü Işık"_s);
    QCOMPARE(r[u"VERGIDAIRESI"_s].toString(), u"Ulus V.D."_s);
    QCOMPARE(r[u"INDIRIM"_s].toDouble(), 12.5);
    QCOMPARE(r[u"VADE"_s].toInt(), 60);
    // The grouping codes and the months of the overdue check are the account's own.
    QCOMPARE((QStringList{r[u"KOD1"_s].toString(), r[u"KOD2"_s].toString(), r[u"KOD3"_s].toString(),
                          r[u"KOD4"_s].toString(), r[u"KOD5"_s].toString()}),
             (QStringList{u"İÇ ANADOLU"_s, u"RİSK A"_s, u"HAVALE"_s, u"SAHA"_s, u"2011"_s}));
    // The overdue check's month count belongs to the account, like the grouping codes above.
    QCOMPARE(r[u"VADEKONTROLAY"_s].toInt(), 2);
}

// who picks one of the three signed-in users, account replaces CARINO in the session, and an empty
// refusal means the call is allowed.
void TestServicesServer::accessRule_data()
{
    QTest::addColumn<QString>("who");
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("refusal");
    const QString notHis = u"Bu cari hesap için yetkiniz yok; işlem yapılmadı."_s;
    QTest::newRow("representative, assigned account") << u"temsilci"_s << ServicesData::ownAccount << QString();
    QTest::newRow("representative, second assigned") << u"temsilci"_s << ServicesData::secondAccount << QString();
    QTest::newRow("representative, his own account") << u"temsilci"_s << 1 << QString();
    QTest::newRow("representative, another's account") << u"temsilci"_s << ServicesData::foreignAccount << notHis;
    // StandinFixture::account is the customer's account (see the customer row), which the
    // representative may not use.
    QTest::newRow("representative, a demo account of another") << u"temsilci"_s << StandinFixture::account << notHis;
    QTest::newRow("management, any account") << u"yonetici"_s << ServicesData::foreignAccount << QString();
    QTest::newRow("customer, his account") << u"musteri"_s << StandinFixture::account << QString();
    QTest::newRow("customer, another account") << u"musteri"_s << ServicesData::ownAccount << notHis;
}

void TestServicesServer::accessRule()
{
    QFETCH(QString, who);
    QFETCH(int, account);
    QFETCH(QString, refusal);
    // Any who other than temsilci or yonetici selects the customer.
    const TSonucBilgisi &caller = who == u"temsilci"_s ? m_representative : who == u"yonetici"_s ? m_staff : m_customer;
    // StokAraGetir takes the session as its second argument; the access rule alone decides the
    // outcome, whatever the search text.
    QCOMPARE(this->refusal(u"StokAraGetir"_s, {RpcValue::fromText(u"900001"_s), session(caller, account)}), refusal);
}

void TestServicesServer::detailsOfAComputer()
{
    std::unique_ptr<TMobilCariBilgisi> details;
    QString error;
    // The computer id alone, with no session, finds the account; ADRES2, FAX1 and MAIL differ from
    // completeForm, so the values come from the seeded data.
    QVERIFY(RecordJson::unmarshalOrNull(
        m_fixture->call(u"MobilCariBilgisiGetir"_s, {RpcValue::int32(0), RpcValue::fromText(u"TEST-MACHINE-60"_s)})
            .last()
            .bytes,
        &details, &error));
    QVERIFY2(details, qPrintable(error));
    QCOMPARE(details->CARINO(), ServicesData::ownAccount);
    QCOMPARE(details->CARIADI(), u"ÇAĞDAŞ OTO TEST"_s);
    QCOMPARE(details->ADRES1(), u"Sanayi Cad. No:5"_s);
    QCOMPARE(details->ADRES2(), u"Kat 2"_s);
    QCOMPARE(details->ILCE(), u"Çankaya"_s);
    QCOMPARE(details->SEHIR(), u"ANKARA"_s);
    QCOMPARE(details->ULKE(), u"KKTC"_s);
    QCOMPARE(details->TEL1(), u"0312 111 22 33"_s);
    QCOMPARE(details->FAX1(), u"0312 111 22 99"_s);
    QCOMPARE(details->VERGINO(), u"1234567890"_s);
    QCOMPARE(details->KULLANICIADI(), u"CAGDAS"_s);
    QCOMPARE(details->MAIL(), u"cagdas.kullanici@ornek.com"_s);
    QCOMPARE(details->SATICIADI(), ServicesData::representativeName);
    QCOMPARE(details->TLBORC(), 1500.0);
    QCOMPARE(details->TLALACAK(), 300.0);

    // An unknown computer gets no object at all.
    QVERIFY(m_fixture->call(u"MobilCariBilgisiGetir"_s, {RpcValue::int32(0), RpcValue::fromText(u"YOK-BOYLE-BIR"_s)})
                .last()
                .isNull());
}

void TestServicesServer::mailArrivesAsEml()
{
    // Files present before the call, so the one new file can be found afterwards.
    const QStringList before = mailFiles();
    // The lines include an empty one and a quoted phrase; CommaText::join packs them into one
    // text, and the body must begin with them joined by newlines, empty line kept.
    const QStringList lines = {u"Merhaba, sipariş 12 için"_s, u"fatura"_s, QString(), u"\"acil\" İyi çalışmalar"_s};
    QList<RpcValue> args = form(u"TEST-MACHINE-60"_s, u"Fiyat sorusu: ğüşiöç ĞÜŞİÖÇ ı"_s, completeForm);
    args.append(RpcValue::fromText(CommaText::join(lines)));
    // MailGonserCariNormal gets a context signed in as the sending computer.
    const CallContext sender{QHostAddress(QHostAddress::LocalHost), m_fixture->signIn(u"TEST-MACHINE-60"_s)};
    // A reply of 1 means the mail was accepted.
    QCOMPARE(m_fixture->call(u"MailGonserCariNormal"_s, args, sender).last().number, 1);

    QStringList added = mailFiles();
    // Removing every earlier name leaves only the files this call wrote, which must be exactly
    // one.
    for (const QString &f : before)
        added.removeAll(f);
    QCOMPARE(added.size(), 1);
    const QJsonObject mail = readMail(QDir(m_mailDir.path()).filePath(added.first()));
    QCOMPARE(mail[u"subject"_s].toString(), u"Fiyat sorusu: ğüşiöç ĞÜŞİÖÇ ı"_s);
    QCOMPARE(mail[u"to"_s].toString(), MailSettings().to);
    const QString body = mail[u"body"_s].toString();
    QVERIFY2(body.startsWith(lines.join(u'\n') + u'\n'), qPrintable(body));
    QVERIFY(body.contains(u"Firma Adı: ÇAĞDAŞ OTO TEST"_s));
    // A password the mail window sends along is not carried on.
    QVERIFY(!body.contains(u"YENİ-ŞİFRE"_s));

    // The first stored mail is expected to be this one: its delivery path ends in the new file's
    // name.
    const QList<StoredMessage> stored = m_fixture->storage().mails().list(StoredMessage::Kind::Mail);
    QVERIFY(!stored.isEmpty());
    QCOMPARE(stored.first().accountId, ServicesData::ownAccount);
    QVERIFY(stored.first().deliveredAt.has_value());
    QVERIFY(stored.first().delivery.endsWith(added.first()));
}

void TestServicesServer::requestIsStoredAndDelivered()
{
    // A request may come from a computer the server does not know (a new user asks this way).
    QCOMPARE(
        m_fixture->call(u"MailGonserCari"_s, form(u"YENI-BILGISAYAR"_s, u"Şifre Değiştirme İsteği"_s, completeForm))
            .last()
            .number,
        1);
    // The first stored request is expected to be the one just sent.
    const QList<StoredMessage> stored = m_fixture->storage().mails().list(StoredMessage::Kind::Request);
    QVERIFY(!stored.isEmpty());
    const StoredMessage &r = stored.first();
    QCOMPARE(r.subject, u"Şifre Değiştirme İsteği"_s);
    QCOMPARE(r.company, u"ÇAĞDAŞ OTO TEST"_s);
    QCOMPARE(r.person, u"Şükrü Işık"_s);
    // The computer is unknown, so the request is tied to no account.
    QCOMPARE(r.accountId, 0);
    // The typed password is neither kept nor mailed on; the request says so.
    QVERIFY(!r.body.contains(u"YENİ-ŞİFRE"_s));
    QVERIFY(r.body.contains(u"Şifre: istekte yazılan şifre güvenlik gereği saklanmadı"_s));
    // kargoambar is absent from completeForm, yet its line is still written, with an empty value.
    QVERIFY(r.body.contains(u"Kargo Ambar: \n"_s));
    QVERIFY(r.deliveredAt.has_value());
    // delivery holds the path of the written .eml file, read back through the Python script.
    const QJsonObject mail = readMail(r.delivery);
    QCOMPARE(mail[u"subject"_s].toString(), u"Şifre Değiştirme İsteği"_s);
    QVERIFY(mail[u"body"_s].toString().contains(u"Bilgisayar ID: YENI-BILGISAYAR"_s));
    QVERIFY(!mail[u"body"_s].toString().contains(u"YENİ-ŞİFRE"_s));
}

// emptied names the form field dropped for a row; text is only sent to MailGonserCariNormal, which
// takes the mail text after the form.
void TestServicesServer::refusedMessages_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("mail without subject") << u"MailGonserCariNormal"_s << u"TEST-MACHINE-60"_s << u"  "_s << QString()
                                          << u"x"_s << u"Başlık boş olamaz."_s;
    // A quoted two-blank entry and an empty entry: a mail made only of blank lines counts as
    // empty.
    QTest::newRow("mail of blank lines") << u"MailGonserCariNormal"_s << u"TEST-MACHINE-60"_s << u"Konu"_s << QString()
                                         << u"\"  \",\"\""_s << u"Mail metni boş olamaz."_s;
    // A mail needs a known computer, unlike a request, which requestIsStoredAndDelivered accepts
    // from an unknown one.
    QTest::newRow("mail from an unknown computer")
        << u"MailGonserCariNormal"_s << u"YABANCI"_s << u"Konu"_s << QString() << u"metin"_s
        << u"Bu bilgisayar sistemde kayıtlı değil."_s;
    QTest::newRow("request without a phone") << u"MailGonserCari"_s << u"TEST-MACHINE-60"_s << u"İstek"_s
                                             << u"telefon"_s << QString() << u"Telefon boş olamaz."_s;
    QTest::newRow("request without a password") << u"MailGonserCari"_s << u"TEST-MACHINE-60"_s << u"İstek"_s
                                                << u"sifre"_s << QString() << u"Şifre boş olamaz."_s;
}

void TestServicesServer::refusedMessages()
{
    QFETCH(QString, method);
    QFETCH(QString, machine);
    QFETCH(QString, subject);
    QFETCH(QString, emptied);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QVariantMap values = completeForm;
    // Removing an absent key, such as the empty QString of the mail rows, leaves the form whole.
    values.remove(emptied);
    QList<RpcValue> args = form(machine, subject, values);
    if (method == u"MailGonserCariNormal"_s)
        args.append(RpcValue::fromText(text));
    // Counts taken before the call; after a refusal all three must be unchanged.
    const qsizetype mails = m_fixture->storage().mails().list(StoredMessage::Kind::Mail).size();
    const qsizetype requests = m_fixture->storage().mails().list(StoredMessage::Kind::Request).size();
    const qsizetype files = mailFiles().size();
    QCOMPARE(this->refusal(method, args), refusal);
    // Nothing was kept or sent.
    QCOMPARE(m_fixture->storage().mails().list(StoredMessage::Kind::Mail).size(), mails);
    QCOMPARE(m_fixture->storage().mails().list(StoredMessage::Kind::Request).size(), requests);
    QCOMPARE(mailFiles().size(), files);
}

void TestServicesServer::commandsListWhatArrived()
{
    // What the mail and request tests sent, as the administrator's commands show it.
    const auto run = [this](const QString &command) {
        QProcess server;
        // The server executable is named by an environment variable and pointed at the fixture's
        // database; --full asks for whole entries.
        server.start(qEnvironmentVariable("ORVANE_SERVER"),
                     {command, u"--db"_s, m_fixture->databaseUrl(), u"--full"_s});
        // A timeout or failed run gives empty output, so the checks below fail and print it.
        if (!server.waitForFinished(60000) || server.exitCode() != 0)
            return QString();
        return QString::fromUtf8(server.readAllStandardOutput());
    };
    const QString mails = run(u"mails"_s);
    QVERIFY2(mails.contains(u"Fiyat sorusu: ğüşiöç ĞÜŞİÖÇ ı"_s), qPrintable(mails));
    // Body lines are printed indented behind "  | ", quotes included.
    QVERIFY(mails.contains(u"  | \"acil\" İyi çalışmalar"_s));
    QVERIFY(mails.contains(u"delivered "_s));
    QVERIFY(!mails.contains(u"NOT delivered"_s));
    const QString requests = run(u"requests"_s);
    QVERIFY2(requests.contains(u"Şifre Değiştirme İsteği"_s), qPrintable(requests));
    QVERIFY(requests.contains(u"from: ÇAĞDAŞ OTO TEST / Şükrü Işık (machine YENI-BILGISAYAR"_s));
    // Only one request is stored at this point, the one from requestIsStoredAndDelivered; the
    // refused ones were never kept.
    QVERIFY(requests.contains(u"1 request(s)"_s));
}

// What a caller typed reaches the administrator's terminal written out: no escape sequence clears
// the screen, no line break makes up a line of its own.
void TestServicesServer::requestsPrintWithoutControlCharacters()
{
    QVariantMap values = completeForm;
    // The company name carries a screen-clearing escape sequence, a CR LF and a made-up Bcc line;
    // the subject below carries a bell character.
    values[u"firmaadi"_s] = u"SAHTE\x1b[2J FİRMA\r\nBcc: kimse@ornek.com"_s;
    QCOMPARE(m_fixture->call(u"MailGonserCari"_s, form(u"YENI-BILGISAYAR"_s, u"Konu\x07"_s, values)).last().number, 1);
    QProcess server;
    server.start(qEnvironmentVariable("ORVANE_SERVER"),
                 {u"requests"_s, u"--db"_s, m_fixture->databaseUrl(), u"--full"_s});
    QVERIFY(server.waitForFinished(60000));
    QCOMPARE(server.exitCode(), 0);
    const QString printed = QString::fromUtf8(server.readAllStandardOutput());
    // Control characters must come out as backslash escapes: ESC as \x1b, CR as \r, LF as \n, so
    // the Bcc text stays on the from line.
    QVERIFY2(printed.contains(u"from: SAHTE\\x1b[2J FİRMA\\r\\nBcc: kimse@ornek.com"_s), qPrintable(printed));
    QVERIFY(printed.contains(u"Konu\\x07"_s));
    // None of the raw characters may reach the output, and no line may start with "Bcc:".
    QVERIFY(!printed.contains(QChar(0x1b)) && !printed.contains(QChar(0x07)) && !printed.contains(u'\r'));
    QVERIFY(!printed.contains(u"\nBcc:"_s));
}

// representative is sent as the representative text of the call; from and to bound the period.
void TestServicesServer::reports_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("representative");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("expected");
    // Bakiye 1200 is debit 1500 minus credit 300, split into 700 overdue and 500 not yet due; the
    // order totals 4 and 750,50 match report 7 below: 2 orders for 300, 1 for 50 and 1 for 400,50.
    QTest::newRow("account summary") << 6 << ServicesData::ownAccount << ServicesData::representativeName
                                     << QDate(2026, 3, 15) << QDate(2026, 3, 15)
                                     << QStringList{u"Cari Özeti"_s,
                                                    u"ÇAĞDAŞ OTO TEST"_s,
                                                    u"15.03.2026"_s,
                                                    u"Toplam Borç 1.500,00"_s,
                                                    u"Toplam Alacak 300,00"_s,
                                                    u"Bakiye 1.200,00 (B)"_s,
                                                    u"Vadesi Geçen Borç 700,00"_s,
                                                    u"Yeni Alınan 2 300,00"_s,
                                                    u"Sevk Edilen 1 400,50"_s,
                                                    u"Toplam 4 750,50"_s};
    // Fark is sales minus collections per month: January 1.000,00 − 300,00 = 700,00, March 500,00
    // − 0 = 500,00, total 1.500,00 − 300,00 = 1.200,00.
    QTest::newRow("purchases and sales by month")
        << 7 << ServicesData::ownAccount << ServicesData::representativeName << QDate(2026, 1, 1) << QDate(2026, 3, 31)
        << QStringList{u"Cari Alış Satış Tablosu (Satıcılı)"_s,
                       u"ÇAĞDAŞ OTO TEST"_s,
                       u"01.01.2026 - 31.03.2026"_s,
                       u"Ay Sipariş Sipariş Tutarı Satış (Borç) Tahsilat (Alacak) Fark"_s,
                       u"Ocak 2026 2 300,00 1.000,00 300,00 700,00"_s,
                       u"Şubat 2026 1 50,00 0,00 0,00 0,00"_s,
                       u"Mart 2026 1 400,50 500,00 0,00 500,00"_s,
                       u"Toplam 4 750,50 1.500,00 300,00 1.200,00"_s};
    // Only February lies in the period, so its row is also the whole total.
    QTest::newRow("one month only") << 7 << ServicesData::ownAccount << QString() << QDate(2026, 2, 1)
                                    << QDate(2026, 2, 28)
                                    << QStringList{u"Şubat 2026 1 50,00 0,00 0,00 0,00"_s,
                                                   u"Toplam 1 50,00 0,00 0,00 0,00"_s};
    // Only 120.60.001 of his accounts has a balance, so the list ends with one account whose
    // 1.200,00 splits into 700,00 overdue and 500,00 not yet due.
    QTest::newRow("receivables of his accounts")
        << 6 << 0 << u"."_s << QDate(2026, 3, 15) << QDate(2026, 3, 15)
        << QStringList{u"Cari Toplu Alacak Vadeleri"_s, u"Temsilci: Tümü"_s,
                       u"Cari Kodu Cari Adı Satıcı Bakiye Vadesi Geçen Vadesi Gelmemiş"_s,
                       u"120.60.001 ÇAĞDAŞ OTO TEST Test Temsilci 1.200,00 700,00 500,00"_s,
                       u"Toplam 1 cari 1.200,00 700,00 500,00"_s};
}

void TestServicesServer::reports()
{
    QFETCH(int, report);
    QFETCH(int, account);
    QFETCH(QString, representative);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, expected);
    // The argument layout is the same as in receivablesOfAllAccounts: report number twice, the
    // representative's Sirano, account, representative text, two dates and a null.
    const QList<RpcValue> reply = m_fixture->call(
        u"RaporGetir"_s,
        {RpcValue::int32(report), RpcValue::int32(report), RpcValue::int32(m_representative.Sirano()),
         RpcValue::int32(account), RpcValue::fromText(representative), date(from), date(to), RpcValue::null()},
        as(m_representative));
    const QByteArray pdf = reply.last().bytes;
    // Every PDF starts with the "%PDF-" header.
    QVERIFY(pdf.startsWith("%PDF-"));
    // Reply value 7 carries the byte count, which must equal the PDF's length.
    QCOMPARE(reply.at(7).number, pdf.size());
    const QString text = pdfText(pdf);
    for (const QString &line : expected)
        QVERIFY2(text.contains(line), qPrintable(u"'%1' not in:\n%2"_s.arg(line, text)));
    // The other representative's account must not appear in any report the representative asks
    // for.
    QVERIFY(!text.contains(u"BAŞKA TEMSİLCİ"_s));
}

void TestServicesServer::reportsRefused_data()
{
    QTest::addColumn<int>("report");
    // user 0 is the representative, 1 the customer, and -1 nobody signed in.
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("another representative's account")
        << 6 << 0 << ServicesData::foreignAccount << u"Bu cari hesap için yetkiniz yok; işlem yapılmadı."_s;
    QTest::newRow("a customer asks") << 7 << 1 << ServicesData::secondAccount
                                     << u"Bu işlem yalnızca dağıtıcının yetkili kullanıcılarına açıktır."_s;
    // The user number is not believed: a caller who has not signed in gets nothing.
    QTest::newRow("nobody signed in, a representative's number")
        << 6 << -1 << ServicesData::ownAccount
        << u"Bu işlem için oturum açmanız gerekiyor; lütfen programı yeniden açıp giriş yapınız."_s;
    // Only reports 6 and 7 are accepted in the rows above; 5 is refused by number.
    QTest::newRow("unknown report") << 5 << 0 << ServicesData::ownAccount << u"Bilinmeyen rapor: 5"_s;
    // No seeded account has id 99999.
    QTest::newRow("unknown account") << 7 << 0 << 99999 << u"Cari hesap bulunamadı: 99999"_s;
}

void TestServicesServer::reportsRefused()
{
    QFETCH(int, report);
    QFETCH(int, user);
    QFETCH(int, account);
    QFETCH(QString, refusal);
    // With user -1 the representative's record is still used for the arguments, but the context
    // carries no sign-in.
    const TSonucBilgisi &caller = user == 1 ? m_customer : m_representative;
    const CallContext context = user < 0 ? CallContext{QHostAddress(QHostAddress::LocalHost)} : as(caller);
    // Sign-ins are turned off only for the nobody row and restored before QCOMPARE, since a failed
    // comparison returns at once and would leave them off for later tests.
    m_fixture->setSignsIn(user >= 0);
    const QString refused =
        this->refusal(u"RaporGetir"_s,
                      {RpcValue::int32(report), RpcValue::int32(report), RpcValue::int32(m_representative.Sirano()),
                       RpcValue::int32(account), RpcValue::fromText(u"."_s), date(QDate(2026, 1, 1)),
                       date(QDate(2026, 1, 2)), RpcValue::null()},
                      context);
    m_fixture->setSignsIn(true);
    QCOMPARE(refused, refusal);
}

void TestServicesServer::longReportRunsOverPages()
{
    // Adds 90 accounts, ids 100 to 189, under representative_id 9, each with a debit of 10 due 10
    // February, so all of it is overdue on 15 March.
    for (int id = 100; id < 190; ++id) {
        m_fixture->exec(u"INSERT INTO accounts (id, code, name, representative_id) VALUES (%1, '120.70.%1', "
                        "'UZUN LİSTE CARİSİ %1', 9)"_s.arg(id));
        m_fixture->exec(u"INSERT INTO statement_entries (account_id, entry_date, due_date, kind, debit) VALUES "
                        "(%1, '2026-01-10', '2026-02-10', 'FATURA', 10)"_s.arg(id));
    }
    const QString text = receivablesOfAllAccounts();
    // Every account on some page, the captions again on the next, the total once at the end.
    for (int id = 100; id < 190; ++id)
        QVERIFY2(text.contains(u"120.70.%1 UZUN LİSTE CARİSİ %1"_s.arg(id)), qPrintable(QString::number(id)));
    QVERIFY(text.contains(u"Sayfa 2"_s));
    // The column captions must repeat on each page, so they appear at least twice.
    QVERIFY(text.count(u"Cari Kodu Cari Adı Satıcı Bakiye"_s) >= 2);
    // Worked totals: 90 new accounts plus 120.60.001 make 91; balance 1200 + 90 × 10 = 2100;
    // overdue 700 + 900 = 1600; not yet due stays 500; the total row appears once.
    QCOMPARE(text.count(u"Toplam 91 cari 2.100,00 1.600,00 500,00"_s), 1);
}

void TestServicesServer::longNamesAndLargeAmountsAreWhole()
{
    // A name far wider than its column, so it has to wrap over several lines of the cell.
    const QString name = u"KARADENİZ OTOMOTİV YEDEK PARÇA SANAYİ VE TİCARET LİMİTED ŞİRKETİ TRABZON ŞUBESİ"_s;
    m_fixture->exec(
        u"INSERT INTO accounts (id, code, name, representative_id) VALUES (300, '120.80.300', '%1', 9)"_s.arg(name));
    // A debit of 12.345.678,90 due before 15 March, so balance and overdue both equal it and
    // nothing is not yet due.
    m_fixture->exec(u"INSERT INTO statement_entries (account_id, entry_date, due_date, kind, debit) VALUES "
                    "(300, '2026-01-10', '2026-02-10', 'FATURA', 12345678.90)"_s);
    const QString text = receivablesOfAllAccounts();
    // Nothing is cut short: the name goes on over lines of its cell, word by word in order, and the
    // amount and the captions are whole.
    QVERIFY2(!text.contains(u'…'), qPrintable(text));
    qsizetype at = 0;
    // Each word is searched from where the previous one was found, so the words must appear in
    // order even across wrapped lines.
    for (const QString &word : name.split(u' ')) {
        at = text.indexOf(word, at);
        QVERIFY2(at >= 0, qPrintable(word + u" not in:\n"_s + text));
    }
    QVERIFY2(text.contains(u"12.345.678,90 12.345.678,90 0,00"_s), qPrintable(text));
    // The last captions must be whole, not cut by the wide amounts.
    QVERIFY(text.contains(u"Vadesi Geçen Vadesi Gelmemiş"_s));
}

// Every backend runs the whole suite with its own test object; the summed failure counts become
// the exit code, zero only when every run passes.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const QString &backend : StandinFixture::backends()) {
        // A new object per backend gives each run a fresh fixture and mail folder.
        TestServicesServer test(backend);
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}

#include "tst_services_server.moc"
