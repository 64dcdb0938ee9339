// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's parameter controls: the state they open in, the chains of handlers behind
// each edit, track bar and list, the eight messages with the reset that follows each.

#include "apptesting.h"

#include "bitbutton.h"
#include "chromosome.h"
#include "define.h"
#include "functions.h"
#include "label.h"
#include "mainfu.h"
#include "message.h"
#include "statusbar.h"

#include <QScreen>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

using namespace apptesting;

// Every test gets a fresh, shown main window built from the default define; the message box object
// lives for the whole run.
class MainFuTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startState();
    void centredOnItsScreenAtFirstShow();
    void createdFromDefine();
    void typedCrossoverRateRoundsTheThumbDown();
    void movedCrossoverThumbStoresTheRoundedRate();
    void typingChecksEveryKeystroke();
    void rejectedText_data();
    void rejectedText();
    void acceptedText_data();
    void acceptedText();
    void trackBarWritesItsEdit_data();
    void trackBarWritesItsEdit();
    void fixedGeneNumbers_data();
    void fixedGeneNumbers();
    void decodeRangeLabels_data();
    void decodeRangeLabels();
    void encodingRebuildsTheMutationList();
    void selectionAndOperatorLists();
    void freeGeneNumber();

private:
    // Finds an edit by its object name; returns null when no controls::Edit has that name.
    controls::Edit *edit(const QString &name) const;
    // Lets a data row name a define field by text and read it as a double.
    double field(const QString &name) const;

    std::unique_ptr<TMsgDlg> m_box;
    // Rebuilt in init and destroyed in cleanup, so no handler state carries from one test to the
    // next.
    std::unique_ptr<TMainForm> m_form;
};

void MainFuTest::initTestCase()
{
    // Made once before any form, for the whole run.
    m_box = std::make_unique<TMsgDlg>();
}

