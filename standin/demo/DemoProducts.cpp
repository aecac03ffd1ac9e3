/*
 * Builds one demo product from an id and a seed: it draws a brand, a part group and a vehicle from
 * fixed tables, then derives every other field from those draws and the id. make owns one
 * DemoRandom per product, so the same id and seed give the same product. Brand codes come from
 * brandNumber, which depends only on brand, id and seed. OEM numbers come from oemNumber, which
 * seeds its own generator from group, vehicle and side, so products that share these get the same
 * number. shapeFor maps a product back to its group's picture shape by sub-group name.
 */
#include "demo/DemoProducts.h"

#include "demo/DemoRandom.h"
#include "demo/Ean13.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// prefix is joined to the maker code to form the product code, for example FEB-48064/1.
struct Brand
{
    QString name;
    QString prefix;
    QString codePattern; // '#' = a digit; at least five, so a catalogue of 100,000 needs no suffix
};

// minPrice and maxPrice bound the list price, and shape picks the silhouette drawn for the group's
// pictures.
struct Group
{
    QString main;
    QString sub;
    double minPrice;
    double maxPrice;
    bool positioned; // front/rear or left/right versions exist
    PictureDrawer::Shape shape;
};

struct Vehicle
{
    QString model;
    // Several vehicles share a pattern, so only the filled-in digits tell their numbers apart.
    QString oemPattern;
};

const QList<Brand> brands = {
    {u"BOSCH"_s, u"BSH"_s, u"0 986 4## ###"_s},
    {u"MANN-FILTER"_s, u"MNN"_s, u"W ###/##"_s},
    {u"MAHLE"_s, u"MHL"_s, u"OC #####"_s},
    {u"VALEO"_s, u"VLO"_s, u"8## ###"_s},
    {u"SACHS"_s, u"SCH"_s, u"3000 ### ###"_s},
    {u"LEMFÖRDER"_s, u"LMF"_s, u"## ### ##"_s},
    {u"TRW"_s, u"TRW"_s, u"GDB#####"_s},
    {u"FEBİ BİLSTEİN"_s, u"FEB"_s, u"#####"_s},
    {u"SKF"_s, u"SKF"_s, u"VKBA #####"_s},
    {u"GATES"_s, u"GTS"_s, u"K0#####"_s},
    {u"NGK"_s, u"NGK"_s, u"BKR#E-####"_s},
    {u"BREMBO"_s, u"BRM"_s, u"09.A###.##"_s},
    {u"MONROE"_s, u"MNR"_s, u"G#####"_s},
    {u"HELLA"_s, u"HLL"_s, u"1EG ### ###-###"_s},
    {u"DENSO"_s, u"DNS"_s, u"DCP#####"_s},
    {u"ELRİNG"_s, u"ELR"_s, u"###.###"_s},
    {u"DAYCO"_s, u"DYC"_s, u"KTB#####"_s},
    {u"INA"_s, u"INA"_s, u"530 0### ##"_s},
    {u"LUK"_s, u"LUK"_s, u"6## #### ##"_s},
    {u"MEYLE"_s, u"MYL"_s, u"###-### ####"_s},
    {u"ŞAHİN OTOMOTİV"_s, u"SHN"_s, u"SH-#####"_s},
    {u"GÜÇLÜ YEDEK PARÇA"_s, u"GCL"_s, u"GY ### ##"_s},
};

