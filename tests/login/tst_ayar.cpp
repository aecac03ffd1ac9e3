/*
 * Tests the settings file's reader and writer, the Turkish upper-case helper, the download
 * progress text and how the login window loads and saves the remembered user. Every test uses
 * ayar.ini inside one temporary folder. init deletes that file before each slot, so each test
 * starts with no settings file. Window tests build Tgirisform from bagimliliklar(), whose
 * sonlandir callback records exit codes in sonlandirmalar instead of ending the process. Contents
 * are written and read as raw bytes, so the tests can check the exact encoding on disk.
 */
#include "app/AyarDosyasi.h"
#include "app/Tdosyaindir.h"
#include "app/Tgirisform.h"
#include "platform/net/IniFile.h"
#include "platform/rpc/ServerConnection.h"
#include "records/TSonucBilgisi.h"
#include "support/BoxCatcher.h"
#include "support/Klavye.h"
#include "support/ScriptedPresenter.h"
#include "util/TurkceHarf.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Returns the file's permission bits, or -1 when stat fails, for example on a missing file. The
// path goes through QFile::encodeName so that non-ASCII paths reach the system call in the local
// 8-bit encoding.
int modeOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // Masking with 07777 drops the file-type bits, so an owner-only regular file gives 0600 and
    // not 0100600.
    return int(info.st_mode & 07777);
}

// Writes the bytes unchanged and truncates any old content. A failed QVERIFY or QCOMPARE here
// marks the test failed but returns only from this helper, so the caller keeps running.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Returns an empty array for a missing or unreadable file, so a before-and-after comparison also
// treats "still missing" as unchanged.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each private slot is a test case, and a slot ending in _data supplies the rows for the slot of
// the same name.
class TestAyar : public QObject
{
    Q_OBJECT

private:
    // Created once with the test object and shared by every slot; init keeps it clean between
    // tests.
    QTemporaryDir dir;
    // Exit codes handed to the injected sonlandir callback, in the order of the calls.
    QList<int> sonlandirmalar;

    QString yol() const { return dir.filePath(u"ayar.ini"_s); }

    // Only the settings path and the exit callback are set; every other dependency keeps its
    // default. The lambda captures this, so the result must not outlive the test object.
    GirisBagimliliklari bagimliliklar()
    {
        GirisBagimliliklari bag;
        bag.ayarDosyasi = yol();
        bag.sonlandir = [this](int kod) { sonlandirmalar.append(kod); };
        return bag;
    }

private slots:
    // Runs before every slot and every data row.
    void init()
    {
        QFile::remove(yol());
        sonlandirmalar.clear();
    }

    void roundTripKeepsTurkishKeyAndValuesExactly()
    {
        // The name holds dotted capital İ, Ç and Ğ; the password holds "=" and a trailing blank.
        // This checks that values are neither escaped, split at "=" nor trimmed.
        const KullaniciAyari yazilan{u"ALİ ÇAĞRI"_s, u"ŞİFRE=1 "_s, false};
        QString hata;
        QVERIFY2(AyarDosyasiYaz(yol(), yazilan, &hata), qPrintable(hata));

        // The raw bytes are checked for UTF-8 text and for lines that end with a single LF.
        const QByteArray ham = readBytes(yol());
        QVERIFY(ham.contains("[kullanici]\n"));
        QVERIFY(ham.contains("isim=AL\xc4\xb0 \xc3\x87"
                             "A\xc4\x9eRI\n"));
        QVERIFY(ham.contains("sifre=\xc5\x9e\xc4\xb0"
                             "FRE=1 \n"));
        // "hatırla" with the dotless ı as two UTF-8 bytes, not an escape.
        QVERIFY(ham.contains("hat\xc4\xb1rla=0\n"));

        // Reading back through the public reader must return every field unchanged.
        const std::optional<KullaniciAyari> okunan = AyarDosyasiOku(yol());
        QVERIFY(okunan.has_value());
        QCOMPARE(okunan->isim, yazilan.isim);
        QCOMPARE(okunan->sifre, yazilan.sifre);
        QCOMPARE(okunan->hatirla, false);
    }

