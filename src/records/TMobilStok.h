#pragma once

#include <QString>

// A stock item (product) with its prices.
class TMobilStok
{
public:
    TMobilStok() = default;

    static QString typeName() { return QStringLiteral("mobilstokunit.TMobilStok"); }

    // Copies every field except PKod and DpKod, which stay this record's own.
    void Kopyala(const TMobilStok &kaynak);

    bool operator==(const TMobilStok &) const = default;

    qint32 StokNo() const { return FStokNo; }
    void setStokNo(qint32 v) { FStokNo = v; }
    qint32 ResimVar() const { return FResimVar; }
    void setResimVar(qint32 v) { FResimVar = v; }
    const QString &Resim() const { return FResim; }
    void setResim(const QString &v) { FResim = v; }
    qint32 Yeni() const { return FYeni; }
    void setYeni(qint32 v) { FYeni = v; }
    const QString &Departman() const { return FDepartman; }
    void setDepartman(const QString &v) { FDepartman = v; }
    double VerilenSiparis() const { return FVerilenSiparis; }
    void setVerilenSiparis(double v) { FVerilenSiparis = v; }
    const QString &AltGrup() const { return FAltGrup; }
    void setAltGrup(const QString &v) { FAltGrup = v; }
    qint32 Durum() const { return FDurum; }
    void setDurum(qint32 v) { FDurum = v; }
    const QString &Renk() const { return FRenk; }
    void setRenk(const QString &v) { FRenk = v; }
    const QString &Birim() const { return FBirim; }
    void setBirim(const QString &v) { FBirim = v; }
    double KDV() const { return FKDV; }
    void setKDV(double v) { FKDV = v; }
    double AlinanSiparis() const { return FAlinanSiparis; }
    void setAlinanSiparis(double v) { FAlinanSiparis = v; }
    double Isk2() const { return FIsk2; }
    void setIsk2(double v) { FIsk2 = v; }
    const QString &AnaGrup() const { return FAnaGrup; }
    void setAnaGrup(const QString &v) { FAnaGrup = v; }
    const QString &Kod() const { return FKod; }
    void setKod(const QString &v) { FKod = v; }
    double Isk3() const { return FIsk3; }
    void setIsk3(double v) { FIsk3 = v; }
    double ListeFiyati() const { return FListeFiyati; }
    void setListeFiyati(double v) { FListeFiyati = v; }
    const QString &Beden() const { return FBeden; }
    void setBeden(const QString &v) { FBeden = v; }
    double NetFiyat() const { return FNetFiyat; }
    void setNetFiyat(double v) { FNetFiyat = v; }
    double Isk1() const { return FIsk1; }
    void setIsk1(double v) { FIsk1 = v; }
    double KDVliFiyat() const { return FKDVliFiyat; }
    void setKDVliFiyat(double v) { FKDVliFiyat = v; }
    double Isk4() const { return FIsk4; }
    void setIsk4(double v) { FIsk4 = v; }
    const QString &OzelKod() const { return FOzelKod; }
    void setOzelKod(const QString &v) { FOzelKod = v; }
    qint32 Kampnayali() const { return FKampnayali; }
    void setKampnayali(qint32 v) { FKampnayali = v; }
    const QString &Barkod() const { return FBarkod; }
    void setBarkod(const QString &v) { FBarkod = v; }
    double IndirimOran() const { return FIndirimOran; }
    void setIndirimOran(double v) { FIndirimOran = v; }
    double Kalan() const { return FKalan; }
    void setKalan(double v) { FKalan = v; }
    const QString &UreticiKod() const { return FUreticiKod; }
    void setUreticiKod(const QString &v) { FUreticiKod = v; }
    double KampanyaliFiyat() const { return FKampanyaliFiyat; }
    void setKampanyaliFiyat(double v) { FKampanyaliFiyat = v; }
    const QString &OemNo() const { return FOemNo; }
    void setOemNo(const QString &v) { FOemNo = v; }
    qint32 BarkodNo() const { return FBarkodNo; }
    void setBarkodNo(qint32 v) { FBarkodNo = v; }
    const QString &PKod() const { return FPKod; }
    void setPKod(const QString &v) { FPKod = v; }
    const QString &DpKod() const { return FDpKod; }
    void setDpKod(const QString &v) { FDpKod = v; }
    const QString &Adi() const { return FAdi; }
    void setAdi(const QString &v) { FAdi = v; }
    double Fiyat() const { return FFiyat; }
    void setFiyat(double v) { FFiyat = v; }

    // Every field under its wire name, in declaration order.
    template <class Self, class Visitor> static void visitFields(Self &self, Visitor &&visit)
    {
        visit("FStokNo", self.FStokNo);
        visit("FResimVar", self.FResimVar);
        visit("FResim", self.FResim);
        visit("FYeni", self.FYeni);
        visit("FDepartman", self.FDepartman);
        visit("FVerilenSiparis", self.FVerilenSiparis);
        visit("FAltGrup", self.FAltGrup);
        visit("FDurum", self.FDurum);
        visit("FRenk", self.FRenk);
        visit("FBirim", self.FBirim);
        visit("FKDV", self.FKDV);
        visit("FAlinanSiparis", self.FAlinanSiparis);
        visit("FIsk2", self.FIsk2);
        visit("FAnaGrup", self.FAnaGrup);
        visit("FKod", self.FKod);
        visit("FIsk3", self.FIsk3);
        visit("FListeFiyati", self.FListeFiyati);
        visit("FBeden", self.FBeden);
        visit("FNetFiyat", self.FNetFiyat);
        visit("FIsk1", self.FIsk1);
        visit("FKDVliFiyat", self.FKDVliFiyat);
        visit("FIsk4", self.FIsk4);
        visit("FOzelKod", self.FOzelKod);
        visit("FKampnayali", self.FKampnayali);
        visit("FBarkod", self.FBarkod);
        visit("FIndirimOran", self.FIndirimOran);
        visit("FKalan", self.FKalan);
        visit("FUreticiKod", self.FUreticiKod);
        visit("FKampanyaliFiyat", self.FKampanyaliFiyat);
        visit("FOemNo", self.FOemNo);
        visit("FBarkodNo", self.FBarkodNo);
        visit("FPKod", self.FPKod);
        visit("FDpKod", self.FDpKod);
        visit("FAdi", self.FAdi);
        visit("FFiyat", self.FFiyat);
    }

private:
    qint32 FStokNo = 0;
    qint32 FResimVar = 0;
    QString FResim;
    qint32 FYeni = 0;
    QString FDepartman;
    double FVerilenSiparis = 0;
    QString FAltGrup;
    qint32 FDurum = 0;
    QString FRenk;
    QString FBirim = QStringLiteral("ADET");
    double FKDV = 20;
    double FAlinanSiparis = 0;
    double FIsk2 = 0;
    QString FAnaGrup;
    QString FKod;
    double FIsk3 = 0;
    double FListeFiyati = 0;
    QString FBeden;
    double FNetFiyat = 0;
    double FIsk1 = 0;
    double FKDVliFiyat = 0;
    double FIsk4 = 0;
    QString FOzelKod;
    qint32 FKampnayali = 0;
    QString FBarkod;
    double FIndirimOran = 0;
    double FKalan = 0;
    QString FUreticiKod;
    double FKampanyaliFiyat = 0;
    QString FOemNo;
    qint32 FBarkodNo = 0;
    QString FPKod;
    QString FDpKod;
    QString FAdi;
    double FFiyat = 0;
};
