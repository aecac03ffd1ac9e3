#pragma once

#include <QSqlDatabase>

#include <cstdint>

// What the demo distributor publishes: a news line with a little markup and a link, an animated
// header banner and strip (GIF), a bottom band (BMP), announcements leading to the campaign page,
// the new products and a search, and opening adverts (JPEG). Deterministic for a seed.
namespace DemoContent {

void write(const QSqlDatabase &db, std::uint64_t seed);

// The pictures, also for tests that publish their own.
QByteArray headerBanner(std::uint64_t seed);
QByteArray stripBanner(std::uint64_t seed);
QByteArray bottomBand(std::uint64_t seed);
QByteArray poster(std::uint64_t seed, const QString &title, const QString &subtitle);

} // namespace DemoContent
