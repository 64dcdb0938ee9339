// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Both windows as a screen reader and the keyboard meet them: every control that takes input or
// shows a chart has a name of its own (not the group box's, not its current value), sliders give
// their value in the units of the edit beside them, Tab and Shift+Tab leave every control, the
// Evolution window's buttons have mnemonics, and its charts and texts keep their contrast.
// VARNELO_A11Y_LISTING=1 prints every control's role, name and value.
#include "apptesting.h"
#include "evolution.h"
#include "experimentcharts.h"
#include "experimenttab.h"
#include "focusring.h"
#include "groupbox.h"
#include "lessontab.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace {

// Every fault on a line of its own (a test's message is cut short), and whether there was none.
bool noFaults(QStringList faults)
{
    faults.removeDuplicates();
    for (const QString &fault : faults)
        qWarning().noquote() << fault;
    return faults.isEmpty();
}

// The relative luminance of WCAG 2.1.
double luminance(const QColor &colour)
{
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
        + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    return std::max(x, y) / std::min(x, y);
}

// The colours a chart's lines are drawn on: those of its background (a theme paints a gradient,
// whose brush's own colour is a meaningless black) and of its plot area where that is painted.
QList<QColor> chartGrounds(const QChart *chart)
{
    QList<QColor> grounds;
    const auto add = [&grounds](const QBrush &brush) {
        if (const QGradient *gradient = brush.gradient()) {
            for (const QGradientStop &stop : gradient->stops())
                grounds << stop.second;
        } else if (brush.style() != Qt::NoBrush) {
            grounds << brush.color();
        }
    };
    if (chart->isBackgroundVisible())
        add(chart->backgroundBrush());
    if (chart->isPlotAreaBackgroundVisible())
        add(chart->plotAreaBackgroundBrush());
    return grounds;
}

// How a colour looks with one kind of cone missing: Machado, Oliveira and Fernandes' (2009)
// matrices at full severity, applied in linear RGB.
struct Vision
{
    const char *name;
    double matrix[3][3];
};
constexpr Vision visions[] = {
    {"normal vision", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"protanopia",
     {{0.152286, 1.052583, -0.204868},
      {0.114503, 0.786281, 0.099216},
      {-0.003882, -0.048116, 1.051998}}},
    {"deuteranopia",
     {{0.367322, 0.860646, -0.227968},
      {0.280085, 0.672501, 0.047413},
      {-0.011820, 0.042940, 0.968881}}},
    {"tritanopia",
     {{1.255528, -0.076749, -0.178779},
      {-0.078411, 0.930809, 0.147602},
      {0.004733, 0.691367, 0.303900}}},
};

