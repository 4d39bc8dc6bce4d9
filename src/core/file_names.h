// file_names.h - file names and paths, existence and backups, the kind of a file, byte order.
//
// Plain functions on file names for every module that opens, saves or lists
// files: the parts of a name, completion against the current data folder,
// leading ".." steps, default extensions, existence tests, backups before an
// overwrite, the overwrite question, the kind of a file by its name, the
// reading of one text line from a stream, and the byte swaps of the readers
// of files written on big-endian machines.
//
// Names are engine text. A name may come in double quotes; the functions
// take them off where they look at a name and keep them where they say so.
// An extension counts only when the last "." of the file name (not of a
// folder) has at most three characters after it.
//
// Separators. The engine's texts use "\" and paths of this system use "/";
// both separate components here, and platform/files maps "\" to "/" on
// disk. Where a function inserts a separator it uses the one the folder
// already uses ("/" when it has none). A drive is a letter and ":" at the
// start ("C:"); a network path begins with two separators. A folder without
// a drive (a path of this system) gives a name that begins with one
// separator the root of the file system, and takes a name with a drive as
// relative to it: drives are text rules only, with no place on this system.
// No name is ever lower- or upper-cased: platform/files finds a name that
// does not exist as given by its unique case-blind match.
#pragma once

#include "core/vstring.h"

namespace platform {
enum class FileError;
}

#include <cstddef>
#include <cstdint>
#include <string>

class IOSpecification;
class FileSpecification;

// "/" and "\" both separate path components.
inline bool isPathSeparator(char c) {
    return c == '/' || c == '\\';
}

// ---- the data folder ----

// The data folder is the settings object's data path; before the settings
// are loaded (or when the path is empty) it is the user's documents folder,
// empty when there is none (the start-up refuses to run without one). A
// folder that a CD set without a settings object comes first, through
// `commandServices().dataFolder` (core/engine_services.h), where a test or a
// tool may put its own answer.

// The current data folder as a temporary.
vstring& currentDataFolder();

// A name that no extension claims is text: until a database layer exists no
// other name designates a database.

// ---- parts of a name ----

// Everything up to and including the last separator; when what follows has
// a ":" that does not start "::", up to and including that ":" too. Quotes
// and ".." steps are resolved first. A temporary; empty while an error is
// pending.
vstring& directoryPart(const vstring& name);
// The extension with its ".", or empty (also while an error is pending).
vstring& extensionPart(const vstring& name);
// In place: unquoted, ".." steps resolved, no folder, no drive, no extension.
void toBaseName(vstring& name);
// (err::IllegalPath, "Illegal path specification": too many ".." steps, or a
// file name without a base name where a file is to be written.)
// Whether toBaseName leaves anything: "dir/", ".wf1" and "C:" have no base
// name, and a file saved under one would be hidden or no file at all.
bool hasBaseName(const vstring& name);
// In place: no folder, the extension kept; quotes around the name stay.
void toFileName(vstring& name);
// In place: no extension, the folder kept; quotes around the name stay.
void removeExtension(vstring& name);
// db::name at the first "::" into the object name and the database name;
// without "::" the whole text is the name and the database name is empty.
void splitDatabaseName(const vstring& text, vstring& name, vstring& database);
// The name with its last part spelled as the file system stores it; the
// name unchanged when there is no such file. A temporary.
vstring& actualFileName(const vstring& name);

// ---- completing names ----

// In place: takes the leading ".." steps of a relative name off against the
// folder (the data folder when none is given). Error 415 ("Illegal path
// specification") when the folder has fewer levels than steps; the name is
// then unchanged.
void resolveParentDirs(vstring& name);
void resolveParentDirs(vstring& name, const vstring& folder);
// In place: the name completed against the folder (the data folder when
// none is given). Nothing while an error is pending. Without a data folder
// a relative name raises error 40 ("Path or file not found").
void makeFullPath(vstring& name);
void makeFullPath(vstring& name, const vstring& folder);
// In place: unquoted; the extension appended when the name's differs from
// it (case-blind); nothing for an empty extension.
void ensureExtension(vstring& name, const char* extension);
// makeFullPath against the data folder, then ensureExtension.
void makeFullFileName(vstring& name, const char* extension);

// ---- files on disk ----

