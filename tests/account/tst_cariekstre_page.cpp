#include "AccountFixture.h"

#include "account/BakiyeGrafigi.h"
#include "account/CariEkstre.h"
#include "account/CariEkstreSayfasi.h"
#include "account/EvrakAyrintisi.h"
#include "account/SanalPosMakbuzu.h"
#include "account/TahsilatAyrintisi.h"
#include "listener/MethodError.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/table/MemoryTable.h"
#include "platform/table/TablePacket.h"
#include "shell/BusyIndicator.h"
#include "shell/PageArea.h"
#include "shell/SearchBar.h"
#include "support/BackgroundSteps.h"
#include "support/CallGate.h"
#include "support/ModalAnswer.h"
#include "util/Klasorler.h"

#include <QAction>
#include <QChart>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The text the page shows when the connection is cut; the unreachable-server row of failedLoad
// expects exactly this.
const QString connectionMessage = u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s;

// A statement reader with the given rows of (TURADI, BORC, ALACAK, IDNO) and a running balance and
// side the client has to overwrite.
MethodImpl statementOf(const QList<std::tuple<QString, double, double, int>> &rows)
{
    // Echoes the requested carino in every row and puts -123 in BAKIYE and "?" in D, so any other
    // value in a test proves the page recomputed them.
    return [rows](const MethodArgs &args, const CallContext &) {
        TableWriter writer({{u"CARINO"_s, FieldType::Int32, 0},
                            {u"TARIH"_s, FieldType::DateTime, 0},
                            {u"TURADI"_s, FieldType::Text, 40},
                            {u"EVRAK"_s, FieldType::Text, 30},
                            {u"BORC"_s, FieldType::Double, 0},
                            {u"ALACAK"_s, FieldType::Double, 0},
                            {u"KUR"_s, FieldType::Text, 5},
                            {u"BAKIYE"_s, FieldType::Double, 0},
                            {u"D"_s, FieldType::Text, 1},
                            {u"IDNO"_s, FieldType::Int32, 0},
                            {u"ACIKLAMA"_s, FieldType::Text, 200}});
        // Braced initialisers evaluate left to right, so addDays sees day before the increment and
        // arg sees it after: the first row gets 1 March 2025 with EVRAK "E1", and the second gets
        // 2 March with "E2".
        int day = 0;
        for (const auto &[kind, debit, credit, id] : rows)
            writer.addRow({args.int32(u"carino"), QDate(2025, 3, 1).addDays(day++), kind, u"E%1"_s.arg(day), debit,
                           credit, u"TL"_s, -123.0, u"?"_s, id, QString()});
        return args.reply(RpcValue::table(writer.finish()));
    };
}

// The workbook as xlrd, an independent reader, sees it.
QJsonArray readWithXlrd(const QString &file)
{
    // The python3 under /usr/bin is tried first; the PATH lookup is used only when that finds
    // nothing.
    QString python = QStandardPaths::findExecutable(u"python3"_s, {u"/usr/bin"_s});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(u"python3"_s);
    QProcess reader;
    reader.start(python, {QFINDTESTDATA("../xls/read_xls.py"), file});
    // A start failure, a run past 60 seconds, a crash or a non-zero exit all give an empty array,
    // which the export test reports as unreadable.
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return {};
    // Output that is not a JSON array also ends up as an empty array, because a null document
    // yields no array.
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
}

// Reads each row's display text under the Turkish locale, so amounts compare the way the grid
// shows them, for example "1.500,00".
QStringList column(const MemoryTable &table, const QString &field)
{
    QStringList values;
    const int index = table.fieldIndex(field);
    for (int row = 0; row < table.rowCount(); ++row)
        values.append(table.displayText(row, index, QLocale(QLocale::Turkish)));
    return values;
}

} // namespace

