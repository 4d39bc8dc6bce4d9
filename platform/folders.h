// folders.h - the per-user folders and the folder of the running program.
//
// The engine asks for the per-user application-data folder (where it keeps
// its settings folder), the documents folder (the first data folder), the
// folder for temporary files and the program's own folder. On this system
// they come from the XDG base directories:
//
//   ApplicationData  $XDG_CONFIG_HOME, else ~/.config           (created)
//   LocalData        $XDG_DATA_HOME, else ~/.local/share        (created)
//   Documents        $XDG_DOCUMENTS_DIR, else the documents entry of
//                    user-dirs.dirs in the configuration folder, else
//                    ~/Documents; the home folder when none exists
//   Temporary        $TMPDIR when it is a folder, else /tmp
//
// When QUARIX_HOME is set it holds all four, as its subfolders "config",
// "data", "Documents" and "temp" (each created when first asked for), so a
// test or a portable installation touches nothing else. Results are engine
// text (see files.h) without a final "/"; "" when a folder cannot be found
// or made.
#pragma once

#include <string>

namespace platform {

enum class SpecialFolder { ApplicationData, LocalData, Documents, Temporary };

std::string specialFolder(SpecialFolder which);
// The name `specialFolder` tries first, whether or not it exists or can be
// made (for a message that says which folder is missing); "" when none is
// known.
std::string specialFolderName(SpecialFolder which);
// The user's home folder: $HOME, else the password database's entry.
std::string homeFolder();
// The full name of the running program, and its folder.
std::string executablePath();
std::string executableFolder();

} // namespace platform
