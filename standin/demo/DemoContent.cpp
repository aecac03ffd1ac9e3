/*
 * Draws demo pictures and writes demo rows into a database. Each picture is drawn into an RgbImage
 * with the PictureFormats helpers and encoded as an animated GIF, a BMP or a JPEG; the seed picks
 * the palette and shifts the stripes, so the same seed draws the same pictures. write inserts
 * announcements, news items, three banners and adverts, each through a Sql statement with
 * positional binds.
 */
#include "demo/DemoContent.h"

#include "demo/JpegEncoder.h"
#include "demo/PictureFormats.h"
#include "storage/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

using namespace Qt::StringLiterals;
using PictureFormats::Rgb;

namespace {

struct Palette
{
    Rgb top;
    Rgb bottom;
    Rgb stripe;
};

// Five palettes, each a gradient's top and bottom colours plus a stripe colour.
const Palette Palettes[] = {
    {{150, 20, 20}, {230, 110, 20}, {255, 180, 60}},  {{10, 40, 110}, {30, 110, 190}, {90, 170, 240}},
    {{20, 90, 40}, {60, 160, 80}, {140, 220, 120}},   {{70, 30, 110}, {150, 70, 170}, {210, 140, 230}},
    {{40, 40, 40}, {110, 110, 110}, {200, 200, 200}},
};

// The seed picks a palette by remainder, e.g. seed 7 gives index 2; stripBanner and bottomBand add
// 1 and 2 so the three banners of one seed get different palettes.
const Palette &paletteFor(std::uint64_t seed)
{
    return Palettes[seed % std::size(Palettes)];
}

// Raises each channel by amount and caps it at 255: {230, 110, 20} lighter by 40 is {255, 150,
// 60}.
Rgb lighter(Rgb c, int amount)
{
    const auto up = [amount](std::uint8_t v) { return std::uint8_t(std::min(255, v + amount)); };
    return {up(c.r), up(c.g), up(c.b)};
}

// Diagonal stripes over the lower part, shifted by offset pixels.
void stripes(RgbImage &image, int from, Rgb colour, int offset)
{
    // Each row's first stripe starts at -((y + offset) % 40), between 0 and -39, with 12-pixel
    // stripes every 40 pixels; e.g. offset 0 puts row 0 at 0 and row 1 at -1.
    for (int y = from; y < image.height; ++y) {
        // Each row starts its stripes where the one above did, one pixel further left.
        for (int x = 40 - (y + offset) % 40 - 40; x < image.width; x += 40)
            PictureFormats::fill(image, x, y, 12, 1, colour);
    }
}

void centredText(RgbImage &image, int y, const QString &line, int scale, Rgb colour)
{
    // The leftover width is split evenly; a line wider than the image gets a negative x.
    PictureFormats::text(image, (image.width - PictureFormats::textWidth(line, scale)) / 2, y, line, scale, colour);
}

// The largest scale at which the line fits the width, within [smallest, largest].
int fittingScale(const QString &line, int width, int smallest, int largest)
{
    // Steps down one scale at a time; when even smallest is too wide it is returned anyway.
    int scale = largest;
    while (scale > smallest && PictureFormats::textWidth(line, scale) > width)
        --scale;
    return scale;
}

void execute(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    // Values are bound in order, one for each ? placeholder of sql.
    Sql statement(db, sql);
    for (const QVariant &value : values)
        statement.bind(value);
    statement.exec();
}

} // namespace