// The statement page on a stand-in server: the load and its running balance, failures, the
// documents behind the rows, the receipt download, the chart and the export.
class CariEkstreSayfasiTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_standin = std::make_unique<StandinFixture>(u"sqlite"_s);
        m_seeded = AccountFixture::seed(*m_standin);
    }
    void cleanupTestCase() { m_standin.reset(); }
    // Each test gets a fresh fixture over the same seed, so method replacements and call counts
    // from one test never reach the next.
    void init() { m_fixture = std::make_unique<AccountFixture>(*m_standin, m_seeded); }
    void cleanup()
    {
        // The screen goes first because it was built on the fixture's ekran and page.
        m_screen.reset();
        m_fixture.reset();
    }

    void loadsWithTheRunningBalance();
    void clientOverwritesTheServersBalance();
    void emptyStatement();
    void failedLoad_data();
    void failedLoad();
    void oneLoadAtATime();
    void opensTheInvoice();
    void opensTheCollection_data();
    void opensTheCollection();
    void rowWithoutDocumentOpensNothing();
    void failedDetailFetchOpensNothing();
    void receiptDownload_data();
    void receiptDownload();
    void chartFollowsTheFilter();
    void exportHasTheRunningBalance();

private:
    CariEkstre &start();
    // Shows the page (from another one) and waits for its load.
    void showAndWait();

    std::unique_ptr<StandinFixture> m_standin;
    AccountFixture::Seeded m_seeded;
    std::unique_ptr<AccountFixture> m_fixture;
    std::unique_ptr<CariEkstre> m_screen;
};

// Starts the fixture and wraps the statement page, but does not show it; callers follow with
// showAndWait or activate the page themselves.
CariEkstre &CariEkstreSayfasiTest::start()
{
    m_fixture->start();
    m_screen =
        std::make_unique<CariEkstre>(m_fixture->ekran(), m_fixture->harness().sayfalar()->sayfa(Sayfa::CariEkstre));
    return *m_screen;
}

void CariEkstreSayfasiTest::showAndWait()
{
    // The spy exists before the page is activated, so a load that finishes during activation is
    // still counted.
    QSignalSpy bitti(m_screen.get(), &CariEkstre::yuklemeBitti);
    PageArea *sayfalar = m_fixture->harness().sayfalar();
    sayfalar->etkinlestir(Sayfa::StokListesi);
    sayfalar->etkinlestir(Sayfa::CariEkstre);
    // Fails the test if no load finishes within 10 seconds.
    QVERIFY(bitti.wait(10000));
}

void CariEkstreSayfasiTest::loadsWithTheRunningBalance()
{
    CariEkstre &ekstre = start();
    showAndWait();
    const MemoryTable &tablo = ekstre.EKSTRE();
    // The seed holds four rows: the opening balance, the invoice and two collections.
    QCOMPARE(tablo.rowCount(), 4);
    QCOMPARE(column(tablo, u"TURADI"_s), (QStringList{u"Devir"_s, u"Satış Faturası"_s, u"Tahsilat"_s, u"Tahsilat"_s}));
    // Traced: the opening 1500 plus the 1495,17 invoice gives 2995,17, then collections of 1000
    // and 250,50 bring it to 1995,17 and 1744,67.
    QCOMPARE(column(tablo, u"BAKIYE"_s), (QStringList{u"1.500,00"_s, u"2.995,17"_s, u"1.995,17"_s, u"1.744,67"_s}));
    QCOMPARE(column(tablo, u"D"_s), (QStringList{u"B"_s, u"B"_s, u"B"_s, u"B"_s}));
    QCOMPARE(tablo.value(1, u"IDNO"_s).toInt(), AccountFixture::invoiceId);
    QCOMPARE(tablo.value(3, u"IDNO"_s).toInt(), m_fixture->cardCollection());

    DataGrid *grid = ekstre.sayfa()->ekstregrid();
    QVERIFY(grid->isEnabled());
    // The footers are the column sums: 1500 + 1495,17 = 2995,17 in BORC and 1000 + 250,50 =
    // 1250,50 in ALACAK.
    QCOMPARE(grid->footerText(u"BORC"_s), u"2.995,17"_s);
    QCOMPARE(grid->footerText(u"ALACAK"_s), u"1.250,50"_s);
    QVERIFY(!grid->isColumnVisible(u"CARINO"_s));
    QVERIFY(!grid->isColumnInChooser(u"IDNO"_s));
    QVERIFY(m_fixture->harness().aramaCubugu()->mesgul(SearchBar::Gosterge::Ekstre)->isHidden());
    PageArea *sayfalar = m_fixture->harness().sayfalar();
    QCOMPARE(sayfalar->tabText(sayfalar->indexOf(sayfalar->sayfa(Sayfa::CariEkstre))), u"4=Cari Ekstre"_s);
    QVERIFY(m_fixture->messages().isEmpty());
}

