/*
 * Checks the RPC wire format at each layer. FrameBuffer cuts length-prefixed frames out of a byte
 * stream and refuses oversized ones from the header alone. RpcMessage and ChannelMessage encode to
 * and decode from CBOR maps, and values of every kind survive a result message.
 * RpcValueCodec::conform coerces a value to a declared parameter kind or explains why it cannot.
 * Decoding failures must fill RpcProblem with a code, MalformedFrame for broken structure and
 * BadArguments for values the codec cannot take, together with a non-empty message. Several rows
 * feed hand-written hex so the decoder meets inputs its own encoder never produces.
 */
#include "platform/rpc/CborWriter.h"
#include "platform/rpc/ChannelMessage.h"
#include "platform/rpc/FrameBuffer.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/RpcMessage.h"
#include "platform/rpc/RpcValueCodec.h"
#include "platform/table/TablePacket.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRpcCodec : public QObject
{
    Q_OBJECT

private slots:
    void framesAreCutAtTheirLength();
    void frameOverTheCapIsRefusedFromItsHeader();
    void messagesRoundTrip_data();
    void messagesRoundTrip();
    void executeBytesAreTheDocumentedOnes();
    void valuesRoundTrip();
    void tableIsKeptAsItsOwnBytes();
    void jsonTagAcceptsTextStrings();
    void malformedItems_data();
    void malformedItems();
    void conform_data();
    void conform();
    void channelMessagesRoundTrip_data();
    void channelMessagesRoundTrip();
    void malformedChannelItems_data();
    void malformedChannelItems();
};

void TestRpcCodec::framesAreCutAtTheirLength()
{
    const QByteArray a = RpcMessage::hello().toFrame();
    const QByteArray b = RpcMessage::prepare(u"TServerMethods1.EchoString"_s).toFrame();
    FrameBuffer buffer;
    QByteArray item;
    const QByteArray both = a + b;
    // Byte by byte: nothing comes out before a frame is whole.
    int frames = 0;
    for (char c : both) {
        // Feeding one byte at a time makes take meet every partial header and body.
        buffer.append(QByteArrayView(&c, 1));
        while (buffer.take(&item) == FrameBuffer::Status::Complete) {
            ++frames;
            // take yields the item without its length prefix, which is why the first four bytes
            // are dropped from the expected frame.
            QCOMPARE(item, (frames == 1 ? a : b).mid(4));
        }
    }
    QCOMPARE(frames, 2);
    // No byte of either frame may remain buffered once both are out.
    QCOMPARE(buffer.pendingSize(), 0);
}

void TestRpcCodec::frameOverTheCapIsRefusedFromItsHeader()
{
    FrameBuffer buffer(1024);
    QByteArray item;
    // The four header bytes alone declare a body of 1025, one over the 1024 cap. take refuses with
    // TooLarge before any body arrives, and declaredSize reports what the header asked for.
    buffer.append(QByteArray::fromHex("00000401"));
    QCOMPARE(buffer.take(&item), FrameBuffer::Status::TooLarge);
    QCOMPARE(buffer.declaredSize(), 1025);
    FrameBuffer exact(1024);
    // A body of exactly the cap is still accepted, so the limit is inclusive.
    exact.append(FrameBuffer::frame(QByteArray(1024, 'x')));
    QCOMPARE(exact.take(&item), FrameBuffer::Status::Complete);
    QCOMPARE(item.size(), 1024);
}

void TestRpcCodec::messagesRoundTrip_data()
{
    QTest::addColumn<RpcMessage>("message");
    QTest::newRow("hello") << RpcMessage::hello();
    // hello carries an optional server string and an optional session token, and these rows cover
    // each of them.
    QTest::newRow("hello reply") << RpcMessage::hello(u"orvane-server 1.0"_s);
    QTest::newRow("hello with a session token") << RpcMessage::hello({}, QString(64, u'a'));
    QTest::newRow("prepare") << RpcMessage::prepare(u"TServerMethods1.SepetEkle2"_s);
    // prepared describes each parameter by name, kind and direction. The Result entry has no name.
    QTest::newRow("prepared") << RpcMessage::prepared({{u"bilgim"_s, RpcKind::Object, RpcDirection::In},
                                                       {u"boy"_s, RpcKind::Int64, RpcDirection::Out},
                                                       {QString(), RpcKind::Int32, RpcDirection::Result}});
    // The non-ASCII argument checks that text is carried as UTF-8.
    QTest::newRow("execute") << RpcMessage::execute(u"TServerMethods1.EchoString"_s, {RpcValue::fromText(u"Çığ"_s)});
    QTest::newRow("result") << RpcMessage::result({RpcValue::null(), RpcValue::int64(-5)});
    QTest::newRow("error") << RpcMessage::error(RpcErrorCode::UnknownCommand, u"Bilinmeyen komut"_s);
}