void MainFuTest::init()
{
    // The form reads define when it is built, so define is reset first.
    resetDefine();
    m_form = std::make_unique<TMainForm>();
    m_form->show();
    // Waits until the window is really on screen, since centring and keystroke tests need a shown
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void MainFuTest::cleanup()
{
    // Destroying the form here lets createdFromDefine replace it with one built from changed
    // values.
    m_form.reset();
}

controls::Edit *MainFuTest::edit(const QString &name) const
{
    // findChild searches every descendant; a wrong name gives null, which the callers then check.
    return m_form->findChild<controls::Edit *>(name);
}

double MainFuTest::field(const QString &name) const
{
    // The map is rebuilt on each call; at() throws std::out_of_range for a name not listed, so a
    // misspelt row fails loudly.
    const std::map<QString, std::function<double()>> fields = {
        {QStringLiteral("population"),
         [] {
             return double(define.population);
         }},
        {QStringLiteral("crossover_rate"),
         [] {
             return double(define.crossover_rate);
         }},
        {QStringLiteral("mutate_rate"),
         [] {
             return double(define.mutate_rate);
         }},
        {QStringLiteral("max_generation"),
         [] {
             return double(define.max_generation);
         }},
        {QStringLiteral("mutate_range"),
         [] {
             return double(define.mutate_range);
         }},
        {QStringLiteral("delay"),
         [] {
             return double(define.delay);
         }},
        {QStringLiteral("codon_no"),
         [] {
             return double(define.codon_no);
         }},
    };
    // Every field, integer or float, is widened to double so one data column type fits them all.
    return fields.at(name)();
}

void MainFuTest::startState()
{
    TMainForm &f = *m_form;
    // The default define gives the Uniary function with 32 binary genes; the checks below fix
    // every value a fresh window shows.
    QCOMPARE(f.windowTitle(), QStringLiteral("Varnelo"));
    // The icon is drawn from its SVG (Qt's SVG icon engine must be installed).
    const QImage icon = f.windowIcon().pixmap(QSize(32, 32)).toImage();
    // A missing SVG engine gives a null or fully transparent pixmap, so the centre pixel must have
    // some alpha.
    QVERIFY(!icon.isNull());
    QVERIFY(qAlpha(icon.pixel(16, 16)) > 0);
    QCOMPARE(f.size(), QSize(697, 500));

    QCOMPARE(f.CBFunction->text(), QStringLiteral("The Uniary function"));
    // Eleven functions in the list.
    QCOMPARE(f.CBFunction->count(), 11);
    QCOMPARE(f.CBEncode->text(), QStringLiteral("Binary encoding"));
    // The Uniary function takes any gene number, so the box is typed into and its slider is on.
    QCOMPARE(f.CBCodon_no->dropDownStyle(), controls::DropDown::Style::Editable);
    QCOMPARE(f.CBCodon_no->text(), QStringLiteral("32"));
    QVERIFY(f.TBCodon_no->isEnabled());
    QCOMPARE(f.TBCodon_no->position(), 32);
    QCOMPARE(f.EPopulation->text(), QStringLiteral("50"));
    QCOMPARE(f.TBPopulation->position(), 50);
    QCOMPARE(f.EMax_generation->text(), QStringLiteral("10000"));
    QCOMPARE(f.TBMax_generation->position(), 10000);
    QCOMPARE(f.ECrossover->text(), localNumber("0.6"));
    QCOMPARE(f.TBCrossover->position(), 600);
    QCOMPARE(f.EMutate->text(), localNumber("0.01"));
    QCOMPARE(f.TBMutate->position(), 99); // the float 0.01 is a hair below it
    QCOMPARE(f.CBSelectionOP1->text(), QStringLiteral("Pure preservative"));
    QCOMPARE(f.CBSelectionOP2->text(), QStringLiteral("Proporational"));
    QCOMPARE(f.CBCrossoverOP->text(), QStringLiteral("One point"));
    QCOMPARE(f.CBMutationOP->text(), QStringLiteral("Bit complement"));
    // Under binary encoding the mutation list has only two entries.
    QCOMPARE(f.CBMutationOP->count(), 2);
    QCOMPARE(f.EMutate_range->text(), QStringLiteral("1"));
    QCOMPARE(f.TBMutate_range->position(), 1000);
    // The range box and its slider start shut, since the bit-string function has no range to set.
    QVERIFY(!f.EMutate_range->isEnabled());
    QVERIFY(!f.TBMutate_range->isEnabled());
    QCOMPARE(f.EDelay->text(), QStringLiteral("0"));
    QCOMPARE(f.LOptimal->text(), QStringLiteral("0"));
    QCOMPARE(f.LLow->text(), QStringLiteral("0"));
    QCOMPARE(f.LHigh->text(), QStringLiteral("1"));
    QCOMPARE(f.LMRhigh->text(), QStringLiteral("1"));

    // The globals match the controls: 32 genes, a population of 50, a decode range of 0 to 1 in
    // bit mode.
    QCOMPARE(define.codon_no.load(), 32);
    QCOMPARE(define.population.load(), 50);
    QCOMPARE(define.mutate_range.load(), 1.0f);
    QCOMPARE(define.object_value.load(), 0.0);
    QCOMPARE(decode_low, 0.0);
    QCOMPARE(decode_high, 1.0);
    QVERIFY(bit_mode);

    QCOMPARE(f.run_state.load(), 2);
    QVERIFY(!f.mouse_down);
    QCOMPARE(f.SB1->panelText(1), QStringLiteral("No population"));
    // The last status panel ends in ten spaces.
    QVERIFY(f.SB1->panelText(3).endsWith(QString(10, QLatin1Char(' '))));
    QVERIFY(f.BTrain->isEnabled());
    QVERIFY(!f.BSuspend->isEnabled());
    QVERIFY(!f.BResume->isEnabled());
    QVERIFY(!f.BTerminate->isEnabled());
    QVERIFY(f.BitBtn4->isEnabled());
    for (QLabel *label : {f.LGeneration, f.LTimer, f.LPerformance, f.LBest, f.LAverage})
        QCOMPARE(label->text(), QStringLiteral("0"));

    // Every control is found by its name.
    for (const char *name : {"CBFunction", "CBEncode", "CBCodon_no", "TBCodon_no", "EPopulation",
                             "TBPopulation", "EMutate_range", "TBDelay", "BTrain", "BitBtn4",
                             "IBest", "IMap", "SB1", "LOptimal", "LMRhigh"})
        QVERIFY2(f.findChild<QObject *>(QString::fromLatin1(name)), name);
}

void MainFuTest::centredOnItsScreenAtFirstShow()
{
    TMainForm &f = *m_form;
    QVERIFY(f.screen());
    // Compares the frame's centre, title bar included, with the middle of the screen's free area.
    const QPoint middle = f.screen()->availableGeometry().center();
    // A difference of up to one pixel is allowed, since halving an odd width rounds.
    const QPoint offset = f.frameGeometry().center() - middle;
    QVERIFY2(offset.manhattanLength() <= 1,
             qPrintable(QStringLiteral("%1, %2 from the middle").arg(offset.x()).arg(offset.y())));

    // Moved by the user, shown again: it stays where it was put.
    f.hide();
    // Moved while hidden; showing again must not re-centre it.
    f.move(f.pos() + QPoint(-30, 20));
    const QPoint moved = f.pos();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.pos(), moved);
}