void CariEkstreSayfasiTest::clientOverwritesTheServersBalance()
{
    // A debit of 100 followed by credits of 100 and 50 gives balances 100, 0 and -50. The side
    // column becomes B, blank and A, replacing the "?" that statementOf sent.
    m_fixture->replace(
        u"CariEkstreVer"_s,
        statementOf({{u"Satış Faturası"_s, 100, 0, 1}, {u"Tahsilat"_s, 0, 100, 2}, {u"Tahsilat"_s, 0, 50, 3}}));
    CariEkstre &ekstre = start();
    showAndWait();
    QCOMPARE(column(ekstre.EKSTRE(), u"BAKIYE"_s), (QStringList{u"100,00"_s, u"0,00"_s, u"-50,00"_s}));
    QCOMPARE(column(ekstre.EKSTRE(), u"D"_s), (QStringList{u"B"_s, u" "_s, u"A"_s}));
}

void CariEkstreSayfasiTest::emptyStatement()
{
    // A reply with no rows still loads, with both footers at 0,00 and no message.
    m_fixture->replace(u"CariEkstreVer"_s, statementOf({}));
    CariEkstre &ekstre = start();
    showAndWait();
    QCOMPARE(ekstre.EKSTRE().rowCount(), 0);
    QCOMPARE(ekstre.sayfa()->ekstregrid()->footerText(u"BORC"_s), u"0,00"_s);
    QCOMPARE(ekstre.sayfa()->ekstregrid()->footerText(u"ALACAK"_s), u"0,00"_s);
    QVERIFY(m_fixture->messages().isEmpty());
}

void CariEkstreSayfasiTest::failedLoad_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("rowsKept");
    // A refusal or a cut connection keeps the four rows of the earlier load, while a reply that
    // cannot be balanced leaves none.
    QTest::newRow("server refuses") << u"refuse"_s << u"Cari hesap şu anda kilitli."_s << 4;
    QTest::newRow("server unreachable") << u"cut"_s << connectionMessage << 4;
    QTest::newRow("statement without its balance columns")
        << u"columns"_s << u"Cari ekstre okunamadı: sunucunun listesinde BORC, ALACAK, BAKIYE ve D alanları olmalı."_s
        << 0;
}

void CariEkstreSayfasiTest::failedLoad()
{
    QFETCH(QString, how);
    QFETCH(QString, message);
    QFETCH(int, rowsKept);
    // The first load works, the second fails as the row says.
    auto second = std::make_shared<std::atomic<bool>>(false);
    const MethodImpl standin = m_fixture->standinMethod(u"CariEkstreVer"_s);
    m_fixture->replace(u"CariEkstreVer"_s, [=](const MethodArgs &args, const CallContext &context) {
        if (!*second)
            return standin(args, context);
        // The refuse row throws the row's message as a server error.
        if (how == u"refuse"_s)
            throw MethodError(message);
        // Any other row that reaches the method gets a table with only TARIH and BORC, which lacks
        // the fields the balance needs.
        TableWriter writer({{u"TARIH"_s, FieldType::DateTime, 0}, {u"BORC"_s, FieldType::Double, 0}});
        writer.addRow({QDate(2025, 1, 1), 10.0});
        return args.reply(RpcValue::table(writer.finish()));
    });
    CariEkstre &ekstre = start();
    showAndWait();
    QCOMPARE(ekstre.EKSTRE().rowCount(), 4);
    *second = true;
    if (how == u"cut"_s)
        m_fixture->cutConnection();
    QSignalSpy bitti(&ekstre, &CariEkstre::yuklemeBitti);
    showAndWait();
    // Exactly one message appears, and it is the row's message.
    QCOMPARE(m_fixture->messages(), QStringList{message});
    QCOMPARE(ekstre.EKSTRE().rowCount(), rowsKept);
    // However the load fails, the grid is enabled again, the page leaves its loading state and the
    // busy indicator is hidden.
    QVERIFY(ekstre.sayfa()->ekstregrid()->isEnabled());
    QVERIFY(!ekstre.yukleniyor());
    QVERIFY(m_fixture->harness().aramaCubugu()->mesgul(SearchBar::Gosterge::Ekstre)->isHidden());
}

