#pragma once

#include <QList>
#include <QString>

// What a message dialog is asked to show and the one object that draws it. The widget layer
// installs the real presenter at start-up; tests install a scripted one.

// Dialog kinds.
namespace MesajTuru {
inline constexpr int Uyari = 0;
inline constexpr int Hata = 1;
inline constexpr int Bilgi = 2;
inline constexpr int Soru = 3;
} // namespace MesajTuru

// Buttons, by their index in the caption table.
namespace MesajDugmesi {
inline constexpr int Evet = 0;
inline constexpr int Hayir = 1;
inline constexpr int Tamam = 2;
inline constexpr int Vazgec = 3;
inline constexpr int Iptal = 4;
inline constexpr int Tekrar = 5;
inline constexpr int Atla = 6;
inline constexpr int Tumu = 7;
inline constexpr int TumuneHayir = 8;
inline constexpr int TumuneEvet = 9;
inline constexpr int Yardim = 10;
inline constexpr int Kapat = 11;
} // namespace MesajDugmesi

// Result codes of the pressed button.
namespace MesajSonucu {
inline constexpr int Yok = 0;
inline constexpr int Tamam = 1;
inline constexpr int Vazgec = 2;
inline constexpr int Iptal = 3;
inline constexpr int Tekrar = 4;
inline constexpr int Atla = 5;
inline constexpr int Evet = 6;
inline constexpr int Hayir = 7;
inline constexpr int Kapat = 8;
inline constexpr int Yardim = 9;
inline constexpr int Tumu = 12;
inline constexpr int TumuneHayir = 13;
inline constexpr int TumuneEvet = 14;
} // namespace MesajSonucu

struct MessageRequest
{
    QString text; // may hold "\r\n" line breaks
    int kind = MesajTuru::Bilgi;
    QList<int> buttons; // MesajDugmesi indices, in the order given
    int focused = MesajDugmesi::Tamam;
};

class MessagePresenter
{
public:
    virtual ~MessagePresenter() = default;
    // Runs on the UI thread; returns a MesajSonucu code.
    virtual int present(const MessageRequest &request) = 0;
};

// Installs the presenter used by MesajGoster (not owned; nullptr restores the default, which
// answers MesajSonucu::Yok without showing anything).
void setMessagePresenter(MessagePresenter *presenter);
MessagePresenter *messagePresenter();

// Asks the installed presenter, on the calling thread; MesajSonucu::Yok without one.
int presentMessage(const MessageRequest &request);