void MainFuTest::createdFromDefine()
{
    // The old form goes first so the new one is built from the define set below.
    m_form.reset();
    define.function_index = 3; // The Shekel's Foxholes: its first gene number replaces 32
    define.encode = 1;
    define.selection = 7;
    define.crossover_op = 3;
    define.population = 123;
    define.crossover_rate = 0.25f;
    m_form = std::make_unique<TMainForm>();

    QCOMPARE(m_form->CBFunction->text(), QStringLiteral("The Shekel's Foxholes"));
    // Encoding 1 shows the list's second entry, with that list's own spelling.
    QCOMPARE(m_form->CBEncode->text(), QStringLiteral("Gary encoding"));
    // Not rebuilt at creation: the designed list stays.
    QCOMPARE(m_form->CBMutationOP->text(), QStringLiteral("Bit complement"));
    // Shekel's gene list starts at 5, and creation stores that back into define.
    QCOMPARE(m_form->CBCodon_no->text(), QStringLiteral("5"));
    QCOMPARE(define.codon_no.load(), 5);
    // Selection 7 shows as the third preservation row and the second sampling row.
    QCOMPARE(m_form->CBSelectionOP1->text(), QStringLiteral("Right extinctive"));
    QCOMPARE(m_form->CBSelectionOP2->text(), QStringLiteral("Ranking"));
    QCOMPARE(m_form->CBCrossoverOP->text(), QStringLiteral("Uniform"));
    QCOMPARE(m_form->EPopulation->text(), QStringLiteral("123"));
    QCOMPARE(m_form->TBPopulation->position(), 123);
    QCOMPARE(m_form->ECrossover->text(), localNumber("0.25"));
    QCOMPARE(m_form->TBCrossover->position(), 250);
}

void MainFuTest::typedCrossoverRateRoundsTheThumbDown()
{
    MessageCatcher catcher;
    // Typed character by character, with the locale's separator.
    typeInto(m_form->ECrossover, localNumber("0.29"));
    QCOMPARE(catcher.texts(), QStringList());
    QCOMPARE(m_form->ECrossover->text(), localNumber("0.29"));
    QCOMPARE(define.crossover_rate.load(), 0.29f);
    // 0.29 as a float is 0.28999999, times 1000 is 289.99999, truncated to 289; the edit keeps the
    // text typed.
    QCOMPARE(m_form->TBCrossover->position(), 289);
}

void MainFuTest::movedCrossoverThumbStoresTheRoundedRate()
{
    // A thumb move writes the edit's text, whose own handler then moves the thumb again.
    moveThumb(m_form->TBCrossover, 290);
    QCOMPARE(m_form->ECrossover->text(), localNumber("0.29"));
    // The edit shows 0.29, which as a float gives 289 as traced above, so the thumb settles one
    // step below where it was moved.
    QCOMPARE(m_form->TBCrossover->position(), 289);
    // The rate follows the thumb's final 289, so define holds 0.289 and not the 0.29 the edit
    // shows.
    QCOMPARE(define.crossover_rate.load(), 0.289f);
}