void CariEkstreSayfasiTest::oneLoadAtATime()
{
    // The statement comes only once the page has been left and shown again.
    auto statement = std::make_shared<CallGate>();
    const MethodImpl standin = m_fixture->standinMethod(u"CariEkstreVer"_s);
    m_fixture->replace(u"CariEkstreVer"_s, [standin, statement](const MethodArgs &args, const CallContext &context) {
        // Each call holds here until the gate is opened below, keeping the first fetch running
        // while the page is left and shown again.
        statement->pass();
        return standin(args, context);
    });
    CariEkstre &ekstre = start();
    QSignalSpy bitti(&ekstre, &CariEkstre::yuklemeBitti);
    PageArea *sayfalar = m_fixture->harness().sayfalar();
    sayfalar->etkinlestir(Sayfa::CariEkstre);
    // While the fetch is held, the page reports loading and its grid is disabled.
    QVERIFY(ekstre.yukleniyor());
    QVERIFY(!ekstre.sayfa()->ekstregrid()->isEnabled());
    // Leaving the page and coming back while the first fetch runs starts no second one.
    sayfalar->etkinlestir(Sayfa::StokListesi);
    sayfalar->etkinlestir(Sayfa::CariEkstre);
    statement->open();
    QVERIFY(bitti.wait(10000));
    // Waiting for the background steps gives a second load, had one been started, time to finish
    // and be counted.
    QVERIFY(waitForBackgroundSteps());
    QCOMPARE(bitti.count(), 1);
    QCOMPARE(m_fixture->calls(u"CariEkstreVer"_s), 1);
    QCOMPARE(ekstre.EKSTRE().rowCount(), 4);
}

void CariEkstreSayfasiTest::opensTheInvoice()
{
    CariEkstre &ekstre = start();
    showAndWait();
    // Row 1 carries the seeded invoice id.
    ekstre.sayfa()->ekstregrid()->setCurrentTableRow(1);
    bool shown = false;
    // Registered before the trigger because the window runs modally and the trigger does not
    // return until it is closed.
    answerNextModal<Tayrinti_fatura>([&](Tayrinti_fatura *w) {
        shown = true;
        QCOMPARE(w->windowTitle(), u"Evrak Ayrıntısı"_s);
        QCOMPARE(w->fatura().rowCount(), 2);
        QCOMPARE(w->_evrakno()->text(), u"ORV9001"_s);
        QCOMPARE(w->_evrakcinsi()->text(), u"Satış Faturası"_s);
        QCOMPARE(w->_vadegun()->text(), u"30"_s);
        QVERIFY(w->_tarih()->text().startsWith(u"10.01.2025"_s));
        // Traced: a 1.499,97 subtotal minus 234,00 discount gives a 1.265,97 net, and 229,20 tax
        // brings it to 1.495,17, the invoice's debit in the statement.
        QCOMPARE(w->aratoplaml()->text(), u"1.499,97"_s);
        QCOMPARE(w->indiriml()->text(), u"234,00"_s);
        QCOMPARE(w->nettutarl()->text(), u"1.265,97"_s);
        QCOMPARE(w->vergil()->text(), u"229,20"_s);
        QCOMPARE(w->geneltoplaml()->text(), u"1.495,17"_s);
        // The two lines' net totals, 1.026,00 and 239,97, add up to the 1.265,97 net.
        QCOMPARE(column(w->fatura(), u"STOKHAR_NETTLTUTAR"_s), (QStringList{u"1.026,00"_s, u"239,97"_s}));
        QCOMPARE(w->grid()->footerText(u"OEMNO"_s), u"2"_s);
        QCOMPARE(w->grid()->footerText(u"STOKHAR_MIKTAR"_s), u"7,00"_s);
        QVERIFY(w->grid()->isColumnInChooser(u"BARKOD"_s));
        QVERIFY(!w->grid()->isColumnVisible(u"BARKOD"_s));
        QVERIFY(!w->grid()->isColumnInChooser(u"STOKHAR_INDIRIM3"_s));
        w->kapat()->click();
    });
    ekstre.hareketIncele()->trigger();
    QVERIFY(shown);
    // The invoice window costs one header call and one line call, and it makes no collection call.
    QCOMPARE(m_fixture->calls(u"FaturaGetir"_s), 1);
    QCOMPARE(m_fixture->calls(u"FaturaAltGetir"_s), 1);
    QCOMPARE(m_fixture->calls(u"Tahsilat"_s), 0);
}

