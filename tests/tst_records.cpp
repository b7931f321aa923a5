// SPDX-License-Identifier: GPL-3.0-or-later
// The record files on a real file system: saves failing or stopped at each file
// call, tampered with and read meanwhile; what a record may hold; as root, the
// shared directory's setup and the installed programs.

#include "game/rules.h"
#include "storage/recordfiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdarg>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using record::Outcome;

namespace {

// Armed (at >= 0), the at-th file call of the record fails with error and, with stop,
// every later one too, leaving the files as a kill would. At the first call named call,
// meanwhile runs first.
struct Faults
{
    int at = -1, calls = 0, error = EIO;
    bool stop = false;
    const char *call = "";
    std::function<void()> meanwhile;
} faults;

bool failing(const char *call)
{
    if (faults.meanwhile && !strcmp(call, faults.call))
        std::exchange(faults.meanwhile, {})();
    const int n = faults.at < 0 ? -1 : faults.calls++;
    const bool fails = n >= 0 && (n == faults.at || (n > faults.at && faults.stop));
    if (fails)
        errno = faults.stop ? EIO : faults.error;
    return fails;
}

} // namespace

// The record's calls reach these wrappers (CMakeLists.txt).
#define WRAP(type, call, params, args)                   \
    extern "C" type __real_##call params;                \
    extern "C" type __wrap_##call params                 \
    {                                                    \
        return failing(#call) ? -1 : __real_##call args; \
    }
WRAP(ssize_t, pread, (int fd, void *to, size_t n, off_t at), (fd, to, n, at))
// Armed, a save's writes take a few bytes at a time, as a signal may leave them.
WRAP(ssize_t, write, (int fd, const void *from, size_t n),
     (fd, from, faults.at < 0 ? n : std::min<size_t>(n, 3)))
WRAP(int, fsync, (int fd), (fd))
WRAP(int, ftruncate, (int fd, off_t n), (fd, n))
WRAP(int, fstat, (int fd, struct stat *s), (fd, s))
WRAP(int, fstatat, (int d, const char *name, struct stat *s, int flags), (d, name, s, flags))
WRAP(int, linkat, (int d, const char *a, int e, const char *b, int flags), (d, a, e, b, flags))
WRAP(int, renameat, (int d, const char *a, int e, const char *b), (d, a, e, b))
WRAP(int, unlinkat, (int d, const char *name, int flags), (d, name, flags))
WRAP(int, flock, (int fd, int operation), (fd, operation))
extern "C" int __real_openat(int d, const char *name, int flags, ...);
extern "C" int __wrap_openat(int d, const char *name, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = __OPEN_NEEDS_MODE(flags) ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    return failing("openat") ? -1 : __real_openat(d, name, flags, mode);
}

class TestRecords : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::string m_dir; // the record's: r in m_tmp

    // What a shell prints, run in the record's directory.
    QByteArray sh(const QString &words) const
    {
        QProcess shell;
        shell.setProcessChannelMode(QProcess::MergedChannels);
        shell.setWorkingDirectory(QString::fromStdString(m_dir));
        shell.start(u"sh"_s, {u"-c"_s, words});
        shell.waitForFinished(20000);
        return shell.readAll();
    }
    int lock() const { return ::open((m_dir + "/blocco").c_str(), O_RDONLY); }
    // As the game saves into a player's own folder.
    Outcome save(const char *score, const char *holder) const
    {
        std::string why;
        record::ensure(m_dir, why);
        return record::saveIfBeaten(m_dir, score, holder, ::geteuid()).outcome;
    }
    // What the next start of the game shows: score|holder
    QByteArray loaded() const
    {
        const record::Pair pair = record::load(m_dir);
        return pair.whole ? QByteArray::fromStdString(pair.score + '|' + pair.holder) : "torn";
    }

private slots:
    void init()
    {
        // In memory where it can be: saves sync their files.
        m_tmp = std::make_unique<QTemporaryDir>(u"/dev/shm/b-XXXXXX"_s);
        if (!m_tmp->isValid())
            m_tmp = std::make_unique<QTemporaryDir>();
        m_dir = m_tmp->filePath(u"r"_s).toStdString();
        QVERIFY(QDir().mkdir(QString::fromStdString(m_dir)));
    }

    void aSaveFailingOrStoppedAtAnyCall()
    {
        // From an empty record, a saved one, and one whose next save was stopped at its first
        // rename: a save of 7 by Eva, at each of its calls in turn, failing with an I/O error
        // or an interruption, or stopped (error 0) as a kill stops it.
        for (const int start : {0, 1, 2})
            for (const int error : {EIO, EINTR, 0})
                for (int at = 0;; ++at) {
                    init();
                    if (start > 0)
                        save("5", "Anna");
                    faults = {-1, 0, EIO, true, "renameat", [] { faults.at = 0; }};
                    if (start > 1)
                        save("6", "Ugo");
                    faults = {};
                    const QByteArray before = loaded();
                    faults = {at, 0, error, error == 0, "", {}};
                    const Outcome outcome = save("7", "Eva");
                    if (std::exchange(faults, {}).calls <= at)
                        break;
                    // The whole old pair or the whole new one; Saved exactly when the new one
                    // stands, unless stopped.
                    const QByteArray after = loaded();
                    QVERIFY(after == before || after == "7\r\n|Eva\r\n");
                    QVERIFY(!error || (outcome == Outcome::Saved) == (after != before));
                    // The next save mends what was left, to the five files of a record, each a
                    // plain file of one name.
                    QCOMPARE(save("0", ""), Outcome::NotBeaten);
                    QCOMPARE(loaded(), after);
                    QCOMPARE(sh(u"ls | xargs; find * ! -type f -o -links +1"_s),
                             "blocco ntavrec8.txt ntavrec8.txt.nuovo tavrec8.txt "
                             "tavrec8.txt.nuovo\n");
                }
    }

    void tamperedFilesFailTheSave()
    {
        // What is wrong (a shell's words, or the lock held), and the cause the save gives; the
        // game meanwhile reads the record as it was, and nothing changes.
        const std::pair<const char *, const char *> rows[] = {
                {"rm tavrec8.txt; mkdir tavrec8.txt", "tavrec8.txt is not a plain file"},
                {"rm ntavrec8.txt; mkfifo ntavrec8.txt", "ntavrec8.txt is not a plain file"},
                {"rm tavrec8.txt.nuovo", "cannot open tavrec8.txt.nuovo"},
                {"ln -sf /dev/null tavrec8.txt.nuovo", "cannot open tavrec8.txt.nuovo"},
                {"ln -f ntavrec8.txt tavrec8.txt.nuovo",
                 "tavrec8.txt.nuovo is a second name of ntavrec8.txt"},
                {"ln -f tavrec8.txt.nuovo ntavrec8.txt.nuovo",
                 "tavrec8.txt.nuovo is a second name of ntavrec8.txt.nuovo"},
                {"chmod 604 blocco", "blocco is open to every account"},
                {"", "cannot lock blocco: another save held it for 3 s"},
        };
        for (const auto &[wrong, cause] : rows) {
            init();
            save("5", "Anna");
            const int held = lock();
            sh(QLatin1String(wrong));
            ::flock(held, *wrong ? LOCK_UN : LOCK_EX);
            const QByteArray before = loaded();
            const record::Result result = record::saveIfBeaten(m_dir, "9", "Luca", ::geteuid());
            QCOMPARE(result.outcome, Outcome::Failed);
            QVERIFY2(result.why.starts_with(cause), result.why.c_str());
            QCOMPARE(loaded(), before);
            ::close(held);
        }
        // A spare's second name outside the directory only lets its maker read it.
        sh(u"ln tavrec8.txt.nuovo ../outside"_s);
        QCOMPARE(save("9", "Luca"), Outcome::Saved);
        QCOMPARE(loaded(), "9\r\n|Luca\r\n");
    }

    void aKeptRecordIsPutAsideWholeOnlyAsOffered()
    {
        // What happens once the pair is offered (a shell's words, or the lock held), and
        // whether it is put aside.
        for (const auto &[meanwhile, aside] : {std::pair{"true", true},
                                               {"echo 9 > tavrec8.txt", false},
                                               {"rm ntavrec8.txt", false},
                                               {"", false}}) {
            init();
            save("5", "Anna");
            const record::Pair offered = record::load(m_dir);
            const int held = lock();
            sh(QLatin1String(meanwhile));
            ::flock(held, *meanwhile ? LOCK_UN : LOCK_EX);
            const QByteArray before = loaded();
            std::string why;
            QCOMPARE(record::putAside(m_dir, offered, why), aside);
            QCOMPARE(loaded(), aside ? "|"_ba : before);
            QCOMPARE(sh(u"ls *.offerto 2>&1 | wc -l"_s), aside ? "2\n" : "1\n");
            ::close(held);
        }
    }

    void names()
    {
        // Every code point, by Qt's Unicode data: no control, line or paragraph separator,
        // noncharacter, or invisible one: the format characters but the joiners and those
        // that show, the fillers, and the unassigned ones kept for invisibles, but the
        // variation selectors.
        const auto in = [](char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> r) {
            return std::any_of(r.begin(), r.end(),
                               [c](auto p) { return c >= p.first && c <= p.second; });
        };
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            const auto category = QChar::category(c);
            const bool refused = QChar::isNonCharacter(c) || category == QChar::Other_Control
                    || category == QChar::Separator_Line || category == QChar::Separator_Paragraph
                    || (category == QChar::Other_Format
                        && !in(c,
                               {{0x200C, 0x200D},
                                {0x600, 0x605},
                                {0x6DD, 0x6DD},
                                {0x70F, 0x70F},
                                {0x890, 0x891},
                                {0x8E2, 0x8E2},
                                {0x110BD, 0x110BD},
                                {0x110CD, 0x110CD},
                                {0x13430, 0x1343F},
                                {0xFFF9, 0xFFFB}}))
                    || in(c,
                          {{0x34F, 0x34F},
                           {0x115F, 0x1160},
                           {0x17B4, 0x17B5},
                           {0x2065, 0x2065},
                           {0x3164, 0x3164},
                           {0xFFA0, 0xFFA0},
                           {0xFFF0, 0xFFF8},
                           {0xE0000, 0xE00FF},
                           {0xE01F0, 0xE0FFF}});
            const QByteArray name = QStringView(QChar::fromUcs4(c)).toUtf8();
            QVERIFY2(QChar::isSurrogate(c) || !record::nameProblem(name.toStdString()) != refused,
                     qPrintable(QString::number(c, 16)));
        }
        // Bytes at the rule's edges, and what is stored of them when an earlier version
        // took them: nothing refused, and no more than 32 characters.
        const QByteArray smile = QByteArray("\xf0\x9f\x98\x80").repeated(32);
        for (const auto &[bytes, stored] : {std::pair{smile + smile, smile},
                                            {"\xed\xa0\x80"
                                             "Eva\xe2\x82",
                                             "Eva"}}) { // surrogate, cut
            QCOMPARE(!record::nameProblem(bytes.toStdString()), bytes == stored);
            QCOMPARE(record::storableName(bytes.toStdString()), stored.toStdString());
        }
    }

    void theHelpersInput()
    {
        // A score of one to five digits, at most 32767, and a name: two lines and no more.
        for (const auto &[input, taken] : {std::pair{"32767\n\n", true},
                                           {"32768\n\n", false},
                                           {"000001\n\n", false},
                                           {"5\nEva", false}}) {
            record::Request request;
            QVERIFY2(!record::parseRequest(input, request) == taken, input);
        }
    }

    void gameAndHelperReadAScoreAlike()
    {
        // A score file's bytes, and the record they hold, for the game and the helper alike:
        // leading blanks, then the longest leading number, or 0.
        const std::pair<QByteArray, double> rows[] = {
                {"", 0},
                {"040\r\n", 40},
                {"  \t12", 12},
                {"7\r\n9\r\n", 7},
                {"-8", -8},
                {"2.5", 2.5},
                {".5", 0.5},
                {".", 0},
                {"9E9", 9e9},
                {"3e+", 3},
                {"2D2", 200},
                {"0x10", 0},
                {"1e999", qInf()},
                {"5.e2", 500},
                {"\xef\xbb\xbf"
                 "5",
                 0},
        };
        for (const auto &[bytes, value] : rows) {
            QCOMPARE(record::readNumber(bytes.toStdString()), value);
            QCOMPARE(readNumber(decodedText(bytes.toStdString())), value);
        }
    }

    void theSetup()
    {
        if (::geteuid() != 0)
            QSKIP("the setup runs as root");
        // Planted beside ../f, a private file: a tree however deep where the score belongs, a
        // marker that is no file, a lock any account may open, the holder a second name of
        // ../f; an interrupted save of 9. The tree is moved aside, the save undone, ../f's
        // bytes are not copied and it keeps one name, and every file of the record is root's.
        sh(u"echo 12 > ../f; chmod 600 ../f; mkdir -p tavrec8.txt/1/2/3/4/5/6/7/8/9/a/b/c "
           "tavrec8.txt.copia ntavrec8.txt.vecchio; echo 9 > tavrec8.txt.vecchio; touch blocco; "
           "chmod 604 blocco; ln ../f ntavrec8.txt"_s);
        QCOMPARE(record::prepareShared(m_dir, 0).why, "");
        QCOMPARE(loaded(), "9\n|");
        QCOMPARE(sh(u"stat -c %a:%h ../f blocco *.txt *.nuovo | xargs"_s),
                 "600:1 640:1 664:1 664:1 664:1 664:1\n");
        QCOMPARE(sh(u"stat -c %U blocco *.txt *.nuovo | uniq -c | xargs"_s), "5 root\n");
        // In a directory the setup made, a save stopped at its first rename while the setup runs:
        // the setup waits for the lock, never takes it, and says so; its lock has a second name,
        // as an account can give it where hard links are not protected.
        init();
        sh(u"rmdir ../r"_s);
        record::prepareShared(m_dir, 0);
        save("5", "Anna");
        sh(u"ln blocco ../copia"_s);
        record::Result setup;
        QByteArray during;
        faults.call = "renameat";
        faults.meanwhile = [&] {
            setup = record::prepareShared(m_dir, 0);
            during = loaded();
        };
        QCOMPARE(save("7", "Eva"), Outcome::Saved);
        QCOMPARE(loaded(), "7\r\n|Eva\r\n");
        QCOMPARE(during, "5\r\n|Anna\r\n");
        QCOMPARE(setup.outcome, Outcome::Saved);
        QVERIFY(setup.why.starts_with("cannot lock blocco: another save held it"));
    }

    void theInstalledPrograms()
    {
        // The helper turns down what is no record, saying why; the setup, any argument.
        QCOMPARE(sh(u"printf '0\\nEva\\033[2J\\n' | %1; echo $?; %2 x; echo $?"_s.arg(HELPER,
                                                                                      SETUP)),
                 "brunilla-record: input refused: the name holds a control character\n2\n"
                 "brunilla-record-setup: run it as root, without arguments\n2\n");
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