void MainFuTest::typingChecksEveryKeystroke()
{
    MessageCatcher catcher;
    // Each keystroke is a change: "1", "10" and "100" are accepted on the way to "1001".
    typeInto(m_form->EPopulation, QStringLiteral("1001"));
    // Only the fourth keystroke is refused, with one message.
    QCOMPARE(catcher.texts(),
             QStringList {QStringLiteral("Please input value in the range [1-1000]")});
    // The text falls back to define's value, which the accepted "100" had already stored.
    QCOMPARE(m_form->EPopulation->text(), QStringLiteral("100"));
    QCOMPARE(define.population.load(), 100);
    QCOMPARE(m_form->TBPopulation->position(), 100);

    // The empty text is tolerated silently and stores nothing.
    catcher.clear();
    typeInto(m_form->EPopulation, QString());
    QCOMPARE(m_form->EPopulation->text(), QString());
    QCOMPARE(define.population.load(), 100);
    QCOMPARE(catcher.texts(), QStringList());

    // A keystroke that would pass MaxLength is refused before any handler sees it.
    typeInto(m_form->EPopulation, QStringLiteral("1000"));
    // MaxLength four: the fifth digit never reaches the edit, so no message and no change.
    QTest::keyClick(m_form->EPopulation, Qt::Key_0);
    QCOMPARE(m_form->EPopulation->text(), QStringLiteral("1000"));
    QCOMPARE(catcher.texts(), QStringList());
    QCOMPARE(define.population.load(), 1000);
}

// A whole text arriving at once, as setting it from code does (the handler runs the same way as
// for typing): the message, modal, then the value still in define back in the control.
void MainFuTest::rejectedText_data()
{
    // Each row gives one control's object name, the text set from code, the message expected and
    // what the control and define hold afterwards.
    QTest::addColumn<QString>("control");
    // Puts a valid non-default value in define first, so the reset shows define's value and not a
    // default.
    QTest::addColumn<QString>("before"); // a valid text put in first, empty for none
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("reset");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<double>("fieldValue");

    // Population texts are refused with the range message whether they are words, out of range or
    // too long.
    const QString population = QStringLiteral("Please input value in the range [1-1000]");
    QTest::newRow("population not a number") << "EPopulation"
                                             << ""
                                             << "abc" << population << "50"
                                             << "population" << 50.0;
    QTest::newRow("population 0") << "EPopulation"
                                  << ""
                                  << "0" << population << "50"
                                  << "population" << 50.0;
    QTest::newRow("population 1001") << "EPopulation"
                                     << ""
                                     << "1001" << population << "50"
                                     << "population" << 50.0;
    // "00050" is refused though 50 is in range, while the generation row "00042" in acceptedText
    // passes.
    QTest::newRow("population too long") << "EPopulation"
                                         << ""
                                         << "00050" << population << "50"
                                         << "population" << 50.0;
    QTest::newRow("crossover above 1")
        << "ECrossover"
        << "" << localNumber("1.5") << "Please input value in the range [0.00-1.00]"
        << localNumber("0.6") << "crossover_rate" << double(0.6f);
    // Uses whichever separator the locale does not use, so the text is a number only under the
    // other locale.
    QTest::newRow("crossover other separator")
        << "ECrossover"
        << "" << (separator() == "." ? "0,5" : "0.5")
        << "Please input value in the range [0.00-1.00]" << localNumber("0.6") << "crossover_rate"
        << double(0.6f);
    QTest::newRow("mutation rate negative")
        << "EMutate"
        << "" << localNumber("-0.1") << "Please input value in the range [0.0000-1.0000]"
        << localNumber("0.01") << "mutate_rate" << double(0.01f);
    // Ten thousand is the top; the reset "10000" is the default that define still holds.
    QTest::newRow("generation 10001") << "EMax_generation"
                                      << ""
                                      << "10001"
                                      << "Please input value in the range [0-10000]"
                                      << "10000"
                                      << "max_generation" << 10000.0;
    // The gene box is a drop-down, handled apart in rejectedText because setting its text runs no
    // handler.
    QTest::newRow("gene number 101") << "CBCodon_no"
                                     << ""
                                     << "101"
                                     << "Please input value in the range [0-100]"
                                     << "32"
                                     << "codon_no" << 32.0;
    // Too many characters for the range box, refused before the value is looked at.
    QTest::newRow("mutation range too long")
        << "EMutate_range"
        << "" << localNumber("0.00001") << "Please input a shorter string"
        << "1"
        << "mutate_range" << 1.0;
    QTest::newRow("mutation range not a number") << "EMutate_range"
                                                 << ""
                                                 << "1e"
                                                 << "Please input a valid number"
                                                 << "1"
                                                 << "mutate_range" << 1.0;
    // The Uniary decode range is 0 to 1, so a mutation range of 2 is wider than it; the box is
    // shut, yet text set from code still runs its handler.
    QTest::newRow("mutation range wider than the decode range") << "EMutate_range"
                                                                << ""
                                                                << "2"
                                                                << "Out of range"
                                                                << "1"
                                                                << "mutate_range" << 1.0;
    // "0.5" first stores 500 ms; "11" seconds is then refused and "0.5" comes back.
    QTest::newRow("delay 11 s") << "EDelay" << localNumber("0.5") << "11"
                                << "Out of range" << localNumber("0.5") << "delay" << 500.0;
    QTest::newRow("delay not a number") << "EDelay"
                                        << ""
                                        << "-"
                                        << "Please input a valid number"
                                        << "0"
                                        << "delay" << 0.0;
    QTest::newRow("delay too long")
        << "EDelay"
        << "" << localNumber("0.0001") << "Please input a shorter string"
        << "0"
        << "delay" << 0.0;
}