void CariEkstreSayfasiTest::opensTheCollection_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("means");
    QTest::addColumn<bool>("receipt");
    // Row 2 is a bank transfer without a receipt button; row 3 is the card collection, whose
    // receipt button shows and whose sirano is positive.
    QTest::newRow("bank transfer") << 2 << u"Havale"_s << false;
    QTest::newRow("card payment") << 3 << u"Kredi Kartı"_s << true;
}

void CariEkstreSayfasiTest::opensTheCollection()
{
    QFETCH(int, row);
    QFETCH(QString, means);
    QFETCH(bool, receipt);
    CariEkstre &ekstre = start();
    showAndWait();
    ekstre.sayfa()->ekstregrid()->setCurrentTableRow(row);
    bool shown = false;
    answerNextModal<Tayrinti_tahsilat>([&](Tayrinti_tahsilat *w) {
        shown = true;
        QCOMPARE(w->windowTitle(), u"Evrak Ayrıntı"_s);
        QCOMPARE(w->TAH().rowCount(), 1);
        QCOMPARE(w->TAH().value(0, u"Cins"_s).toString(), means);
        QCOMPARE(w->TAH().value(0, u"Türü"_s).toString(), u"Tahsilat"_s);
        QCOMPARE(w->belgeyaz()->isVisible(), receipt);
        QCOMPARE(w->sirano() > 0, receipt);
        QVERIFY(w->grid()->isColumnVisible(u"Açıklama"_s));
        QVERIFY(!w->grid()->isColumnVisible(u"Ref"_s));
        QVERIFY(w->grid()->isColumnInChooser(u"Ref"_s));
        QVERIFY(!w->grid()->isColumnInChooser(u"Döviz Tutar"_s));
        w->kapat()->click();
    });
    ekstre.sayfa()->ekstregrid()->view()->setFocus();
    // Opens the detail through the grid's row activation instead of the menu action used by
    // opensTheInvoice.
    emit ekstre.sayfa()->ekstregrid()->rowActivated(row);
    QVERIFY(shown);
    QCOMPARE(m_fixture->calls(u"Tahsilat"_s), 1);
    // The receipt number is requested once for either means of payment, even for the bank
    // transfer.
    QCOMPARE(m_fixture->calls(u"SanalposSiranoVer"_s), 1);
    QCOMPARE(m_fixture->calls(u"FaturaGetir"_s), 0);
}

void CariEkstreSayfasiTest::rowWithoutDocumentOpensNothing()
{
    m_fixture->replace(
        u"CariEkstreVer"_s,
        statementOf({{u"Devir"_s, 10, 0, 1}, {u"Tahsilat "_s, 0, 5, 9101}, {u"tahsilat"_s, 0, 5, 9101}}));
    CariEkstre &ekstre = start();
    showAndWait();
    for (int row = 0; row < 3; ++row) {
        ekstre.sayfa()->ekstregrid()->setCurrentTableRow(row);
        ekstre.hareketIncele()->trigger();
    }
    QCOMPARE(m_fixture->calls(u"Tahsilat"_s) + m_fixture->calls(u"FaturaGetir"_s), 0);
    QVERIFY(m_fixture->messages().isEmpty());
}