void TestRpcCodec::messagesRoundTrip()
{
    QFETCH(RpcMessage, message);
    RpcProblem problem;
    const auto back = RpcMessage::fromCbor(message.toCbor(), &problem);
    // QVERIFY2 prints the decoder's problem text when decoding fails.
    QVERIFY2(back, qPrintable(problem.message));
    QCOMPARE(back->op, message.op);
    QCOMPARE(back->version, message.version);
    QCOMPARE(back->server, message.server);
    QCOMPARE(back->token, message.token);
    QCOMPARE(back->command, message.command);
    QCOMPARE(back->params, message.params);
    // Here the values are compared only by count; valuesRoundTrip checks their contents.
    QCOMPARE(back->values.size(), message.values.size());
    QCOMPARE(back->code, message.code);
    QCOMPARE(back->message, message.message);
    // And it is plain CBOR any decoder reads as the documented map.
    const QCborMap map = QCborValue::fromCbor(message.toCbor()).toMap();
    QVERIFY(!map.value(u"op"_s).toString().isEmpty());
}

void TestRpcCodec::executeBytesAreTheDocumentedOnes()
{
    const QByteArray frame =
        RpcMessage::execute(u"TServerMethods1.EchoString"_s, {RpcValue::fromText(u"Merhaba"_s)}).toFrame();
    // The expected bytes are pinned as hex, so any change to the encoding, such as key order or
    // length forms, fails the comparison. The first four bytes are the frame's length prefix.
    QCOMPARE(frame.toHex(), QByteArray("0000003ea3626f706765786563757465"
                                       "67636f6d6d616e64781a545365727665724d6574686f6473312e4563686f537472696e67"
                                       "646172677381674d657268616261"));
}

void TestRpcCodec::valuesRoundTrip()
{
    RpcValue callback;
    // The callback value is built field by field, carrying a name in text and a number.
    callback.kind = RpcValue::Kind::Callback;
    callback.text = u"Dervan"_s;
    callback.number = 7;
    // The int32 minimum is written as -2147483647 - 1 because 2147483648 does not fit an int
    // literal, so negating it would not yield an int. The int64 extremes test the integer encoding
    // at its limits, and the stream holds zero and 0xff bytes.
    const QList<RpcValue> values{RpcValue::int32(-2147483647 - 1),
                                 RpcValue::int64(std::numeric_limits<qint64>::min()),
                                 RpcValue::int64(std::numeric_limits<qint64>::max()),
                                 RpcValue::fromDouble(45291.5),
                                 RpcValue::boolean(true),
                                 RpcValue::fromText(u"İğneada Şube"_s),
                                 RpcValue::json(R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{}})"),
                                 RpcValue::stream(QByteArray("\x00\xff\x10", 3)),
                                 RpcValue::null(),
                                 callback};
    RpcProblem problem;
    const auto back = RpcMessage::fromCbor(RpcMessage::result(values).toCbor(), &problem);
    QVERIFY2(back, qPrintable(problem.message));
    QCOMPARE(back->values.size(), values.size());
    // An int32 decodes into the 64-bit number field, hence the comparison against -2147483648LL.
    QCOMPARE(back->values.at(0).number, -2147483648LL);
    QCOMPARE(back->values.at(1).number, std::numeric_limits<qint64>::min());
    QCOMPARE(back->values.at(2).number, std::numeric_limits<qint64>::max());
    QCOMPARE(back->values.at(3).real, 45291.5);
    // A boolean comes back as number 1.
    QCOMPARE(back->values.at(4).number, 1);
    QCOMPARE(back->values.at(5).text, values.at(5).text);
    QCOMPARE(back->values.at(6).kind, RpcValue::Kind::Json);
    // JSON and stream values are compared on their raw bytes, so JSON text must come back exactly
    // as sent.
    QCOMPARE(back->values.at(6).bytes, values.at(6).bytes);
    QCOMPARE(back->values.at(7).kind, RpcValue::Kind::Stream);
    QCOMPARE(back->values.at(7).bytes, values.at(7).bytes);
    QVERIFY(back->values.at(8).isNull());
    QCOMPARE(back->values.at(9).kind, RpcValue::Kind::Callback);
    QCOMPARE(back->values.at(9).text, u"Dervan"_s);
    QCOMPARE(back->values.at(9).number, 7);
}

