/*
 * Builds the column list of the accounts grid from two fixed field lists. The eleven shown fields
 * come first, in the order given, each with its display kind. The twenty-six detail fields follow
 * and are added hidden. Each column uses its field name both as its field and as its header.
 */
#include "services/CariKolonlari.h"

using namespace Qt::StringLiterals;

QList<GridColumn> CariKolonlari()
{
    // The kind decides how the grid draws a value: TLBAKIYE as money, the fields from SEPET to
    // PARCALIHAZIRLANDI as numbers, and the rest as text.
    const QList<std::pair<QString, GridColumn::Kind>> gorunur = {{u"CARIKOD"_s, GridColumn::Kind::Text},
                                                                 {u"CARIADI"_s, GridColumn::Kind::Text},
                                                                 {u"SATICISI"_s, GridColumn::Kind::Text},
                                                                 {u"TLBAKIYE"_s, GridColumn::Kind::Money},
                                                                 {u"DURUM"_s, GridColumn::Kind::Text},
                                                                 {u"SEPET"_s, GridColumn::Kind::Number},
                                                                 {u"ALINDI"_s, GridColumn::Kind::Number},
                                                                 {u"ONAYLANDI"_s, GridColumn::Kind::Number},
                                                                 {u"GORULDU"_s, GridColumn::Kind::Number},
                                                                 {u"HAZIRLANDI"_s, GridColumn::Kind::Number},
                                                                 {u"PARCALIHAZIRLANDI"_s, GridColumn::Kind::Number}};
    // These fields are present in the grid but hidden. Their kind stays at GridColumn's default.
    const QStringList gizli = {u"CARINO"_s,        u"OZELKOD"_s,      u"KOD1"_s,    u"KOD2"_s,
                               u"KOD3"_s,          u"KOD4"_s,         u"KOD5"_s,    u"TEL1"_s,
                               u"TEL2"_s,          u"ILCE"_s,         u"IL"_s,      u"GSM"_s,
                               u"YETKILI"_s,       u"INDIRIM"_s,      u"VADE"_s,    u"VADEKONTROLGUN"_s,
                               u"VADEKONTROLAY"_s, u"VERGIDAIRESI"_s, u"VERGINO"_s, u"ADRES1"_s,
                               u"ADRES2"_s,        u"ANAGRUP"_s,      u"ALTGRUP"_s, u"FAX1"_s,
                               u"FAX2"_s,          u"EMAIL"_s};
    QList<GridColumn> kolonlar;
    for (const auto &[alan, tur] : gorunur) {
        GridColumn kolon(alan, alan);
        kolon.kind = tur;
        kolonlar.append(kolon);
    }
    for (const QString &alan : gizli) {
        GridColumn kolon(alan, alan);
        // Hidden columns are appended after every visible one, so the visible columns keep
        // positions 0 to 10 in the list.
        kolon.visible = false;
        kolonlar.append(kolon);
    }
    return kolonlar;
}