double linear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIELAB (D65) of `colour` as seen with `vision`.
std::array<double, 3> seenLab(const QColor &colour, const Vision &vision)
{
    const double rgb[3] = {linear(colour.redF()), linear(colour.greenF()), linear(colour.blueF())};
    double seen[3];
    for (int i = 0; i < 3; ++i)
        seen[i] = std::clamp(vision.matrix[i][0] * rgb[0] + vision.matrix[i][1] * rgb[1]
                                 + vision.matrix[i][2] * rgb[2],
                             0.0, 1.0);
    const double x = (0.4124 * seen[0] + 0.3576 * seen[1] + 0.1805 * seen[2]) / 0.95047;
    const double y = 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
    const double z = (0.0193 * seen[0] + 0.1192 * seen[1] + 0.9505 * seen[2]) / 1.08883;
    const auto f = [](double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// The CIE76 colour difference of `a` and `b` as seen with `vision`.
double difference(const QColor &a, const QColor &b, const Vision &vision)
{
    const auto p = seenLab(a, vision);
    const auto q = seenLab(b, vision);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// Lines of one chart at least this far apart (CIE76) under every vision; about ten is where two
// thin lines side by side still read as two colours.
constexpr double least_difference = 10;

// Pairs of `colours` (named by `names`) closer than least_difference under some vision.
QStringList closeColours(const QList<QColor> &colours, const QStringList &names)
{
    QStringList faults;
    for (qsizetype i = 0; i < colours.size(); ++i)
        for (qsizetype j = i + 1; j < colours.size(); ++j)
            for (const Vision &vision : visions)
                if (const double d = difference(colours[i], colours[j], vision);
                    d < least_difference)
                    faults << QStringLiteral("%1 (%2) and %3 (%4): %5 apart with %6")
                                  .arg(names[i], colours[i].name(), names[j], colours[j].name())
                                  .arg(d, 0, 'f', 1)
                                  .arg(QLatin1String(vision.name));
    return faults;
}

// Part of another control (a spin box's edit, a table's scroll bar or header, a tab bar's
// scroll buttons), which that control speaks for.
bool inside(const QWidget *widget)
{
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox *>(up) || qobject_cast<const QComboBox *>(up)
            || qobject_cast<const QTabBar *>(up) || qobject_cast<const QAbstractScrollArea *>(up))
            return true;
    }
    return false;
}

// A control that takes input, or a picture that says something (a chart, the strip).
bool speaks(const QWidget *widget)
{
    if (inside(widget) || qobject_cast<const QTabBar *>(widget))
        return false;
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QAbstractSlider *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QAbstractScrollArea *>(widget) || (widget->focusPolicy() & Qt::TabFocus);
}

QString roleName(QAccessible::Role role)
{
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

// The group boxes around `widget`: a name taken from one of them is the group's, not the
// control's.
QStringList groupTitles(const QWidget *widget)
{
    QStringList titles;
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (const auto *group = qobject_cast<const QGroupBox *>(up))
            titles << group->title().trimmed();
        if (const auto *group = qobject_cast<const controls::GroupBox *>(up))
            titles << group->caption().trimmed();
    }
    return titles;
}

// What is wrong with the names of the controls of `window` in view; a line each.
QStringList nameFaults(QWidget *window, bool list)
{
    QStringList faults;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window) || !speaks(widget))
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        const QString who = widget->objectName().isEmpty()
            ? QString::fromLatin1(widget->metaObject()->className())
            : widget->objectName();
        if (!face) {
            faults << who + ": no accessible interface";
            continue;
        }
        QString name = face->text(QAccessible::Name).trimmed();
        // A list's name is its value where lists are read so (AT-SPI); the label that labels
        // it names it then.
        if (const auto *box = qobject_cast<const QComboBox *>(widget); box && name == box->currentText()) {
            for (const auto &[label, relation] : face->relations(QAccessible::Label)) {
                const QString text = label->text(QAccessible::Name).trimmed();
                if (!groupTitles(widget).contains(text)) {
                    name = text;
                    break;
                }
            }
        }
        QString value = face->text(QAccessible::Value);
        if (QAccessibleValueInterface *values = face->valueInterface())
            value = values->currentValue().toString();
        if (list)
            qInfo().noquote() << window->objectName() << who << roleName(face->role())
                              << "name:" << name << "value:" << value
                              << "description:" << face->text(QAccessible::Description);
        if (name.isEmpty())
            faults << who + ": no name";
        else if (groupTitles(widget).contains(name))
            faults << who + ": named by its group box, \"" + name + "\"";
        else if (const auto *box = qobject_cast<const QComboBox *>(widget);
                 box && name == box->currentText())
            faults << who + ": named by its current value, \"" + name + "\"";
    }
    return faults;
}

// Whether Tab stops at `widget` of `window` as it is now.
bool tabStop(const QWidget *window, const QWidget *widget)
{
    // A tab widget hands the focus to its tab bar.
    return widget->isVisibleTo(window) && widget->isEnabled() && !inside(widget)
        && !qobject_cast<const QTabWidget *>(widget) && (widget->focusPolicy() & Qt::TabFocus);
}