    void writtenFileIsTheUsersAlone()
    {
        writeBytes(yol(), "[kullanici]\nisim=ESKİ\n");
        // The old file is set to 0644 first, which proves the writer sets 0600 itself rather than
        // keeping what it found.
        QVERIFY(QFile::setPermissions(yol(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                 QFileDevice::ReadOther));
        QCOMPARE(modeOf(yol()), 0644);
        QString hata;
        QVERIFY(AyarDosyasiYaz(yol(), {u"A"_s, u"B"_s, true}, &hata));
        QCOMPARE(modeOf(yol()), 0600);
        // A fresh file is created that way too.
        QFile::remove(yol());
        QVERIFY(AyarDosyasiYaz(yol(), {u"A"_s, u"B"_s, true}, &hata));
        QCOMPARE(modeOf(yol()), 0600);
        // The temporary file was renamed over the target: nothing else is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"ayar.ini"_s});
    }

    void writeKeepsOtherLinesAndReplacesValues()
    {
        // There is a comment line, another section and an old hatırla=1, which check that
        // unrelated lines survive and that known keys are replaced.
        writeBytes(yol(), "; kept\n[pencere]\ngenislik=800\n[kullanici]\nisim=ESKİ\nhatırla=1\n");
        QString hata;
        QVERIFY(AyarDosyasiYaz(yol(), {u"YENİ"_s, u"Ş"_s, false}, &hata));
        const std::optional<IniFile> ini = IniFile::read(yol());
        QVERIFY(ini.has_value());
        QCOMPARE(ini->value(u"pencere"_s, u"genislik"_s), u"800"_s);
        QCOMPARE(ini->value(u"kullanici"_s, u"isim"_s), u"YENİ"_s);
        QCOMPARE(ini->value(u"kullanici"_s, u"hatırla"_s), u"0"_s);
        // If the key were appended instead of replaced, "isim=" would appear twice.
        QCOMPARE(readBytes(yol()).count("isim="), 1);
    }

    void failedWriteLeavesTheOldFile()
    {
        writeBytes(yol(), "[kullanici]\nisim=ESKİ\n");
        const QByteArray once = readBytes(yol());
        QString hata;
        // A line break in the name cannot be stored on one line, so the write must fail, set an
        // error text and leave the old bytes untouched.
        QVERIFY(!AyarDosyasiYaz(yol(), {u"SATIR\nSONU"_s, u"X"_s, true}, &hata));
        QVERIFY(!hata.isEmpty());
        QCOMPARE(readBytes(yol()), once);
        // A target inside a folder that does not exist must fail and leave no file there.
        QVERIFY(!AyarDosyasiYaz(dir.filePath(u"yok/ayar.ini"_s), {u"A"_s, u"B"_s, true}, &hata));
        QVERIFY(!QFile::exists(dir.filePath(u"yok/ayar.ini"_s)));
    }

    // Every row must make the reader return no value, so callers treat these files like a missing
    // one.
    void unreadableFilesBehaveAsMissing_data()
    {
        QTest::addColumn<QByteArray>("icerik");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blanks only") << QByteArray(" \n\r\n\t\n");
        QTest::newRow("invalid utf-8") << QByteArray("[kullanici]\nisim=\xff\xfe\xfd\n");
        // The NUL byte is joined on separately because a string literal would end at it.
        QTest::newRow("nul byte") << (QByteArray("[kullanici]\nisim=A") + '\0' + QByteArray("B\n"));
        QTest::newRow("line without =") << QByteArray("[kullanici]\nisim\n");
        QTest::newRow("pair before section") << QByteArray("isim=A\n[kullanici]\n");
        QTest::newRow("unterminated section") << QByteArray("[kullanici\nisim=A\n");
        QTest::newRow("empty key") << QByteArray("[kullanici]\n=A\n");
        QTest::newRow("section without a name") << QByteArray("[\t]\n[kullanici]\nisim=A\n");
        // It could not be written back as it was read.
        QTest::newRow("carriage return in a value") << QByteArray("[kullanici]\nsifre=a\rb\r\n");
    }

    void unreadableFilesBehaveAsMissing()
    {
        QFETCH(QByteArray, icerik);
        writeBytes(yol(), icerik);
        QVERIFY(!AyarDosyasiOku(yol()).has_value());
    }

    // Among these rows, only hatırla=0 turns hatirla off. Both "true" and unknown text keep the
    // default true, and a missing isim or sifre reads as an empty string.
    void missingKeysTakeTheirDefaults_data()
    {
        QTest::addColumn<QByteArray>("icerik");
        QTest::addColumn<QString>("isim");
        QTest::addColumn<QString>("sifre");
        QTest::addColumn<bool>("hatirla");
        QTest::newRow("section only") << QByteArray("[kullanici]\n") << QString() << QString() << true;
        // Only the kullanici section counts, so an isim in another section is ignored.
        QTest::newRow("other section only") << QByteArray("[baska]\nisim=X\n") << QString() << QString() << true;
        // CRLF line ends are accepted and the CR does not become part of the value, unlike a CR
        // inside a value, which is rejected above.
        QTest::newRow("hatırla 0, crlf") << QByteArray("[kullanici]\r\nisim=A\r\nhat\xc4\xb1rla=0\r\n") << u"A"_s
                                         << QString() << false;
        QTest::newRow("hatırla true") << QByteArray("[kullanici]\nhat\xc4\xb1rla=true\n") << QString() << QString()
                                      << true;
        QTest::newRow("hatırla garbage") << QByteArray("[kullanici]\nhat\xc4\xb1rla=belki\n") << QString() << QString()
                                         << true;
        // A percent-escaped key is taken literally and not decoded, so it does not set hatırla.
        QTest::newRow("escaped key is another key")
            << QByteArray("[kullanici]\nhat%U0131rla=0\n") << QString() << QString() << true;
        QTest::newRow("blanks in value kept")
            << QByteArray("[kullanici]\nsifre= A B \n") << QString() << u" A B "_s << true;
    }

    void missingKeysTakeTheirDefaults()
    {
        QFETCH(QByteArray, icerik);
        writeBytes(yol(), icerik);
        const std::optional<KullaniciAyari> ayar = AyarDosyasiOku(yol());
        QVERIFY(ayar.has_value());
        QTEST(ayar->isim, "isim");
        QTEST(ayar->sifre, "sifre");
        QTEST(ayar->hatirla, "hatirla");
    }

    void turkishUpperCase_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QString>("buyuk");
        QTest::newRow("dotted i") << u"i"_s << u"İ"_s;
        QTest::newRow("dotless ı") << u"ı"_s << u"I"_s;
        QTest::newRow("city") << u"istanbul"_s << u"İSTANBUL"_s;
        QTest::newRow("both i") << u"ığdır iş"_s << u"IĞDIR İŞ"_s;
        QTest::newRow("other letters") << u"çşğöü"_s << u"ÇŞĞÖÜ"_s;
        QTest::newRow("capitals stay") << u"İI ÇŞ"_s << u"İI ÇŞ"_s;
        QTest::newRow("digits and marks") << u"abc-123 *"_s << u"ABC-123 *"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void turkishUpperCase()
    {
        QFETCH(QString, metin);
        QTEST(TurkceBuyukHarf(metin), "buyuk");
    }

    // The percentage has two decimals, and the sizes are in megabytes of 1048576 bytes, using the
    // given decimal separator. For example, 524288 of 1048576 bytes gives %50,00 and 0,50/1,00.
    void progressText_data()
    {
        QTest::addColumn<qint64>("okunan");
        QTest::addColumn<qint64>("toplam");
        QTest::addColumn<QString>("ayirac");
        QTest::addColumn<QString>("yazi");
        QTest::newRow("half a megabyte") << qint64(512 * 1024) << qint64(1024 * 1024) << u","_s
                                         << u"Bilgi: %50,00  İndirilen: 0,50/1,00 Mb"_s;
        // 1 of 3 bytes gives 33.33 percent, but both sizes round to 0.00 at two decimals of a
        // megabyte.
        QTest::newRow("a third, point") << qint64(1) << qint64(3) << u"."_s
                                        << u"Bilgi: %33.33  İndirilen: 0.00/0.00 Mb"_s;
        QTest::newRow("complete") << qint64(3 * 1048576) << qint64(3 * 1048576) << u","_s
                                  << u"Bilgi: %100,00  İndirilen: 3,00/3,00 Mb"_s;
        // 3072 MB is 3221225472 bytes, which is more than a 32-bit int can hold, hence the qint64
        // columns. No thousands separator is expected.
        QTest::newRow("large") << qint64(1536) * 1048576 << qint64(3072) * 1048576 << u","_s
                               << u"Bilgi: %50,00  İndirilen: 1536,00/3072,00 Mb"_s;
    }

    void progressText()
    {
        QFETCH(qint64, okunan);
        QFETCH(qint64, toplam);
        QFETCH(QString, ayirac);
        QTEST(IlerlemeYazisi(okunan, toplam, ayirac), "yazi");
    }

    // A remembered user fills both boxes and checks the box. hatırla=0 leaves the boxes empty and
    // the box unchecked. A missing or unparseable file gives empty boxes with the box checked.
    void loginWindowReadsTheRememberedUser_data()
    {
        QTest::addColumn<QByteArray>("icerik");
        QTest::addColumn<bool>("isaretli");
        QTest::addColumn<QString>("adi");
        QTest::addColumn<QString>("sifre");
        QTest::newRow("remembered") << QByteArray("[kullanici]\nisim=AHMET\nsifre=12 34\nhat\xc4\xb1rla=1\n") << true
                                    << u"AHMET"_s << u"12 34"_s;
        QTest::newRow("not remembered") << QByteArray("[kullanici]\nisim=AHMET\nsifre=1234\nhat\xc4\xb1rla=0\n")
                                        << false << QString() << QString();
        QTest::newRow("missing") << QByteArray() << true << QString() << QString();
        QTest::newRow("garbled") << QByteArray("\xff\xfe garbage") << true << QString() << QString();
    }

    void loginWindowReadsTheRememberedUser()
    {
        QFETCH(QByteArray, icerik);
        // The "missing" row writes nothing, so no file exists at all.
        if (!icerik.isEmpty())
            writeBytes(yol(), icerik);
        const QByteArray once = readBytes(yol());
        // The connection and session are passed to the window by reference. They are declared
        // first, so they are destroyed after it.
        ServerConnection baglanti;
        TSonucBilgisi oturum;
        Tgirisform giris(bagimliliklar(), baglanti, oturum);
        QTEST(giris.benihatirla()->isChecked(), "isaretli");
        QTEST(giris.adi()->text(), "adi");
        QTEST(giris.sifre()->text(), "sifre");
        // Reading never changes the file.
        QCOMPARE(readBytes(yol()), once);
    }

    void loginWindowSavesWhatWasTyped()
    {
        ServerConnection baglanti;
        TSonucBilgisi oturum;
        Tgirisform giris(bagimliliklar(), baglanti, oturum);
        giris.adi()->setText(u"AYŞE"_s);
        giris.sifre()->setText(u"GİZLİ "_s);
        giris.benihatirla()->setChecked(false);
        // AyarKaydet stores what the three widgets hold now, trailing blank of the password
        // included.
        QVERIFY(giris.AyarKaydet());
        const std::optional<KullaniciAyari> ayar = AyarDosyasiOku(yol());
        QVERIFY(ayar.has_value());
        QCOMPARE(ayar->isim, u"AYŞE"_s);
        QCOMPARE(ayar->sifre, u"GİZLİ "_s);
        QCOMPARE(ayar->hatirla, false);
        // Cleared "Beni hatırla": the next window starts empty although the file holds both.
        Tgirisform sonraki(bagimliliklar(), baglanti, oturum);
        QVERIFY(sonraki.adi()->text().isEmpty());
        QVERIFY(sonraki.sifre()->text().isEmpty());
    }

    void typedLettersBecomeTurkishCapitals()
    {
        ServerConnection baglanti;
        TSonucBilgisi oturum;
        Tgirisform giris(bagimliliklar(), baglanti, oturum);
        giris.show();
        // Typed text is upper-cased with Turkish rules in the name box, and in the password box
        // too.
        yaz(giris.adi(), u"ali ışık"_s);
        QCOMPARE(giris.adi()->text(), u"ALİ IŞIK"_s);
        yaz(giris.sifre(), u"gizli1"_s);
        QCOMPARE(giris.sifre()->text(), u"GİZLİ1"_s);
        QCOMPARE(giris.sifre()->echoMode(), QLineEdit::Password);
        // Six characters were typed, so six stars are shown.
        QCOMPARE(giris.sifre()->displayText(), u"******"_s);
    }

    void enterChecksTheBoxes()
    {
        ServerConnection baglanti;
        TSonucBilgisi oturum;
        Tgirisform giris(bagimliliklar(), baglanti, oturum);
        giris.show();
        // Key clicks and focusWidget only behave as in use once the window is active, and the name
        // box must hold the first focus.
        QVERIFY(QTest::qWaitForWindowActive(&giris));
        QCOMPARE(giris.focusWidget(), giris.adi());

        // Message boxes are collected as "icon|text" strings, in the form compared below.
        BoxCatcher kutular;
        // Two blanks count as no name: a warning appears and the text stays selected for retyping.
        giris.adi()->setText(u"  "_s);
        QTest::keyClick(giris.adi(), Qt::Key_Return);
        QCOMPARE(kutular.boxes, QStringList{u"Warning|Lütfen kullanıcı adını giriniz !"_s});
        QCOMPARE(giris.adi()->selectedText(), u"  "_s);

        giris.adi()->setText(u"AHMET"_s);
        // With a name present, Enter opens no box and only moves the focus to the password box.
        QTest::keyClick(giris.adi(), Qt::Key_Return);
        QCOMPARE(kutular.boxes.size(), 1);
        QCOMPARE(giris.focusWidget(), giris.sifre());

        // An empty password gives its own warning and keeps the focus in the password box.
        QTest::keyClick(giris.sifre(), Qt::Key_Return);
        QCOMPARE(kutular.boxes.last(), u"Warning|Lütfen kullanıcı şifresini giriniz !"_s);
        QCOMPARE(giris.focusWidget(), giris.sifre());
        // Enter never reached a default button: no login was started.
        QCOMPARE(giris.Button1()->text(), u"Giriş"_s);
        QVERIFY(giris.Button1()->isEnabled());
        QVERIFY(giris.isVisible());
    }

    void enterInThePasswordBoxLogsIn()
    {
        // Nobody answers the address lookup, so the attempt ends at the first step.
        QTcpServer kapali;
        // Listening on port 0 and then closing yields a free port that nobody answers on, so the
        // address lookup fails.
        QVERIFY(kapali.listen(QHostAddress::LocalHost, 0));
        const quint16 port = kapali.serverPort();
        kapali.close();
        GirisBagimliliklari bag = bagimliliklar();
        bag.dagitim.setMakerBaseUrl(u"http://127.0.0.1:"_s + QString::number(port));
        bag.ipDenemeSuresi = std::chrono::milliseconds(0);
        ScriptedPresenter mesajlar;
        ServerConnection baglanti;
        TSonucBilgisi oturum;
        Tgirisform giris(bag, baglanti, oturum);
        giris.adi()->setText(u"AHMET"_s);
        giris.sifre()->setText(u"1"_s);
        QTest::keyClick(giris.sifre(), Qt::Key_Return);
        // The button changes and is disabled as soon as Enter is pressed. QTRY_VERIFY then runs
        // the event loop until the attempt ends.
        QCOMPARE(giris.Button1()->text(), u"Bağlanıyor..."_s);
        QVERIFY(!giris.Button1()->isEnabled());
        QTRY_VERIFY(giris.Button1()->isEnabled());
        // After a failed attempt the caption reads "Giriş!", unlike the initial "Giriş".
        QCOMPARE(giris.Button1()->text(), u"Giriş!"_s);
        QCOMPARE(mesajlar.requests().size(), 1);
        QCOMPARE(mesajlar.requests().first().text, u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !"_s);
    }

    void cancelEndsTheProcess()
    {
        ServerConnection baglanti;
        TSonucBilgisi oturum;
        Tgirisform giris(bagimliliklar(), baglanti, oturum);
        QCOMPARE(giris.windowTitle(), u"Giriş"_s);
        QCOMPARE(giris.Button2()->text(), u"Vazgeç"_s);
        // Vazgeç calls sonlandir once with 0 and rejects the dialog.
        QTest::mouseClick(giris.Button2(), Qt::LeftButton);
        QCOMPARE(sonlandirmalar, QList<int>{0});
        QCOMPARE(giris.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestAyar)
#include "tst_ayar.moc"