void MainFuTest::rejectedText()
{
    QFETCH(QString, control);
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, reset);
    QFETCH(QString, fieldName);
    QFETCH(double, fieldValue);

    MessageCatcher catcher;
    // A drop-down runs its handler only through typing, so the text is set and the handler called
    // by hand.
    if (control == QLatin1String("CBCodon_no")) {
        m_form->CBCodon_no->setText(text); // a drop-down's text from code runs nothing...
        QCOMPARE(catcher.texts(), QStringList());
        m_form->CBCodon_noChange(); // ...so the handler is called, as for typing
        QCOMPARE(m_form->CBCodon_no->text(), reset);
    } else {
        // The QVERIFY stops the row at once if the name finds no edit.
        controls::Edit *target = edit(control);
        QVERIFY(target);
        if (!before.isEmpty())
            target->setText(before);
        target->setText(text);
        // The handler already put define's value back into the edit by the time setText returns.
        QCOMPARE(target->text(), reset);
    }
    QCOMPARE(catcher.texts(), QStringList {message});
    // The message is shown modal, with "Message" as its title.
    QVERIFY(catcher.seen().first().modal);
    QCOMPARE(catcher.seen().first().title, QStringLiteral("Message"));
    QCOMPARE(field(fieldName), fieldValue);
}

void MainFuTest::acceptedText_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trackBar");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<double>("fieldValue");

    // Each accepted text moves the named track bar and stores its value, with no message.
    QTest::newRow("population 1") << "EPopulation"
                                  << "1"
                                  << "TBPopulation" << 1 << "population" << 1.0;
    QTest::newRow("population 1000") << "EPopulation"
                                     << "1000"
                                     << "TBPopulation" << 1000 << "population" << 1000.0;
    // The mutation thumb counts ten-thousandths, so a rate of 1 puts it at its end, 10000.
    QTest::newRow("mutation rate 1") << "EMutate"
                                     << "1"
                                     << "TBMutate" << 10000 << "mutate_rate" << 1.0;
    // As with crossover, 0.29 becomes the float just below, so the thumb stops at 2899.
    QTest::newRow("mutation rate 0.29")
        << "EMutate" << localNumber("0.29") << "TBMutate" << 2899 << "mutate_rate" << double(0.29f);
    QTest::newRow("generation 0") << "EMax_generation"
                                  << "0"
                                  << "TBMax_generation" << 0 << "max_generation" << 0.0;
    // Five characters pass the check, though only four can be typed.
    QTest::newRow("generation, five characters from code")
        << "EMax_generation"
        << "00042"
        << "TBMax_generation" << 42 << "max_generation" << 42.0;
    // The delay is stored in milliseconds and the thumb counts milliseconds up to its end.
    QTest::newRow("delay 0.5 s") << "EDelay" << localNumber("0.5") << "TBDelay" << 500 << "delay"
                                 << 500.0;
    // Ten seconds store 10000 ms while the thumb stops at its last position, 1000.
    QTest::newRow("delay 10 s, thumb at its end") << "EDelay"
                                                  << "10"
                                                  << "TBDelay" << 1000 << "delay" << 10000.0;
    QTest::newRow("mutation range 0.5") << "EMutate_range" << localNumber("0.5") << "TBMutate_range"
                                        << 500 << "mutate_range" << 0.5;
    // Scientific notation is a valid number: 5E-1 stores 0.5 and puts the thumb at 500.
    QTest::newRow("crossover in scientific notation")
        << "ECrossover" << localNumber("5E-1") << "TBCrossover" << 500 << "crossover_rate" << 0.5;
}

