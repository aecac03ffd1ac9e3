#pragma once

#include <functional>

// One step of the main window's content refresh (header, news line, banners, advert count,
// counters). Its work part talks to the server on a connection it cloned when it was made, and
// returns the part that puts the result on screen, which runs on the UI thread. The start-up runs
// the work parts in the background in order and hands each result over, waiting; a refresh on the
// UI thread runs both parts in place.
using YenilemeAdimi = std::function<std::function<void()>()>;