void CariEkstreSayfasiTest::failedDetailFetchOpensNothing()
{
    // The line fetch fails while the header fetch still answers normally.
    m_fixture->replace(u"FaturaAltGetir"_s, [](const MethodArgs &, const CallContext &) -> QList<RpcValue> {
        throw MethodError(u"Fatura toplamı hesaplanamadı."_s);
    });
    CariEkstre &ekstre = start();
    showAndWait();
    ekstre.sayfa()->ekstregrid()->setCurrentTableRow(1);
    bool shown = false;
    // If the window did open, rejecting it keeps the test from blocking, and the check on shown
    // then fails.
    answerNextModal<Tayrinti_fatura>([&](Tayrinti_fatura *w) {
        shown = true;
        w->reject();
    });
    ekstre.hareketIncele()->trigger();
    QVERIFY(!shown);
    // The server's error reaches the user unchanged, as the only message.
    QCOMPARE(m_fixture->messages(), QStringList{u"Fatura toplamı hesaplanamadı."_s});
}

void CariEkstreSayfasiTest::receiptDownload_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("saved");
    // Only a stream whose length equals the declared size is saved, and the cut row fails before
    // any reply.
    QTest::newRow("whole receipt") << u"whole"_s << true;
    QTest::newRow("stream shorter than its size") << u"short"_s << false;
    QTest::newRow("stream longer than its size") << u"long"_s << false;
    QTest::newRow("size 0") << u"none"_s << false;
    QTest::newRow("server error") << u"error"_s << false;
    QTest::newRow("server unreachable") << u"cut"_s << false;
}

void CariEkstreSayfasiTest::receiptDownload()
{
    QFETCH(QString, how);
    QFETCH(bool, saved);
    // A small PDF-shaped payload: a header line, 3000 filler bytes and an end marker.
    const QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(3000, 'x') + "\n%%EOF\n";
    m_fixture->replace(u"SAnalPosPdfVer"_s, [how, pdf](const MethodArgs &args, const CallContext &) {
        if (how == u"error"_s)
            throw MethodError(u"Makbuz hazırlanamadı."_s);
        // The "boy" value sent with the stream is its length, one byte more for short, 1024 bytes
        // less for long, and 0 for none.
        qint64 size = pdf.size();
        if (how == u"short"_s)
            size += 1;
        else if (how == u"long"_s)
            size -= 1024;
        else if (how == u"none"_s)
            size = 0;
        return args.reply(RpcValue::stream(pdf), {{u"boy", RpcValue::int64(size)}});
    });
    start();
    const QString file = MakbuzDosyasi(BelgelerKlasoruAl(), m_fixture->cardReceipt());
    // A receipt kept from an earlier download is replaced, or gone when the new one fails.
    QVERIFY(QDir().mkpath(BelgelerKlasoruAl()));
    {
        // Seeds a stale receipt with other contents so each row can show it is replaced or
        // removed.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("eski makbuz");
    }
    // The collection window is built directly with one amount row and the card receipt number,
    // which is enough to show the receipt button.
    Tayrinti_tahsilat w(m_fixture->ekran());
    TableWriter writer({{u"Tutar"_s, FieldType::Double, 0}});
    writer.addRow({250.5});
    w.yukle(TableContents::fromPacket(writer.finish()), m_fixture->cardReceipt());
    QVERIFY(!w.belgeyaz()->isHidden());
    if (how == u"cut"_s)
        m_fixture->cutConnection();
    w.belgeyaz()->click();

    // A save leaves exactly the PDF bytes in the file and opens its file URL once. Any failure
    // leaves no file and opens nothing, and no row shows a message.
    QCOMPARE(QFile::exists(file), saved);
    QVERIFY(m_fixture->messages().isEmpty());
    if (saved) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), pdf);
        QCOMPARE(m_fixture->opened(), QStringList{QUrl::fromLocalFile(file).toString()});
    } else {
        QVERIFY(m_fixture->opened().isEmpty());
    }
    // The screen's bagc is closed after every row, saved or not.
    QVERIFY(!m_fixture->ekran().bagc->isOpen());
    // Removes the receipt so no file outlives the row.
    QFile::remove(file);
}

