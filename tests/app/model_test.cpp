// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A model-based test of the main window: thousands of random user actions (typing edge-case and
// valid texts, pasting long ones, picking list entries, moving the track bars by keyboard, mouse
// and wheel, Train, Suspend, Resume, Terminate, pressing on the strip), every message box closed
// as soon as it opens. After each action:
//  - every field of `define` lies in the range its control enforces, agrees with the function
//    (gene number, optimum, decode range) and with the lists, and the mutation suits the encoding;
//  - the buttons, the six locked controls and the run-status text follow run_state (once the
//    end-of-run step the run has posted has been carried out);
//  - every message shown is one of the window's eight.
//
// Seeded, so a failure can be replayed: the seed is printed, and VARNELO_MODEL_SEED sets it (by
// default the clock). VARNELO_MODEL_ACTIONS sets the number of actions (3000). The system locale,
// and so the decimal separator, is drawn from the seed as well ("." "," or the Arabic "٫");
// VARNELO_MODEL_LOCALE sets it by name.

#include "apptesting.h"

#include "evolution.h"
#include "functions.h"
#include "geneval.h"
#include "imagebox.h"
#include "label.h"
#include "mainfu.h"
#include "message.h"
#include "qtmainthreadhost.h"
#include "thread.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QtTest>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

using namespace apptesting;

namespace {

std::uint64_t chosenSeed()
{
    bool ok = false;
    const qulonglong seed = qEnvironmentVariable("VARNELO_MODEL_SEED").toULongLong(&ok);
    if (ok)
        return seed;
    return std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
}

const std::uint64_t model_seed = chosenSeed();

// The texts the window may show in its message box.
const QStringList window_messages = {
    QStringLiteral("Please input value in the range [1-1000]"),
    QStringLiteral("Please input value in the range [0.00-1.00]"),
    QStringLiteral("Please input value in the range [0.0000-1.0000]"),
    QStringLiteral("Please input value in the range [0-10000]"),
    QStringLiteral("Please input value in the range [0-100]"),
    QStringLiteral("Please input a shorter string"),
    QStringLiteral("Please input a valid number"),
    QStringLiteral("Out of range"),
};

// Closes the message box as soon as it is shown, as a user pressing OK would, and keeps what it
// said that is not one of the window's messages.
class BoxCloser : public QObject
{
public:
    explicit BoxCloser(TMsgDlg *box)
        : m_box(box)
    {
        box->installEventFilter(this);
    }

    int shown = 0;
    QStringList strange;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && event->type() == QEvent::Show) {
            ++shown;
            const QString text = m_box->Memo1->toPlainText();
            if (!window_messages.contains(text))
                strange << text;
            QTimer::singleShot(0, m_box->OKBtn, &QPushButton::click);
        }
        return false;
    }

private:
    TMsgDlg *m_box;
};