namespace DemoContent {

QByteArray headerBanner(std::uint64_t seed)
{
    const Palette &p = paletteFor(seed);
    QList<RgbImage> frames;
    constexpr int count = 8;
    for (int f = 0; f < count; ++f) {
        // Eight frames; the light band starts at f * 409 / 8 - 20, so frame 0 puts it at -20 and
        // frame 7 at 337.
        RgbImage frame(409, 100);
        PictureFormats::gradient(frame, p.top, p.bottom);
        // A band of light sweeps across the banner.
        PictureFormats::fill(frame, f * 409 / count - 20, 0, 40, 100, lighter(p.bottom, 40));
        centredText(frame, 16, u"KIŞ KAMPANYASI"_s, 4, {255, 255, 255});
        // The second line alternates colours between even and odd frames.
        centredText(frame, 62, u"%20'YE VARAN İNDİRİM"_s, 2, f % 2 ? Rgb{255, 230, 80} : Rgb{255, 255, 255});
        frames.append(frame);
    }
    return PictureFormats::gif(frames, 15);
}

QByteArray stripBanner(std::uint64_t seed)
{
    const Palette &p = paletteFor(seed + 1);
    QList<RgbImage> frames;
    constexpr int count = 8;
    constexpr int width = 1200;
    for (int f = 0; f < count; ++f) {
        RgbImage frame(width, 44);
        PictureFormats::gradient(frame, p.top, p.bottom);
        // Stripes shift 10 pixels each frame, and the light band moves 150 pixels a frame, from
        // -60 in frame 0.
        stripes(frame, 0, lighter(p.top, 25), f * 10);
        PictureFormats::fill(frame, f * width / count - 60, 0, 120, 44, lighter(p.bottom, 30));
        centredText(frame, 12, u"YENİ ÜRÜNLER - HIZLI TESLİMAT - ORVANE OTOMOTİV B2B"_s, 3, {255, 255, 255});
        frames.append(frame);
    }
    return PictureFormats::gif(frames, 12);
}

QByteArray bottomBand(std::uint64_t seed)
{
    const Palette &p = paletteFor(seed + 2);
    RgbImage band(1000, 32);
    PictureFormats::gradient(band, {250, 250, 250}, {225, 225, 225});
    PictureFormats::fill(band, 12, 8, 16, 16, p.top);
    PictureFormats::text(band, 40, 9, u"SİPARİŞ HATTI 0850 000 00 00"_s, 2, {40, 40, 40});
    PictureFormats::fill(band, 500, 8, 16, 16, p.top);
    PictureFormats::text(band, 528, 9, u"AYNI GÜN KARGO - ORVANE"_s, 2, p.top);
    return PictureFormats::bmp(band);
}

QByteArray poster(std::uint64_t seed, const QString &title, const QString &subtitle)
{
    const Palette &p = paletteFor(seed);
    RgbImage image(600, 400);
    PictureFormats::gradient(image, p.top, p.bottom);
    // Stripes cover the rows from 300 down, shifted by seed % 40 so different seeds differ.
    stripes(image, 300, p.stripe, int(seed % 40));
    PictureFormats::fill(image, 0, 290, 600, 6, {255, 255, 255});
    // The title shrinks from scale 7 down to 2 until it fits 560 of the 600 pixels; the subtitle
    // then sits at 110 + 9 * scale, e.g. 173 for scale 7.
    const int titleScale = fittingScale(title, 560, 2, 7);
    centredText(image, 100, title, titleScale, {255, 255, 255});
    centredText(image, 110 + 9 * titleScale, subtitle, fittingScale(subtitle, 560, 2, 3), {255, 240, 200});
    centredText(image, 340, u"ORVANE OTOMOTİV"_s, 3, {255, 255, 255});
    return JpegEncoder::encode(image, 88);
}

void write(const QSqlDatabase &db, std::uint64_t seed)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Each entry is the listed title, the poster title, the body (also the poster's subtitle) and
    // a search word, which is empty for one entry.
    const QList<QStringList> announcements = {
        {u"Yeni ürünler geldi"_s, u"YENİ ÜRÜNLER GELDİ"_s, u"YENİ STOKLAR SAYFASINA BAKINIZ"_s, u"#YENİ#"_s},
        {u"Kampanya başladı"_s, u"KAMPANYA BAŞLADI"_s, u"SEÇİLİ ÜRÜNLERDE ÖZEL FİYAT"_s, u"#KAMPANYA#"_s},
        {u"Filtre bakım haftası"_s, u"FİLTRE BAKIM HAFTASI"_s, u"YAĞ, HAVA VE POLEN FİLTRELERİ"_s, u"FİLTRE"_s},
        {u"Bayram tatili"_s, u"BAYRAM TATİLİ"_s, u"SİPARİŞLER TATİL DÖNÜŞÜ SEVK EDİLİR"_s, QString()},
        {u"Fren grubunda yeni markalar"_s, u"FREN GRUBUNDA YENİ MARKALAR"_s, u"BALATA VE DİSKLERDE"_s, u"BALATA"_s}};
    for (int i = 0; i < announcements.size(); ++i) {
        const QStringList &a = announcements.at(i);
        // published_at goes back three days per entry, so entry 2 is six days before now; posters
        // use seed + 300 + i, apart from the adverts' seed + 200 + i.
        execute(db,
                u"INSERT INTO announcements (title, body, search_word, published_at, mime, picture) "
                "VALUES (?, ?, ?, ?, 'image/jpeg', ?)"_s,
                {a[0], a[2], a[3], now.addDays(-i * 3).toString(Qt::ISODate),
                 poster(seed + 300 + std::uint64_t(i), a[1], a[2])});
    }

    const QStringList news = {
        u"<B>Siparişleriniz saat 16:00'ya kadar</B> aynı gün kargoda."_s,
        u"<FONT COLOR=\"#C00000\"><B>Kampanya:</B></FONT> seçili fren ürünlerinde <I>%20'ye varan</I> indirim "
        "&raquo; Kampanyalı Stoklar sayfasına bakınız."_s,
        u"Müşteri hizmetleri: 0850 000 00 00 &bull; <A HREF=\"http://127.0.0.1:8080/\"><U>web sitemiz</U></A>"_s};
    for (int i = 0; i < news.size(); ++i)
        execute(db, u"INSERT INTO news_items (position, text) VALUES (?, ?)"_s, {i + 1, news.at(i)});

    execute(db, u"INSERT INTO banners (position, mime, picture) VALUES (1, 'image/gif', ?)"_s, {headerBanner(seed)});
    execute(db, u"INSERT INTO banners (position, mime, picture) VALUES (2, 'image/gif', ?)"_s, {stripBanner(seed)});
    execute(db, u"INSERT INTO banners (position, mime, picture) VALUES (3, 'image/bmp', ?)"_s, {bottomBand(seed)});

    const QList<QStringList> adverts = {{u"Kış bakım kampanyası"_s, u"KIŞ BAKIM KAMPANYASI"_s, u"#KAMPANYA#"_s},
                                        {u"Yeni fren serisi"_s, u"YENİ FREN SERİSİ"_s, u"#YENİ#"_s},
                                        {u"Amortisör haftası"_s, u"AMORTİSÖR HAFTASI"_s, u"AMORTİSÖR"_s}};
    for (int i = 0; i < adverts.size(); ++i) {
        const QStringList &a = adverts.at(i);
        // Every advert poster carries the same subtitle; the third field becomes the advert's
        // action.
        execute(db, u"INSERT INTO adverts (title, mime, picture, action) VALUES (?, 'image/jpeg', ?, ?)"_s,
                {a[0], poster(seed + 200 + std::uint64_t(i), a[1], u"TIKLAYIN, HEMEN BAKIN"_s), a[2]});
    }
}

} // namespace DemoContent
