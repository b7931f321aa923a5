// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/record.h"

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <random>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace record {
namespace {

using namespace std::chrono_literals;
using Stat = struct stat;

// Another save holds the lock for the few milliseconds of its switch:
// wait for it, but not for ever.
constexpr auto kLockWait = 3s;
// Reads of a pair that a save switched meanwhile, before the last one stands.
constexpr int kLoadAttempts = 50;

const std::string kScore = kScoreFile;
const std::string kHolder = kHolderFile;
const std::string kSpareScore = kScore + ".nuovo";
const std::string kSpareHolder = kHolder + ".nuovo";
// The old score's second name is made last and goes first: while it
// exists, the old pair is the record.
const std::string kOldScore = kScore + ".vecchio";
const std::string kOldHolder = kHolder + ".vecchio";
const std::string kLock = "blocco";

// A descriptor, closed with its owner.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(Fd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd(const Fd &) = delete;
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool fail(std::string &why, const std::string &what, const std::string &name)
{
    why = what + " " + name + ": " + std::strerror(errno);
    return false;
}

Result failed(std::string why)
{
    return {Outcome::Failed, std::move(why)};
}

// Whether name is there, into info; nothing when that cannot be told, which
// a mend must never take for either: a second name taken for missing, or a
// missing one for there, would mix the pair.
std::optional<bool> there(int dir, const std::string &name, Stat *info = nullptr)
{
    Stat ignored{};
    if (::fstatat(dir, name.c_str(), info ? info : &ignored, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    return std::nullopt;
}

bool untold(std::string &why)
{
    why = "cannot tell which files of the record are there: " + std::string(std::strerror(errno));
    return false;
}

bool sameFile(const Stat &a, const Stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A plain file of the directory, never through a link and, when a keeper
// is given, theirs and open to no other account in the ways forbidden
// says; anything else fails, saying why.
Fd openFile(int dir, const std::string &name, int flags, Stat &info, std::string &why,
            std::optional<uid_t> keeper = {}, mode_t forbidden = S_IWOTH)
{
    Fd fd(::openat(dir, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), &info) != 0)
        fail(why, "cannot open", name);
    else if (!S_ISREG(info.st_mode))
        why = name + " is not a plain file";
    else if (keeper && info.st_uid != *keeper)
        why = name + " belongs to another account";
    else if (keeper && (info.st_mode & forbidden) != 0)
        why = name + " is open to every account";
    else
        return fd;
    return Fd();
}

// At most kReadLimit bytes from the start.
bool readAll(int fd, std::string &bytes, const std::string &name, std::string &why)
{
    bytes.assign(kReadLimit, '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            bytes.clear();
            return fail(why, "cannot read", name);
        }
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    bytes.resize(got);
    return true;
}

bool writeAll(int fd, const std::string &bytes, const std::string &name, std::string &why)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(why, "cannot write", name);
        done += std::size_t(n);
    }
    return ::fsync(fd) == 0 || fail(why, "cannot write", name);
}

bool makeMissing(int dir, const std::string &name, mode_t mode, std::string &why)
{
    const Fd fd(::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         mode));
    return fd || errno == EEXIST || fail(why, "cannot create", name);
}

bool link(int dir, const std::string &from, const std::string &to, std::string &why)
{
    return ::linkat(dir, from.c_str(), dir, to.c_str(), 0) == 0
            || fail(why, "cannot keep aside", from);
}

bool rename(int dir, const std::string &from, const std::string &to, std::string &why)
{
    return ::renameat(dir, from.c_str(), dir, to.c_str()) == 0 || fail(why, "cannot rename", from);
}

bool removeName(int dir, const std::string &name, std::string &why)
{
    return ::unlinkat(dir, name.c_str(), 0) == 0 || fail(why, "cannot remove", name);
}

bool sync(int dir, std::string &why)
{
    return ::fsync(dir) == 0 || fail(why, "cannot sync the directory of", kScore);
}

// An exclusive lock, had within wait, on the lock file as keeper made it:
// no other account may even open it, so none can hold it.
Fd lock(int dir, uid_t keeper, std::string &why, std::chrono::seconds wait = kLockWait)
{
    Stat info{};
    Fd fd = openFile(dir, kLock, O_RDONLY, info, why, keeper, S_IRWXO);
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    while (fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK && std::chrono::steady_clock::now() >= giveUp) {
            why = "cannot lock " + kLock + ": another save held it for "
                    + std::to_string(wait.count()) + " s";
            return Fd();
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            fail(why, "cannot lock", kLock);
            return Fd();
        }
        std::this_thread::sleep_for(10ms);
    }
    return fd;
}

