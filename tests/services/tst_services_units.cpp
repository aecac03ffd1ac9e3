/*
 * Tests the comma text used for mail lines, the Internet form of a mail message, handing a message
 * to an SMTP relay, and report file names. Each test is independent. The mail and SMTP tests run
 * python3 helper scripts, found through QFINDTESTDATA, as outside readers. The message is written
 * to a file and parsed back by one script. The other script acts as a small SMTP receiver that
 * saves what it gets into a temporary directory. That lets the checks compare real bytes instead
 * of the encoder's own view of them.
 */
#include "mail/MailMessage.h"
#include "mail/SmtpClient.h"
#include "platform/table/CommaText.h"
#include "services/RaporIndir.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The comma text of mail lines, the Internet form of a mail and its hand-over to an SMTP relay,
// and the report file names.
class TestServicesUnits : public QObject
{
    Q_OBJECT

private slots:
    void commaText_data();
    void commaText();
    void commaTextFromElsewhere_data();
    void commaTextFromElsewhere();
    void mailHeadersStayHeaders();
    void mailBodyKeepsLettersAndLines();
    void smtpHandsTheMessageOver();
    void smtpWithoutRelay();
    void reportFileNames_data();
    void reportFileNames();
};

void TestServicesUnits::commaText_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");
    // Each row is checked in both directions: join must give exactly this text, and split of that
    // text must give back the same lines. Only the line with a blank gets quotes, so quoting is
    // decided per line, not for the whole text.
    QTest::newRow("a blank quotes only its line") << QStringList{u"iki kelime"_s, u"tek"_s} << u"\"iki kelime\",tek"_s;
    QTest::newRow("plain words") << QStringList{u"bir"_s, u"iki"_s} << u"bir,iki"_s;
    QTest::newRow("comma") << QStringList{u"a,b"_s} << u"\"a,b\""_s;
    // A quote inside a line is doubled, and the whole line is put in quotes: "acil" with its
    // quotes becomes three quotes, acil, then three quotes.
    QTest::newRow("quotes doubled") << QStringList{u"\"acil\""_s} << u"\"\"\"acil\"\"\""_s;
    QTest::newRow("control character") << QStringList{u"a\tb"_s} << u"\"a\tb\""_s;
    // An empty line becomes an empty field between commas. A trailing comma keeps an empty last
    // line, so ["a", ""] and ["a"] stay apart.
    QTest::newRow("empty line between") << QStringList{u"a"_s, QString(), u"b"_s} << u"a,,b"_s;
    QTest::newRow("empty last line") << QStringList{u"a"_s, QString()} << u"a,"_s;
    QTest::newRow("Turkish letters") << QStringList{u"ğüşiöçı"_s, u"İyi günler"_s} << u"ğüşiöçı,\"İyi günler\""_s;
}

void TestServicesUnits::commaText()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, text);
    QCOMPARE(CommaText::join(lines), text);
    QCOMPARE(CommaText::split(text), lines);
}

// These texts cannot come out of join, so they are only split. They fix how split handles text
// written by other programs.
void TestServicesUnits::commaTextFromElsewhere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // Empty text gives no lines at all, not one empty line.
    QTest::newRow("nothing") << QString() << QStringList{};
    QTest::newRow("unquoted blank ends a line") << u"a b"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("unclosed quote runs to the end") << u"\"a,b"_s << QStringList{u"a,b"_s};
    // Text after a closing quote joins the same line, so "a" followed by b yields ab.
    QTest::newRow("text after a closing quote") << u"\"a\"b,c"_s << QStringList{u"ab"_s, u"c"_s};
}

void TestServicesUnits::commaTextFromElsewhere()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(CommaText::split(text), lines);
}

void TestServicesUnits::mailHeadersStayHeaders()
{
    MailMessage m;
    m.from = u"b2b@orvane.com.tr"_s;
    // The line breaks in the recipient and subject try to add a header of their own. Encoding must
    // keep them inside the existing headers.
    m.to = u"musteri@orvane.com.tr\r\nBcc: herkes@ornek.com"_s;
    m.subject = u"Konu\r\nBcc: gizli@ornek.com"_s;
    m.body = u"."_s;
    m.id = u"mail-1"_s;
    const QByteArray bytes = m.encode();
    // The headers end at the first blank line. Only that part is searched, because the base64 body
    // could hold any bytes.
    const QByteArray head = bytes.left(bytes.indexOf("\r\n\r\n"));
    QVERIFY(!head.contains("\r\nBcc:"));
    QVERIFY(head.contains("\r\nContent-Type: text/plain; charset=UTF-8\r\n"));
    QVERIFY(head.contains("\r\nContent-Transfer-Encoding: base64"));
}

