#pragma once

#include <QString>

// One opening screen (advert). Resim is the JPEG picture as hexadecimal text, two digits a byte.
class TAcilisEkran
{
public:
    TAcilisEkran() = default;

    static QString typeName() { return QStringLiteral("mobilstokunit.TAcilisEkran"); }

    bool operator==(const TAcilisEkran &) const = default;

    qint32 SiraNo() const { return FSiraNo; }
    void setSiraNo(qint32 v) { FSiraNo = v; }
    const QString &Resim() const { return FResim; }
    void setResim(const QString &v) { FResim = v; }
    const QString &Baslik() const { return FBaslik; }
    void setBaslik(const QString &v) { FBaslik = v; }
    const QString &Arama() const { return FArama; }
    void setArama(const QString &v) { FArama = v; }

    // Every field under its wire name, in declaration order.
    template <class Self, class Visitor> static void visitFields(Self &self, Visitor &&visit)
    {
        visit("FSiraNo", self.FSiraNo);
        visit("FResim", self.FResim);
        visit("FBaslik", self.FBaslik);
        visit("FArama", self.FArama);
    }

private:
    qint32 FSiraNo = 0;
    QString FResim;
    QString FBaslik;
    QString FArama;
};
