/*
 * Reads a device as records: next() calls fill() for 256 KiB pieces until the splitter has queued
 * a record in m_ready. The first piece fixes the encoding and decoder; text waits in m_pending
 * until the first line is whole, then a Splitter built with that line's separator takes it and
 * every later piece.
 */
#include "platform/import/DelimitedReader.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 pieceSize = 256 * 1024;

} // namespace

DelimitedReader::DelimitedReader(QIODevice &device, Encoding encoding) : m_device(device), m_encoding(encoding) {}

bool DelimitedReader::fill()
{
    QByteArray bytes = m_device.read(pieceSize);
    // An empty read before the end is a device error; at the end it marks the last piece.
    if (bytes.isEmpty()) {
        if (!m_device.atEnd()) {
            m_error = u"Dosya okunamadı: %1"_s.arg(m_device.errorString());
            return false;
        }
        m_ended = true;
    }
    if (!m_decoder.isValid()) {
        if (m_encoding == Encoding::Detect) {
            // The end of the piece may cut a character in two; the decoding happens when the text is taken.
            QStringDecoder probe(QStringDecoder::Utf8);
            const QString sample = probe.decode(bytes.left(bytes.size() - 4));
            m_encoding = probe.hasError() ? Encoding::Windows1254 : Encoding::Utf8;
        }
        m_decoder =
            m_encoding == Encoding::Utf8 ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder("windows-1254");
        if (!m_decoder.isValid()) {
            m_error = u"Bu sistem Windows-1254 kodlu metin okuyamıyor."_s;
            return false;
        }
        // The byte order mark is looked for only in the first piece, when the decoder is made.
        if (bytes.startsWith("\xEF\xBB\xBF") && m_encoding == Encoding::Utf8)
            bytes.remove(0, 3);
    }
    QString text = m_decoder.decode(bytes);
    if (m_ended)
        text += m_decoder.decode(QByteArrayView());
    if (m_decoder.hasError()) {
        m_error = u"Dosya UTF-8 değil; Windows-1254 (Türkçe Windows) kodluysa bunu belirtiniz."_s;
        return false;
    }
    if (!m_splitter) {
        m_pending += text;
        const qsizetype lineEnd = m_pending.indexOf(u'\n');
        // The separator comes from the whole first line, so nothing is split before its line feed
        // or the end.
        if (lineEnd < 0 && !m_ended)
            return true;
        const QStringView firstLine = QStringView(m_pending).left(lineEnd < 0 ? m_pending.size() : lineEnd);
        m_splitter = std::make_unique<DelimitedText::Splitter>(DelimitedText::separatorOf(firstLine),
                                                               [this](const QStringList &cells, qint64 line) {
                                                                   m_ready.append({cells, line});
                                                               });
        text = std::exchange(m_pending, QString());
    }
    m_splitter->feed(text);
    if (m_ended)
        m_splitter->finish();
    return true;
}

bool DelimitedReader::next(Record *record)
{
    while (m_ready.isEmpty()) {
        // fill can succeed without a record (first line or a quoted cell still open), hence the
        // loop.
        if (m_ended || !m_error.isEmpty() || !fill())
            return false;
    }
    *record = m_ready.takeFirst();
    return true;
}
