/*
 * Runs one blocking SMTP conversation per send call. send first rejects addresses that could break
 * a command line. It then drives a Session through connect, EHLO, MAIL FROM, RCPT TO and DATA,
 * stopping at the first step that fails. Every failure passes through fail, which writes the
 * caller's error string. Each socket wait uses the relay's time-out on its own, so a whole
 * exchange can take several time-outs.
 */
#include "mail/SmtpClient.h"

#include <QHostInfo>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

class Session
{
public:
    Session(const SmtpClient::Relay &relay, QString *error) : m_relay(relay), m_error(error) {}

    bool connect()
    {
        m_socket.connectToHost(m_relay.host, m_relay.port);
        if (!m_socket.waitForConnected(int(m_relay.timeout.count())))
            return fail(u"SMTP sunucusuna bağlanılamadı (%1:%2): %3"_s.arg(m_relay.host)
                            .arg(m_relay.port)
                            .arg(m_socket.errorString()));
        // The relay speaks first, and its greeting must be a 2xx reply.
        return expect(220);
    }

    // Sends a command line and checks the reply code's first digit against the expected code's.
    bool command(const QByteArray &line, int expected)
    {
        m_socket.write(line + "\r\n");
        return flush() && expect(expected);
    }

    bool data(const QByteArray &message)
    {
        if (!command("DATA", 354))
            return false;
        // Dot-stuffing: a line that starts with a dot gets another, so no line ends the data early.
        QByteArray body = message;
        if (body.startsWith('.'))
            body.prepend('.');
        // After this step, every message line that began with a dot starts with two dots. The
        // appended ".\r\n" is then the only lone-dot line.
        body.replace("\r\n.", "\r\n..");
        // The terminator must sit on a line of its own, so a message without a final CRLF gets
        // one.
        if (!body.endsWith("\r\n"))
            body += "\r\n";
        m_socket.write(body + ".\r\n");
        return flush() && expect(250);
    }

    void quit()
    {
        m_socket.write("QUIT\r\n");
        // quit runs only after a successful send, and its reply is not read.
        m_socket.waitForBytesWritten(1000);
        m_socket.disconnectFromHost();
    }

private:
    bool flush()
    {
        // This loops because one wait may write only part of the buffer.
        while (m_socket.bytesToWrite() > 0) {
            if (!m_socket.waitForBytesWritten(int(m_relay.timeout.count())))
                return fail(u"SMTP sunucusuna yazılamadı: "_s + m_socket.errorString());
        }
        return true;
    }

    // Reads one reply, possibly of several lines ("250-..." then "250 ...").
    bool expect(int expected)
    {
        QByteArray last;
        while (true) {
            while (!m_socket.canReadLine()) {
                if (!m_socket.waitForReadyRead(int(m_relay.timeout.count())))
                    return fail(u"SMTP sunucusu yanıt vermedi: "_s + m_socket.errorString());
                // A relay that sends an endless line is not a relay.
                if (m_socket.bytesAvailable() > 64 * 1024)
                    return fail(u"SMTP sunucusunun yanıtı okunamadı."_s);
            }
            last = m_socket.readLine().trimmed();
            if (last.size() < 3)
                return fail(u"SMTP sunucusunun yanıtı anlaşılamadı: "_s + QString::fromUtf8(last));
            // A line of exactly three characters, or one whose fourth character is not '-', ends
            // the reply. Only that last line's code is judged.
            if (last.size() == 3 || last.at(3) != '-')
                break;
        }
        // Only the first digit is compared: for 250 any 2xx reply passes, and for DATA's 354 any
        // 3xx reply passes.
        if (last.at(0) != char('0' + expected / 100))
            return fail(u"SMTP sunucusu reddetti: "_s + QString::fromUtf8(last));
        return true;
    }

    bool fail(const QString &text)
    {
        *m_error = text;
        return false;
    }

    SmtpClient::Relay m_relay;
    QString *m_error;
    QTcpSocket m_socket;
};

// Addresses go into commands: nothing that could end or extend a command line.
bool plainAddress(const QString &address)
{
    for (const QChar c : address) {
        // Code points up to 0x20 include CR, LF and space; angle brackets would close or reopen
        // the <...> around the address.
        if (c.unicode() <= 0x20 || c == u'<' || c == u'>')
            return false;
    }
    return !address.isEmpty();
}

} // namespace

bool SmtpClient::send(const Relay &relay, const QString &from, const QString &to, const QByteArray &message,
                      QString *error)
{
    if (!plainAddress(from) || !plainAddress(to)) {
        *error = u"Geçersiz posta adresi."_s;
        return false;
    }
    Session session(relay, error);
    const QByteArray hostName = QHostInfo::localHostName().toUtf8();
    // The && chain stops at the first step that returns false, leaving that step's message in
    // *error.
    const bool sent = session.connect() &&
                      session.command("EHLO " + (hostName.isEmpty() ? QByteArray("orvane-server") : hostName), 250) &&
                      session.command("MAIL FROM:<" + from.toUtf8() + '>', 250) &&
                      session.command("RCPT TO:<" + to.toUtf8() + '>', 250) && session.data(message);
    if (sent)
        session.quit();
    return sent;
}