// Controls of `window` that Tab or Shift+Tab does not leave: a list of lines.
QStringList tabTraps(QWidget *window)
{
    QStringList traps;
    const auto takesTab = [window](const QWidget *widget) {
        return tabStop(window, widget);
    };
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    if (std::count_if(all.begin(), all.end(), takesTab) < 2)
        return traps; // nowhere else to go
    // Offscreen, a window is made active by hand (the Evolution window does not take the focus
    // from the main window when it opens).
    QApplication::setActiveWindow(window);
    if (QApplication::activeWindow() != window)
        return {window->objectName() + ": cannot be made the active window"};
    for (QWidget *widget : all) {
        if (!takesTab(widget))
            continue;
        if (const auto *view = qobject_cast<const QAbstractItemView *>(widget);
            view && view->tabKeyNavigation())
            traps << widget->objectName() + ": Tab moves between its cells";
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            widget->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != widget)
                continue; // it does not take focus now
            const auto *text = qobject_cast<const QTextEdit *>(widget);
            const auto *plain = qobject_cast<const QPlainTextEdit *>(widget);
            const QString before =
                text ? text->toPlainText() : plain ? plain->toPlainText() : QString();
            QTest::keyClick(widget, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget *now = QApplication::focusWidget();
            if (now == widget || (now && widget->isAncestorOf(now)))
                traps << widget->objectName()
                        + (widget->objectName().startsWith(QLatin1String("qt_"))
                               ? QStringLiteral(" of ") + widget->parentWidget()->objectName()
                               : QString())
                        + (key == Qt::Key_Tab ? ": Tab stays in it" : ": Shift+Tab stays in it");
            if ((text && text->toPlainText() != before) || (plain && plain->toPlainText() != before))
                traps << widget->objectName() + ": Tab typed into it";
        }
    }
    return traps;
}

} // namespace

class AccessibilityTest : public QObject, apptesting::MainWindowSuite
{
    Q_OBJECT
private slots:
    void initTestCase() { startSuite(WithMessageBox | WithGenePopup); }
    void cleanupTestCase() { endSuite(); }
    void init()
    {
        apptesting::resetDefine();
        QVERIFY(openMainWindow());
    }
    void cleanup() { m_form.reset(); }

    void everyControlHasItsOwnName();
    void slidersSpeakInTheEditsUnits();
    void tabLeavesEveryControl();
    void evolutionButtonsHaveMnemonics();
    void simulatedVisionIsSound();
    void chartsAndTextsKeepTheirContrast();
    void focusIsPlainOnEveryControl();

private:
    // The Evolution window, open beside the main window, with two arms in its Experiment tab.
    TEvolutionForm *evolution()
    {
        m_form->BChart->click();
        TEvolutionForm *window = m_form->Evolution;
        if (window->TSExperiment->arms().empty()) {
            window->TSExperiment->BAddArm->click();
            apptesting::pick(m_form->CBEncode, 1);
            window->TSExperiment->BAddArm->click();
        }
        return window;
    }
    // Calls `check` with every page of the Evolution window in view, and every chart page of the
    // Experiment tab.
    template<class Check> void everyPage(TEvolutionForm *window, Check check)
    {
        for (int page = 0; page < window->PageControl->count(); ++page) {
            window->PageControl->setCurrentIndex(page);
            if (window->PageControl->currentWidget() == window->TSExperiment) {
                QTabWidget *charts = window->TSExperiment->PCharts;
                for (int chart = 0; chart < charts->count(); ++chart) {
                    charts->setCurrentIndex(chart);
                    check();
                }
            } else {
                check();
            }
        }
    }
};

void AccessibilityTest::everyControlHasItsOwnName()
{
    const bool list = qEnvironmentVariableIsSet("VARNELO_A11Y_LISTING");
    QStringList faults = nameFaults(m_form.get(), list);
    TEvolutionForm *window = evolution();
    everyPage(window, [&] { faults << nameFaults(window, list); });
    QVERIFY2(noFaults(faults), "see the lines above");
}