// Puts the old file back under its name cur, and the file cur held under
// spare when that name is free, so that no file of the record is lost.
bool putBack(int dir, const std::string &old, const std::string &cur, const std::string &spare,
             std::string &why)
{
    Stat oldInfo{}, curInfo{};
    const auto hasOld = there(dir, old, &oldInfo);
    const auto hasCur = there(dir, cur, &curInfo);
    const auto hasSpare = there(dir, spare);
    if (!hasOld || !hasCur || !hasSpare)
        return untold(why);
    if (!*hasOld)
        return true;
    if (*hasCur && sameFile(oldInfo, curInfo))
        return removeName(dir, old, why);
    if (*hasCur && !*hasSpare && !rename(dir, cur, spare, why))
        return false;
    return rename(dir, old, cur, why);
}

// After an interrupted save: before the new pair stood, the old pair is
// put back, its score last, since that second name marks the
// interruption; after, the old holder becomes the spare one.
bool recover(int dir, std::string &why)
{
    const auto interrupted = there(dir, kOldScore);
    const auto oldHolder = there(dir, kOldHolder);
    const auto spareHolder = there(dir, kSpareHolder);
    if (!interrupted || !oldHolder || !spareHolder)
        return untold(why);
    if (*interrupted)
        return putBack(dir, kOldHolder, kHolder, kSpareHolder, why)
                && putBack(dir, kOldScore, kScore, kSpareScore, why) && sync(dir, why);
    if (!*oldHolder)
        return true;
    const bool kept = *spareHolder ? removeName(dir, kOldHolder, why)
                                   : rename(dir, kOldHolder, kSpareHolder, why);
    return kept && sync(dir, why);
}

// One line of the new record, written over the spare file. A spare that is
// the record's own file or the other spare, by a second name, is never
// written; a second name outside the directory only lets its maker read
// what every account may read.
bool writeSpare(int dir, const std::string &name, std::string_view line, uid_t keeper,
                std::string &why)
{
    Stat info{};
    const Fd fd = openFile(dir, name, O_WRONLY, info, why, keeper);
    if (!fd)
        return false;
    for (const std::string *other : {&kScore, &kHolder, &kSpareScore, &kSpareHolder}) {
        Stat named{};
        const auto found = *other == name ? false : there(dir, *other, &named);
        if (!found)
            return untold(why);
        if (*found && sameFile(named, info)) {
            why = name + " is a second name of " + *other;
            return false;
        }
    }
    if (::ftruncate(fd.get(), 0) != 0)
        return fail(why, "cannot write", name);
    return writeAll(fd.get(), std::string(line) + "\r\n", name, why);
}

// The spare pair, which holds the new record, switched with the record.
// Once the old score's second name is gone the new pair is the record:
// what is left to tidy then is noted in why, and the next save redoes it.
bool switchPair(int dir, std::string &why)
{
    const bool stands = link(dir, kHolder, kOldHolder, why) && link(dir, kScore, kOldScore, why)
            && sync(dir, why) && rename(dir, kSpareScore, kScore, why)
            && rename(dir, kSpareHolder, kHolder, why) && sync(dir, why)
            && rename(dir, kOldScore, kSpareScore, why);
    if (!stands) {
        std::string ignored;
        recover(dir, ignored);
        return false;
    }
    std::string note;
    const bool tidied = rename(dir, kOldHolder, kSpareHolder, note);
    if (!sync(dir, note) || !tidied)
        why = "stored, but " + note;
    return true;
}

// The names a load reads: the pair, and the old pair's second names.
const std::string *const kRead[] = {&kScore, &kHolder, &kOldScore, &kOldHolder};

// What those names held at one instant: each file's identity, size and last
// change (which a write or a rename moves on), all 0 for a missing one.
using Snapshot = std::array<std::array<long long, 4>, std::size(kRead)>;