class Random
{
public:
    explicit Random(std::uint64_t seed)
        : m_engine(seed)
    { }
    int below(int n) { return int(m_engine() % std::uint64_t(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template<class T> const T &pick(const QList<T> &list)
    {
        return list.at(below(int(list.size())));
    }

private:
    std::mt19937_64 m_engine;
};

// The kinds of text box, for the valid values each accepts.
enum class Field { Population, Crossover, Mutate, Generation, MutateRange, Delay, GeneNumber };

struct Box
{
    const char *name;
    Field field;
};

constexpr std::array<Box, 7> text_boxes = {{
    {"EPopulation", Field::Population},
    {"ECrossover", Field::Crossover},
    {"EMutate", Field::Mutate},
    {"EMax_generation", Field::Generation},
    {"EMutate_range", Field::MutateRange},
    {"EDelay", Field::Delay},
    {"CBCodon_no", Field::GeneNumber},
}};

constexpr std::array<const char *, 7> lists = {"CBFunction",     "CBEncode",       "CBCodon_no",
                                               "CBSelectionOP1", "CBSelectionOP2", "CBCrossoverOP",
                                               "CBMutationOP"};

constexpr std::array<const char *, 7> track_bars = {
    "TBCodon_no",  "TBPopulation",   "TBMax_generation", "TBMutate",
    "TBCrossover", "TBMutate_range", "TBDelay"};

QString number(double value, int digits)
{
    return QString::number(value, 'f', digits).replace(QLatin1Char('.'), separator());
}

// A value the field accepts, as a user would type it; small values half the time, so that runs
// are quick enough to end by themselves.
QString validText(Random &random, Field field)
{
    const bool small = random.chance(50);
    switch (field) {
    case Field::Population:
        return QString::number(small ? random.between(1, 30) : random.between(1, 1000));
    case Field::Crossover:
        return number(random.between(0, 1000) / 1000.0, random.between(0, 3));
    case Field::Mutate:
        return number(random.between(0, 10000) / 10000.0, random.between(0, 4));
    case Field::Generation:
        return QString::number(small ? random.between(0, 40) : random.between(0, 9999));
    case Field::MutateRange:
        return number((decode_high - decode_low) * random.between(0, 100) / 100.0, 2);
    case Field::Delay:
        return number(small ? random.between(0, 20) / 1000.0 : random.between(0, 10000) / 1000.0,
                      random.between(0, 3));
    case Field::GeneNumber:
        return QString::number(small ? random.between(0, 10) : random.between(0, 100));
    }
    return {};
}

QString randomText(Random &random, Field field)
{
    static const QList<QString> edge = {
        QString(),
        QStringLiteral("-"),
        QStringLiteral("+"),
        QStringLiteral("1e9"),
        QStringLiteral("0x10"),
        QStringLiteral("999999"),
        QStringLiteral("\u066b"),
        QStringLiteral(" "),
        QStringLiteral(" 5"),
        QStringLiteral("5 "),
        QStringLiteral("1e"),
        QStringLiteral("."),
        QStringLiteral(","),
        QStringLiteral("--1"),
        QStringLiteral("nan"),
        QStringLiteral("inf"),
        QStringLiteral("1e-9"),
        QStringLiteral("-0"),
        QStringLiteral("0"),
        QStringLiteral("0000"),
        QStringLiteral("1,5"),
        QStringLiteral("1.5"),
        QStringLiteral("1\u066b5"),
        QStringLiteral("10000"),
        QStringLiteral("10001"),
        QStringLiteral("1000"),
        QStringLiteral("1001"),
        QStringLiteral("100"),
        QStringLiteral("101"),
        QStringLiteral("1E-5"),
        QStringLiteral("1e308"),
        QStringLiteral("4.9E-324"),
        QStringLiteral("-1"),
        QStringLiteral("2147483648"),
        QStringLiteral("\u0661"),
        QStringLiteral("\u00a0"),
    };
    static const QString alphabet = QStringLiteral("0123456789.,-+eE x\u066b");
    switch (random.below(10)) {
    case 0:
    case 1:
        return random.pick(edge);
    case 2: {
        // Very long: digits, or anything from the alphabet.
        QString text;
        const bool digits = random.chance(50);
        for (int i = random.between(20, 400); i > 0; --i)
            text += digits ? QChar(u'0' + random.below(10))
                           : alphabet.at(random.below(int(alphabet.size())));
        return text;
    }
    case 3:
    case 4: {
        QString text;
        for (int i = random.between(1, 8); i > 0; --i)
            text += alphabet.at(random.below(int(alphabet.size())));
        return text;
    }
    default:
        return validText(random, field);
    }
}

void keyClick(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(widget, key, modifiers);
}

// QTest::keyClicks takes ASCII only; a key of another script sends its text with no key code.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
    }
}

void wheel(QWidget *widget, QPoint at, int steps)
{
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// The thumb's centre on a track bar.
QPoint thumbCentre(controls::TrackBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.tickPosition = bar->tickPosition();
    return bar->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar)
        .center();
}

// Lets the event loop carry out notifications for about `milliseconds`.
void spin(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    while (!deadline.hasExpired());
}

// Every field of define, to tell whether an action changed any.
QString settingsText()
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14")
        .arg(define.codon_no)
        .arg(define.population)
        .arg(double(define.crossover_rate), 0, 'g', 9)
        .arg(double(define.mutate_rate), 0, 'g', 9)
        .arg(double(define.mutate_range), 0, 'g', 9)
        .arg(define.max_generation)
        .arg(define.function_index)
        .arg(define.encode)
        .arg(define.selection)
        .arg(define.crossover_op)
        .arg(define.mutation_op)
        .arg(define.delay)
        .arg(define.object_value, 0, 'g', 17)
        .arg(define.upper, 0, 'g', 17);
}

