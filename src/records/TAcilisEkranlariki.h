#pragma once

#include "records/RecordList.h"
#include "records/TAcilisEkran.h"

#include <QString>

// The opening screens the server hands out in one go. Owns the screens of its array, which never holds null.
class TAcilisEkranlariki
{
public:
    using Ekranlar_t = std::vector<std::unique_ptr<TAcilisEkran>>;

    static QString typeName() { return QStringLiteral("mobilstokunit.TAcilisEkranlariki"); }

    const Ekranlar_t &Ekranlar() const { return FEkranlar; }
    // Takes the screens over; null entries are dropped.
    void setEkranlar(Ekranlar_t v)
    {
        std::erase(v, nullptr);
        FEkranlar = std::move(v);
    }

    bool operator==(const TAcilisEkranlariki &other) const { return sameRecords(FEkranlar, other.FEkranlar); }

    template <class Self, class Visitor> static void visitFields(Self &self, Visitor &&visit)
    {
        visit("FEkranlar", self.FEkranlar);
    }

private:
    Ekranlar_t FEkranlar;
};
