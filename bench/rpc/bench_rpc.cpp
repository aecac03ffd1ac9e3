// The cost of the server-method layer against the transport and memory floors under it, measured in
// the same run:
//   - one EchoString call as the client makes it (connect, greeting, preparation and execution in one
//     write, close) against a raw TCP connect that sends the same request bytes in the same write and
//     receives the same reply bytes from a bare peer that only replays them;
//   - loading a 10,000-row table packet (reader walk and in-memory table) against copying its bytes.
#include "listener/BuiltinMethods.h"
#include "listener/InProcessRpcServer.h"
#include "listener/MethodRegistry.h"
#include "listener/RpcServe.h"
#include "platform/rpc/RpcMessage.h"
#include "platform/rpc/ServerConnection.h"
#include "platform/table/MemoryTable.h"
#include "platform/table/TablePacket.h"
#include "server/TServerMethods1Client.h"
#include "support/RatioReporting.h"

#include <QCoreApplication>
#include <QDate>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The 10,000-row figure is checked against the rows read back by both table benchmarks.
constexpr int tableRows = 10000;

// A function-local static, so the client call, the recorded exchange and every comparison use one
// object.
const QString &echoText()
{
    static const QString text = u"Fren balatası ön takım — Şahinler Otomotiv, İstanbul"_s;
    return text;
}

// --- raw sockets, for the floor and for recording the server's bytes ---------------------------------

