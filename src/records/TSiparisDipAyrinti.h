#pragma once

#include <QString>

// The footer of one order: its state, delivery and cargo kinds and the messages on it.
class TSiparisDipAyrinti
{
public:
    TSiparisDipAyrinti() = default;

    static QString typeName() { return QStringLiteral("baglantiu.TSiparisDipAyrinti"); }

    // Copies every field of kaynak.
    void Kopyala(const TSiparisDipAyrinti &kaynak);

    bool operator==(const TSiparisDipAyrinti &) const = default;

    const QString &SizinMesaj() const { return FSizinMesaj; }
    void setSizinMesaj(const QString &v) { FSizinMesaj = v; }
    const QString &Durumu() const { return FDurumu; }
    void setDurumu(const QString &v) { FDurumu = v; }
    const QString &Veren() const { return FVeren; }
    void setVeren(const QString &v) { FVeren = v; }
    const QString &Kargo() const { return FKargo; }
    void setKargo(const QString &v) { FKargo = v; }
    const QString &BizimMesaj() const { return FBizimMesaj; }
    void setBizimMesaj(const QString &v) { FBizimMesaj = v; }
    const QString &TeslimCinsi() const { return FTeslimCinsi; }
    void setTeslimCinsi(const QString &v) { FTeslimCinsi = v; }
    const QString &KargoCinsi() const { return FKargoCinsi; }
    void setKargoCinsi(const QString &v) { FKargoCinsi = v; }
    const QString &SaticiNotu() const { return FSaticiNotu; }
    void setSaticiNotu(const QString &v) { FSaticiNotu = v; }

    // Every field under its wire name, in declaration order.
    template <class Self, class Visitor> static void visitFields(Self &self, Visitor &&visit)
    {
        visit("FSizinMesaj", self.FSizinMesaj);
        visit("FDurumu", self.FDurumu);
        visit("FVeren", self.FVeren);
        visit("FKargo", self.FKargo);
        visit("FBizimMesaj", self.FBizimMesaj);
        visit("FTeslimCinsi", self.FTeslimCinsi);
        visit("FKargoCinsi", self.FKargoCinsi);
        visit("FSaticiNotu", self.FSaticiNotu);
    }

private:
    QString FSizinMesaj;
    QString FDurumu;
    QString FVeren;
    QString FKargo;
    QString FBizimMesaj;
    QString FTeslimCinsi;
    QString FKargoCinsi;
    QString FSaticiNotu;
};