std::optional<Snapshot> snapshot(int dir)
{
    Snapshot taken{};
    for (std::size_t i = 0; i < taken.size(); ++i) {
        Stat f{};
        const auto found = there(dir, *kRead[i], &f);
        if (!found)
            return std::nullopt;
        if (*found)
            taken[i] = {(long long)f.st_dev, (long long)f.st_ino, f.st_size,
                        f.st_ctim.tv_sec * 1'000'000'000LL + f.st_ctim.tv_nsec};
    }
    return taken;
}

// The bytes of the file a snapshot found at kRead[i]; a missing one is empty.
bool readFound(int dir, const Snapshot &found, std::size_t i, std::string &bytes, std::string &why)
{
    Stat info{};
    const bool missing = found[i][1] == 0;
    const Fd fd = missing ? Fd() : openFile(dir, *kRead[i], O_RDONLY, info, why);
    return missing || (fd && readAll(fd.get(), bytes, *kRead[i], why));
}

// The next character of valid UTF-8 from at, which moves past it; -1 for
// a byte that begins none.
long nextCharacter(std::string_view text, std::size_t &at)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    // The lead's high ones: none for ASCII, one for no lead, else the bytes it leads.
    const int ones = std::countl_one(static_cast<unsigned char>(lead));
    const std::size_t extra = ones == 0 ? 0 : std::size_t(ones - 1);
    if (ones == 1 || extra > 3 || text.size() - at <= extra)
        return -1;
    unsigned long c = lead & (0x7Fu >> extra);
    for (std::size_t i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u)
            return -1;
        c = (c << 6) | (byte(at + i) & 0x3Fu);
    }
    constexpr unsigned long kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return -1; // overlong, beyond Unicode, or a surrogate
    at += extra + 1;
    return long(c);
}

// What a name may not hold, beyond controls and noncharacters: line and
// paragraph separators, bidirectional controls and marks, and the
// default-ignorable code points (invisible), but for the joiners ZWNJ and
// ZWJ (200C, 200D) and the variation selectors (180B-180D, 180F, FE00-FE0F,
// E0100-E01EF).
struct Range
{
    long first, last;
};
constexpr Range kRefused[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160},
        {0x17B4, 0x17B5},   {0x180E, 0x180E},   {0x200B, 0x200B},   {0x200E, 0x200F},
        {0x2028, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFEFF, 0xFEFF},
        {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8},   {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
        {0xE0000, 0xE00FF}, {0xE01F0, 0xE0FFF},
};

const char *characterProblem(long c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return "the name holds a control character";
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
        return "the name holds a noncharacter";
    for (const Range &range : kRefused)
        if (c >= range.first && c <= range.last)
            return "the name holds a line break, a bidirectional control or an invisible character";
    return nullptr;
}

// Moves what stands at name, however deep a tree, whole to a new name of
// its own beside it, which purging the package removes.
bool moveAside(int dir, const std::string &name, std::string &why)
{
    std::random_device random;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string aside = name + ".scartato." + std::to_string(random());
        if (::renameat2(dir, name.c_str(), dir, aside.c_str(), RENAME_NOREPLACE) == 0
            || errno == ENOENT)
            return true;
        if (errno != EEXIST)
            break;
    }
    return fail(why, "cannot move aside", name);
}

// name as the shared record needs it: a plain file of one name, root's and
// the group's, with mode. Otherwise a new file of root's takes its place,
// with the bytes of the old one when that was a plain file.
bool makeRootsOwn(int dir, const std::string &name, gid_t group, mode_t mode, std::string &why)
{
    const std::string fresh = name + ".copia";
    if (!moveAside(dir, fresh, why)) // left by an earlier run, or planted
        return false;
    Stat info{};
    const bool found = ::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (found && S_ISREG(info.st_mode) && info.st_uid == 0 && info.st_gid == group
        && (info.st_mode & 07777) == mode && info.st_nlink == 1)
        return true;
    std::string bytes, ignored;
    if (name != kLock) {
        Stat seen{};
        const Fd old = openFile(dir, name, O_RDONLY, seen, ignored);
        // A second name may be a link to any file: its bytes are copied only
        // when every account may read them anyway.
        const bool open = seen.st_nlink == 1 || (seen.st_mode & S_IROTH) != 0;
        if (!old || !open || !readAll(old.get(), bytes, name, ignored))
            bytes.clear();
    }
    if (found && S_ISDIR(info.st_mode) && !moveAside(dir, name, why))
        return false;
    const Fd made(::openat(dir, fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           0600));
    if (!made)
        return fail(why, "cannot create", fresh);
    if (::fchown(made.get(), 0, group) != 0 || ::fchmod(made.get(), mode) != 0)
        return fail(why, "cannot give root and the group", fresh);
    return writeAll(made.get(), bytes, fresh, why) && rename(dir, fresh, name, why);
}

} // namespace