// A slider says the value of the edit beside it, as the edit shows it: a mutation rate of 0.01,
// not the slider's step 99.
void AccessibilityTest::slidersSpeakInTheEditsUnits()
{
    TMainForm &form = *m_form;
    const QList<std::pair<controls::TrackBar *, QWidget *>> pairs {
        {form.TBCodon_no, form.CBCodon_no},   {form.TBPopulation, form.EPopulation},
        {form.TBMax_generation, form.EMax_generation}, {form.TBMutate, form.EMutate},
        {form.TBCrossover, form.ECrossover}, {form.TBMutate_range, form.EMutate_range},
        {form.TBDelay, form.EDelay}};
    QStringList faults;
    for (const auto &[bar, edit] : pairs) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(bar);
        QAccessibleValueInterface *value = face ? face->valueInterface() : nullptr;
        const auto *list = qobject_cast<const controls::DropDown *>(edit);
        const QString shown = list ? list->text() : edit->property("text").toString();
        const QString said = value ? value->currentValue().toString() : QString();
        if (said != shown)
            faults << QStringLiteral("%1 says \"%2\" where %3 shows \"%4\"")
                          .arg(bar->objectName(), said, edit->objectName(), shown);
    }
    QVERIFY2(noFaults(faults), "see the lines above");
}

void AccessibilityTest::tabLeavesEveryControl()
{
    TEvolutionForm *window = evolution();
    QStringList traps;
    everyPage(window, [&] { traps << tabTraps(window); });
    QVERIFY2(noFaults(traps), "see the lines above");
}

// Alt and a letter reach every button of the Evolution window, one button per letter on each
// page.
void AccessibilityTest::evolutionButtonsHaveMnemonics()
{
    TEvolutionForm *window = evolution();
    QStringList faults;
    everyPage(window, [&] {
        std::map<QKeySequence, QString> taken;
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (!button->isVisibleTo(window) || inside(button))
                continue;
            const QKeySequence key = QKeySequence::mnemonic(button->text());
            if (key.isEmpty()) {
                faults << button->objectName() + ": no mnemonic in \"" + button->text() + "\"";
            } else if (const auto [at, added] = taken.emplace(key, button->objectName()); !added) {
                if (at->second != button->objectName())
                    faults << button->objectName() + " and " + at->second + " share "
                            + key.toString(QKeySequence::NativeText);
            }
        }
    });
    QVERIFY2(noFaults(faults), "see the lines above");
}

// The simulation behind the palette's check: white and black stay themselves, and the pairs
// each kind of colour blindness confuses come out near alike, while the pair it keeps apart does
// not.
void AccessibilityTest::simulatedVisionIsSound()
{
    const auto &[normal, protanopia, deuteranopia, tritanopia] = visions;
    for (const Vision &vision : visions) {
        const auto white = seenLab(Qt::white, vision);
        QVERIFY2(std::abs(white[0] - 100) < 0.1 && std::hypot(white[1], white[2]) < 1, vision.name);
        QCOMPARE(seenLab(Qt::black, vision)[0], 0.0);
    }
    // A brick red and an olive green of one lightness, which only their hue could tell apart.
    const QColor red(0xb0, 0x40, 0x30), green(0x78, 0x60, 0x30);
    QVERIFY(difference(red, green, normal) > 30);
    QVERIFY(difference(red, green, protanopia) < 10);
    QVERIFY(difference(red, green, deuteranopia) < 10);
    QVERIFY(difference(red, green, tritanopia) > 20);
}

