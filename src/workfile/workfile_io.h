// workfile_io.h - saving and loading whole workfiles, and fetching single objects into one.
//
// A native workfile file (".WF1") holds every listed object of a workfile as
// records of the file layer (work_io_file.h), a directory entry per object,
// and one root record (class 4): the count n of saved objects, their
// directory indices in saving order, then links to the workfile sample, the
// workfile name and the workfile label. Series, vectors, coefficients and
// scalars are saved first, so that objects which name them find them when
// the file is loaded.
//
// Saves are atomic: the bytes go to a temporary file beside the target,
// which replaces the target only when the save completed; a failed save
// reports its error and leaves the previous file as it was.
//
// Loading fills a new, empty workfile that the caller has made active. The
// file is untrusted: the observation count, the root record and every index
// are checked before use, every loaded series must have the workfile's
// length, and a damaged file ends in the file layer's errors (51, or 501 to
// 504 and 509 shown as internal errors), never in a wild read.
//
// Fetching brings single objects in from a native file on disk, another open
// workfile, an object file or a databank text file through a holding
// workfile (`HelperWF`) that keeps the source's own date base;
// `HelperWF::moveIntoWorkfile` then moves them into the active workfile,
// aligned by date, or converted to the active workfile's frequency by the
// method word of the command or of each series (frequency_conversion.h).
//
// Streams. Each reader and writer by path has a twin that takes the stream
// to use (core/io_specification.h), so bytes in memory (a fuzzer's input,
// bytes a database or a download handed over) read exactly as the same
// bytes in a file; the path then only names the stream in messages.
#pragma once

#include "core/dates.h"
#include "core/dialogs.h"
#include "core/vstring.h"
#include "workfile/workfile.h"

#include <memory>
#include <vector>

class IOSpecification;
class sample;
class workIOFile;

// ---- whole workfiles ----

// The SAVE of a workfile by the kind of the path: ".WF1" writes the native
// file (with the "Backup WF" setting the old file is kept under its backup
// name); the earlier product's DOS and Macintosh kinds write those layouts
// (earlier_workfiles.h); any other kind raises 47 and writes nothing; a
// path without a base name ("dir/") raises 415. 1 done, 0 failed (error
// pending).
int saveToFile(workfile& wf, const vstring& path);
// Writes the native workfile file; the error stays pending on failure. With
// keepBackup the file it replaces stays under its backup name (a save to
// disk only).
void writeNative(workfile& wf, const vstring& path, bool keepBackup = false);
void writeNative(workfile& wf, std::unique_ptr<IOSpecification> stream, const vstring& path,
                 bool keepBackup = false);
// Reads a native workfile file into a new, empty workfile that is active.
// Errors: 412 above 4,000,000 observations, 51 for a file that is not a
// workfile file, 456 (after everything else was loaded) for an object this
// build cannot read.
// Every refusal of a damaged file is error 51 naming the file (see
// `refuseDamagedWorkfile`).
void readNative(workfile& wf, const vstring& path);
void readNative(workfile& wf, std::unique_ptr<IOSpecification> stream, const vstring& path);
// The refusal of a damaged workfile file: whatever a reader raised on the
// file's bytes (a record out of place, a class or a layout it cannot make,
// a date outside its calendar) becomes error 51 ("File does not meet .WF1
// workfile specification") with the file's name after it. What the disk,
// the memory or the user said (not found, unreadable, out of memory, a
// break), a file above the size limit, a partial load (456) and a
// database a link names that is not there stay as they are.
void refuseDamagedWorkfile(const vstring& path);
// True when a sample read from a file is one of the workfile: its length and
// date base, and every date its text names inside the range. A reader
// refuses a file whose stored sample is not (error 51), so that a save
// never writes back a range and a sample that disagree.
bool isSampleOf(const sample& s, const workfile& wf);

// ---- the holding workfile ----

// A workfile over the date base of a source that holds fetched objects on
// their way into the active workfile. The objects stand in its own object
// list (a fetched RESID or C fills its own RESID or C), so a group read into
// it finds its member series there.
class HelperWF : public workfile {
  public:
    // A workfile over observations of base. Error 400 for a base that
    // cannot make a workfile range; the holding workfile is then empty.
    HelperWF(const basedate& base, int observations, int listCapacity = 1);
    ~HelperWF() override;