void MainFuTest::acceptedText()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, trackBar);
    QFETCH(int, position);
    QFETCH(QString, fieldName);
    QFETCH(double, fieldValue);

    MessageCatcher catcher;
    controls::Edit *target = edit(control);
    target->setText(text);
    QCOMPARE(catcher.texts(), QStringList());
    QCOMPARE(target->text(), text);
    QCOMPARE(m_form->findChild<controls::TrackBar *>(trackBar)->position(), position);
    QCOMPARE(field(fieldName), fieldValue);
}

void MainFuTest::trackBarWritesItsEdit_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("trackBar");
    QTest::addColumn<int>("moveTo");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<double>("fieldValue");

    // Each row moves one track bar and checks the text it writes into its edit and what define
    // holds.
    QTest::newRow("population") << 0 << "TBPopulation" << 123 << "EPopulation"
                                << "123" << 123 << "population" << 123.0;
    // The edit takes 0.29 to the float below it and sets 2899; the rate follows the thumb.
    QTest::newRow("mutation rate") << 0 << "TBMutate" << 2900 << "EMutate" << localNumber("0.29")
                                   << 2899 << "mutate_rate" << double(0.2899f);
    QTest::newRow("generation") << 0 << "TBMax_generation" << 5000 << "EMax_generation"
                                << "5000" << 5000 << "max_generation" << 5000.0;
    QTest::newRow("delay") << 0 << "TBDelay" << 250 << "EDelay" << localNumber("0.25") << 250
                           << "delay" << 250.0;
    // Griewank's decode range is 1200 wide, so position 500 out of 1000 shows and stores half of
    // it, 600.
    QTest::newRow("mutation range, Griewank") << 2 << "TBMutate_range" << 500 << "EMutate_range"
                                              << "600" << 500 << "mutate_range" << 600.0;
}

void MainFuTest::trackBarWritesItsEdit()
{
    QFETCH(int, function);
    QFETCH(QString, trackBar);
    QFETCH(int, moveTo);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    QFETCH(int, position);
    QFETCH(QString, fieldName);
    QFETCH(double, fieldValue);

    MessageCatcher catcher;
    // Rows for a function other than the Uniary one switch to it first, which resets the range and
    // its labels.
    if (function != 0)
        pick(m_form->CBFunction, function);
    auto *bar = m_form->findChild<controls::TrackBar *>(trackBar);
    // The range slider is shut for Griewank under binary encoding, so it is turned on to take the
    // move.
    bar->setEnabled(true);
    moveThumb(bar, moveTo);
    QCOMPARE(catcher.texts(), QStringList());
    QCOMPARE(edit(control)->text(), shown);
    QCOMPARE(bar->position(), position);
    QCOMPARE(field(fieldName), fieldValue);
}

void MainFuTest::fixedGeneNumbers_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("optimum0");
    QTest::addColumn<QString>("optimum1");
    QTest::addColumn<double>("objectValue1");

    // Each function with a fixed list of gene numbers: its choices, the optimum shown for the
    // first and second choice, and the optimum stored for the second.
    QTest::newRow("Shekel's foxholes") << 3 << QStringList {"5", "10"} << "-9"
                                       << "-9" << -9.0;
    QTest::newRow("Michalewicz") << 4 << QStringList {"5", "10"} << localNumber("-4.687")
                                 << localNumber("-9.66") << -9.66;
    // One choice only, so the second-choice columns are empty and never used.
    QTest::newRow("Langerman") << 5 << QStringList {"5"} << localNumber("-1.4") << "" << 0.0;
    QTest::newRow("De Jong 5") << 10 << QStringList {"2"} << localNumber("0.998") << "" << 0.0;
}

