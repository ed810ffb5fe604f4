#pragma once
// Which system's words the texts use.

#include <string_view>

namespace tovik {

// Some texts name the system's own ways (a signal, a shell, a manual page, the command that ends a
// program, the form of a device's name): such a text may have a variant for Windows users, its id
// followed by ".windows", which every lookup takes instead while the texts speak to Windows users.
// Process-wide like the language; the running system's by default (`RunningTextSystem`, given by
// each system's platform files), set by tests.
enum class TextSystem { Posix, Windows };
TextSystem RunningTextSystem();
TextSystem CurrentTextSystem();
void SetTextSystem(TextSystem system);
// The id looked up for `id` under `system`.
std::string_view TextIdFor(TextSystem system, std::string_view id);

}  // namespace tovik