// Chart lines of at least 3:1 against the chart, told apart by more than their colour and, in
// every chart, by their colour under protanopia, deuteranopia and tritanopia; texts of the
// Evolution window of at least 4.5:1 against the window.
void AccessibilityTest::chartsAndTextsKeepTheirContrast()
{
    QStringList faults;
    QList<QColor> arms;
    QStringList armNames;
    for (int arm = 0; arm < 8; ++arm) {
        if (contrast(armColour(arm), Qt::white) < 3.0)
            faults << QStringLiteral("arm colour %1 (%2): %3:1 on white")
                          .arg(arm)
                          .arg(armColour(arm).name())
                          .arg(contrast(armColour(arm), Qt::white), 0, 'f', 2);
        arms << armColour(arm);
        armNames << QStringLiteral("arm colour %1").arg(arm);
        for (int other = 0; other < arm; ++other)
            if (armCue(other).style == armCue(arm).style
                && armCue(other).markers == armCue(arm).markers)
                faults << QStringLiteral("arms %1 and %2 share a cue").arg(other).arg(arm);
    }
    faults << closeColours(arms, armNames);
    TEvolutionForm *window = evolution();
    everyPage(window, [&] {
        for (QChartView *view : window->findChildren<QChartView *>()) {
            if (!view->isVisibleTo(window))
                continue;
            const QList<QColor> grounds = chartGrounds(view->chart());
            if (grounds.isEmpty())
                faults << view->objectName() + ": no background to weigh its lines against";
            std::set<std::pair<int, bool>> cues; // pen style and markers of each line
            QList<QColor> colours;
            QStringList names;
            for (QAbstractSeries *series : view->chart()->series()) {
                auto *line = qobject_cast<QLineSeries *>(series);
                if (!line || qobject_cast<QScatterSeries *>(series) || !line->isVisible())
                    continue;
                const QString who = view->objectName() + "/" + line->name();
                for (const QColor &ground : grounds) {
                    const double ratio = contrast(line->pen().color(), ground);
                    if (ratio < 3.0)
                        faults << QStringLiteral("%1: %2 is %3:1 on its chart (%4)")
                                      .arg(who, line->pen().color().name())
                                      .arg(ratio, 0, 'f', 2)
                                      .arg(ground.name());
                }
                if (!cues.emplace(int(line->pen().style()), line->pointsVisible()).second)
                    faults << who + ": told from another line by its colour alone";
                colours << line->pen().color();
                names << who;
            }
            faults << closeColours(colours, names);
        }
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->isVisibleTo(window) || label->text().isEmpty())
                continue;
            label->ensurePolished();
            const QColor text = label->palette().color(label->foregroundRole());
            const QColor ground = window->palette().color(QPalette::Window);
            if (contrast(text, ground) < 4.5)
                faults << QStringLiteral("%1: text %2 is %3:1")
                              .arg(label->objectName(), text.name())
                              .arg(contrast(text, ground), 0, 'f', 2);
        }
    });
    QVERIFY2(noFaults(faults), "see the lines above");
}

// Whatever control of the Evolution window has the focus, the ring is around it, on every page
// with its tables shown too, in a colour that stands out from the window; the main window keeps
// its look and has no ring.
void AccessibilityTest::focusIsPlainOnEveryControl()
{
    TEvolutionForm *window = evolution();
    for (QPushButton *button : {window->BShowTable, window->BShowPopulationTable})
        button->setChecked(true);
    auto *ring = window->findChild<FocusRing *>();
    QVERIFY(ring);
    QVERIFY(contrast(FocusRing::colour(), window->palette().color(QPalette::Window)) >= 3);
    QApplication::setActiveWindow(window);
    QCOMPARE(QApplication::activeWindow(), window);
    // The ring takes no place among the controls: a splitter would take it for a pane.
    std::map<QSplitter *, int> panes;
    for (QSplitter *splitter : window->findChildren<QSplitter *>())
        panes[splitter] = splitter->count();
    QStringList faults;
    everyPage(window, [&] {
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (!tabStop(window, widget))
                continue;
            widget->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != widget)
                continue;
            const QRect control(widget->mapTo(window, QPoint()), widget->size());
            const QRect drawn(ring->parentWidget()->mapTo(window, ring->pos()), ring->size());
            if (ring->around() != widget || !ring->isVisible())
                faults << widget->objectName() + ": no ring around it";
            else if (!drawn.contains(control) || drawn == control)
                faults << widget->objectName() + ": the ring is not around it";
        }
    });
    for (const auto &[splitter, count] : panes)
        if (splitter->count() != count)
            faults << splitter->objectName() + ": a pane more";
    QVERIFY2(noFaults(faults), "see the lines above");

    QApplication::setActiveWindow(m_form.get());
    m_form->CBFunction->setFocus(Qt::TabFocusReason);
    for (const FocusRing *any : m_form->findChildren<FocusRing *>())
        QCOMPARE(any->window(), window);
    QVERIFY(!ring->around());
    QVERIFY(!ring->isVisible());
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
