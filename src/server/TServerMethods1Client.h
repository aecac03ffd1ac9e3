#pragma once

#include "platform/rpc/CallbackRef.h"
#include "platform/rpc/RpcValue.h"
#include "records/RecordJson.h"
#include "records/TAcilisEkran.h"
#include "records/TAcilisEkranlar.h"
#include "records/TAcilisEkranlariki.h"
#include "records/TMobilCariBilgisi.h"
#include "records/TMobilSepetler.h"
#include "records/TMobilStok.h"
#include "records/TMobilStoklar.h"
#include "records/TSiparisDipAyrinti.h"
#include "records/TSonucBilgisi.h"
#include "records/TTusSonuclari.h"
#include "server/ServerMethodCatalogue.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>

class QBuffer;
class QJsonArray;
class ServerConnection;
class ServerMethodCommand;
class TableReader;

// The typed proxy of the server class: one operation per server method, named, ordered and typed as
// the server declares it. Created on an open connection for one action and freed after it.
//
// Every operation is the same call frame: the method's command is created and prepared on first use
// and reused afterwards; in values go to their declared positions; out values and the result are
// read back from theirs. Record objects passed in are consumed. Readers, streams, JSON arrays and
// record objects returned belong to the proxy and stay valid until the same operation runs again or
// the proxy is freed; callers copy what they need before that. Failures (server error replies,
// broken connections) are raised as RpcError.
class TServerMethods1Client
{
public:
    // Raises InvalidOperationError when connection is null or not open.
    explicit TServerMethods1Client(ServerConnection *connection);
    ~TServerMethods1Client();
    TServerMethods1Client(const TServerMethods1Client &) = delete;
    TServerMethods1Client &operator=(const TServerMethods1Client &) = delete;

    ServerConnection *connection() const { return m_connection; }
    // The command slot of a method: null until its first call on this proxy.
    const ServerMethodCommand *command(QStringView method) const;