double readNumber(std::string_view text)
{
    std::size_t i = 0;
    auto digitsFrom = [&text](std::size_t at) {
        std::size_t n = 0;
        while (at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9')
            ++n;
        return n;
    };
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t whole = digitsFrom(i);
    i += whole;
    std::size_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        fraction = digitsFrom(i + 1);
        if (whole > 0 || fraction > 0)
            i += 1 + fraction;
    }
    if (whole == 0 && fraction == 0)
        return 0;
    // An exponent counts only when digits follow it.
    if (i < text.size() && std::string_view("eEdD").find(text[i]) != std::string_view::npos) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (const std::size_t digits = digitsFrom(j); digits > 0)
            i = j + digits;
    }
    std::string number(text.substr(start, i - start));
    for (char &c : number)
        if (c == 'd' || c == 'D')
            c = 'e';
    // The C locale's decimal point whatever the program's locale; out of
    // range, strtod gives the limit (infinity or 0).
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", nullptr);
    return ::strtod_l(number.c_str(), nullptr, c);
}

const char *nameProblem(std::string_view utf8)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < utf8.size(); ++characters) {
        if (characters == kMaxNameLength)
            return "the name is too long";
        const long c = nextCharacter(utf8, at);
        if (c < 0)
            return "the name is not valid UTF-8";
        if (const char *problem = characterProblem(c))
            return problem;
    }
    return nullptr;
}

std::string storableName(std::string_view utf8)
{
    std::string name;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < utf8.size() && characters < kMaxNameLength;) {
        const std::size_t from = at;
        const long c = nextCharacter(utf8, at);
        if (c < 0)
            ++at; // a byte of no character
        else if (!characterProblem(c))
            name += utf8.substr(from, at - from), ++characters;
    }
    return name;
}

const char *scoreProblem(std::string_view digits)
{
    int value = 0;
    const char *begin = digits.data();
    const char *end = begin + digits.size();
    const auto [stop, error] = std::from_chars(begin, end, value);
    const bool plain = !digits.empty() && digits.size() <= 5 && digits.front() != '-';
    if (!plain || error != std::errc() || stop != end || value > 32767)
        return "the score is not a number from 0 to 32767";
    return nullptr;
}

Outcome outcomeOfExit(int status)
{
    const bool known = status >= int(Outcome::Saved) && status <= int(Outcome::Refused);
    return known ? Outcome(status) : Outcome::Failed;
}

Pair load(const std::string &dir, std::string *why)
{
    std::string cause = "the record kept changing while it was read";
    Pair pair{{}, {}, false};
    const Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!d)
        fail(cause, "cannot open", dir);
    for (int attempt = 0; d && attempt < kLoadAttempts; ++attempt) {
        const std::optional<Snapshot> before = snapshot(d.get());
        if (!before) {
            untold(cause);
            break;
        }
        // While the old score has its second name, the old pair is the record.
        const bool old = (*before)[2][1] != 0;
        const std::size_t holderAt = old && (*before)[3][1] != 0 ? 3 : 1;
        std::string problem, score, holder;
        const bool read = readFound(d.get(), *before, old ? 2 : 0, score, problem)
                && readFound(d.get(), *before, holderAt, holder, problem);
        if (snapshot(d.get()) == before) {
            cause = problem;
            if (read)
                pair = {score, holder, true};
            break;
        }
        std::this_thread::sleep_for(1ms);
    }
    if (why)
        *why = cause;
    return pair;
}

bool ensure(const std::string &dir, std::string &why)
{
    const Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!d)
        return fail(why, "cannot open", dir);
    for (const std::string *name : {&kScore, &kHolder, &kSpareScore, &kSpareHolder})
        if (!makeMissing(d.get(), *name, 0664, why))
            return false;
    return makeMissing(d.get(), kLock, 0600, why);
}