const QList<Group> groups = {
    {u"FİLTRE"_s, u"YAĞ FİLTRESİ"_s, 85, 650, false, PictureDrawer::Shape::Cylinder},
    {u"FİLTRE"_s, u"HAVA FİLTRESİ"_s, 120, 900, false, PictureDrawer::Shape::Box},
    {u"FİLTRE"_s, u"YAKIT FİLTRESİ"_s, 150, 1100, false, PictureDrawer::Shape::Cylinder},
    {u"FİLTRE"_s, u"POLEN FİLTRESİ"_s, 90, 700, false, PictureDrawer::Shape::Box},
    {u"FREN"_s, u"FREN BALATASI"_s, 450, 3200, true, PictureDrawer::Shape::Pad},
    {u"FREN"_s, u"FREN DİSKİ"_s, 900, 6500, true, PictureDrawer::Shape::Disc},
    {u"FREN"_s, u"FREN KALİPERİ"_s, 2500, 12000, true, PictureDrawer::Shape::Box},
    {u"SÜSPANSİYON"_s, u"AMORTİSÖR"_s, 1400, 9000, true, PictureDrawer::Shape::Cylinder},
    {u"SÜSPANSİYON"_s, u"SALINCAK"_s, 900, 5500, true, PictureDrawer::Shape::Pad},
    {u"SÜSPANSİYON"_s, u"ROTİL"_s, 250, 1600, true, PictureDrawer::Shape::Ring},
    {u"SÜSPANSİYON"_s, u"Z ROT"_s, 220, 1400, true, PictureDrawer::Shape::Cylinder},
    {u"MOTOR"_s, u"SU POMPASI"_s, 800, 4800, false, PictureDrawer::Shape::Disc},
    {u"MOTOR"_s, u"TRİGER SETİ"_s, 1500, 9500, false, PictureDrawer::Shape::Ring},
    {u"MOTOR"_s, u"SİLİNDİR KAPAK CONTASI"_s, 300, 2400, false, PictureDrawer::Shape::Pad},
    {u"MOTOR"_s, u"BUJİ"_s, 90, 600, false, PictureDrawer::Shape::Cylinder},
    {u"MOTOR"_s, u"ATEŞLEME BOBİNİ"_s, 700, 4200, false, PictureDrawer::Shape::Box},
    {u"ŞANZIMAN"_s, u"DEBRİYAJ SETİ"_s, 3500, 16000, false, PictureDrawer::Shape::Disc},
    {u"ŞANZIMAN"_s, u"VOLAN"_s, 6000, 28000, false, PictureDrawer::Shape::Disc},
    {u"ELEKTRİK"_s, u"MARŞ MOTORU"_s, 3500, 14000, false, PictureDrawer::Shape::Cylinder},
    {u"ELEKTRİK"_s, u"ŞARJ DİNAMOSU"_s, 4000, 17000, false, PictureDrawer::Shape::Disc},
    {u"ELEKTRİK"_s, u"ABS SENSÖRÜ"_s, 350, 2200, true, PictureDrawer::Shape::Cylinder},
    {u"SOĞUTMA"_s, u"RADYATÖR"_s, 1800, 9500, false, PictureDrawer::Shape::Box},
    {u"SOĞUTMA"_s, u"TERMOSTAT"_s, 250, 1800, false, PictureDrawer::Shape::Ring},
    {u"SOĞUTMA"_s, u"FAN MOTORU"_s, 1500, 7500, false, PictureDrawer::Shape::Disc},
    {u"AYDINLATMA"_s, u"FAR"_s, 1800, 15000, true, PictureDrawer::Shape::Box},
    {u"AYDINLATMA"_s, u"STOP LAMBASI"_s, 600, 4500, true, PictureDrawer::Shape::Box},
    {u"AYDINLATMA"_s, u"AMPUL"_s, 25, 350, false, PictureDrawer::Shape::Ring},
    {u"KAYIŞ"_s, u"V KAYIŞI"_s, 120, 900, false, PictureDrawer::Shape::Ring},
};

const QList<Vehicle> vehicles = {
    {u"FIAT DOBLO 1.3 MJET"_s, u"5#######"_s},
    {u"FIAT EGEA 1.3 MJET"_s, u"5#######"_s},
    {u"TOFAŞ ŞAHİN 1.6"_s, u"7#######"_s},
    {u"RENAULT CLIO IV 1.5 DCI"_s, u"82## ### ###"_s},
    {u"RENAULT MEGANE III 1.5 DCI"_s, u"82## ### ###"_s},
    {u"DACIA DUSTER 1.5 DCI"_s, u"82## ### ###"_s},
    {u"FORD FOCUS III 1.6 TDCI"_s, u"1 ### ###"_s},
    {u"FORD TRANSIT CUSTOM 2.2"_s, u"1 ### ###"_s},
    {u"VW PASSAT B7 2.0 TDI"_s, u"03L ### ###"_s},
    {u"VW CADDY 1.6 TDI"_s, u"03L ### ###"_s},
    {u"SKODA OCTAVIA 1.6 TDI"_s, u"04L ### ###"_s},
    {u"AUDI A4 B8 2.0 TDI"_s, u"8K0 ### ###"_s},
    {u"TOYOTA COROLLA 1.6"_s, u"04###-#####"_s},
    {u"HONDA CIVIC 1.6 İ-VTEC"_s, u"15###-R##-###"_s},
    {u"HYUNDAI ACCENT BLUE 1.6 CRDİ"_s, u"2####-2A###"_s},
    {u"OPEL ASTRA J 1.4 TURBO"_s, u"55 ### ###"_s},
    {u"PEUGEOT 301 1.6 HDİ"_s, u"16 ### ### 80"_s},
    {u"CİTROEN BERLİNGO 1.6 HDİ"_s, u"16 ### ### 80"_s},
    {u"MERCEDES SPRİNTER 313 CDİ"_s, u"A ### ### ## ##"_s},
    {u"BMW 3 F30 320D"_s, u"11 ## # ### ###"_s},
};