    // Any record object, sent in the JSON object form of its own class.
    template <class T> void DSServerModuleCreate(std::unique_ptr<T> Sender)
    {
        run(u"DSServerModuleCreate", {recordValue(std::move(Sender))});
    }
    QString EchoString(const QString &Value);
    QString ReverseString(const QString &Value);
    TableReader *StokAra(const QString &kod, const QString &carino, qint32 satici);
    TableReader *SepetVer(qint32 carino);
    QByteArray SepetVer2(qint32 carino);
    TableReader *OncekiSiparisler(qint32 carino);
    TableReader *OncekiSiparisler2(qint32 carino);
    TableReader *CariEkstreVer(qint32 carino);
    TableReader *CariEkstreVer2(qint32 carino, double TARIH1, double TARIH2);
    TableReader *CariEkstreVer2Baslik(qint32 carino, double tarih1);
    TableReader *YenilerVer(qint32 carino);
    TableReader *ArvenYenilerVer(qint32 carino);
    TableReader *YenilerVerMobile(qint32 carino);
    TableReader *KampanyaliVer(qint32 cario, qint32 satici);
    QByteArray KampanyaliVer2(qint32 cario, qint32 satici);
    TableReader *ArvenKampanyaliVer(qint32 cario, qint32 satici);
    TableReader *KampanyaliVermMobil(qint32 cario, qint32 satici);
    TableReader *DuyuruVer();
    TableReader *DuyuruVer2();
    TableReader *BakiyelerVer(qint32 carino);
    TableReader *BakiyelerVer2(qint32 carino);
    TSonucBilgisi *BuyukGetir(const QString &idsi);
    QBuffer *ResimVer5(qint32 stokno, qint64 &boy);
    QBuffer *SAnalPosPdfVer(qint32 sirano, qint64 &boy);
    QJsonArray *ResimVer6(qint32 stokno, qint64 &boy);
    TableReader *StokAraTesmir(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi);
    QByteArray StokAraGetir(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi);
    QByteArray StokAraFerdal2(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi);
    QByteArray YenilerVer2(qint32 carino);
    TableReader *Tunvar(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi);
    TableReader *StokAraArven(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi);
    TableReader *StokAraFerdal(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi);
    TableReader *TeslimVer();
    TableReader *KargoVer();
    TableReader *KargolarVer(qint32 gn);
    qint32 SepetEkle(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno, const QString &barkod,
                     const QString &stokadi, double miktar, double kdv, double fiyat, double indirim, qint32 verenid,
                     qint32 k);
    qint32 SepetEkle2(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno, const QString &barkod,
                      const QString &stokadi, double miktar, double kdv, double fiyat, double ind1, qint32 verenid,
                      qint32 k, double ind2, double ind3, double ind4);
    qint32 SepetGuncelle(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno, const QString &barkod,
                         const QString &stokadi, double miktar, double kdv, double fiyat, double indirim,
                         qint32 verenid, qint32 _sepetsirano);
    qint32 SepetGuncelle2(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno, const QString &barkod,
                          const QString &stokadi, double miktar, double kdv, double fiyat, double ind1, qint32 verenid,
                          qint32 _sepetsirano, double ind2, double ind3, double ind4);
    qint32 SepetHepsiniSil(std::unique_ptr<TSonucBilgisi> bilgi);
    void CikisGonder(std::unique_ptr<TSonucBilgisi> bilgi);
    qint32 SepetSatirSil(std::unique_ptr<TSonucBilgisi> bilgi, qint32 satirno, const QString &aciklamam);
    bool SiparisKaydet(std::unique_ptr<TSonucBilgisi> BB, qint32 _carino, qint32 _teslim, qint32 _kargo,
                       const QString &_aciklama, qint32 _verenid, qint32 _kargoyeni);
    TableReader *Oncekiler(qint32 carino);
    TableReader *SiparisAyrintisi(qint32 carino, qint32 idnosu);
    TableReader *SiparisAyrintisi2(qint32 carino, qint32 idnosu);
    TableReader *FaturaGetir(qint32 carino, qint32 idnosu);
    TableReader *FaturaAltGetir(qint32 idnosu);
    TableReader *Tahsilat(qint32 idnosu);
    qint32 SanalposSiranoVer(qint32 idnosu);
    qint32 BakiyeDuzenle(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano, qint32 siparissirano,
                         double Adet, double Bakiye, const QString &barkod);
    qint32 BakiyeDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano, qint32 siparissirano,
                          double Adet, double Bakiye, const QString &barkod);
    qint32 BakiyeFiyatDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano,
                               qint32 siparissirano, double Adet, double Bakiye, const QString &barkod, double fiyat,
                               double ind);
    TSiparisDipAyrinti *SiparisAytintisiDip(qint32 carino, qint32 siranosu);
    TableReader *CariAra(std::unique_ptr<TSonucBilgisi> bil, const QString &aranan);
    qint32 SepetSayisi(std::unique_ptr<TSonucBilgisi> bil);
    TTusSonuclari *TusSonuclariVer(std::unique_ptr<TSonucBilgisi> bil);
    TableReader *CariSepetVer(std::unique_ptr<TSonucBilgisi> bil, qint32 n);
    QBuffer *DosyaIndir(qint64 &size);
    QBuffer *BelgeIndir(qint32 sirano, qint64 &size, QString &adi);
    QBuffer *BelgeIndir2(qint32 sirano, qint64 &size, QString &adi, std::unique_ptr<TSonucBilgisi> bilgi);
    QString KayanYaziGetir();
    QBuffer *BannerResimVer(qint64 &size);
    QBuffer *BannerResimVer2(qint64 &size);
    QBuffer *BannerResimVer3(qint64 &size);
    QBuffer *RaporGetir(qint32 raporno, qint32 bolum, qint32 idno, qint32 carino, const QString &saticiadi,
                        double tarih1, double tarih2, qint64 &size);
    qint32 KurlariAl(double &usd, double &eur);
    TableReader *BalonGetir(std::unique_ptr<TSonucBilgisi> bil);
    TableReader *TumSiparislerVer(qint32 carino, qint32 stokno);
    void SepetSecimGuncelle(qint32 sirano, qint32 secim);
    TMobilStoklar *MobilStokara(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi, qint32 neresi,
                                qint32 nekadar);
    TMobilStok *MobilStokNoAra(qint32 stokno, std::unique_ptr<TSonucBilgisi> bilgi);
    TMobilSepetler *SepetMobilVer(qint32 carino);
    qint32 MailGonserCari(const QString &idsi, const QString &baslik, const QString &firmaadi, const QString &adres1,
                          const QString &adres2, const QString &ilce, const QString &sehir, const QString &telefon,
                          const QString &fax, const QString &vd, const QString &vn, const QString &yetkili,
                          const QString &kullaniciadi, const QString &sifre, const QString &mail,
                          const QString &kargoambar);
    qint32 MailGonserCariNormal(const QString &idsi, const QString &baslik, const QString &firmaadi,
                                const QString &adres1, const QString &adres2, const QString &ilce, const QString &sehir,
                                const QString &telefon, const QString &fax, const QString &vd, const QString &vn,
                                const QString &yetkili, const QString &kullaniciadi, const QString &sifre,
                                const QString &mail, const QString &kargoambar, const QString &konu);
    TMobilCariBilgisi *MobilCariBilgisiGetir(qint32 sirano, const QString &_idsi);
    qint32 AcilisReklamAdet();
    TAcilisEkran *AcilisREklamVer(qint32 sira);
    TAcilisEkranlar *AcilisEkranlarVer();
    TAcilisEkranlariki *AcilisEkranlarVer2();
    qint32 MobilStokaraGeri(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi, qint32 neresi, qint32 nekadar,
                            const CallbackRef &geri);
    TMobilStoklar *MobilStokaraAdimli(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi, qint32 neresi,
                                      qint32 nekadar, qint32 ilk, qint32 Adet, bool &kalan, qint32 &toplam);
    TableReader *DepartmanlariGetir();
    TableReader *ArvendeAra(const QString &s);
    TableReader *DosyaListesi();
    TableReader *DosyaListesi2();
    TableReader *AcilisEkranlariVerData();
    QString BuyukResimVer(qint32 stokno, qint32 &boy);
    void HttpResimVer(qint32 stokno);
    QString KucukResimVer(qint32 stokno);
    bool SifremiUnuttum(const QString &idsi, qint32 &mailvarmi);
    qint32 BalonGetir2(qint32 carino, qint32 &sepet, qint32 &yenistok, qint32 &kampnayali, qint32 &duyuru,
                       qint32 &Bakiye, qint32 &dosya);
    qint32 MobilSiparisKaydet(qint32 idnosu);
    TableReader *RaporAlinanSiparisler(std::unique_ptr<TSonucBilgisi> bilgi, double tarih1, double tarih2);
    TableReader *RaporEnCokSatilanStoklar(std::unique_ptr<TSonucBilgisi> bilgi, double tarih1, double tarih2);
    QString CariDurumVer(qint32 carino);
    void AramaGonderAl(std::unique_ptr<TSonucBilgisi> b, const QString &kod, qint32 Adet);
    QJsonArray *CarileriVer();
    QBuffer *VedoraVer();
    QString SiparisAlinirmi(qint32 carino);
    QString CariVadeGunGecmismiBul(qint32 carino);

    // Extensions (docs/protocol.md); a server without them raises RpcError code 2.
    // kodlar: the looked-up texts; one resolution per text, in their order.
    QJsonArray *HizliSiparisCoz(std::unique_ptr<TSonucBilgisi> bilgi, const QJsonArray &kodlar);
    // satirlar: {"stokno", "miktar"} objects, all in one transaction; one outcome per line, in their
    // order. anahtar names the press of the button: sent again, the server answers its first answer.
    QJsonArray *HizliSepetEkle2(std::unique_ptr<TSonucBilgisi> bilgi, const QString &anahtar,
                                const QJsonArray &satirlar);
    // The products sharing an OEM number with stokno, as StokAraGetir lists them.
    QByteArray MuadilleriVer(qint32 stokno, std::unique_ptr<TSonucBilgisi> bilgi);
    // The record of this computer once the server has checked the typed name and password, without
    // the password; anahtar: the session's token (empty for an inactive user or an unknown computer).
    // A wrong pair or a locked user is the server's refusal (error 5) with the text for the user.
    TSonucBilgisi *OturumAc(const QString &idsi, const QString &adi, const QString &sifre, QString &anahtar);
    // Ends the session of a token; false when the server knew none.
    bool OturumKapat(const QString &anahtar);

private:
    // Consumes the record: its JSON text, or null when there is none.
    template <class T> static RpcValue recordValue(std::unique_ptr<T> record)
    {
        return record ? RpcValue::json(RecordJson::marshal(*record)) : RpcValue::null();
    }

    ServerMethodCommand &run(QStringView method, const QList<RpcValue> &inValues);

    ServerConnection *m_connection;
    // One slot per method, in the server's declaration order.
    std::array<std::unique_ptr<ServerMethodCommand>, ServerMethodCatalogue::SlotCount> m_commands;
};