void TestServicesUnits::mailBodyKeepsLettersAndLines()
{
    MailMessage m;
    m.from = u"b2b@orvane.com.tr"_s;
    m.to = u"musteri@orvane.com.tr"_s;
    m.subject = u"Şifre Değiştirme İsteği ve çok uzun bir konu satırı: ğüşiöç ĞÜŞİÖÇ ı"_s;
    m.body = u"Birinci satır\n.\nÜçüncü satır"_s;
    m.id = u"mail-2"_s;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"m.eml"_s);
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(m.encode());
    out.close();
    QProcess reader;
    // The script reads the file as an outside mail parser would and prints JSON. Its output is
    // searched for the decoded subject and body.
    reader.start(QStandardPaths::findExecutable(u"python3"_s), {QFINDTESTDATA("read_mail.py"), file});
    QVERIFY(reader.waitForFinished(30000));
    const QString json = QString::fromUtf8(reader.readAllStandardOutput());
    // The long subject with non-ASCII letters must decode back whole. A body line holding only a
    // dot must also survive.
    QVERIFY2(json.contains(u"\"subject\": \"Şifre Değiştirme İsteği ve çok uzun bir konu satırı: ğüşiöç ĞÜŞİÖÇ ı\""_s),
             qPrintable(json));
    QVERIFY2(json.contains(u"\"body\": \"Birinci satır\\n.\\nÜçüncü satır\""_s), qPrintable(json));
}

void TestServicesUnits::smtpHandsTheMessageOver()
{
    QTemporaryDir inbox;
    QProcess receiver;
    receiver.start(QStandardPaths::findExecutable(u"python3"_s), {QFINDTESTDATA("smtp_receiver.py"), inbox.path()});
    QVERIFY(receiver.waitForReadyRead(30000));
    // The receiver prints the port it listens on as its first output line. Port 0 would mean it
    // printed nothing usable.
    const quint16 port = quint16(receiver.readLine().trimmed().toUInt());
    QVERIFY(port > 0);

    // A line of a lone dot inside the message must not end the transfer early.
    const QByteArray message = "Subject: deneme\r\n\r\nilk\r\n.\r\n..iki\r\nson\r\n";
    QString error;
    QVERIFY2(
        SmtpClient::send({u"127.0.0.1"_s, port}, u"b2b@orvane.com.tr"_s, u"musteri@orvane.com.tr"_s, message, &error),
        qPrintable(error));
    // The receiver numbers saved messages from 1. The saved file must match the sent bytes
    // exactly, so dot-stuffing added on the way must be removed again.
    QFile got(QDir(inbox.path()).filePath(u"1.eml"_s));
    QVERIFY(got.open(QIODevice::ReadOnly));
    QCOMPARE(got.readAll(), message);

    QVERIFY(
        !SmtpClient::send({u"127.0.0.1"_s, port}, u"b2b@orvane.com.tr"_s, u"x@y\r\nRCPT TO:<z@w>"_s, message, &error));
    QCOMPARE(error, u"Geçersiz posta adresi."_s);
    // The receiver is told to finish by closing its input. The test then waits for it to exit.
    receiver.closeWriteChannel();
    QVERIFY(receiver.waitForFinished(30000));
}

void TestServicesUnits::smtpWithoutRelay()
{
    // A port that was free a moment ago: nothing listens there.
    QTcpServer free;
    // Listening on port 0 lets the system pick a free port. Closing right away leaves that port
    // with nothing behind it.
    QVERIFY(free.listen(QHostAddress::LocalHost, 0));
    const quint16 port = free.serverPort();
    free.close();
    QString error;
    // The 3000 ms limit keeps a failed connect from holding the test.
    QVERIFY(!SmtpClient::send({u"127.0.0.1"_s, port, std::chrono::milliseconds(3000)}, u"a@b.c"_s, u"d@e.f"_s,
                              "Subject: x\r\n\r\ny\r\n", &error));
    // The error must name the host and port that were tried.
    QVERIFY2(error.startsWith(u"SMTP sunucusuna bağlanılamadı (127.0.0.1:%1)"_s.arg(port)), qPrintable(error));
}

void TestServicesUnits::reportFileNames_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<int>("account");
    QTest::addColumn<QString>("name");
    // In every row the expected number is the report plus the account. For example, 6 + 1234 gives
    // rapor1240, and both 7 + 3 and 6 + 4 give rapor10, so two requests share one file.
    QTest::newRow("summary of 1234") << 6 << 1234 << u"/belgeler/rapor1240.pdf"_s;
    QTest::newRow("7 for account 3") << 7 << 3 << u"/belgeler/rapor10.pdf"_s;
    QTest::newRow("6 for account 4, the same file") << 6 << 4 << u"/belgeler/rapor10.pdf"_s;
    QTest::newRow("receivables") << 6 << 0 << u"/belgeler/rapor6.pdf"_s;
}

void TestServicesUnits::reportFileNames()
{
    QFETCH(int, report);
    QFETCH(int, account);
    QFETCH(QString, name);
    QCOMPARE(RaporDosyasi(u"/belgeler"_s, report, account), name);
}

QTEST_GUILESS_MAIN(TestServicesUnits)
#include "tst_services_units.moc"
