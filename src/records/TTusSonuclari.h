#pragma once

#include <QString>

// Counts of orders by order state, shown on the customer-selection buttons.
class TTusSonuclari
{
public:
    TTusSonuclari() = default;

    static QString typeName() { return QStringLiteral("baglantiu.TTusSonuclari"); }

    // Copies every field of kaynak.
    void Kopyala(const TTusSonuclari &kaynak);

    bool operator==(const TTusSonuclari &) const = default;

    qint32 Alindi() const { return FAlindi; }
    void setAlindi(qint32 v) { FAlindi = v; }
    qint32 Onaylandi() const { return FOnaylandi; }
    void setOnaylandi(qint32 v) { FOnaylandi = v; }
    qint32 ParcaliHazirlandi() const { return FParcaliHazirlandi; }
    void setParcaliHazirlandi(qint32 v) { FParcaliHazirlandi = v; }
    qint32 SevkEdildi() const { return FSevkEdildi; }
    void setSevkEdildi(qint32 v) { FSevkEdildi = v; }
    qint32 Hazirlandi() const { return FHazirlandi; }
    void setHazirlandi(qint32 v) { FHazirlandi = v; }
    qint32 Goruldu() const { return FGoruldu; }
    void setGoruldu(qint32 v) { FGoruldu = v; }

    // Every field under its wire name, in declaration order.
    template <class Self, class Visitor> static void visitFields(Self &self, Visitor &&visit)
    {
        visit("FAlindi", self.FAlindi);
        visit("FOnaylandi", self.FOnaylandi);
        visit("FParcaliHazirlandi", self.FParcaliHazirlandi);
        visit("FSevkEdildi", self.FSevkEdildi);
        visit("FHazirlandi", self.FHazirlandi);
        visit("FGoruldu", self.FGoruldu);
    }

private:
    qint32 FAlindi = 0;
    qint32 FOnaylandi = 0;
    qint32 FParcaliHazirlandi = 0;
    qint32 FSevkEdildi = 0;
    qint32 FHazirlandi = 0;
    qint32 FGoruldu = 0;
};