void TestRpcCodec::tableIsKeptAsItsOwnBytes()
{
    // The table has an int32 column and a text column of width 40, and the second row's ADI is
    // null.
    TableWriter writer({{u"STOK_STOKNO"_s, FieldType::Int32, 0}, {u"ADI"_s, FieldType::Text, 40}});
    writer.addRow({1001, u"Fren balatası"_s});
    writer.addRow({1002, QVariant()});
    const QByteArray table = writer.finish();
    RpcProblem problem;
    const auto back =
        RpcMessage::fromCbor(RpcMessage::result({RpcValue::table(table), RpcValue::int32(3)}).toCbor(), &problem);
    QVERIFY2(back, qPrintable(problem.message));
    QCOMPARE(back->values.at(0).kind, RpcValue::Kind::Table);
    // The table's bytes come back identical, so the codec carries them whole. TableReader can then
    // open them and read the first row's text.
    QCOMPARE(back->values.at(0).bytes, table);
    QCOMPARE(back->values.at(1).number, 3);
    auto reader = TableReader::open(back->values.at(0).bytes);
    QVERIFY(reader && reader->next());
    QCOMPARE(reader->value(1).toString(), u"Fren balatası"_s);
}

void TestRpcCodec::jsonTagAcceptsTextStrings()
{
    QCborMap map;
    map.insert(u"op"_s, u"result"_s);
    // Tag 262 marks embedded JSON. Applied to a text string, it still decodes as a Json value
    // whose bytes are that text.
    map.insert(u"values"_s, QCborArray{QCborValue(QCborTag(262), u"[1,2]"_s)});
    RpcProblem problem;
    const auto back = RpcMessage::fromCbor(map.toCborValue().toCbor(), &problem);
    QVERIFY2(back, qPrintable(problem.message));
    QCOMPARE(back->values.at(0).kind, RpcValue::Kind::Json);
    QCOMPARE(back->values.at(0).bytes, QByteArray("[1,2]"));
}

void TestRpcCodec::malformedItems_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<int>("code");

    // Rows that break the CBOR itself or the message shape expect MalformedFrame. The undefined
    // value and the unsigned integer above the int64 range parse as messages but hold an argument
    // the codec cannot take, so they expect BadArguments.
    QTest::newRow("empty") << QByteArray() << RpcErrorCode::MalformedFrame;
    QTest::newRow("not a map") << QByteArray::fromHex("83010203") << RpcErrorCode::MalformedFrame;
    QTest::newRow("truncated map") << QByteArray::fromHex("a2626f70") << RpcErrorCode::MalformedFrame;
    QTest::newRow("no op") << QByteArray::fromHex("a1617801") << RpcErrorCode::MalformedFrame;
    QTest::newRow("unknown op") << QByteArray::fromHex("a1626f7063666f6f") << RpcErrorCode::MalformedFrame;
    // A valid message followed by even one extra byte is refused, so an item must be exactly one
    // CBOR value.
    QTest::newRow("trailing bytes") << QByteArray::fromHex("a1626f706568656c6c6f00") << RpcErrorCode::MalformedFrame;
    // The declared text length goes far beyond the bytes present, and decoding must fail rather
    // than read past the end.
    QTest::newRow("text claims more than there is")
        << QByteArray::fromHex("a1626f707a7fffffff61") << RpcErrorCode::MalformedFrame;
    // {"op":"hello","op":"execute"}
    QTest::newRow("key given twice") << QByteArray::fromHex("a2626f706568656c6c6f626f7067657865637574 65")
                                     << RpcErrorCode::MalformedFrame;
    // QByteArray::fromHex skips characters that are not hex digits, so the spaces only set off the
    // args part. execute is refused without a command even when args are given.
    QTest::newRow("execute without command")
        << QByteArray::fromHex("a2626f7067657865637574656461726773 80") << RpcErrorCode::MalformedFrame;
    // {"op":"execute","command":"x","args":[undefined]}
    QTest::newRow("unsupported value") << QByteArray::fromHex("a3626f7067657865637574656763"
                                                              "6f6d6d616e6461786461726773 81f7")
                                       << RpcErrorCode::BadArguments;
    // {"op":"execute","command":"x","args":[18446744073709551615]}
    QTest::newRow("integer beyond 64 bits")
        << QByteArray::fromHex("a3626f70676578656375746567636f6d6d616e6461786461726773 81 1bffffffffffffffff")
        << RpcErrorCode::BadArguments;
}