void CariEkstreSayfasiTest::chartFollowsTheFilter()
{
    CariEkstre &ekstre = start();
    // The harness window is shown so the chart's visibility checks reflect real widgets.
    m_fixture->harness().show();
    showAndWait();
    BakiyeGrafigi *grafik = ekstre.sayfa()->grafik();
    QVERIFY(grafik->isHidden());
    QVERIFY(ekstre.bakiyeGrafigi()->isCheckable());
    ekstre.bakiyeGrafigi()->trigger();
    QVERIFY(grafik->isVisible());
    // Four balance points ending at 1744,67, and two months: the first holds the 2995,17 debit and
    // the 1000 collection, the second the 250,50 collection.
    QCOMPARE(grafik->veri().bakiyeler.size(), 4);
    QCOMPARE(grafik->veri().bakiyeler.constLast().bakiye, 1744.67);
    QCOMPARE(grafik->veri().aylar.size(), 2);
    QCOMPARE(grafik->veri().aylar.at(0).borc, 2995.17);
    QCOMPARE(grafik->veri().aylar.at(0).alacak, 1000.0);
    QCOMPARE(grafik->veri().aylar.at(1).alacak, 250.5);
    QCOMPARE(grafik->aylikGrafik()->series().size(), 1);

    // With only collection rows passing the filter, the chart keeps two points and the first month
    // loses its debit but keeps the 1000 credit.
    ekstre.sayfa()->ekstregrid()->setColumnFilter(u"TURADI"_s, {u"Tahsilat"_s});
    QCOMPARE(grafik->veri().bakiyeler.size(), 2);
    QCOMPARE(grafik->veri().aylar.at(0).borc, 0.0);
    QCOMPARE(grafik->veri().aylar.at(0).alacak, 1000.0);

    ekstre.sayfa()->ekstregrid()->clearFilters();
    QCOMPARE(grafik->veri().bakiyeler.size(), 4);
    // A second trigger hides the chart and unchecks the action.
    ekstre.bakiyeGrafigi()->trigger();
    QVERIFY(grafik->isHidden());
    QVERIFY(!ekstre.bakiyeGrafigi()->isChecked());
}

void CariEkstreSayfasiTest::exportHasTheRunningBalance()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"ekstre"_s);
    m_fixture->start();
    // The save dialog is replaced by a fixed path without an extension, and the export adds ".xls"
    // to it.
    m_fixture->ekran().kayitYeri = [file](QWidget *, const QString &) { return file; };
    m_screen =
        std::make_unique<CariEkstre>(m_fixture->ekran(), m_fixture->harness().sayfalar()->sayfa(Sayfa::CariEkstre));
    showAndWait();
    m_screen->excelKaydet()->trigger();

    const QJsonArray sheets = readWithXlrd(file + u".xls"_s);
    QVERIFY2(!sheets.isEmpty(), "xlrd could not read the export");
    const QJsonArray rows = sheets[0][u"rows"_s].toArray();
    // A caption row plus the four statement rows.
    QCOMPARE(rows.size(), 5);
    QStringList captions;
    for (const QJsonValue &cell : rows[0].toArray())
        captions.append(cell.toArray()[1].toString());
    // CARINO and IDNO are absent from the export, leaving nine columns with Bakiye in column 6 and
    // D in column 7.
    QCOMPARE(captions, (QStringList{u"Tarih"_s, u"Tür Adı"_s, u"Evrak No"_s, u"Borç"_s, u"Alacak"_s, u"Kur"_s,
                                    u"Bakiye"_s, u"D"_s, u"Açıklama"_s}));
    const QList<double> balances{1500, 2995.17, 1995.17, 1744.67};
    for (int row = 1; row <= 4; ++row) {
        const QJsonArray cell = rows[row].toArray()[6].toArray();
        QCOMPARE(cell[0].toInt(), 2); // a number, not text
        QCOMPARE(cell[1].toDouble(), balances.at(row - 1));
        QCOMPARE(rows[row].toArray()[7].toArray()[1].toString(), u"B"_s);
    }
}

QTEST_MAIN(CariEkstreSayfasiTest)
#include "tst_cariekstre_page.moc"