// Unquoted; a name with the extension ".QDB" (any case) asks the database
// layer (an error it raises stays pending); any other name exists when it
// is a file (not a folder).
bool fileExists(const vstring& name);
bool isDirectory(const vstring& name);
// True when the file was deleted.
bool deleteFile(const vstring& name);
bool removeFileByName(const vstring& name);
// The backup name of a file: the first character of its extension replaced
// by "~" (A.WF1 gives A.~F1); name + ".~" without a "."; name + "~" when the
// name ends with ".".
vstring& backupFileName(const vstring& name);
// Renames an existing file to its backup name, replacing an older backup;
// true when the file got the backup name. The file's name is empty until
// something is written under it again, so a save uses backUpFile instead.
bool renameToBackup(const vstring& name);
// Keeps the contents of an existing file under its backup name too (a hard
// link, or a copy where links are not possible), replacing an older backup
// in one step; the file itself stays under its name. True when the backup
// was made.
bool backUpFile(const vstring& name);
// Renames the backup back, deleting the file first when it exists.
bool restoreFromBackup(const vstring& name);

// The error of a writer that could not begin the new file `name`: for a
// name that holds a pipe, a device or a socket (also at the end of a
// symbolic link) a message that names the file and says it is not
// replaced; error 46 ("Unable to open file") with the name otherwise.
void raiseUnableToWrite(const vstring& name, platform::FileError kind);
// For a writer whose bytes come later: raises that error now, before any
// work, when the name holds something a new file may not replace. True
// when the name may be written.
bool checkWritableTarget(const vstring& name);
// False while an error is pending; true without asking while a program runs
// or when the file does not exist; otherwise asks "YNQuestion".
bool confirmOverwrite(const vstring& name);

// The kinds of file that OPEN and the file dialogs tell apart.
enum FileKind : int {
    FileKindText = 1,
    FileKindDosWorkfile = 3,
    FileKindWorkfile = 4,
    FileKindMacWorkfile = 5,
    FileKindProgram = 6,
    FileKindDatabase = 8,
    FileKindDatabaseFormat = 9,
};
int fileTypeOf(const vstring& name);

// ---- reading text lines ----

// Reads one line of an open stream into line (without its line end) and
// returns the character after the line end (-1 at the end of the file).
// With reportEnd, a call that finds the file already at its end raises
// error 49 ("Unexpected end of file"); a failure of the stream raises 47.
int readTextLine(FileSpecification& file, vstring& line, bool reportEnd);

// ---- byte order ----
// Each swap reverses the bytes of its items in place; the ...If forms do
// nothing when their flag is 0. Offsets are those of the file structures.

// Reverses the itemSize bytes of each of count items; returns count, or the
// pending error code (without swapping) while an error is pending.
int swapBytes(int itemSize, void* data, int count);
int swapBytesIf(bool flag, int itemSize, void* data, int count);
void writeInt16Swapped(IOSpecification& stream, std::int16_t value);
void writeInt32Swapped(IOSpecification& stream, std::int32_t value);
void writeFloat32Swapped(IOSpecification& stream, float value);
// Seconds from 1 January 1904 to this system's epoch, as the older
// product's big-endian workfiles count them.
constexpr std::int64_t MacEpochShift = 2082826800;
// Each of count 32-bit time stamps: bytes reversed, MacEpochShift taken off.
void convertMacTimesIf(bool flag, void* times, int count);
// Sizes of the structures the swaps below take.
constexpr std::size_t DirLinkSize = 18;
constexpr std::size_t DirEntrySize = 70;
constexpr std::size_t PageRangeSize = 18;
constexpr std::size_t WorkfileHeaderSize = 144;
constexpr std::size_t DirectoryHeadSize = 30;
// An 18-byte record link: 16 bits at 0; 32 bits at 2, 6, 10, 14.
void swapDirLinkIf(bool flag, void* link);
// A 70-byte directory entry: the link at 0, 32 bits at 50, a time stamp at
// 54 (with the epoch shift), 16 bits at 58.
void swapDirEntryIf(bool flag, void* entry);
void swapFiveInt32If(bool flag, void* values);
// An 18-byte date range record: 16 bits at 0, 2, 4; 32 bits at 6, 10, 14.
void swapPageRangeIf(bool flag, void* range);
// The 144-byte workfile header: 16 bits at 34, 36, 46; 32 bits at 38, 42,
// 114, 118, 140; a link at 70; a range record at 122.
void swapWorkfileHeaderIf(bool flag, void* header);
// A directory as it lies in the file: its first and last entry numbers (32
// bits at 0 and 4), its link at 12, then every entry from the first to the
// last. False, with only the head swapped, when the entries the bounds name
// do not fit in size bytes.
bool swapDirectoryPageIf(bool flag, void* page, std::size_t size);
