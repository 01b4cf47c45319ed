/*
 * Models how other programs and the note itself touch jotlet.txt during a soak run, and keeps a
 * record of the copies the note leaves beside it. WriteTimes remembers the newest last-write time
 * seen and, after another program's write, pushes the file's time past it. OtherPrograms sends
 * every rewrite and replace through its WriteTimes, calling see before and laterThanSeen after. It
 * also keeps at most one open handle and a read-only countdown, both let go by countDown as steps
 * pass. KeptFiles scans the folder on each refresh, rereads only files whose size or write time
 * changed, and reports copies that vanished, were written over or have odd names.
 */
#include "soak_text.h"

#include <string.h>

#include <set>

#include "harness.h"

// One millisecond in FILETIME units.
const ULONGLONG TIME_TICK = 10000;

std::string loadedText(const std::string& bytes)
{
    // find gives npos when there is no zero, and substr(0, npos) keeps the whole string; e.g.
    // "ab\0cd" loads as "ab".
    std::string text = bytes.substr(0, bytes.find('\0'));
    // The cut comes after the zero is handled, so a zero that lies past the limit changes nothing.
    if (text.size() > NOTE_TEXT_LIMIT)
        text.resize(NOTE_TEXT_LIMIT);
    return text;
}

// ---- write times ----

static ULONGLONG asNumber(const FILETIME& time)
{
    // Joins the two 32-bit halves into one 64-bit count, so two times compare with a single >.
    return ((ULONGLONG)time.dwHighDateTime << 32) | time.dwLowDateTime;
}

static ULONGLONG lastWriteOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A file that cannot be queried, a missing one for example, reads as time 0, which never
    // exceeds newest_ and so is never recorded.
    if (!GetFileAttributesExW(widePath(path).c_str(), GetFileExInfoStandard, &data))
        return 0;
    return asNumber(data.ftLastWriteTime);
}

void WriteTimes::see()
{
    // newest_ only rises; an older time is ignored, so the mark never goes backwards.
    ULONGLONG now = lastWriteOf(path_);
    if (now > newest_)
        newest_ = now;
}

void WriteTimes::laterThanSeen(HANDLE file)
{
    ULONGLONG written = lastWriteOf(path_);
    // When the write already landed past everything seen, that time is simply recorded.
    if (written > newest_) {
        newest_ = written;
        return;
    }
    // Otherwise the file is stamped one millisecond past the mark: with newest_ at 1000000 and the
    // write landing on 1000000 too, the stamp is 1010000.
    ULONGLONG later = newest_ + TIME_TICK;
    // FILETIME holds the low half first, then the high half.
    FILETIME time = {(DWORD)later, (DWORD)(later >> 32)};
    HANDLE own = INVALID_HANDLE_VALUE;
    // Without a handle from the caller, one with only attribute-writing access is opened on the
    // path; own tracks it so that only this handle is closed here, never the caller's.
    if (file == INVALID_HANDLE_VALUE)
        file = own = CreateFileW(widePath(path_).c_str(), FILE_WRITE_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING, 0, NULL);
    // newest_ advances only when SetFileTime succeeds, so a failed stamp leaves the mark where it
    // was.
    if (file != INVALID_HANDLE_VALUE && SetFileTime(file, NULL, NULL, &time))
        newest_ = later;
    if (own != INVALID_HANDLE_VALUE)
        CloseHandle(own);
}

// ---- other programs ----

static std::string bytesThrough(HANDLE file)
{
    std::string bytes;
    // Rewinds first because the held handle's position sits wherever the last read or write left
    // it. The loop ends on a zero-byte read or a failed read, and returns whatever was read by
    // then.
    SetFilePointer(file, 0, NULL, FILE_BEGIN);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, NULL) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

static bool writeThrough(HANDLE file, const std::string& bytes)
{
    DWORD written = 0;
    // Short-circuits: a failed seek, a failed or short write, or a failed truncate returns false.
    // SetEndOfFile cuts off the old tail, so 3 bytes written over 10 leave a 3-byte file.
    return SetFilePointer(file, 0, NULL, FILE_BEGIN) == 0 &&
        WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL) && written == bytes.size() &&
        SetEndOfFile(file);
}

bool OtherPrograms::hold(Hold kind, long steps)
{
    // Any earlier hold is closed first, so a new hold replaces it rather than stacking.
    release();
    // A holder that may write opens for writing where the file allows it.
    handleWrites_ = kind == EXCLUSIVE && !readOnly();
    DWORD access = GENERIC_READ | (handleWrites_ ? GENERIC_WRITE : 0);
    // With share mode 0 no other open can succeed while this handle lives; the reader shares
    // reading and writing but not delete.
    DWORD share = kind == EXCLUSIVE ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
    handle_ = CreateFileW(widePath(path_).c_str(), access, share, NULL, OPEN_EXISTING, 0, NULL);
    // On failure release has already set hold_ to NOBODY, so the state reads as free.
    if (handle_ == INVALID_HANDLE_VALUE)
        return false;
    hold_ = kind;
    // steps counts calls to countDown; the test there is <= 0, so a hold of 1, 0 or less ends on
    // the next call.
    holdSteps_ = steps;
    return true;
}