Result saveIfBeaten(const std::string &dir, std::string_view score, std::string_view holder,
                    uid_t keeper)
{
    if (const char *problem = scoreProblem(score))
        return {Outcome::Refused, problem};
    if (const char *problem = nameProblem(holder))
        return {Outcome::Refused, problem};
    std::string why;
    const Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!d)
        return fail(why, "cannot open", dir), failed(why);
    const Fd locked = lock(d.get(), keeper, why);
    if (!locked || !recover(d.get(), why))
        return failed(why);
    // Both files must read: what cannot be read is never overwritten.
    std::string stored, storedHolder;
    for (auto [name, bytes] : {std::pair{&kScore, &stored}, {&kHolder, &storedHolder}}) {
        Stat info{};
        const Fd fd = openFile(d.get(), *name, O_RDONLY, info, why, keeper);
        if (!fd || !readAll(fd.get(), *bytes, *name, why))
            return failed(why);
    }
    if (readNumber(stored) >= readNumber(score))
        return {Outcome::NotBeaten, {}};
    if (!writeSpare(d.get(), kSpareScore, score, keeper, why)
        || !writeSpare(d.get(), kSpareHolder, holder, keeper, why) || !switchPair(d.get(), why))
        return failed(why);
    return {Outcome::Saved, why};
}

bool putAside(const std::string &dir, const Pair &offered, std::string &why)
{
    const Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!d)
        return fail(why, "cannot open", dir);
    // Version 1.0.0 kept its record here without a lock file.
    if (!makeMissing(d.get(), kLock, 0600, why))
        return false;
    const Fd locked = lock(d.get(), ::geteuid(), why, 0s);
    if (!locked || !recover(d.get(), why))
        return false;
    const Pair now = load(dir);
    const bool both =
            there(d.get(), kScore).value_or(false) && there(d.get(), kHolder).value_or(false);
    if (!both || !now.whole || now.score != offered.score || now.holder != offered.holder) {
        why = "the record kept is not the pair offered";
        return false;
    }
    // Not synced, on the window's thread: a power cut at worst offers it again.
    if (!rename(d.get(), kScore, kScore + ".offerto", why))
        return false;
    if (rename(d.get(), kHolder, kHolder + ".offerto", why))
        return true;
    std::string ignored; // the score put back: the pair stays whole
    rename(d.get(), kScore + ".offerto", kScore, ignored);
    return false;
}

const char *parseRequest(std::string_view input, Request &request)
{
    if (input.size() > kMaxRequest)
        return "more than a score and a name";
    const std::size_t scoreEnd = input.find('\n');
    if (scoreEnd == std::string_view::npos || input.find('\n', scoreEnd + 1) != input.size() - 1)
        return "expected two lines: the score and the name";
    request = {input.substr(0, scoreEnd), input.substr(scoreEnd + 1, input.size() - scoreEnd - 2)};
    if (const char *problem = scoreProblem(request.score))
        return problem;
    return nameProblem(request.name);
}

Result prepareShared(const std::string &dir, gid_t group)
{
    std::string why;
    if (!dir.starts_with('/') || dir.ends_with('/'))
        return failed("not a directory's absolute path: " + dir);
    const bool made = ::mkdir(dir.c_str(), 0700) == 0;
    if (!made && errno != EEXIST)
        return fail(why, "cannot create", dir), failed(why);
    const Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!d)
        return fail(why, "cannot open", dir), failed(why);
    if (made && (::fchown(d.get(), 0, group) != 0 || ::fchmod(d.get(), 02775) != 0))
        return fail(why, "cannot give root and the group", dir), failed(why);
    // The lock file is replaced only when a save could not open it either:
    // then no save can hold it.
    Stat info{};
    const bool usable = openFile(d.get(), kLock, O_RDONLY, info, why, 0, S_IRWXO)
            && info.st_gid == group && (info.st_mode & S_IRGRP) != 0;
    if (!usable && !makeRootsOwn(d.get(), kLock, group, 0640, why))
        return failed(why);
    // Without the lock, which a stopped or starved save may hold for as long
    // as its owner likes, all is done but mending an interrupted save: that
    // is the next save's.
    std::string note;
    const Fd locked = lock(d.get(), 0, note);
    if (locked) {
        // A marker is a second name of a plain file: anything else was planted.
        for (const std::string *old : {&kOldScore, &kOldHolder})
            if (there(d.get(), *old, &info).value_or(false) && !S_ISREG(info.st_mode)
                && !moveAside(d.get(), *old, why))
                return failed(why);
        if (!recover(d.get(), why))
            return failed(why);
    } else {
        note += "; an interrupted save, if any, is left for the next save to mend";
    }
    for (const std::string *name : {&kScore, &kHolder, &kSpareScore, &kSpareHolder})
        if (!makeRootsOwn(d.get(), *name, group, 0664, why))
            return failed(why);
    if (!sync(d.get(), why))
        return failed(why);
    return {Outcome::Saved, locked ? std::string() : note};
}

} // namespace record