void MainFuTest::fixedGeneNumbers()
{
    QFETCH(int, function);
    QFETCH(QStringList, choices);
    QFETCH(QString, optimum0);
    QFETCH(QString, optimum1);
    QFETCH(double, objectValue1);

    pick(m_form->CBFunction, function);
    QCOMPARE(define.function_index.load(), function);
    // A fixed list is chosen from, not typed, and its slider is shut.
    QCOMPARE(m_form->CBCodon_no->dropDownStyle(), controls::DropDown::Style::List);
    QStringList items;
    for (int i = 0; i < m_form->CBCodon_no->count(); ++i)
        items << m_form->CBCodon_no->itemText(i);
    QCOMPARE(items, choices);
    QVERIFY(!m_form->TBCodon_no->isEnabled());
    QCOMPARE(m_form->CBCodon_no->text(), choices.first());
    QCOMPARE(define.codon_no.load(), choices.first().toInt());
    QCOMPARE(m_form->LOptimal->text(), optimum0);
    // The optimum stored for the first choice is the one in the function's table.
    QCOMPARE(define.object_value.load(), function_specs[function].object_value);

    // Choosing the second number changes both the label and the stored optimum.
    if (choices.size() > 1) {
        pick(m_form->CBCodon_no, 1);
        QCOMPARE(define.codon_no.load(), choices.at(1).toInt());
        QCOMPARE(m_form->TBCodon_no->position(), choices.at(1).toInt());
        QCOMPARE(m_form->LOptimal->text(), optimum1);
        QCOMPARE(define.object_value.load(), objectValue1);
    }

    // Back to a function with a free gene number: editable again, its default stored.
    pick(m_form->CBFunction, 1);
    QCOMPARE(m_form->CBCodon_no->dropDownStyle(), controls::DropDown::Style::Editable);
    QVERIFY(m_form->TBCodon_no->isEnabled());
    // Sphere's own default gene number is 5, stored when the box becomes editable again.
    QCOMPARE(define.codon_no.load(), 5);
    QCOMPARE(m_form->LOptimal->text(), localNumber("1E-6"));
}

void MainFuTest::decodeRangeLabels_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<double>("mutateRange");
    QTest::addColumn<int>("position");

    // Default ranges are about a hundredth of the decode width, and the thumb is range / width ×
    // 1000: Griewank 12 of 1200 gives 10.
    QTest::newRow("Griewank") << 2 << "1200"
                              << "-600"
                              << "600" << 12.0 << 10;
    QTest::newRow("Langerman, 0 to 10") << 5 << "10"
                                        << "0"
                                        << "10" << double(0.1f) << 10;
    // 0.0314 of 3.1416 times 1000 is 9.995, truncated to 9; De Jong 5 comes to 9 the same way.
    QTest::newRow("Michalewicz") << 4 << localNumber("3.1416") << "0" << localNumber("3.1416")
                                 << double(0.0314f) << 9;
    QTest::newRow("De Jong 5") << 10 << localNumber("131.072") << localNumber("-65.536")
                               << localNumber("65.536") << double(1.31f) << 9;
    // The bit-string function keeps range 1 of width 1, the thumb at its end.
    QTest::newRow("Uniary, a bit string") << 0 << "1"
                                          << "0"
                                          << "1" << 1.0 << 1000;
}

void MainFuTest::decodeRangeLabels()
{
    QFETCH(int, function);
    QFETCH(QString, width);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(double, mutateRange);
    QFETCH(int, position);

    if (function == 0)
        pick(m_form->CBFunction, 1); // away and back
    // The labels show the decode bounds and width for the function picked.
    pick(m_form->CBFunction, function);
    QCOMPARE(m_form->LMRhigh->text(), width);
    QCOMPARE(m_form->LLow->text(), low);
    QCOMPARE(m_form->LHigh->text(), high);
    QCOMPARE(double(define.mutate_range), mutateRange);
    QCOMPARE(m_form->TBMutate_range->position(), position);
}