bool OtherPrograms::makeReadOnly(long steps)
{
    // A steps of 0 or less means countDown never clears the attribute, because it only counts down
    // from above zero; letGo or clearReadOnly still does.
    readOnlySteps_ = steps;
    // Setting FILE_ATTRIBUTE_READONLY alone replaces every other attribute the file had.
    return SetFileAttributesW(widePath(path_).c_str(), FILE_ATTRIBUTE_READONLY) != 0;
}

bool OtherPrograms::clearReadOnly()
{
    readOnlySteps_ = 0;
    // FILE_ATTRIBUTE_NORMAL clears all attributes, read-only among them.
    return SetFileAttributesW(widePath(path_).c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}

bool OtherPrograms::readOnly() const
{
    DWORD attributes = GetFileAttributesW(widePath(path_).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so a missing file would test as read-only without
    // the first check.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

void OtherPrograms::release()
{
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    hold_ = NOBODY;
    holdSteps_ = 0;
}

std::string OtherPrograms::countDown()
{
    std::string done;
    // holdSteps_ is decremented only while something is held.
    if (hold_ != NOBODY && --holdSteps_ <= 0) {
        done = hold_ == EXCLUSIVE ? "the exclusive holder closes jotlet.txt" : "the reader closes jotlet.txt";
        release();
    }
    // The > 0 test keeps a countdown that was never set from going negative; readOnlySteps_ of 2
    // clears on the second call.
    if (readOnlySteps_ > 0 && --readOnlySteps_ == 0) {
        clearReadOnly();
        // When a hold ended in the same step, both events are joined with "; " into one log text.
        done += std::string(done.empty() ? "" : "; ") + "jotlet.txt made writable again";
    }
    return done;
}

void OtherPrograms::letGo()
{
    // Run by the destructor: closes any hold and clears read-only only when it is set, so the file
    // is left writable for whatever runs next.
    release();
    if (readOnly())
        clearReadOnly();
    readOnlySteps_ = 0;
}

std::string OtherPrograms::describe() const
{
    // Combines hold and attribute, e.g. "held exclusively, read-only"; "free" comes back only when
    // neither applies.
    std::string what = hold_ == EXCLUSIVE ? "held exclusively" : hold_ == SHARED_READER ? "held by a reader" : "";
    if (readOnly())
        what += std::string(what.empty() ? "" : ", ") + "read-only";
    return what.empty() ? "free" : what;
}

std::string OtherPrograms::bytes() const
{
    // With share mode 0 a fresh open of the path would fail, so the exclusive holder's own handle
    // is read; otherwise the path is read.
    return hold_ == EXCLUSIVE ? bytesThrough(handle_) : readFileBytes(path_);
}

bool OtherPrograms::rewrite(const std::string& bytes)
{
    // The note may have saved within this very step.
    times_.see();
    if (hold_ == EXCLUSIVE) {
        // An exclusive holder opened without write access, because the file was read-only at hold
        // time, cannot write, and no other open could either.
        if (!handleWrites_ || !writeThrough(handle_, bytes))
            return false;
        // The holder's handle is passed because the path cannot be opened while it is held.
        times_.laterThanSeen(handle_);
        return true;
    }
    // An ordinary writer: it lets others read and write while it writes.
    HANDLE file = CreateFileW(widePath(path_).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_ALWAYS, 0, NULL);
    // OPEN_ALWAYS creates the file when it is missing, so this writer also works after jotlet.txt
    // is gone.
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool written = writeThrough(file, bytes);
    // The stamp goes through the still-open handle, before it is closed.
    if (written)
        times_.laterThanSeen(file);
    CloseHandle(file);
    return written;
}

bool OtherPrograms::replace(const std::string& bytes, const std::string& besidePath)
{
    // The note's latest save is seen before anything is written, so the moved file's time is
    // compared against it.
    times_.see();
    if (!writeFileBytes(besidePath, bytes))
        return false;
    // When the move fails, the beside file is deleted so that no extra file stays in the folder.
    if (MoveFileExW(widePath(besidePath).c_str(), widePath(path_).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        // No handle is passed: after the move the path names the moved file, and it is opened by
        // path for the stamp.
        times_.laterThanSeen();
        return true;
    }
    DeleteFileW(widePath(besidePath).c_str());
    return false;
}

// ---- kept files ----

static bool allDigits(const std::string& text, size_t from, size_t count)
{
    // Bounds come first, so a run that would reach past the end is false and nothing out of range
    // is read; a count of 0 inside the bounds is true.
    if (from + count > text.size())
        return false;
    for (size_t i = from; i < from + count; i++)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

std::string keptKind(const std::string& name)
{
    static const char* const kinds[] = {"unsaved", "original", "outside", "reload"};
    const std::string tail = ".txt";
    for (const char* kind : kinds) {
        std::string head = std::string("jotlet-") + kind + "-";
        // The length must cover the head, 15 characters of stamp (8 digits, a dash, 6 digits) and
        // ".txt"; the 15-character head "jotlet-outside-" needs a name of at least 34.
        if (name.compare(0, head.size(), head) != 0 || name.size() < head.size() + 15 + tail.size() ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        size_t at = head.size();
        // A name that has a kind's head and tail but a bad stamp returns "" at once; no other head
        // could match the same name.
        if (!allDigits(name, at, 8) || name[at + 8] != '-' || !allDigits(name, at + 9, 6))
            return "";
        size_t rest = at + 15;
        size_t end = name.size() - tail.size();
        // Nothing between the stamp and ".txt" marks the first copy made within its second.
        if (rest == end)
            return kind;
        // A second copy of a second is -2, -3, ...
        if (name[rest] != '-' || !allDigits(name, rest + 1, end - rest - 1) || name[rest + 1] == '0' ||
            name.substr(rest + 1, end - rest - 1) == "1")
            return "";
        // Reached only past the suffix checks above: -2 and -10 pass, while -01 and -1 have
        // already been rejected.
        return kind;
    }
    return "";
}

static std::string narrow(const wchar_t* wide)
{
    char name[MAX_PATH * 2];
    // With -1 as the input length the count includes the terminating zero, hence length - 1. A
    // failed conversion gives an empty name, which the size check in refresh skips.
    int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, name, sizeof(name), NULL, NULL);
    return length > 0 ? std::string(name, length - 1) : std::string();
}

std::string KeptFiles::refresh(std::vector<std::string>* added)
{
    std::string problems;
    std::map<std::string, Kept> now;
    WIN32_FIND_DATAW found;
    // Only names starting "jotlet-" are listed, so jotlet.txt itself never shows up.
    HANDLE search = FindFirstFileW(widePath(folder_ + "jotlet-*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = narrow(found.cFileName);
            // The note's own files on their way to their names end in ".new";
            // the recovery file of unsaved typing comes and goes by design.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name.size() < 4 ||
                name.compare(name.size() - 4, 4, ".new") == 0 || name == "jotlet-recovery.txt")
                continue;
            std::string kind = keptKind(name);
            if (kind.empty()) {
                problems += "a file beside jotlet.txt named neither jotlet.txt nor as a kept copy: " + name + "\n";
                continue;
            }
            // Size and write time together make the change test: when both are unchanged, the
            // earlier bytes are kept and the file is not read again.
            Kept entry = {((ULONGLONG)found.nFileSizeHigh << 32) | found.nFileSizeLow, asNumber(found.ftLastWriteTime),
                          ""};
            auto known = files_.find(name);
            if (known != files_.end() && known->second.size == entry.size && known->second.written == entry.written) {
                now[name] = known->second;
                continue;
            }
            // A run of failed saves keeps one unsaved copy, and a run of
            // merge conflicts one outside copy, each brought up to date; what
            // the older bytes held is followed by the tokens, not the names.
            if (known != files_.end() && kind != "unsaved" && kind != "outside")
                problems += "a kept copy was written over: " + name + "\n";
            // Only names missing from the previous scan are reported as added, and added must then
            // be non-null; a known file that was rewritten is read again but not added.
            if (known == files_.end())
                added->push_back(name);
            entry.bytes = readFileBytes(folder_ + name);
            now[name] = entry;
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // Anything from the previous scan that this one lacks is reported gone; if FindFirstFileW
    // fails, every earlier copy is reported gone.
    for (const auto& before : files_)
        if (!now.count(before.first))
            problems += "a kept copy is gone: " + before.first + "\n";
    // The new map replaces the old one whole, so a vanished file drops out and is reported only
    // once.
    files_.swap(now);
    return problems;
}

std::string KeptFiles::containing(const std::string& needle, const std::string& hint) const
{
    // The hint is tried first so that, when several copies hold the needle, the expected one is
    // named; otherwise the first in the map's name order wins.
    auto first = files_.find(hint);
    if (first != files_.end() && first->second.bytes.find(needle) != std::string::npos)
        return hint;
    for (const auto& kept : files_)
        if (kept.second.bytes.find(needle) != std::string::npos)
            return kept.first;
    return "";
}

std::string KeptFiles::holdingExactly(const std::string& bytes) const
{
    // The first match in name order is returned.
    for (const auto& kept : files_)
        if (kept.second.bytes == bytes)
            return kept.first;
    return "";
}

int KeptFiles::countOf(const std::string& why) const
{
    int count = 0;
    for (const auto& kept : files_)
        count += keptKind(kept.first) == why;
    return count;
}

int KeptFiles::repeatsOf(const std::string& why) const
{
    std::set<std::string> seen;
    int repeats = 0;
    for (const auto& kept : files_)
        if (keptKind(kept.first) == why && !seen.insert(kept.second.bytes).second)
            repeats++;
    return repeats;
}
