#pragma once

// The version of this client. The server's session record names the version it expects; any
// other number, higher or lower, means this client must be replaced.
inline constexpr int IstemciSurumu = 5;
