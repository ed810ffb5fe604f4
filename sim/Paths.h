#pragma once
// The files the simulator writes (dump, log, serial link) follow one rule: it never replaces or
// removes anything it did not make. `--dump /dev/null` must leave /dev/null a device, and
// `--serial-link /dev/ttyUSB0` must not delete a device node.

#include <string>
#include <string_view>

namespace tovik::sim {

// Follows symbolic links from `path` to the name they end at, which may not exist yet. Throws
// std::runtime_error when the links loop.
std::string FollowLinks(std::string path);

// Makes `bytes` the content of `path`; returns an error text, empty on success. Links are
// followed and stay links. A regular file (or a new one) is written beside and renamed over, with
// the old file's mode and owner, so that a reader never sees half of it; anything else (a device,
// a FIFO, a terminal, a socket) is written in place, never waiting more than a moment for room.
std::string WriteWhole(const std::string& path, std::string_view bytes);

// Throws std::invalid_argument when `path` exists and is not a symbolic link: a link may be made
// there (replacing only an older link).
void CheckLinkPlace(const std::string& path);

// Makes `path` a symbolic link to `target`, replacing only a symbolic link; throws
// std::runtime_error when it cannot.
void MakeLink(const std::string& path, const std::string& target);

// Removes `path` when it is still a symbolic link to `target`; returns whether it did.
bool RemoveLinkIfTo(const std::string& path, const std::string& target);

// Opens `path` to append to it (creating a missing file; never truncating or replacing one);
// returns the descriptor or -1 with errno set.
int OpenForAppend(const std::string& path);

}  // namespace tovik::sim