// The order of these two lists fixes the side number that make passes to oemNumber: ÖN 1, ARKA 2,
// SAĞ 3, SOL 4.
const QStringList frontRear = {u"ÖN"_s, u"ARKA"_s};
const QStringList leftRight = {u"SAĞ"_s, u"SOL"_s};

// Each '#' uses one draw from random and other characters are copied, so "5#######" gives 5
// followed by seven drawn digits.
QString fillPattern(const QString &pattern, DemoRandom &random)
{
    QString out;
    for (QChar c : pattern) {
        if (c == u'#')
            out.append(QChar(u'0' + random.between(0, 9)));
        else
            out.append(c);
    }
    return out;
}

// The brand's own number of product id, which no other product of the brand has: the id's last
// digits, as many as the pattern has, spread by a multiplier prime to 10 (so each gives another
// number); what does not fit follows as "/n".
QString brandNumber(const Brand &brand, int id, std::uint64_t seed)
{
    const int digits = int(brand.codePattern.count(u'#'));
    // span is 10 to the power of the digit count, so five '#' give 100000.
    std::uint64_t span = 1;
    for (int i = 0; i < digits; ++i)
        span *= 10;
    const std::uint64_t low = std::uint64_t(id) % span;
    const std::uint64_t high = std::uint64_t(id) / span;
    // Multiplying by 7919 maps the low digits one to one, and adding seed % span only shifts them,
    // so ids with the same high part never collide. For example, pattern #####, id 123456 and seed
    // 0 give low 23456 and 185748064 % 100000 = 48064, with high 1, which yields 48064/1.
    const QString number = QString::number((low * 7919 + seed % span) % span).rightJustified(digits, u'0');
    QString out;
    qsizetype next = 0;
    for (QChar c : brand.codePattern)
        out.append(c == u'#' ? number.at(next++) : c);
    if (high > 0)
        out += u'/' + QString::number(high);
    return out;
}

// The vehicle maker's number for one kind of part of one vehicle, on one side for parts that have
// sides: every brand's part of that kind for the vehicle carries it, which makes them equivalents.
// variant 1 is the number the maker used before. Drawn from a generator of its own, so it is the
// same for every product that asks.
QString oemNumber(qsizetype group, qsizetype vehicle, qsizetype side, int variant, std::uint64_t seed)
{
    // Packs the four indices into one key; vehicle below 64, side below 8 and variant below 4 keep
    // different combinations apart.
    const std::uint64_t key =
        ((std::uint64_t(group) * 64 + std::uint64_t(vehicle)) * 8 + std::uint64_t(side)) * 4 + std::uint64_t(variant);
    // The 2^40 offset keeps these seeds apart from make's per-product seeds, seed·1000003 + id,
    // for any non-negative int id.
    DemoRandom random(seed * 1000003ULL + (std::uint64_t(1) << 40) + key);
    return fillPattern(vehicles.at(vehicle).oemPattern, random);
}

} // namespace