class Fd
{
public:
    // Owns one descriptor, where -1 means none, and closes it on destruction. It cannot be copied,
    // so each descriptor is closed exactly once.
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Returns -1 on failure, after closing the socket if one was created. TCP_NODELAY sends small
// writes at once rather than holding them back.
int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// Loops over partial sends until every byte is out. MSG_NOSIGNAL makes a closed peer return an
// error instead of raising SIGPIPE. The result is false on an error or a zero-byte send.
bool sendAll(int fd, const QByteArray &bytes)
{
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Loops until exactly count bytes have arrived. The result is false if the peer closes (recv
// returns 0) or an error occurs before then.
bool receiveExactly(int fd, char *into, qsizetype count)
{
    for (qsizetype got = 0; got < count;) {
        const ssize_t n = ::recv(fd, into + got, size_t(count - got), 0);
        if (n <= 0)
            return false;
        got += n;
    }
    return true;
}

// One call's writes and, for each, the frames that answer it, in both directions.
struct Exchange
{
    // Each request is one write; the reply at the same index holds all the frames that answered
    // it, concatenated.
    QList<QByteArray> requests;
    QList<QByteArray> replies;
};

// Each frame starts with a 4-byte big-endian length. For example, bytes 00 00 01 02 give 258, the
// frame is sized to 262, and the prefix is kept, so a replay is byte-identical.
bool receiveFrame(int fd, QByteArray *frame)
{
    char head[4];
    if (!receiveExactly(fd, head, 4))
        return false;
    const qsizetype length = qsizetype(quint8(head[0])) << 24 | qsizetype(quint8(head[1])) << 16 |
                             qsizetype(quint8(head[2])) << 8 | qsizetype(quint8(head[3]));
    frame->resize(4 + length);
    std::memcpy(frame->data(), head, 4);
    return receiveExactly(fd, frame->data() + 4, length);
}

// The write of one EchoString call as the client makes it (the greeting, the preparation and the
// execution together), with the real server's replies to it.
bool recordExchange(quint16 port, Exchange *exchange)
{
    // The three frames are concatenated into one write, as the client sends them.
    exchange->requests = {
        RpcMessage::hello().toFrame() + RpcMessage::prepare(u"TServerMethods1.EchoString"_s).toFrame() +
        RpcMessage::execute(u"TServerMethods1.EchoString"_s, {RpcValue::fromText(echoText())}).toFrame()};
    // After that write, exactly three reply frames are read; the count is indexed like requests.
    const QList<int> framesPerWrite = {3};
    Fd fd(connectTo(port));
    if (fd.get() < 0)
        return false;
    for (qsizetype i = 0; i < exchange->requests.size(); ++i) {
        if (!sendAll(fd.get(), exchange->requests.at(i)))
            return false;
        QByteArray replies;
        for (int f = 0; f < framesPerWrite.at(i); ++f) {
            QByteArray frame;
            if (!receiveFrame(fd.get(), &frame))
                return false;
            replies += frame;
        }
        exchange->replies.append(replies);
    }
    return true;
}

// The floor's peer: for every connection reads each request's bytes and answers the recorded reply,
// with no parsing, no dispatch and no worker pool.
class ReplayPeer
{
public:
    // Binds a loopback listener to port 0 and reads back the chosen port with getsockname. The
    // serving thread starts last, so the listener and port are set before serve runs.
    explicit ReplayPeer(const Exchange &exchange) : m_exchange(exchange)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof address;
        ::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 64);
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ReplayPeer()
    {
        // The stop flag is set first, then the listener is shut down so the blocked accept fails.
        // The loop then sees m_stop and ends, and join waits for it.
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }
    quint16 port() const { return m_port; }

private:
    // Serves one connection at a time. For each request it reads as many bytes as were recorded,
    // without looking at their content, and writes the recorded reply. Fd closes the connection
    // after each pass.
    void serve()
    {
        std::vector<char> scratch;
        while (!m_stop) {
            Fd fd(::accept(m_listener, nullptr, nullptr));
            // A failed accept is retried; after shutdown it keeps failing until the loop sees
            // m_stop.
            if (fd.get() < 0)
                continue;
            const int on = 1;
            ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            for (qsizetype i = 0; i < m_exchange.requests.size(); ++i) {
                scratch.resize(size_t(m_exchange.requests.at(i).size()));
                if (!receiveExactly(fd.get(), scratch.data(), qsizetype(scratch.size())) ||
                    !sendAll(fd.get(), m_exchange.replies.at(i)))
                    break;
            }
        }
    }

    // Held by reference, so the exchange must outlive the peer. In Servers, exchange is declared
    // before peer and therefore destroyed after it.
    const Exchange &m_exchange;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic_bool m_stop{false};
    std::thread m_thread;
};

// Set up by main before the benchmarks run and torn down after them, while the application lives.
struct Servers
{
    MethodRegistry registry;
    std::unique_ptr<InProcessRpcServer> server;
    Exchange exchange;
    std::unique_ptr<ReplayPeer> peer;
};

// Set by main only once the server and peer are up, and cleared after the benchmarks have run.
Servers *g_servers = nullptr;

// --- round trips -----------------------------------------------------------------------------------

void echoFreshConnection(benchmark::State &state)
{
    const Servers &s = *g_servers;
    ServerConnection connection;
    connection.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    connection.setParam(ServerConnection::portKey(), QString::number(s.server->port()));
    for (auto _ : state) {
        connection.open();
        QString echoed;
        {
            // The proxy is scoped so it is destroyed before the connection closes.
            TServerMethods1Client proxy(&connection);
            echoed = proxy.EchoString(echoText());
        }
        connection.close();
        if (echoed != echoText()) {
            state.SkipWithError("EchoString answered something else");
            break;
        }
    }
}

// A new raw connection is made each iteration and closed by Fd at the end of it, matching the open
// and close of echoFreshConnection.
void rawTcpSameBytes(benchmark::State &state)
{
    const Servers &s = *g_servers;
    std::vector<char> reply;
    qint64 bytes = 0;
    for (auto _ : state) {
        Fd fd(connectTo(s.peer->port()));
        bool ok = fd.get() >= 0;
        for (qsizetype i = 0; ok && i < s.exchange.requests.size(); ++i) {
            reply.resize(size_t(s.exchange.replies.at(i).size()));
            ok = sendAll(fd.get(), s.exchange.requests.at(i)) &&
                 receiveExactly(fd.get(), reply.data(), qsizetype(reply.size()));
            // Counts both directions. For example, if a request were 120 bytes and its reply 200
            // bytes, each call would add 320.
            bytes += s.exchange.requests.at(i).size() + qsizetype(reply.size());
        }
        if (!ok) {
            state.SkipWithError("the replay peer failed");
            break;
        }
    }
    // std::max keeps the division defined when no iteration ran.
    state.counters["bytes_per_call"] = double(bytes) / double(std::max<qint64>(state.iterations(), 1));
}

// The call alone, on a connection that stays open: what the layer adds apart from connecting.
void echoOpenConnection(benchmark::State &state)
{
    const Servers &s = *g_servers;
    ServerConnection connection;
    connection.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    connection.setParam(ServerConnection::portKey(), QString::number(s.server->port()));
    connection.open();
    TServerMethods1Client proxy(&connection);
    for (auto _ : state)
        benchmark::DoNotOptimize(proxy.EchoString(echoText()));
}

// --- table packets ---------------------------------------------------------------------------------

// A stock list as the search returns it: numbers, codes, Turkish names, prices, dates, ticks, gaps.
const QByteArray &stockPacket()
{
    // Built once, on the first call, which each table benchmark makes before its timed loop, so
    // building the packet is never timed.
    static const QByteArray packet = [] {
        // Thirteen columns; width 0 is given for the columns that are not text.
        TableWriter writer({{u"STOK_STOKNO"_s, FieldType::Int32, 0},
                            {u"STOK_KODU"_s, FieldType::Text, 30},
                            {u"STOK_ADI"_s, FieldType::Text, 100},
                            {u"MARKA"_s, FieldType::Text, 40},
                            {u"OEM_NO"_s, FieldType::Text, 40},
                            {u"BARKOD"_s, FieldType::Text, 20},
                            {u"FIYAT"_s, FieldType::Double, 0},
                            {u"KDV"_s, FieldType::Double, 0},
                            {u"ISKONTO"_s, FieldType::Double, 0},
                            {u"MIKTAR"_s, FieldType::Double, 0},
                            {u"SON_TARIH"_s, FieldType::DateTime, 0},
                            {u"KAMPANYA"_s, FieldType::Bool, 0},
                            {u"SIRANO"_s, FieldType::Int64, 0}});
        const QStringList brands{u"Bosch"_s, u"Valeo"_s, u"Mahle"_s, u"Şahinler"_s, u"Öztürk Oto"_s, u"Çağdaş"_s};
        for (int i = 0; i < tableRows; ++i) {
            // Values follow the column order. SIRANO is null on every fifth row (0, 5, 10…),
            // KAMPANYA is true on every third, ISKONTO cycles through 0, 5, 10, 15, and dates stay
            // within 366 days from 2024-01-01.
            writer.addRow({i + 1, u"FR-%1"_s.arg(i, 6, 10, QChar(u'0')), u"Fren balatası ön takım ığüşöç %1"_s.arg(i),
                           brands.at(i % brands.size()), u"OEM %1-%2"_s.arg(i * 7).arg(i % 97),
                           u"869%1"_s.arg(100000000 + i), 12.5 + i * 0.37, 20.0, double(i % 4 * 5), double(i % 50),
                           QDate(2024, 1, 1).addDays(i % 366), i % 3 == 0,
                           i % 5 == 0 ? QVariant() : QVariant(qlonglong(i) * 1000003)});
        }
        return writer.finish();
    }();
    return packet;
}

void decodeWithReader(benchmark::State &state)
{
    const QByteArray &packet = stockPacket();
    for (auto _ : state) {
        // When open returns null, no rows are read, and the count check skips the run.
        std::unique_ptr<TableReader> reader = TableReader::open(packet);
        int rows = 0;
        while (reader && reader->next()) {
            benchmark::DoNotOptimize(reader->row().constData());
            ++rows;
        }
        if (rows != tableRows) {
            state.SkipWithError("the packet did not read back whole");
            break;
        }
    }
    // Bytes processed is the packet size, so all three table benchmarks report comparable
    // throughput.
    state.SetBytesProcessed(state.iterations() * packet.size());
}

void loadIntoMemoryTable(benchmark::State &state)
{
    const QByteArray &packet = stockPacket();
    for (auto _ : state) {
        // A fresh table each iteration, so its allocation is part of the load, just as the copy
        // allocates its buffer.
        MemoryTable table;
        if (!table.loadPacket(packet) || table.rowCount() != tableRows) {
            state.SkipWithError("the packet did not load");
            break;
        }
        benchmark::DoNotOptimize(table.rowCount());
    }
    state.SetBytesProcessed(state.iterations() * packet.size());
}

// The floor: the same bytes copied into a fresh buffer.
void copyPacketBytes(benchmark::State &state)
{
    const QByteArray &packet = stockPacket();
    for (auto _ : state) {
        std::vector<char> copy(size_t(packet.size()));
        std::memcpy(copy.data(), packet.constData(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        // ClobberMemory forces the copied bytes to count as written, so the copy cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * packet.size());
    state.counters["packet_KiB"] = double(packet.size()) / 1024;
}

} // namespace

BENCHMARK(echoFreshConnection)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(repeated);
BENCHMARK(rawTcpSameBytes)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(repeated);
BENCHMARK(echoOpenConnection)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(repeated);
// CPU time is used here, since these benchmarks touch no sockets.
BENCHMARK(decodeWithReader)->Unit(benchmark::kMillisecond)->Apply(repeated);
BENCHMARK(loadIntoMemoryTable)->Unit(benchmark::kMillisecond)->Apply(repeated);
BENCHMARK(copyPacketBytes)->Unit(benchmark::kMillisecond)->Apply(repeated);

int main(int argc, char **argv)
{
    // The in-process server runs on the event loop orvane-server chooses.
    preferPlainEventLoop();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Servers servers;
    registerBuiltinMethods(servers.registry);
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    // Port 0 lets the system choose a free port; recordExchange and the benchmarks read it back
    // with port().
    options.port = 0;
    servers.server = std::make_unique<InProcessRpcServer>(servers.registry, options);
    if (!servers.server->isListening()) {
        std::fprintf(stderr, "%s\n", qPrintable(servers.server->error()));
        return 1;
    }
    // The bytes are recorded from the real server before the peer exists. The peer then replays
    // exactly these bytes.
    if (!recordExchange(servers.server->port(), &servers.exchange)) {
        std::fprintf(stderr, "cannot record an EchoString call from the server\n");
        return 1;
    }
    servers.peer = std::make_unique<ReplayPeer>(servers.exchange);
    g_servers = &servers;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Servers ends when main returns. The peer, declared last, is destroyed first and joins its
    // thread before the exchange it reads goes away.
    benchmark::Shutdown();
    g_servers = nullptr;
    std::printf("\n");
    // Both echo ratios share one floor: a raw connection per call carrying the same bytes.
    printRatio("EchoString, fresh connection per call", "echoFreshConnection", "rawTcpSameBytes");
    printRatio("EchoString on an open connection (one round trip)", "echoOpenConnection", "rawTcpSameBytes");
    printRatio("10,000-row packet read through TableReader", "decodeWithReader", "copyPacketBytes");
    printRatio("10,000-row packet loaded into a MemoryTable", "loadIntoMemoryTable", "copyPacketBytes");
    return 0;
}