QtMessageHandler testlibHandler = nullptr;

// The offscreen platform says at every popup that it cannot raise it or grab the keyboard.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    testlibHandler(type, context, message);
}

} // namespace

class ModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomUserActions();

private:
    // --- the actions; each returns what it did, for the log of the last actions
    QString enterText(Random &random);
    QString pickEntry(Random &random);
    QString moveThumb(Random &random);
    QString pressButton(Random &random);
    QString useStrip(Random &random);
    QString openOrCloseChart(Random &random);

    // --- the invariants; each returns what is wrong, empty when nothing is
    QString settingsFault() const;
    QString stateFault() const;

    std::unique_ptr<controls::QtMainThreadHost> m_host;
    std::unique_ptr<TMsgDlg> m_box;
    std::unique_ptr<TGV1> m_popup;
    std::unique_ptr<BoxCloser> m_closer;
    std::unique_ptr<TMainForm> m_form;
    bool m_trained = false;
    // Presses of each run button while it was enabled.
    QMap<QString, int> m_pressed;
};

void ModelTest::initTestCase()
{
    testlibHandler = qInstallMessageHandler(quietHandler);
    qInfo("model seed %llu, locale %s (replay: VARNELO_MODEL_SEED=%llu)",
          static_cast<unsigned long long>(model_seed), qPrintable(QLocale::system().name()),
          static_cast<unsigned long long>(model_seed));
    m_host = std::make_unique<controls::QtMainThreadHost>();
    m_box = std::make_unique<TMsgDlg>();
    m_popup = std::make_unique<TGV1>();
    m_closer = std::make_unique<BoxCloser>(m_box.get());
}

void ModelTest::cleanupTestCase()
{
    m_form.reset();
    m_closer.reset();
    m_popup.reset();
    m_box.reset();
    m_host.reset();
}

