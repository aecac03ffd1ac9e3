#pragma once

#include <QDateTime>
#include <QString>

// One basket line.
class TMobilSepet
{
public:
    TMobilSepet() = default;

    static QString typeName() { return QStringLiteral("mobilstokunit.TMobilSepet"); }

    // Copies every field of kaynak.
    void Kopyala(const TMobilSepet &kaynak);

    bool operator==(const TMobilSepet &) const = default;

    qint32 KARGOID() const { return FKARGOID; }
    void setKARGOID(qint32 v) { FKARGOID = v; }
    qint32 StokNo() const { return FStokNo; }
    void setStokNo(qint32 v) { FStokNo = v; }
    const QDateTime &TARIH() const { return FTARIH; }
    void setTARIH(const QDateTime &v) { FTARIH = v; }
    qint32 SIRANO() const { return FSIRANO; }
    void setSIRANO(qint32 v) { FSIRANO = v; }
    const QString &CARIADI() const { return FCARIADI; }
    void setCARIADI(const QString &v) { FCARIADI = v; }
    const QDateTime &VERILISTARIHI() const { return FVERILISTARIHI; }
    void setVERILISTARIHI(const QDateTime &v) { FVERILISTARIHI = v; }
    qint32 Durum() const { return FDurum; }
    void setDurum(qint32 v) { FDurum = v; }
    double MIKTAR() const { return FMIKTAR; }
    void setMIKTAR(double v) { FMIKTAR = v; }
    qint32 VERENIDNO() const { return FVERENIDNO; }
    void setVERENIDNO(qint32 v) { FVERENIDNO = v; }
    double NETTUTAR() const { return FNETTUTAR; }
    void setNETTUTAR(double v) { FNETTUTAR = v; }
    double KDVLITUTAR() const { return FKDVLITUTAR; }
    void setKDVLITUTAR(double v) { FKDVLITUTAR = v; }
    double KDV() const { return FKDV; }
    void setKDV(double v) { FKDV = v; }
    qint32 AKTAR() const { return FAKTAR; }
    void setAKTAR(qint32 v) { FAKTAR = v; }
    const QString &SAAT() const { return FSAAT; }
    void setSAAT(const QString &v) { FSAAT = v; }
    double VERGITUTARI() const { return FVERGITUTARI; }
    void setVERGITUTARI(double v) { FVERGITUTARI = v; }
    const QString &PKod() const { return FPKod; }
    void setPKod(const QString &v) { FPKod = v; }
    const QString &MODEL() const { return FMODEL; }
    void setMODEL(const QString &v) { FMODEL = v; }
    double INDIRIMTUTAR() const { return FINDIRIMTUTAR; }
    void setINDIRIMTUTAR(double v) { FINDIRIMTUTAR = v; }
    qint32 STOK_STOKNO() const { return FSTOK_STOKNO; }
    void setSTOK_STOKNO(qint32 v) { FSTOK_STOKNO = v; }
    double BIRIMFIYAT() const { return FBIRIMFIYAT; }
    void setBIRIMFIYAT(double v) { FBIRIMFIYAT = v; }
    qint32 SEC() const { return FSEC; }
    void setSEC(qint32 v) { FSEC = v; }
    const QString &OEM2() const { return FOEM2; }
    void setOEM2(const QString &v) { FOEM2 = v; }
    const QString &OEM3() const { return FOEM3; }
    void setOEM3(const QString &v) { FOEM3 = v; }
    const QString &AnaGrup() const { return FAnaGrup; }
    void setAnaGrup(const QString &v) { FAnaGrup = v; }
    const QString &MARKA() const { return FMARKA; }
    void setMARKA(const QString &v) { FMARKA = v; }
    const QString &VEREN() const { return FVEREN; }
    void setVEREN(const QString &v) { FVEREN = v; }
    const QString &STOKADI() const { return FSTOKADI; }
    void setSTOKADI(const QString &v) { FSTOKADI = v; }
    const QString &OEM1() const { return FOEM1; }
    void setOEM1(const QString &v) { FOEM1 = v; }
    qint32 CARINO() const { return FCARINO; }
    void setCARINO(qint32 v) { FCARINO = v; }
    qint32 VERENSIRANO() const { return FVERENSIRANO; }
    void setVERENSIRANO(qint32 v) { FVERENSIRANO = v; }
    qint32 ACIKLAMA() const { return FACIKLAMA; }
    void setACIKLAMA(qint32 v) { FACIKLAMA = v; }
    double INDIRIMORANI2() const { return FINDIRIMORANI2; }
    void setINDIRIMORANI2(double v) { FINDIRIMORANI2 = v; }
    const QString &OEM4() const { return FOEM4; }
    void setOEM4(const QString &v) { FOEM4 = v; }
    const QString &KUR() const { return FKUR; }
    void setKUR(const QString &v) { FKUR = v; }
    double INDIRIMORANI3() const { return FINDIRIMORANI3; }
    void setINDIRIMORANI3(double v) { FINDIRIMORANI3 = v; }
    qint32 SIPARISNO() const { return FSIPARISNO; }
    void setSIPARISNO(qint32 v) { FSIPARISNO = v; }
    double IDNO() const { return FIDNO; }
    void setIDNO(double v) { FIDNO = v; }
    const QString &OzelKod() const { return FOzelKod; }
    void setOzelKod(const QString &v) { FOzelKod = v; }
    const QString &DpKod() const { return FDpKod; }
    void setDpKod(const QString &v) { FDpKod = v; }
    double KURTL() const { return FKURTL; }
    void setKURTL(double v) { FKURTL = v; }
    double INDIRIMORANI1() const { return FINDIRIMORANI1; }
    void setINDIRIMORANI1(double v) { FINDIRIMORANI1 = v; }
    const QString &DIGERADI() const { return FDIGERADI; }
    void setDIGERADI(const QString &v) { FDIGERADI = v; }
    const QString &Barkod() const { return FBarkod; }
    void setBarkod(const QString &v) { FBarkod = v; }
    double TUTAR() const { return FTUTAR; }
    void setTUTAR(double v) { FTUTAR = v; }
    const QString &URETICIKODU() const { return FURETICIKODU; }
    void setURETICIKODU(const QString &v) { FURETICIKODU = v; }
    double Kalan() const { return FKalan; }
    void setKalan(double v) { FKalan = v; }
    const QString &FINISHKOD() const { return FFINISHKOD; }
    void setFINISHKOD(const QString &v) { FFINISHKOD = v; }
    const QString &CARIKOD() const { return FCARIKOD; }
    void setCARIKOD(const QString &v) { FCARIKOD = v; }
    double NETBIRIMFIYAT() const { return FNETBIRIMFIYAT; }
    void setNETBIRIMFIYAT(double v) { FNETBIRIMFIYAT = v; }
    const QString &OemNo() const { return FOemNo; }
    void setOemNo(const QString &v) { FOemNo = v; }
    qint32 TESLIMID() const { return FTESLIMID; }
    void setTESLIMID(qint32 v) { FTESLIMID = v; }
    qint32 ResimVar() const { return FResimVar; }
    void setResimVar(qint32 v) { FResimVar = v; }
    const QString &Resim() const { return FResim; }
    void setResim(const QString &v) { FResim = v; }

