#pragma once

#include <QDate>
#include <QString>

class ServerConnection;

// A report the server makes as a PDF, by its number.
struct RaporIstegi
{
    qint32 raporno = 0;
    qint32 carino = 0;
    QString saticiadi;
    QDate tarih1;
    QDate tarih2;
};

// Where a report is saved: klasor + "/rapor" + (report number + account number) + ".pdf".
QString RaporDosyasi(const QString &klasor, qint32 raporno, qint32 carino);

// Removes the report's earlier file, asks the server on con (opened once; the section is the report
// number again, the user number idno) and writes the PDF when the received size is the announced
// one. Any failure leaves no file. True when the file was written.
bool RaporIndir(ServerConnection &con, qint32 idno, const RaporIstegi &istek, const QString &dosya);
