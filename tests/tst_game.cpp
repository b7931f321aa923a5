// SPDX-License-Identifier: GPL-3.0-or-later
// Scripted games in the real window, and the real random source: what a child
// sees, hears and can press.

#include "fixture.h"

#include <QAccessible>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

const QString kSaved = u"Ok! Ho registrato il tuo record, C A M P I O N E"_s;
const QString kSorry =
        u"Mi dispiace, non sono riuscita a registrare il tuo record. Il gioco finisce qui, ciao!"_s;
const QString kKept = u"Per ora non sono riuscita a registrare il tuo record, ma l'ho messo da "
                      u"parte: lo registrerò alla prossima partita. Ciao!"_s;

QString spoken(QObject *object, QAccessible::Text text = QAccessible::Name)
{
    return QAccessible::queryAccessibleInterface(object)->text(text);
}

QColor pixel(QWidget *w, QPoint at)
{
    return w->grab().toImage().pixelColor(at * w->devicePixelRatio());
}

// A file of the test's; run, a script standing in for the helper.
QString made(const QString &path, const QByteArray &bytes, bool run = false)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(run ? "#!/bin/sh\n" + bytes : bytes) && run)
        file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    return path;
}

} // namespace

class TestGame : public QObject
{
    Q_OBJECT
private slots:
    void aGame()
    {
        Game g;
        made(g.folder.filePath(u"tavrec8.txt"_s), "7\r\n9\r\n");
        bool shown = true, counting = true;
        // A first draw of 0, then r = 75: 5.
        g.start(u"  Niccolò "_s, {0.5, 0.05, 0.75}, [&] {
            shown = g.window().isVisible();
            counting = g.timer->active;
        });
        TavolaUi &ui = g.ui();
        // The boxes come before the window and its countdown.
        QVERIFY(!shown);
        QVERIFY(!counting);
        QCOMPARE(g.prompts.last(), u"   Niccolò  vediamo se sei un vero campione  "_s);
        // The score file shown whole, all its lines; the missing holder's made empty.
        QCOMPARE(ui.lblpunti->text(), u"7\r\n9\r\n"_s);
        QVERIFY(ui.lblpunti->height() > 2 * ui.lblpunti->fontMetrics().height());
        QCOMPARE(QFile(g.folder.filePath(u"ntavrec8.txt"_s)).size(), 0);
        QCOMPARE(spoken(ui.txtAnswer), u"8 per 5"_s);
        // Digits alone, Backspace taking one back, nothing typed with Alt.
        QTest::keyClicks(ui.txtAnswer, u"4a- .7\b"_s);
        QTest::keyClick(ui.txtAnswer, Qt::Key_9, Qt::AltModifier);
        g.answer(u"0"_s);
        QCOMPARE(ui.lblMessage->text(), u"Esatto!   Niccolò  sei forte!"_s);
        QCOMPARE(g.window().focusWidget(), ui.cmdNext);
        QCOMPARE(pixel(ui.sfondo, {780, 1}), QColor(70, 70, 0));
        g.next({0.99, 0.7, 0.3});
        QVERIFY(!ui.cmdNext->isEnabled());
        QCOMPARE(ui.txtAnswer->text() + ui.lblMessage->text(), QString());
        QCOMPARE(g.window().focusWidget(), ui.txtAnswer);
        // A new tint over the gradient, the factors in their yellow boxes above it.
        QCOMPARE(pixel(ui.sfondo, {780, 1}), QColor(140, 140, 0));
        QCOMPARE(pixel(ui.sfondo, {780, 552}), QColor(140, 140, 255));
        QCOMPARE(pixel(ui.lblNum2, {2, 60}), QColor(Qt::yellow));
        g.answer(u"55"_s);
        QCOMPARE(ui.lblMessage->text(), u"Sbagliato!! 56"_s);
        QCOMPARE(g.played,
                 QStringList({"/opt/brunilla/suoni/Esatto.wav", "/opt/brunilla/suoni/no.wav"}));
        QCOMPARE(pixel(ui.sfondo, {700, 500}), QColor(Qt::black));
        QCOMPARE(spoken(ui.lblScore) + spoken(ui.lblScore1) + spoken(ui.lblScore2),
                 u"Risposte esatte: 1Risposte errate: 1Risposte totali: 2"_s);
        // Tint 0; r = 95: the factor stays 0, and an empty box reads as 0.
        g.next({0.0, 0.0, 0.95});
        QCOMPARE(pixel(ui.sfondo, {780, 552}), QColor(0, 0, 255));
        QTest::keyClick(ui.txtAnswer, Qt::Key_Return);
        QCOMPARE(ui.lblScore->text(), u"2"_s);
        // Pasted text counts by its leading number, rounded half to even; beyond a whole
        // number, it is wrong.
        for (const auto &[text, right] : {std::pair{"56ab", true},
                                          {"55.5", true},
                                          {"56.5", true},
                                          {"57.5", false},
                                          {"1e5", false}}) {
            g.next(dealing(7));
            ui.txtAnswer->setText(QLatin1String(text));
            QTest::keyClick(ui.txtAnswer, Qt::Key_Return);
            QVERIFY2(ui.lblMessage->text().startsWith(right ? u"Esatto" : u"Sbagliato"), text);
        }
        // Enter after judging deals, from the box too; a held Enter deals nothing.
        g.draws = dealing(6);
        ui.txtAnswer->setFocus();
        QTest::keyClick(ui.txtAnswer, Qt::Key_Return);
        QCOMPARE(ui.lblNum2->text(), u"6"_s);
        g.answer(u"48"_s);
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s, true);
        QApplication::sendEvent(ui.cmdNext, &held);
        QCOMPARE(ui.txtAnswer->text(), u"48"_s);
        // A second a tick.
        g.tick(61);
        QCOMPARE(spoken(ui.lblconto), u"Tempo restante: 00:13:59"_s);
    }

    void endings()
    {
        const QString bye = u"Ciao a presto. Ore 0"_s;
        // The answers (r: right, w: wrong), how the game ends (Exit clicked or by Enter, the
        // time, the title bar; blocked: Exit with the spare file unwritable), the boxes
        // shown, the record after.
        const std::tuple<const char *, std::string_view, QStringList, const char *> rows[] = {
                {"w", "enter", {}, "|"},  {"rw", "exit", {kSaved}, "1\r\n|Anna\r\n"},
                {"", "time", {bye}, "|"}, {"r", "time", {bye, kSaved + u'"'}, "1\r\n|Anna\r\n"},
                {"r", "close", {}, "|"},  {"r", "blocked", {kSorry}, "|"},
        };
        for (const auto &[answers, how, boxes, record] : rows) {
            Game g;
            g.start();
            for (const char answer : std::string_view(answers)) {
                g.answer(answer == 'r' ? u"40"_s : u"1"_s);
                g.next(dealing(5));
            }
            if (how == "blocked") {
                QFile::remove(g.folder.filePath(u"ntavrec8.txt.nuovo"_s));
                QDir(g.folder.path()).mkdir(u"ntavrec8.txt.nuovo"_s);
                // Why, for whoever looks into it.
                QTest::ignoreMessage(QtWarningMsg,
                                     "record not saved: cannot open "
                                     "ntavrec8.txt.nuovo: Is a directory");
            }
            g.tick(how == "time" ? 900 : 0);
            // The end comes on the tick after 00:00:00.
            QVERIFY(!g.quit);
            g.tick(how == "time");
            if (how == "close")
                g.window().close();
            else if (how == "enter")
                QTest::keyClick(g.ui().cmdExit, Qt::Key_Return);
            else if (how != "time")
                g.ui().cmdExit->click();
            QTRY_VERIFY(g.quit);
            QVERIFY(!g.timer->active);
            QCOMPARE(g.prompts.mid(2), boxes);
            QCOMPARE(g.record(), QLatin1String(record));
            if (how == "time")
                QCOMPARE(g.titles[2],
                         "Data "
                                 + QLocale::system().toString(QDate(2026, 12, 7),
                                                              QLocale::ShortFormat));
        }
    }

    void newGame()
    {
        // No changes nothing, the clock having counted while the box was open; Yes, with no
        // number, says so, deals afresh and asks the name; the abandoned game stores nothing.
        for (const bool yes : {false, true}) {
            Game g;
            g.start();
            g.answer(u"40"_s);
            g.replies = {{yes ? MsgBoxCode::Yes : MsgBoxCode::No, {}, [&g] { g.tick(3); }}};
            g.ui().Next->trigger();
            QTRY_COMPARE(g.log.size(), yes ? 8 : 4);
            QCOMPARE(g.prompts.mid(2).join(u'|'),
                     yes ? u"INIZIAMO UNA NUOVA GARA  ?|Tavola pitagorica fino al numero? | Anna "
                           u"siccome non hai scelto arriviamo fino al 10.|Come ti chiami?|"_s
                                     + g.prompts.last()
                         : u"INIZIAMO UNA NUOVA GARA  ?"_s);
            QCOMPARE(g.titles[2], u"INIZIARE NUOVA GARA"_s);
            QCOMPARE(g.ui().lblScore->text() + g.ui().lblconto->text(),
                     yes ? u"000:15:00"_s : u"100:14:57"_s);
            QCOMPARE(g.record(), u"|"_s);
        }
    }

    void theRecordIsSavedInTheBackground()
    {
        // How the shared record's helper ends, what the player is told, and what is kept in
        // the player's own folder for the next chance.
        const std::tuple<const char *, QString, const char *> rows[] = {
                {"exit 0", kSaved, "|"},
                {"exit 2", kSorry, "|"},
                {"exit 3", kKept, "1\r\n|Anna\r\n"},
                {"exec sleep 9", kKept, "1\r\n|Anna\r\n"}, // stopped at its limit
        };
        for (const auto &[end, box, kept] : rows) {
            Game g;
            const QString input = g.folder.filePath(u"input"_s);
            const QString helper =
                    made(input + ".sh", "cat > " + input.toUtf8() + "\n" + end, true);
            g.records =
                    std::make_unique<SharedRecords>(g.folder.path(), helper, input + "own", 2000);
            g.start();
            g.answer(u"40"_s);
            g.ui().cmdExit->click();
            g.ui().cmdExit->click();
            // Back at once, and out of play while the helper runs: no second ending, no answer.
            QCOMPARE(g.prompts.size(), 2);
            g.answer(u"40"_s);
            QCOMPARE(g.ui().lblScore->text(), u"1"_s);
            QTRY_VERIFY(g.quit);
            QCOMPARE(g.prompts.mid(2).join(u'|'), box);
            QFile given(input);
            QVERIFY(given.open(QIODevice::ReadOnly));
            QCOMPARE(given.readAll(), "1\nAnna\n");
            const record::Pair own = record::load((input + "own").toStdString());
            QCOMPARE(QByteArray::fromStdString(own.score + '|' + own.holder), kept);
        }
        // What was kept (by 1.0.0, whose name box took a tab and 40 letters) is stored at the
        // start, once, then put aside, and shown once stored; a lower score runs no helper.
        Game g;
        const QByteArray own = g.folder.filePath(u"own"_s).toUtf8(), to = own + "/../shared";
        QDir().mkpath(own);
        QDir().mkpath(to);
        made(own + "/tavrec8.txt", "9");
        made(own + "/ntavrec8.txt", "Eva\t" + QByteArray(40, 'a'));
        const QString helper = made(
                g.folder.filePath(u"helper"_s),
                "cd " + to + "; read s; read n; echo $s $n >> runs; echo $s > tavrec8.txt", true);
        g.records = std::make_unique<SharedRecords>(QString(to), helper, own);
        g.start();
        QCOMPARE(g.ui().lblpunti->text(), QString());
        QTRY_COMPARE(g.ui().lblpunti->text(), u"9\n"_s);
        QCOMPARE(QDir(own).entryList({u"*.offerto"_s}).size(), 2);
        g.answer(u"40"_s);
        g.ui().cmdExit->click();
        QTRY_VERIFY(g.quit);
        QFile runs(to + "/runs");
        QVERIFY(runs.open(QIODevice::ReadOnly));
        QCOMPARE(runs.readAll(), "9 Eva" + QByteArray(29, 'a') + '\n');
    }

    void looks()
    {
        Tavola w;
        TavolaUi &ui = w.ui();
        // The answer box framed and light yellow, Exit purple, the wrong answers' caption red,
        // the clock in a heavy face; framed labels black along their edges, the others not; a
        // caption on one line.
        QCOMPARE(pixel(ui.txtAnswer, {180, 4}), QColor(255, 255, 128));
        QVERIFY(pixel(ui.txtAnswer, {0, 40}) != QColor(255, 255, 128));
        QCOMPARE(ui.lblconto->font().weight(), QFont::Black);
        QCOMPARE(pixel(ui.cmdExit, {4, 4}), QColor(192, 0, 192));
        QCOMPARE(ui.Label1->palette().color(QPalette::WindowText), QColor(Qt::red));
        for (const auto &[label, framed] : {std::pair{ui.lblconto, true},
                                            {ui.lblScore, true},
                                            {ui.Label1, true},
                                            {ui.lblMessage, false},
                                            {ui.Label4, false}})
            QCOMPARE(pixel(label, {0, 9}) == Qt::black, framed);
        // Controls overlap only where the layout has them do so.
        QStringList overlaps;
        for (QWidget *a : ui.sfondo->findChildren<QWidget *>())
            for (QWidget *b : ui.sfondo->findChildren<QWidget *>())
                if (a->objectName() < b->objectName() && a->geometry().intersects(b->geometry()))
                    overlaps << a->objectName() + u'/' + b->objectName();
        QCOMPARE(overlaps.join(u' '),
                 u"Label12/lblnome Label5/lblMessage Image1/Label11 Command1/cmdNext"_s);
        ui.lblnome->setCaption(u"Eva Rossi "_s.repeated(9));
        QCOMPARE(ui.lblnome->height(), ui.lblnome->fontMetrics().height());
        // As a tiling desktop asks, at any density: it keeps its layout's size; the clock is
        // drawn at the screen's density; cmdNext lies over Command1.
        w.show();
        w.resize(1276, 995);
        QCOMPARE(ui.sfondo->size(), QSize(792, 554));
        const QImage clock = ui.Image1->grab().toImage();
        QVERIFY(clock != clock.scaled(clock.size() / 2).scaled(clock.size()));
        QCOMPARE(ui.sfondo->childAt(ui.Command1->geometry().center()), ui.cmdNext);
    }

    void deals()
    {
        // Deals microseconds apart never replay, and draw from all of [0, 1).
        TimeSeededRandom random;
        QSet<int> seen;
        for (int deal = 0; deal < 1000; ++deal, random.reseed())
            seen << int(random.uniform() * 1e9);
        QCOMPARE(seen.size(), 1000);
        QVERIFY(*std::max_element(seen.begin(), seen.end()) > 9e8);
    }
};

QTEST_MAIN(TestGame)
#include "tst_game.moc"