    const basedate& holdingBase() const { return base_; }
    // Names a new unlisted object and lists it in the holding workfile (the
    // holding workfile owns it from then on, or destroys it on error).
    void hold(nobject* item, const vstring& name);
    int heldCount() const { return static_cast<int>(held_.size()); }
    nobject* heldAt(int i) const { return held_[static_cast<std::size_t>(i)]; }
    nobject* findHeld(const char* name) const;
    // Puts an object that a held one brought along, and that is listed in
    // the holding workfile already, on the held list, so that it moves
    // with the others. A series must have the holding workfile's length
    // (error 51 otherwise: the bytes came from an untrusted file).
    void adoptListed(nobject* item);
    // Takes a held object off the held list and destroys it (nothing while
    // an error is pending: the holding workfile's destruction takes it).
    void discardHeld(nobject* item);

    // Moves every held object into the active workfile: numeric objects of
    // type code 41 and above first, then the others, and groups last, made
    // again from their member names. An object of a name in use replaces
    // it (a series, matrix or scalar in place, so that windows and
    // dependents keep it). Series are aligned by date, or converted when
    // the frequencies differ: by the method word `method` where it holds a
    // method for the direction needed, else by the series' own word. Every
    // series is converted before anything moves, so an error (823 for a
    // method that allows no conversion) leaves the active workfile as it
    // was. Deletes the holding workfile in every case.
    static void moveIntoWorkfile(HelperWF* holding, int method, const vstring& options);
    // Done with a holding workfile whose objects were read where they lie:
    // they are destroyed, and the holding is kept for the next fetch over
    // the same dates (or destroyed).
    static void release(HelperWF* holding);

    int conversionMethod = 0;
    vstring optionText;

  private:
    // Keeps the holding for the next fetch when it is as it was made;
    // otherwise the caller's pointer destroys it.
    static void keepAsSpare(std::unique_ptr<HelperWF>& owned, bool touchedBuiltins);
    basedate base_;
    std::vector<nobject*> held_; // in fetch order; owned by the object list
};

// ---- fetching single objects ----

// From a database (when named) or a databank text file.
HelperWF* fetchStoredOrTextObject(const vstring& name, const vstring* database);
// From a single-object file on disk, or a database when one is named. Error
// 491 when the file is no file of this system.
HelperWF* fetchStoredObject(const vstring& nameOrPath, const vstring* database,
                            const vstring* newName);
// The same from a single-object file's bytes in the stream (no database).
HelperWF* fetchStoredObject(std::unique_ptr<IOSpecification> stream, const vstring& nameOrPath,
                            const vstring* newName);
// From an open workfile of that name, or else from a native file at the
// path. Error 182 when the object is not there.
HelperWF* fetchFromWorkfile(const vstring& objectName, const vstring& workfileNameOrPath,
                            const vstring* newName);
// Reads the object of that name (a group with its member series) from a
// native workfile file (".WF1" added when the path has no extension) into a
// new holding workfile over the stored sample's date base; the object takes
// the new name when one is given.
HelperWF* fetchObjectFromWorkfileFile(const vstring& path, const vstring& name,
                                      const vstring* newName);
// The same from a native file's bytes in the stream; path is taken as given.
HelperWF* fetchObjectFromWorkfileFile(std::unique_ptr<IOSpecification> stream, const vstring& path,
                                      const vstring& name, const vstring* newName);
// A databank text file of one series (databank_text.h; ".DB" added when the
// path has no extension) into a new holding workfile over the file's dates.
// The series takes the file's base name, or the stored name when the base
// name is no legal name (else the "FetchName" dialog asks). A file of a
// series without values reads as a series NA throughout. Errors: 43 for a
// frequency number no frequency has, 47 for a value line that is neither
// a number nor NA, 49 for a file that ends early, 20 without an active
// workfile.
HelperWF* fetchDbTextFile(const vstring& path);
// The legal object name a fetched object is to take: the name upper-cased
// without its trailing arguments when that is a legal, unreserved name;
// otherwise the "FetchName" dialog asks for one until it is legal (its
// message says why), and Cancel raises error 999 and answers "".
vstring askFetchName(const vstring& name, const vstring* database);

// The record of the "FetchName" dialog (caption "Quarix Name"): check box
// 1812 "Add this name to the database alias list" (shown greyed: the alias
// list of a database is not kept in this build), edit 1810 the new name
// (at most 16 characters), static 1811 the message.
struct FetchNameTransfer {
    static constexpr int NameLimit = 16;
    int addAlias = 0;
    vstring name;
    vstring message;
};
extern FetchNameTransfer fetchNameTransfer;

// The dialog over fetchNameTransfer; anything but OK leaves the record as it was.
class FetchNameDialog : public ResourceDialog {
  public:
    FetchNameDialog();
    int execute() override;
};

// Opens a native workfile file for reading and checks its observation count
// and root record (412, 51); null with the error pending.
workIOFile* openNativeFile(const vstring& path);
workIOFile* openNativeFile(std::unique_ptr<IOSpecification> stream, const vstring& path);