QString ModelTest::enterText(Random &random)
{
    const Box &box = text_boxes[std::size_t(random.below(int(text_boxes.size())))];
    auto *target = m_form->findChild<QWidget *>(QLatin1String(box.name));
    const QString text = randomText(random, box.field);
    QString how;
    switch (random.below(5)) {
    case 0:
    case 1:
        // Select everything and type over it, key by key; a long text only in part.
        how = QStringLiteral("types");
        keyClick(target, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            keyClick(target, Qt::Key_Backspace);
        else
            typeText(target, text.left(8));
        break;
    case 2:
    case 3:
        how = QStringLiteral("pastes");
        keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(text);
        keyClick(target, Qt::Key_V, Qt::ControlModifier);
        break;
    default:
        how = QStringLiteral("deletes from");
        keyClick(target, random.chance(50) ? Qt::Key_End : Qt::Key_Home);
        for (int i = random.between(1, 4); i > 0; --i)
            keyClick(target, random.chance(50) ? Qt::Key_Backspace : Qt::Key_Delete);
        return how + QLatin1Char(' ') + QLatin1String(box.name);
    }
    return how + QStringLiteral(" \"") + text.left(40) + (text.size() > 40 ? "...\"" : "\"")
        + QStringLiteral(" into ") + QLatin1String(box.name);
}

QString ModelTest::pickEntry(Random &random)
{
    const char *name = lists[std::size_t(random.below(int(lists.size())))];
    auto *box = m_form->findChild<controls::DropDown *>(QLatin1String(name));
    static const QList<Qt::Key> keys = {Qt::Key_Up,   Qt::Key_Down,   Qt::Key_Home,
                                        Qt::Key_End,  Qt::Key_PageUp, Qt::Key_PageDown,
                                        Qt::Key_Left, Qt::Key_Right};
    switch (random.below(4)) {
    case 0: {
        const Qt::Key key = random.pick(keys);
        keyClick(box, key);
        return QStringLiteral("key %1 on %2").arg(int(key)).arg(QLatin1String(name));
    }
    case 1: {
        // Type-ahead: the first letter of an entry, or one that starts none.
        static const QString letters = QStringLiteral("TDBGNPERLOUMtxz15");
        const QChar letter = letters.at(random.below(int(letters.size())));
        typeText(box, QString(letter));
        return QStringLiteral("type-ahead '%1' on %2").arg(letter).arg(QLatin1String(name));
    }
    case 2: {
        const int steps = random.chance(50) ? 1 : -1;
        wheel(box, box->rect().center(), steps);
        return QStringLiteral("wheel %1 on %2").arg(steps).arg(QLatin1String(name));
    }
    default: {
        // Open the list and click an entry, as the mouse does; a disabled box does not open.
        if (!box->isEnabled() || box->count() == 0)
            return QStringLiteral("nothing (%1 cannot open)").arg(QLatin1String(name));
        box->showPopup();
        QAbstractItemView *view = box->view();
        const int row = random.below(box->count());
        const QRect item = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        if (view->isVisible())
            box->hidePopup();
        return QStringLiteral("click on entry %1 of %2").arg(row).arg(QLatin1String(name));
    }
    }
}

QString ModelTest::moveThumb(Random &random)
{
    const char *name = track_bars[std::size_t(random.below(int(track_bars.size())))];
    auto *bar = m_form->findChild<controls::TrackBar *>(QLatin1String(name));
    static const QList<Qt::Key> keys = {Qt::Key_Left, Qt::Key_Right,  Qt::Key_Up,
                                        Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                        Qt::Key_Home, Qt::Key_End};
    const int y = bar->height() / 2;
    switch (random.below(4)) {
    case 0: {
        const Qt::Key key = random.pick(keys);
        for (int i = random.between(1, 3); i > 0; --i)
            keyClick(bar, key);
        return QStringLiteral("key %1 on %2").arg(int(key)).arg(QLatin1String(name));
    }
    case 1: {
        const int x = random.between(-5, bar->width() + 5);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        return QStringLiteral("click at %1 on %2").arg(x).arg(QLatin1String(name));
    }
    case 2: {
        // Drag the thumb, in a few moves, to somewhere along the bar or past its ends.
        const QPoint from = thumbCentre(bar);
        const int to = random.between(-20, bar->width() + 20);
        sendMouse(bar, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 3; ++step) {
            const QPoint at(from.x() + (to - from.x()) * step / 3, from.y());
            sendMouse(bar, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        }
        sendMouse(bar, QEvent::MouseButtonRelease, QPoint(to, from.y()), Qt::LeftButton,
                  Qt::NoButton);
        return QStringLiteral("drag to %1 on %2").arg(to).arg(QLatin1String(name));
    }
    default: {
        const int steps = random.between(-2, 2);
        wheel(bar, QPoint(bar->width() / 2, y), steps);
        return QStringLiteral("wheel %1 on %2").arg(steps).arg(QLatin1String(name));
    }
    }
}

QString ModelTest::pressButton(Random &random)
{
    // Terminate waits for the run: pressed less often than the others.
    static const QList<const char *> buttons = {"BTrain",  "BTrain",   "BSuspend",  "BResume",
                                                "BResume", "BSuspend", "BTerminate"};
    const char *name = random.pick(buttons);
    auto *button = m_form->findChild<controls::BitButton *>(QLatin1String(name));
    if (button->isEnabled()) {
        ++m_pressed[QLatin1String(name)];
        if (button == m_form->BTrain)
            m_trained = true;
    }
    if (random.chance(80))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        keyClick(button, Qt::Key_Space);
    return QStringLiteral("press %1").arg(QLatin1String(name));
}

QString ModelTest::useStrip(Random &random)
{
    controls::ImageBox *strip = m_form->IBest;
    const QPoint at(random.between(-10, Bench_Env::strip_width + 10), random.between(-5, 30));
    switch (random.below(3)) {
    case 0: {
        const Qt::MouseButton button = random.chance(80) ? Qt::LeftButton : Qt::RightButton;
        sendMouse(strip, QEvent::MouseButtonPress, at, button, button);
        return QStringLiteral("press on the strip at %1,%2").arg(at.x()).arg(at.y());
    }
    case 1: {
        const Qt::MouseButtons held = m_form->mouse_down ? Qt::LeftButton : Qt::NoButton;
        sendMouse(strip, QEvent::MouseMove, at, Qt::NoButton, held);
        return QStringLiteral("move on the strip to %1,%2").arg(at.x()).arg(at.y());
    }
    default:
        sendMouse(strip, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        return QStringLiteral("release on the strip at %1,%2").arg(at.x()).arg(at.y());
    }
}

QString ModelTest::openOrCloseChart(Random &random)
{
    // The Chart button and the window it opens.
    QWidget *window = m_form->Evolution;
    if (window && window->isVisible() && random.chance(50)) {
        window->close();
        return QStringLiteral("close the Evolution window");
    }
    QTest::mouseClick(m_form->BChart, Qt::LeftButton);
    return QStringLiteral("press BChart");
}

QString ModelTest::settingsFault() const
{
    QStringList wrong;
    auto within = [&wrong](const char *name, double value, double low, double high) {
        if (!(value >= low && value <= high))
            wrong << QStringLiteral("%1 = %2 outside [%3, %4]")
                         .arg(QLatin1String(name))
                         .arg(value, 0, 'g', 17)
                         .arg(low)
                         .arg(high);
    };
    within("function_index", define.function_index, 0, function_count - 1);
    within("encode", define.encode, 0, 2);
    within("codon_no", define.codon_no, 0, 100);
    within("population", define.population, 1, 1000);
    within("crossover_rate", define.crossover_rate, 0, 1);
    within("mutate_rate", define.mutate_rate, 0, 1);
    within("max_generation", define.max_generation, 0, 10000);
    within("delay", define.delay, 0, 10000);
    within("selection", define.selection, 0, 11);
    within("crossover_op", define.crossover_op, 0, 4);
    within("mutation_op", define.mutation_op, 0, 2);
    if (!wrong.isEmpty())
        return wrong.join(QStringLiteral("; "));

    const FunctionSpec &row = function_specs[define.function_index];
    within("mutate_range", define.mutate_range, 0, row.upper - row.lower);
    if (decode_low != row.lower || decode_high != row.upper)
        wrong << QStringLiteral("decode range %1 to %2").arg(decode_low).arg(decode_high);
    if (row.choice_count != -1 && define.codon_no != row.codon_choices[0]
        && !(row.choice_count == 2 && define.codon_no == row.codon_choices[1]))
        wrong << QStringLiteral("codon_no %1 not offered").arg(define.codon_no);
    if (define.object_value != row.object_value
        && !(row.choice_count == 2 && define.object_value == row.object_value2))
        wrong << QStringLiteral("object_value %1").arg(define.object_value, 0, 'g', 17);
    const int naiveMutation = define.encode == NaiveEncoding ? 1 : 0;
    if (define.mutation_op != 2 && define.mutation_op != naiveMutation)
        wrong << QStringLiteral("mutation_op %1 under encoding %2")
                     .arg(define.mutation_op)
                     .arg(define.encode);

    // The lists and the gene-number and population thumbs show what define holds.
    if (m_form->CBFunction->itemIndex() != define.function_index)
        wrong << QStringLiteral("CBFunction shows %1").arg(m_form->CBFunction->itemIndex());
    if (m_form->CBEncode->itemIndex() != define.encode)
        wrong << QStringLiteral("CBEncode shows %1").arg(m_form->CBEncode->itemIndex());
    if (m_form->CBSelectionOP1->itemIndex() * 3 + m_form->CBSelectionOP2->itemIndex()
        != define.selection)
        wrong << QStringLiteral("selection lists differ from %1").arg(define.selection);
    if (m_form->CBCrossoverOP->itemIndex() != define.crossover_op)
        wrong << QStringLiteral("CBCrossoverOP shows %1").arg(m_form->CBCrossoverOP->itemIndex());
    if (m_form->TBPopulation->position() != define.population)
        wrong << QStringLiteral("TBPopulation at %1").arg(m_form->TBPopulation->position());
    if (row.choice_count == -1 && m_form->TBCodon_no->position() != define.codon_no)
        wrong << QStringLiteral("TBCodon_no at %1").arg(m_form->TBCodon_no->position());
    return wrong.join(QStringLiteral("; "));
}

QString ModelTest::stateFault() const
{
    const TMainForm &f = *m_form;
    const int state = f.run_state.load();
    if (state < 0 || state > 2)
        return QStringLiteral("run_state %1").arg(state);
    const bool running = state == 0;
    const bool suspended = state == 1;
    const bool idle = state == 2;
    QStringList wrong;
    auto expect = [&wrong](const QWidget *widget, bool enabled) {
        if (widget->isEnabled() != enabled)
            wrong << widget->objectName() + (enabled ? " disabled" : " enabled");
    };
    expect(f.BTrain, idle);
    expect(f.BSuspend, running);
    expect(f.BResume, suspended);
    expect(f.BTerminate, !idle);
    for (const QWidget *locked :
         {static_cast<const QWidget *>(f.EPopulation), static_cast<const QWidget *>(f.TBPopulation),
          static_cast<const QWidget *>(f.CBCodon_no), static_cast<const QWidget *>(f.CBFunction),
          static_cast<const QWidget *>(f.CBEncode)})
        expect(locked, idle);
    // The gene-number bar is locked by a run; between runs it is enabled only for a function
    // with a free gene number, however the last run ended.
    const bool freeGeneNumber = function_specs[define.function_index].choice_count == -1;
    expect(f.TBCodon_no, idle && freeGeneNumber);
    const QString status = running ? QStringLiteral("Training...")
        : suspended                ? QStringLiteral("Suspended")
        : m_trained                ? QStringLiteral("No Population")
                                   : QStringLiteral("No population");
    if (f.SB1->panelText(1) != status)
        wrong << QStringLiteral("status \"%1\" with run_state %2")
                     .arg(f.SB1->panelText(1))
                     .arg(state);
    return wrong.join(QStringLiteral(", "));
}

// Aborts the test, naming the action, when one action has taken longer than a minute: a hang.
class Watchdog
{
public:
    Watchdog()
        : m_thread([this] { watch(); })
    { }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void starting(int action) { m_action.store(action); }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        int last = -1;
        while (!m_wake.wait_for(lock, std::chrono::seconds(60), [this] { return m_done; })) {
            const int now = m_action.load();
            if (now == last) {
                std::fprintf(stderr,
                             "model test: action %d has not ended after a minute (seed %llu; "
                             "replay with VARNELO_MODEL_SEED=%llu VARNELO_MODEL_ACTIONS=%d)\n",
                             now, static_cast<unsigned long long>(model_seed),
                             static_cast<unsigned long long>(model_seed), now + 1);
                std::abort();
            }
            last = now;
        }
    }

    std::atomic<int> m_action {-1};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

void ModelTest::randomUserActions()
{
    const int actions = qEnvironmentVariableIsSet("VARNELO_MODEL_ACTIONS")
        ? qEnvironmentVariableIntValue("VARNELO_MODEL_ACTIONS")
        : 3000;
    Random random(model_seed);
    resetDefine();
    m_form = std::make_unique<TMainForm>();
    m_form->nextSeed = model_seed; // every run draws as it did when the seed was printed
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    Watchdog watchdog;

    QStringList recent; // the last actions, for the report of a failure
    int counts[7] = {};
    QElapsedTimer clock;
    clock.start();
    int settingsChanged = 0;
    for (int action = 0; action < actions; ++action) {
        watchdog.starting(action);
        const QString before = settingsText();
        QString done;
        const int kind = random.below(100);
        if (kind < 30) {
            done = enterText(random);
            ++counts[0];
        } else if (kind < 48) {
            done = pickEntry(random);
            ++counts[1];
        } else if (kind < 66) {
            done = moveThumb(random);
            ++counts[2];
        } else if (kind < 78) {
            done = pressButton(random);
            ++counts[3];
        } else if (kind < 88) {
            done = useStrip(random);
            ++counts[4];
        } else if (kind < 89) {
            done = openOrCloseChart(random);
            ++counts[5];
        } else {
            const int milliseconds = random.below(25);
            spin(milliseconds);
            done = QStringLiteral("wait %1 ms").arg(milliseconds);
            ++counts[6];
        }
        recent << QStringLiteral("%1: %2").arg(action).arg(done);
        if (recent.size() > 12)
            recent.removeFirst();
        const QString replay = QStringLiteral("\nseed %1; the last actions:\n  ").arg(model_seed)
            + recent.join(QStringLiteral("\n  "));

        if (settingsText() != before)
            ++settingsChanged;
        QVERIFY2(!QApplication::activeModalWidget(),
                 qPrintable("a message box stayed open" + replay));
        QVERIFY2(
            m_closer->strange.isEmpty(),
            qPrintable("unexpected message \"" + m_closer->strange.join("\", \"") + "\"" + replay));
        const QString settings = settingsFault();
        QVERIFY2(settings.isEmpty(), qPrintable(settings + replay));
        // A run that ended by itself has set run_state at once and posted the rest of its end to
        // the main thread: give that step the time to be carried out.
        QString state = stateFault();
        const QDeadlineTimer deadline(5000);
        while (!state.isEmpty() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            state = stateFault();
        }
        QVERIFY2(state.isEmpty(), qPrintable(state + replay));
    }

    // Close, or the window's close box, ends whatever runs, from whatever state.
    if (random.chance(50))
        QTest::mouseClick(m_form->BitBtn4, Qt::LeftButton);
    else
        m_form->close();
    QVERIFY(!m_form->isVisible());
    m_form.reset();
    QVERIFY(platform::Thread::wait_for_all(std::chrono::seconds(10)));

    qInfo("%d actions in %lld ms: %d texts, %d list picks, %d thumb moves, %d buttons, %d strip, "
          "%d chart, %d waits; settings changed by %d, %d messages shown; enabled buttons "
          "pressed: %d Train, %d Suspend, %d Resume, %d Terminate",
          actions, clock.elapsed(), counts[0], counts[1], counts[2], counts[3], counts[4],
          counts[5], counts[6], settingsChanged, m_closer->shown, m_pressed.value("BTrain"),
          m_pressed.value("BSuspend"), m_pressed.value("BResume"), m_pressed.value("BTerminate"));
}

// The locale is chosen before the application reads it.
int main(int argc, char **argv)
{
    QByteArray locale = qgetenv("VARNELO_MODEL_LOCALE");
    if (locale.isEmpty()) {
        static const char *const locales[] = {"C", "de_DE", "ar_SA"};
        locale = locales[model_seed % 3];
    }
    qputenv("LC_ALL", locale);
    QApplication app(argc, argv);
    ModelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "model_test.moc"