void TestRpcCodec::malformedItems()
{
    QFETCH(QByteArray, item);
    QFETCH(int, code);
    RpcProblem problem;
    // fromCbor returns an empty result on failure and fills problem, and every row must set both
    // the expected code and a message.
    QVERIFY(!RpcMessage::fromCbor(item, &problem));
    QCOMPARE(problem.code, code);
    QVERIFY(!problem.message.isEmpty());
}

void TestRpcCodec::conform_data()
{
    QTest::addColumn<RpcValue>("value");
    QTest::addColumn<RpcKind>("kind");
    QTest::addColumn<bool>("ok");

    // Int64 values are accepted for Int32 only within -2147483648..2147483647, and the rows just
    // past each end fail.
    QTest::newRow("int32 max") << RpcValue::int64(2147483647) << RpcKind::Int32 << true;
    QTest::newRow("int32 over") << RpcValue::int64(2147483648LL) << RpcKind::Int32 << false;
    QTest::newRow("int32 under") << RpcValue::int64(-2147483649LL) << RpcKind::Int32 << false;
    // An integer may widen to Double, but a double, even 3.0, is not narrowed to Int32, and
    // numeric text is not parsed.
    QTest::newRow("int for double") << RpcValue::int64(3) << RpcKind::Double << true;
    QTest::newRow("double for int32") << RpcValue::fromDouble(3) << RpcKind::Int32 << false;
    QTest::newRow("text for int32") << RpcValue::fromText(u"3"_s) << RpcKind::Int32 << false;
    // Null is accepted for Object and Json, while Text and Int32 refuse it.
    QTest::newRow("null object") << RpcValue::null() << RpcKind::Object << true;
    QTest::newRow("null json") << RpcValue::null() << RpcKind::Json << true;
    QTest::newRow("null text") << RpcValue::null() << RpcKind::Text << false;
    QTest::newRow("null int32") << RpcValue::null() << RpcKind::Int32 << false;
    // An Object needs well-formed JSON that is an object, while the Json kind here refuses an
    // object. A stream's bytes cannot stand in for a table packet.
    QTest::newRow("broken JSON object") << RpcValue::json("{\"type\":") << RpcKind::Object << false;
    QTest::newRow("array as object") << RpcValue::json("[1]") << RpcKind::Object << false;
    QTest::newRow("object as array") << RpcValue::json("{}") << RpcKind::Json << false;
    QTest::newRow("bytes for table") << RpcValue::stream("x") << RpcKind::Packet << false;
}

void TestRpcCodec::conform()
{
    QFETCH(RpcValue, value);
    QFETCH(RpcKind, kind);
    QFETCH(bool, ok);
    QString error;
    QCOMPARE(RpcValueCodec::conform(value, kind, &error), ok);
    // error is filled exactly when conform fails.
    QCOMPARE(error.isEmpty(), ok);
    // conform rewrites value in place. A value accepted for Int32 becomes Int32 kind, and a
    // non-null value accepted for Double becomes Double kind.
    if (ok && kind == RpcKind::Int32)
        QCOMPARE(value.kind, RpcValue::Kind::Int32);
    if (ok && kind == RpcKind::Double && !value.isNull())
        QCOMPARE(value.kind, RpcValue::Kind::Double);
}

void TestRpcCodec::channelMessagesRoundTrip_data()
{
    QTest::addColumn<ChannelMessage>("message");
    // subscribe takes a channel and an id, then an optional machine identity, account and session
    // token. These rows add them one at a time, with the account at the int32 maximum.
    QTest::newRow("subscribe") << ChannelMessage::subscribe(u"Dervan"_s, u"DervanId"_s);
    QTest::newRow("subscribe with identity") << ChannelMessage::subscribe(u"Dervan"_s, u"DervanId"_s, u"WD-ÇĞ12"_s);
    QTest::newRow("subscribe for an account")
        << ChannelMessage::subscribe(u"Dervan"_s, u"DervanId"_s, u"WD-ÇĞ12"_s, 2147483647);
    QTest::newRow("subscribe with a session token")
        << ChannelMessage::subscribe(u"Dervan"_s, u"DervanId"_s, u"WD-ÇĞ12"_s, 0, QString(64, u'f'));
    QTest::newRow("subscribed") << ChannelMessage::subscribed(u"Dervan"_s);
    QTest::newRow("unsubscribe") << ChannelMessage::unsubscribe(u"Dervan"_s, u"DervanId"_s);
    QTest::newRow("unsubscribed") << ChannelMessage::unsubscribed(u"Dervan"_s);
    // notify and notified carry raw JSON of any type, whether object, null, number or boolean, as
    // bytes.
    QTest::newRow("notify object") << ChannelMessage::notify(u"Dervan"_s, R"({"olay":"sipariş"})");
    QTest::newRow("notify null") << ChannelMessage::notify(u"Dervan"_s, "null");
    QTest::newRow("notify number") << ChannelMessage::notify(u"Dervan"_s, "-1.5e3");
    QTest::newRow("notified") << ChannelMessage::notified("true");
    QTest::newRow("ping") << ChannelMessage::ping();
    QTest::newRow("pong") << ChannelMessage::pong();
}