    // Every field under its wire name, in declaration order.
    template <class Self, class Visitor> static void visitFields(Self &self, Visitor &&visit)
    {
        visit("FKARGOID", self.FKARGOID);
        visit("FStokNo", self.FStokNo);
        visit("FTARIH", self.FTARIH);
        visit("FSIRANO", self.FSIRANO);
        visit("FCARIADI", self.FCARIADI);
        visit("FVERILISTARIHI", self.FVERILISTARIHI);
        visit("FDurum", self.FDurum);
        visit("FMIKTAR", self.FMIKTAR);
        visit("FVERENIDNO", self.FVERENIDNO);
        visit("FNETTUTAR", self.FNETTUTAR);
        visit("FKDVLITUTAR", self.FKDVLITUTAR);
        visit("FKDV", self.FKDV);
        visit("FAKTAR", self.FAKTAR);
        visit("FSAAT", self.FSAAT);
        visit("FVERGITUTARI", self.FVERGITUTARI);
        visit("FPKod", self.FPKod);
        visit("FMODEL", self.FMODEL);
        visit("FINDIRIMTUTAR", self.FINDIRIMTUTAR);
        visit("FSTOK_STOKNO", self.FSTOK_STOKNO);
        visit("FBIRIMFIYAT", self.FBIRIMFIYAT);
        visit("FSEC", self.FSEC);
        visit("FOEM2", self.FOEM2);
        visit("FOEM3", self.FOEM3);
        visit("FAnaGrup", self.FAnaGrup);
        visit("FMARKA", self.FMARKA);
        visit("FVEREN", self.FVEREN);
        visit("FSTOKADI", self.FSTOKADI);
        visit("FOEM1", self.FOEM1);
        visit("FCARINO", self.FCARINO);
        visit("FVERENSIRANO", self.FVERENSIRANO);
        visit("FACIKLAMA", self.FACIKLAMA);
        visit("FINDIRIMORANI2", self.FINDIRIMORANI2);
        visit("FOEM4", self.FOEM4);
        visit("FKUR", self.FKUR);
        visit("FINDIRIMORANI3", self.FINDIRIMORANI3);
        visit("FSIPARISNO", self.FSIPARISNO);
        visit("FIDNO", self.FIDNO);
        visit("FOzelKod", self.FOzelKod);
        visit("FDpKod", self.FDpKod);
        visit("FKURTL", self.FKURTL);
        visit("FINDIRIMORANI1", self.FINDIRIMORANI1);
        visit("FDIGERADI", self.FDIGERADI);
        visit("FBarkod", self.FBarkod);
        visit("FTUTAR", self.FTUTAR);
        visit("FURETICIKODU", self.FURETICIKODU);
        visit("FKalan", self.FKalan);
        visit("FFINISHKOD", self.FFINISHKOD);
        visit("FCARIKOD", self.FCARIKOD);
        visit("FNETBIRIMFIYAT", self.FNETBIRIMFIYAT);
        visit("FOemNo", self.FOemNo);
        visit("FTESLIMID", self.FTESLIMID);
        visit("FResimVar", self.FResimVar);
        visit("FResim", self.FResim);
    }

private:
    qint32 FKARGOID = 0;
    qint32 FStokNo = 0;
    QDateTime FTARIH;
    qint32 FSIRANO = 0;
    QString FCARIADI;
    QDateTime FVERILISTARIHI;
    qint32 FDurum = 0;
    double FMIKTAR = 0;
    qint32 FVERENIDNO = 0;
    double FNETTUTAR = 0;
    double FKDVLITUTAR = 0;
    double FKDV = 0;
    qint32 FAKTAR = 0;
    QString FSAAT;
    double FVERGITUTARI = 0;
    QString FPKod;
    QString FMODEL;
    double FINDIRIMTUTAR = 0;
    qint32 FSTOK_STOKNO = 0;
    double FBIRIMFIYAT = 0;
    qint32 FSEC = 0;
    QString FOEM2;
    QString FOEM3;
    QString FAnaGrup;
    QString FMARKA;
    QString FVEREN;
    QString FSTOKADI;
    QString FOEM1;
    qint32 FCARINO = 0;
    qint32 FVERENSIRANO = 0;
    qint32 FACIKLAMA = 0;
    double FINDIRIMORANI2 = 0;
    QString FOEM4;
    QString FKUR;
    double FINDIRIMORANI3 = 0;
    qint32 FSIPARISNO = 0;
    double FIDNO = 0;
    QString FOzelKod;
    QString FDpKod;
    double FKURTL = 0;
    double FINDIRIMORANI1 = 0;
    QString FDIGERADI;
    QString FBarkod;
    double FTUTAR = 0;
    QString FURETICIKODU;
    double FKalan = 0;
    QString FFINISHKOD;
    QString FCARIKOD;
    double FNETBIRIMFIYAT = 0;
    QString FOemNo;
    qint32 FTESLIMID = 0;
    qint32 FResimVar = 0;
    QString FResim;
};
