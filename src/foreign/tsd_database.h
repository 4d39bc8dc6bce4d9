// tsd_database.h - TSD files as databases of series (format 4), served to the database library.
//
// A TSD file (tsd_file.h) is a database whose records are its series
// blocks: the database library (platform/database.h) lists, searches,
// reads and writes it through the store installed here, so that FETCH,
// STORE, DELETE, RENAME, COPY, the database object's listing and links
// reach it as they reach a database of this system. A record is read as
// the block's series in the stored-object format, over the block's own
// dates; a stored series replaces the block of its name or is appended,
// and the whole file is then written anew beside the old one and renamed
// over it, so that the file always holds either the old text or the new.
// Only series go into a TSD file: another object is refused (477, naming
// it), as is a name of more than the 16 characters a header keeps; the
// file stays as it was. A damaged block stops the open with the reader's
// error (252 to 255, 250, 49), again leaving the file untouched.
#pragma once

// Makes the database library serve format 4 through TSD files.
void installTSDDatabaseFormat();
