#pragma once

#include "platform/net/Deployment.h"

#include <QProcess>
#include <QTemporaryDir>

// A real orvane-server ($ORVANE_SERVER) on a small demo database in a temporary folder, serving its
// methods and web host on free local ports; stopped when destroyed.
class KatalogSunucusu
{
public:
    KatalogSunucusu() = default;
    ~KatalogSunucusu();

    // Creates the demo database and starts serving; false with the reason in hata().
    bool baslat(int urunAdedi = 300);
    void durdur();

    Deployment dagitim() const;
    QString veritabani() const { return dizin.filePath(QStringLiteral("demo.sqlite")); }
    const QString &hata() const { return sebep; }

private:
    bool calistir(const QStringList &argumanlar);

    QTemporaryDir dizin;
    QProcess sunucu;
    quint16 port = 0;
    quint16 webPort = 0;
    QString sebep;
};
