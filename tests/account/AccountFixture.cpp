#include "AccountFixture.h"

#include "listener/InProcessRpcServer.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

AccountFixture::Seeded AccountFixture::seed(StandinFixture &standin)
{
    Transaction transaction(standin.storage().database());
    const QSqlDatabase &db = transaction.db();
    // The total of 1495.17 is the two lines' net of 1265.97 plus their VAT of 229.20.
    Sql::run(db, u"INSERT INTO invoices (id, account_id, invoice_no, issued_on, due_on, total) VALUES "
                 "(9001, 50, 'ORV9001', '2025-01-10T14:05:00', '2025-02-09T14:05:00', 1495.17)"_s);
    // 4 × 300 with 10 % and 5 % off is 1026 net (VAT 205.20), 3 × 99.99 with 20 % off 239.97 (VAT 24.00).
    Sql::run(db, u"INSERT INTO invoice_lines (invoice_id, line_no, product_id, name, quantity, unit_price, vat, net, "
                 "rate1, rate2) VALUES (9001, 1, 900001, 'YAĞ FİLTRESİ FIAT DOBLO 1.3 MJET', 4, 300, 20, 1026, 10, 5), "
                 "(9001, 2, 900003, 'AMPUL H7 12V 55W', 3, 99.99, 10, 239.97, 20, 0)"_s);
    Sql::run(db, u"INSERT INTO collections (id, account_id, received_on, kind, amount, description) VALUES "
                 "(9101, 50, '2025-01-20T10:00:00', 'Havale', 1000, 'EFT ile ödeme')"_s);
    // Running balance after these three rows: 1500 + 1495.17 − 1000 = 1995.17. The card payment
    // booked below brings it to 1744.67.
    Sql::run(db,
             u"INSERT INTO statement_entries (account_id, entry_date, due_date, kind, document_no, description, "
             "debit, credit, invoice_id, collection_id) VALUES "
             "(50, '2025-01-02T00:00:00', '2025-01-02T00:00:00', 'DEVİR', 'DEVİR', 'Önceki dönemden devir', 1500, "
             "0, NULL, NULL), "
             "(50, '2025-01-10T14:05:00', '2025-02-09T14:05:00', 'FATURA', 'ORV9001', 'Satış faturası', 1495.17, 0, "
             "9001, NULL), "
             "(50, '2025-01-20T10:00:00', '2025-01-20T10:00:00', 'TAHSİLAT', 'TH009101', 'EFT ile ödeme', 0, "
             "1000, NULL, 9101)"_s);
    // Committed before the card payment, which is written through the statement store rather than
    // through this transaction.
    transaction.commit();

    NewCardPayment payment;
    payment.accountId = StandinFixture::account;
    payment.amount = 250.50;
    payment.cardMask = u"**** **** **** 4242"_s;
    payment.channel = u"web"_s;
    payment.paidAt = QDateTime(QDate(2025, 2, 5), QTime(16, 30));
    // The receipt and collection ids are assigned by the store, so they are returned to the caller
    // instead of being fixed constants.
    const CardPayment stored = standin.storage().statement().recordCardPayment(payment);
    return {stored.id, stored.collectionId};
}

AccountFixture::AccountFixture(StandinFixture &standin, const Seeded &seeded) : m_standin(standin), m_seeded(seeded) {}

AccountFixture::~AccountFixture()
{
    // The harness goes first, then the server, and both go before the registry, mutex and counters
    // that the wrapped handlers use.
    m_harness.reset();
    m_server.reset();
}

void AccountFixture::replace(const QString &method, MethodImpl impl)
{
    // A second replacement of the same method overwrites the first. Only replacements present when
    // start() runs take effect.
    m_replacements.insert(method, std::move(impl));
}

void AccountFixture::start()
{
    for (const QString &method :
         {u"BuyukGetir"_s, u"OturumAc"_s, u"CariEkstreVer"_s, u"FaturaGetir"_s, u"FaturaAltGetir"_s, u"Tahsilat"_s,
          u"SanalposSiranoVer"_s, u"SAnalPosPdfVer"_s, u"CariDurumVer"_s}) {
        const MethodImpl impl = m_replacements.value(method, *m_standin.registry().find(method));
        // Only these nine methods are registered. Each call is counted under m_mutex, which
        // calls() also takes, and is then handed to the original or replacement implementation.
        m_registry.add(method, [this, method, impl](const MethodArgs &args, const CallContext &context) {
            {
                std::lock_guard lock(m_mutex);
                ++m_calls[method];
            }
            return impl(args, context);
        });
    }
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    // Port 0 lets the system pick a free port, which the deployment below reads back.
    options.port = 0;
    m_server = std::make_unique<InProcessRpcServer>(m_registry, options);
    // On failure QVERIFY2 returns from start(), which leaves the harness unset.
    QVERIFY2(m_server->isListening(), qPrintable(m_server->error()));

    Deployment dagitim;
    dagitim.setCompanyDomain(u"127.0.0.1"_s);
    dagitim.setCompanyWebsite(u"127.0.0.1"_s);
    // Plain http, because the in-process server has no TLS.
    dagitim.setSecureScheme(u"http"_s);
    dagitim.setServerPort(m_server->port());
    m_harness = std::make_unique<ScreenHarness>(dagitim);
    m_harness->resize(1400, 900);
    QVERIFY(m_harness->oturumAc(StandinFixture::customerMachine));
    // Addresses are recorded instead of opened, and every save prompt gets an empty path.
    m_harness->ekran().adresAc = [this](const QString &adres) {
        m_opened.append(adres);
        return true;
    };
    m_harness->ekran().kayitYeri = [](QWidget *, const QString &) { return QString(); };
}

void AccountFixture::cutConnection()
{
    // Listening on port 0 and then closing yields a port that was free a moment ago and now has no
    // listener.
    QTcpServer bos;
    QVERIFY(bos.listen(QHostAddress::LocalHost, 0));
    const quint16 port = bos.serverPort();
    bos.close();
    m_harness->bagc().setParam(ServerConnection::portKey(), QString::number(port));
}

int AccountFixture::calls(const QString &method) const
{
    std::lock_guard lock(m_mutex);
    // QHash::value returns 0 for a method that was never called.
    return m_calls.value(method);
}

QStringList AccountFixture::messages() const
{
    QStringList texts;
    for (const MessageRequest &r : m_presenter.requests())
        texts.append(r.text);
    return texts;
}