void TestRpcCodec::channelMessagesRoundTrip()
{
    QFETCH(ChannelMessage, message);
    const QByteArray item = message.toCbor();
    // isChannelItem must accept every channel item, and the two checks below show it rejects
    // server-method items such as hello and execute.
    QVERIFY(ChannelMessage::isChannelItem(item));
    RpcProblem problem;
    const auto back = ChannelMessage::fromCbor(item, &problem);
    QVERIFY2(back, qPrintable(problem.message));
    QCOMPARE(back->op, message.op);
    QCOMPARE(back->channel, message.channel);
    QCOMPARE(back->managerId, message.managerId);
    QCOMPARE(back->machine, message.machine);
    QCOMPARE(back->account, message.account);
    QCOMPARE(back->token, message.token);
    QCOMPARE(back->json, message.json);
    // The server-method messages are not taken for channel ones.
    QVERIFY(!ChannelMessage::isChannelItem(RpcMessage::hello().toCbor()));
    QVERIFY(!ChannelMessage::isChannelItem(RpcMessage::execute(u"TServerMethods1.EchoString"_s, {}).toCbor()));
}

void TestRpcCodec::malformedChannelItems_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<int>("code");
    // A subscribe with an empty channel still encodes, but the decoder refuses it.
    QTest::newRow("subscribe without channel")
        << ChannelMessage::subscribe(QString(), u"DervanId"_s).toCbor() << RpcErrorCode::MalformedFrame;
    // {"op":"notify","channel":"Dervan"}
    QTest::newRow("notify without value")
        << QByteArray::fromHex("a2626f70666e6f74696679676368616e6e656c6644657276616e") << RpcErrorCode::MalformedFrame;
    // A payload that is not exactly one JSON value, whether broken text or two values, is
    // BadArguments. So is a plain text string where tagged JSON is expected. Structural errors
    // such as a missing value, a negative or text account, a repeated key or a trailing byte are
    // MalformedFrame.
    QTest::newRow("answer that is no JSON")
        << ChannelMessage::notified("{bozuk").toCbor() << RpcErrorCode::BadArguments;
    QTest::newRow("two JSON values") << ChannelMessage::notified("1 2").toCbor() << RpcErrorCode::BadArguments;
    // {"op":"notified","value":"true"}: a text string, not embedded JSON.
    QTest::newRow("answer without tag 262")
        << QByteArray::fromHex("a2626f70686e6f7469666965646576616c75656474727565") << RpcErrorCode::BadArguments;
    // {"op":"subscribe","channel":"Dervan","id":"DervanId","account":-1}
    QTest::newRow("negative account") << QByteArray::fromHex(
                                             "a4626f7069737562736372696265676368616e6e656c6644657276616e"
                                             "6269646844657276616e4964676163636f756e7420")
                                      << RpcErrorCode::MalformedFrame;
    // {"op":"subscribe","channel":"Dervan","id":"DervanId","account":"60"}
    QTest::newRow("account as text") << QByteArray::fromHex("a4626f7069737562736372696265676368616e6e656c6644657276616e"
                                                            "6269646844657276616e4964676163636f756e74623630")
                                     << RpcErrorCode::MalformedFrame;
    // {"op":"ping","op":"ping"}
    QTest::newRow("key given twice") << QByteArray::fromHex("a2626f706470696e67626f706470696e67")
                                     << RpcErrorCode::MalformedFrame;
    // Appending a single zero byte after a valid ping is enough for it to be refused.
    QTest::newRow("trailing bytes") << ChannelMessage::ping().toCbor() + '\0' << RpcErrorCode::MalformedFrame;
}

void TestRpcCodec::malformedChannelItems()
{
    QFETCH(QByteArray, item);
    QFETCH(int, code);
    RpcProblem problem;
    // The same contract holds as for server-method items: no message, a set code and a non-empty
    // text.
    QVERIFY(!ChannelMessage::fromCbor(item, &problem));
    QCOMPARE(problem.code, code);
    QVERIFY(!problem.message.isEmpty());
}

QTEST_GUILESS_MAIN(TestRpcCodec)
#include "tst_rpccodec.moc"
