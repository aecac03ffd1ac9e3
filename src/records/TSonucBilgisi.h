#pragma once

#include <QString>

// Who uses the client and for whom: user, customer account, representative, customer type,
// expected client version and this computer's identity and addresses. A plain value holder.
class TSonucBilgisi
{
public:
    TSonucBilgisi() = default;

    static QString typeName() { return QStringLiteral("baglantiu.TSonucBilgisi"); }

    // Overwrites all 20 fields with those of kaynak.
    void Kopyala(const TSonucBilgisi &kaynak);

    bool operator==(const TSonucBilgisi &) const = default;

    const QString &BILGISAYARID() const { return FBILGISAYARID; }
    void setBILGISAYARID(const QString &v) { FBILGISAYARID = v; }
    const QString &SaticiMail() const { return FSaticiMail; }
    void setSaticiMail(const QString &v) { FSaticiMail = v; }
    qint32 Sirano() const { return FSirano; }
    void setSirano(qint32 v) { FSirano = v; }
    const QString &CariAdi() const { return FCariAdi; }
    void setCariAdi(const QString &v) { FCariAdi = v; }
    const QString &SIFRE() const { return FSIFRE; }
    void setSIFRE(const QString &v) { FSIFRE = v; }
    qint32 SaticiNo() const { return FSaticiNo; }
    void setSaticiNo(qint32 v) { FSaticiNo = v; }
    qint32 CARINO() const { return FCARINO; }
    void setCARINO(qint32 v) { FCARINO = v; }
    qint32 AKTIF() const { return FAKTIF; }
    void setAKTIF(qint32 v) { FAKTIF = v; }
    const QString &Kullanicimail() const { return FKullanicimail; }
    void setKullanicimail(const QString &v) { FKullanicimail = v; }
    const QString &ADI() const { return FADI; }
    void setADI(const QString &v) { FADI = v; }
    const QString &SaticiTelefon() const { return FSaticiTelefon; }
    void setSaticiTelefon(const QString &v) { FSaticiTelefon = v; }
    const QString &carikod() const { return Fcarikod; }
    void setcarikod(const QString &v) { Fcarikod = v; }
    bool Varmi() const { return FVarmi; }
    void setVarmi(bool v) { FVarmi = v; }
    const QString &SaticiAdi() const { return FSaticiAdi; }
    void setSaticiAdi(const QString &v) { FSaticiAdi = v; }
    const QString &BilgiSayarAdi() const { return FBilgiSayarAdi; }
    void setBilgiSayarAdi(const QString &v) { FBilgiSayarAdi = v; }
    const QString &Disip() const { return FDisip; }
    void setDisip(const QString &v) { FDisip = v; }
    const QString &Icip() const { return FIcip; }
    void setIcip(const QString &v) { FIcip = v; }
    const QString &BilgisayarKullanici() const { return FBilgisayarKullanici; }
    void setBilgisayarKullanici(const QString &v) { FBilgisayarKullanici = v; }
    qint32 MusteriTipi() const { return FMusteriTipi; }
    void setMusteriTipi(qint32 v) { FMusteriTipi = v; }
    qint32 Version() const { return FVersion; }
    void setVersion(qint32 v) { FVersion = v; }

    // Every field under its wire name, in declaration order.
    template <class Self, class Visitor> static void visitFields(Self &self, Visitor &&visit)
    {
        visit("FBILGISAYARID", self.FBILGISAYARID);
        visit("FSaticiMail", self.FSaticiMail);
        visit("FSirano", self.FSirano);
        visit("FCariAdi", self.FCariAdi);
        visit("FSIFRE", self.FSIFRE);
        visit("FSaticiNo", self.FSaticiNo);
        visit("FCARINO", self.FCARINO);
        visit("FAKTIF", self.FAKTIF);
        visit("FKullanicimail", self.FKullanicimail);
        visit("FADI", self.FADI);
        visit("FSaticiTelefon", self.FSaticiTelefon);
        visit("Fcarikod", self.Fcarikod);
        visit("FVarmi", self.FVarmi);
        visit("FSaticiAdi", self.FSaticiAdi);
        visit("FBilgiSayarAdi", self.FBilgiSayarAdi);
        visit("FDisip", self.FDisip);
        visit("FIcip", self.FIcip);
        visit("FBilgisayarKullanici", self.FBilgisayarKullanici);
        visit("FMusteriTipi", self.FMusteriTipi);
        visit("FVersion", self.FVersion);
    }

private:
    // Declaration order is the order of the record's wire form.
    QString FBILGISAYARID;
    QString FSaticiMail;
    qint32 FSirano = 0;
    QString FCariAdi;
    QString FSIFRE;
    qint32 FSaticiNo = 0;
    qint32 FCARINO = 0;
    qint32 FAKTIF = 0;
    QString FKullanicimail;
    QString FADI;
    QString FSaticiTelefon;
    QString Fcarikod;
    bool FVarmi = false;
    QString FSaticiAdi;
    QString FBilgiSayarAdi;
    QString FDisip;
    QString FIcip;
    QString FBilgisayarKullanici;
    qint32 FMusteriTipi = 1;
    qint32 FVersion = 1;
};