void MainFuTest::encodingRebuildsTheMutationList()
{
    // Reads the mutation list's current entries, since the list is rebuilt and not just
    // re-selected.
    auto items = [this] {
        QStringList list;
        for (int i = 0; i < m_form->CBMutationOP->count(); ++i)
            list << m_form->CBMutationOP->itemText(i);
        return list;
    };

    // The bit-string function under naive encoding: noise, but no range to set.
    m_form->EMutate_range->setText(QStringLiteral("0")); // shown "1" must come back
    // Naive encoding swaps the list for noise and none, and picks noise.
    pick(m_form->CBEncode, 2);
    QCOMPARE(define.encode.load(), 2);
    QCOMPARE(items(), (QStringList {"Noise", "None"}));
    QCOMPARE(m_form->CBMutationOP->text(), QStringLiteral("Noise"));
    // The first row stores 1 here, while under binary encoding the first row stores 0.
    QCOMPARE(define.mutation_op.load(), 1);
    // The "0" put in first is replaced by the bit string's fixed range of 1.
    QCOMPARE(m_form->EMutate_range->text(), QStringLiteral("1"));
    QCOMPARE(define.mutate_range.load(), 1.0f);
    QVERIFY(!m_form->EMutate_range->isEnabled());
    QVERIFY(!m_form->TBMutate_range->isEnabled());

    // A real-valued function under naive encoding opens the mutation range.
    pick(m_form->CBFunction, 1);
    // Sphere under naive encoding opens the range, at its default 0.1.
    QVERIFY(m_form->EMutate_range->isEnabled());
    QVERIFY(m_form->TBMutate_range->isEnabled());
    QCOMPARE(m_form->EMutate_range->text(), localNumber("0.1"));
    // The last row, None, stores 2 in both encodings.
    pick(m_form->CBMutationOP, 1);
    QCOMPARE(define.mutation_op.load(), 2);
    // ...and the bit-string function closes it again.
    pick(m_form->CBFunction, 0);
    QVERIFY(!m_form->EMutate_range->isEnabled());
    QCOMPARE(m_form->EMutate_range->text(), QStringLiteral("1"));

    // Binary encoding rebuilds the bit-complement list and shuts the range even for a real-valued
    // function.
    pick(m_form->CBFunction, 1);
    pick(m_form->CBEncode, 1);
    QCOMPARE(define.encode.load(), 1);
    QCOMPARE(items(), (QStringList {"Bit complement", "None"}));
    QCOMPARE(define.mutation_op.load(), 0);
    QVERIFY(!m_form->EMutate_range->isEnabled());
    QVERIFY(!m_form->TBMutate_range->isEnabled());
}

void MainFuTest::selectionAndOperatorLists()
{
    // The stored selection depends on both lists: 3 then 9, 2 then 11, 1 then 5, in line with
    // three times the first list's row plus the second's.
    pick(m_form->CBSelectionOP1, 3);
    QCOMPARE(define.selection.load(), 9);
    pick(m_form->CBSelectionOP2, 2);
    QCOMPARE(define.selection.load(), 11);
    pick(m_form->CBSelectionOP1, 1);
    QCOMPARE(define.selection.load(), 5);
    // The crossover list's row is stored as it stands.
    pick(m_form->CBCrossoverOP, 4);
    QCOMPARE(define.crossover_op.load(), 4);
    pick(m_form->CBMutationOP, 1);
    QCOMPARE(define.mutation_op.load(), 2);

    // Lists set from code run no handler.
    m_form->CBCrossoverOP->setItemIndex(1);
    // setItemIndex moved the list without running its handler, so define still holds 4.
    QCOMPARE(define.crossover_op.load(), 4);
}

void MainFuTest::freeGeneNumber()
{
    MessageCatcher catcher;
    // The editable drop-down's own line edit takes the keystrokes.
    QLineEdit *typing = m_form->CBCodon_no->lineEdit();
    QVERIFY(typing);

    // Zero genes is accepted, and the slider follows to 0.
    typeInto(typing, QStringLiteral("0"));
    QCOMPARE(define.codon_no.load(), 0);
    QCOMPARE(m_form->TBCodon_no->position(), 0);

    typeInto(typing, QStringLiteral("77"));
    QCOMPARE(define.codon_no.load(), 77);
    QCOMPARE(m_form->TBCodon_no->position(), 77);

    // "1", "10", then "101" is out of range; the last accepted number comes back.
    typeInto(typing, QStringLiteral("101"));
    QCOMPARE(catcher.texts(),
             QStringList {QStringLiteral("Please input value in the range [0-100]")});
    // The box falls back to "10", the last value accepted on the way to "101".
    QCOMPARE(m_form->CBCodon_no->text(), QStringLiteral("10"));
    QCOMPARE(define.codon_no.load(), 10);

    // The track bar writes the box's text without running its handler.
    moveThumb(m_form->TBCodon_no, 64);
    // The box shows the slider's number, and define takes it from the slider's own handler.
    QCOMPARE(m_form->CBCodon_no->text(), QStringLiteral("64"));
    QCOMPARE(define.codon_no.load(), 64);
    // The Uniary function's optimum stays 0 whatever the gene number.
    QCOMPARE(m_form->LOptimal->text(), QStringLiteral("0"));
}

// Creates the Qt application the widgets need and runs every private slot.
QTEST_MAIN(MainFuTest)
#include "mainfu_test.moc"