Product DemoProducts::make(int id, std::uint64_t seed)
{
    // Every field below is drawn from this generator in a fixed order, so adding, removing or
    // moving a draw changes all later fields of every product.
    DemoRandom random(seed * 1000003ULL + std::uint64_t(id));
    const Brand &brand = random.pick(brands);
    // The indices are kept as well as the references because oemNumber is keyed by them.
    const qsizetype groupIndex = random.between(0, int(groups.size()) - 1);
    const Group &group = groups.at(groupIndex);
    const qsizetype vehicleIndex = random.between(0, int(vehicles.size()) - 1);
    const Vehicle &vehicle = vehicles.at(vehicleIndex);

    Product p;
    p.id = id;
    p.brand = brand.name;
    p.mainGroup = group.main;
    p.subGroup = group.sub;
    p.model = vehicle.model;
    QString position;
    qsizetype side = 0;
    if (group.positioned) {
        // Front/rear is chosen 70 % of the time and left/right 30 %.
        const QString &chosen = random.pick(random.chance(0.7) ? frontRear : leftRight);
        // side stays 0 for parts without a position. SOL is index 3 of the joined list, so it
        // gives side 4.
        side = 1 + (frontRear + leftRight).indexOf(chosen);
        position = chosen + u' ';
    }
    // For example: ÖN FREN BALATASI FIAT EGEA 1.3 MJET.
    p.name = position + group.sub + u' ' + vehicle.model;
    p.otherName = group.sub + u' ' + brand.name;
    p.makerCode = brandNumber(brand, id, seed);
    p.code = brand.prefix + u'-' + p.makerCode;
    // Id 42 gives FN100042.
    p.finishCode = u"FN"_s + QString::number(100000 + id);
    // Variant 0 for this group, vehicle and side, so every brand's product for the same triple
    // carries the same oem1; oem2 (60 %) is variant 1.
    p.oem1 = oemNumber(groupIndex, vehicleIndex, side, 0, seed);
    if (random.chance(0.6))
        p.oem2 = oemNumber(groupIndex, vehicleIndex, side, 1, seed);
    // The same part fits other vehicles too.
    for (QString *other : {&p.oem3, &p.oem4}) {
        // oem3 is tried with 30 % and oem4 with 15 %. The vehicle is drawn only after a successful
        // chance, and the field stays empty when the drawn vehicle is this product's own.
        if (!random.chance(other == &p.oem3 ? 0.3 : 0.15))
            continue;
        const qsizetype otherVehicle = random.between(0, int(vehicles.size()) - 1);
        if (otherVehicle != vehicleIndex)
            *other = oemNumber(groupIndex, otherVehicle, side, 0, seed);
    }
    p.oemNo = p.oem1;
    // Id 1 gives 100007919 and the digits 869100007919, whose check digit is 0.
    p.barcode = Ean13::complete(u"869"_s + QString::number(100000000 + (id * 7919LL) % 900000000).right(9));
    // ORJİNAL is chosen 20 % of the time; otherwise the choice is an even split, so YERLİ and
    // İTHAL get 40 % each.
    p.specialCode = random.chance(0.2) ? u"ORJİNAL"_s : (random.chance(0.5) ? u"YERLİ"_s : u"İTHAL"_s);
    // TAKIM for TRİGER SETİ and DEBRİYAJ SETİ.
    p.unit = group.sub.contains(u"SETİ"_s) ? u"TAKIM"_s : u"ADET"_s;
    p.dpCode = u"DP"_s + QString::number(id % 997);
    p.pCode = u"P"_s + QString::number(id % 89);
    // Only AMPUL gets 10.
    p.vat = group.main == u"AYDINLATMA"_s && group.sub == u"AMPUL"_s ? 10 : 20;
    // Rounded to cents: 123.456 becomes 12345.6, rounds to 12346 and ends as 123.46.
    p.listPrice = std::round(random.real(group.minPrice, group.maxPrice) * 100.0) / 100.0;
    p.campaign = random.chance(0.06);
    if (p.campaign)
        p.campaignPrice = std::round(p.listPrice * random.real(0.70, 0.90) * 100.0) / 100.0;
    const int roll = random.between(1, 100);
    // roll 1–60 gives state 1, 61–68 gives 0, 69–76 gives 2, 77–86 gives 3, 87–92 gives 4 and
    // 93–100 gives 5.
    p.state = roll <= 60 ? 1 : roll <= 68 ? 0 : roll <= 76 ? 2 : roll <= 86 ? 3 : roll <= 92 ? 4 : 5;
    // Only state 1 has stock, and only state 3 has an ordered quantity.
    p.stockQty = p.state == 1 ? random.between(1, 250) : 0;
    p.receivedQty = random.between(0, 20);
    p.orderedQty = p.state == 3 ? random.between(5, 100) : 0;
    p.isNew = random.chance(0.04);
    return p;
}

PictureDrawer::Shape DemoProducts::shapeFor(const Product &product)
{
    // Sub-group names in the table are distinct, so at most one group matches; a name that matches
    // none falls back to Box.
    for (const Group &group : groups) {
        if (group.sub == product.subGroup)
            return group.shape;
    }
    return PictureDrawer::Shape::Box;
}
