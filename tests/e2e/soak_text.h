// The soak's view of jotlet.txt and of the copies the note keeps beside it:
// other programs that hold the file open, make it read-only, write it in
// place or move another file over it; and the kept files, read again only
// when they change.
#ifndef JOTLET_TESTS_SOAK_TEXT_H
#define JOTLET_TESTS_SOAK_TEXT_H

#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pinned.h"

// What a load of these file bytes puts into the editor: the text up to the
// first zero, cut to what the note holds (the soak runs in a single-byte
// code page, where no character spans the cut).
std::string loadedText(const std::string& bytes);

// The newest last-write time a program has seen on a file. The note tells a
// write by another program from its own by the file's time and size; the
// file system's times step in ticks of milliseconds, so a write of the same
// size within the tick of the note's last one cannot be told, on any system.
// The soak's other programs write as a person would, later than that: where
// their write got a time already seen, its time is moved past it.
class WriteTimes {
public:
    explicit WriteTimes(std::string path)
        : path_(std::move(path))
    {
    }
    void see();
    // After a write through file (or, with no handle, to the path).
    void laterThanSeen(HANDLE file = INVALID_HANDLE_VALUE);

private:
    std::string path_;
    ULONGLONG newest_ = 0;
};

// jotlet.txt as other programs treat it: held open with share mode 0 or by a
// reader that shares reading and writing, made read-only, rewritten in
// place or replaced by a file moved over it. Holds last a number of steps.
class OtherPrograms {
public:
    enum Hold { NOBODY, EXCLUSIVE, SHARED_READER };

    explicit OtherPrograms(const std::string& path)
        : path_(path)
        , times_(path)
    {
    }
    ~OtherPrograms() { letGo(); }
    OtherPrograms(const OtherPrograms&) = delete;
    OtherPrograms& operator=(const OtherPrograms&) = delete;

    bool hold(Hold kind, long steps);
    void release();
    bool makeReadOnly(long steps);
    bool clearReadOnly();
    // One step has passed: what ran out is let go. Returns what, for the log.
    std::string countDown();
    void letGo();

    Hold held() const { return hold_; }
    bool readOnly() const;
    // The note opens jotlet.txt with share mode 0 to load it, and replaces
    // it by moving a file over it.
    bool noteCanLoad() const { return hold_ == NOBODY; }
    bool noteCanReplace() const { return hold_ == NOBODY && !readOnly(); }
    std::string describe() const;

    // The file's bytes, through the held handle where no other open works.
    std::string bytes() const;
    // Another program writes new bytes in place (the holder itself, where
    // the file is held exclusively). False when it could not.
    bool rewrite(const std::string& bytes);
    // Another program writes a file beside it and moves it over jotlet.txt.
    bool replace(const std::string& bytes, const std::string& besidePath);
    WriteTimes& times() { return times_; }

private:
    std::string path_;
    WriteTimes times_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool handleWrites_ = false;
    Hold hold_ = NOBODY;
    long holdSteps_ = 0;
    long readOnlySteps_ = 0;
};

// The copies the note keeps beside jotlet.txt, jotlet-<why>-YYYYMMDD-HHMMSS
// [-N].txt, with their bytes. Only the unsaved copy of a run of failed saves
// is ever written again; every other copy is written once.
class KeptFiles {
public:
    explicit KeptFiles(std::string folder)
        : folder_(std::move(folder))
    {
    }
    // Looks at the folder again; what is wrong (a copy gone, a copy other
    // than an unsaved one written over, a name of another form) comes back as
    // text, "" when nothing is. Copies that appeared are added to added.
    std::string refresh(std::vector<std::string>* added);
    // A kept file holding needle ("" when none); hint is tried first.
    std::string containing(const std::string& needle, const std::string& hint = "") const;
    // A kept file whose bytes are exactly these ("" when none).
    std::string holdingExactly(const std::string& bytes) const;
    int count() const { return (int)files_.size(); }
    int countOf(const std::string& why) const;
    // Copies of this kind whose bytes an earlier-listed copy of it already holds.
    int repeatsOf(const std::string& why) const;

private:
    struct Kept {
        ULONGLONG size;
        ULONGLONG written;
        std::string bytes;
    };
    std::string folder_;
    std::map<std::string, Kept> files_;
};

// The kind of copy a kept file's name gives ("unsaved", "outside", ...), or
// "" for a name of any other form.
std::string keptKind(const std::string& name);

#endif
