// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainfu.h"

#include "beststrip.h"
#include "bevel.h"
#include "bitbutton.h"
#include "controlmaking.h"
#include "define.h"
#include "dropdown.h"
#include "edit.h"
#include "evolution.h"
#include "functions.h"
#include "geneval.h"
#include "groupbox.h"
#include "imagebox.h"
#include "label.h"
#include "message.h"
#include "numbertext.h"
#include "panel.h"
#include "statusbar.h"
#include "thread.h"
#include "timer.h"
#include "trackbar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QScopedValueRollback>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

TMainForm *MainForm = nullptr;

// The main-thread half of RunFinished may arrive after the window has gone; it finds the window
// through this link, which the window clears as it goes (both on the main thread).
struct TMainForm::Link
{
    TMainForm *form = nullptr;
};

namespace {

constexpr int strip_height = 25;

// The window was drawn for "MS Sans Serif" at 13 pixels. Where that font is missing the system's
// fallback (DejaVu Sans here) is wider by a good part, and would clip the longest captions and
// list texts at the designed sizes; one or two pixels less keeps every text whole.
constexpr int form_font = 12;
constexpr int dropdown_font = 11;
constexpr int edit_font = 13;
constexpr int map_width = 128;

const QColor navy(0, 0, 128);
const QColor green(0, 128, 0);
const QColor blue(0, 0, 255);
const QColor teal(0, 128, 128);
const QColor olive(128, 128, 0);
const QColor maroon(128, 0, 0);
const QColor red(255, 0, 0);

const QString status_training = QStringLiteral("Training...");
const QString status_suspended = QStringLiteral("Suspended");
const QString status_terminating = QStringLiteral("Terminating...");
const QString status_no_population = QStringLiteral("No Population");
const QString status_closing = QStringLiteral("Closing...");

// --- pacing the repaints during a run ---

// Set while the window repaints a control at once; such a repaint is never held back.
bool paintingAtOnce = false;

template<class Control> void repaintAtOnce(Control *control)
{
    const QScopedValueRollback atOnce(paintingAtOnce, true);
    control->repaintNow();
}

// While a run is going, the progress labels change with every generation, thousands of times a
// second, and each change would be painted on the next pass of the event loop. The labels are
// transparent, so each of those paints draws the group box beneath them again, and costs several
// times what the generation itself does. The pacer holds back the window's paint requests that
// come within `interval` of the last paint and sends one when the interval is over: the texts
// change at once, the screen shows every change at most 25 ms later. A repaint at once (the
// status bar, LBest, the strip) passes, and paints every change made so far with it. Without a
// run nothing is held back.
class PaintPacer : public QObject
{
public:
    PaintPacer(QWidget *window, const std::atomic<int> *runState)
        : QObject(window)
        , m_window(window)
        , m_runState(runState)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &PaintPacer::paintHeldBack);
        m_sincePaint.start();
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::UpdateRequest)
            return false;
        if (paintingAtOnce || *m_runState == 2 || m_sincePaint.hasExpired(interval.count())) {
            m_timer.stop(); // this paint takes what was held back
            m_sincePaint.restart();
            return false;
        }
        if (!m_timer.isActive())
            m_timer.start(interval - std::chrono::milliseconds(m_sincePaint.elapsed()));
        return true;
    }

private:
    static constexpr std::chrono::milliseconds interval {25};

    void paintHeldBack()
    {
        // Qt asks for no new paint while one is pending, so this request paints all that changed.
        const QScopedValueRollback atOnce(paintingAtOnce, true);
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(m_window, &request);
    }

    QWidget *m_window;
    const std::atomic<int> *m_runState;
    QTimer m_timer;
    QElapsedTimer m_sincePaint;
};

std::string separator()
{
    return QLocale::system().decimalPoint().toStdString();
}

QString integerText(long long value)
{
    return QString::fromStdString(numtext::integer_text(value));
}

QString generalText(double value, int digits)
{
    return QString::fromStdString(numtext::general_text(value, digits, separator()));
}

// --- the shared steps of the edit handlers: length, parse, range ---

enum class Verdict {
    Accepted,
    Empty, // tolerated silently: no message, no reset
    Rejected, // too long or not a number: message shown, the caller resets
    OutOfRange // message shown, the caller resets
};

struct Messages
{
    QString tooLong;
    QString invalid;
    QString outOfRange;
};

Messages same(const char *text)
{
    const QString message = QString::fromLatin1(text);
    return {message, message, message};
}

const Messages population_messages = same("Please input value in the range [1-1000]");
const Messages crossover_messages = same("Please input value in the range [0.00-1.00]");
const Messages mutate_messages = same("Please input value in the range [0.0000-1.0000]");
const Messages generation_messages = same("Please input value in the range [0-10000]");
const Messages codon_messages = same("Please input value in the range [0-100]");
const Messages number_messages = {QStringLiteral("Please input a shorter string"),
                                  QStringLiteral("Please input a valid number"),
                                  QStringLiteral("Out of range")};

template<class T> struct Checked
{
    Verdict verdict;
    T value;
};

Checked<int> checkInteger(const QString &text, int maxLength, int low, int high,
                          const Messages &messages)
{
    if (text.length() > maxLength) {
        show_message(messages.tooLong);
        return {Verdict::Rejected, 0};
    }
    const auto parsed = numtext::parse_integer(text.toStdString());
    if (parsed.status == numtext::ParseStatus::Empty)
        return {Verdict::Empty, 0};
    if (!parsed.ok()) {
        show_message(messages.invalid);
        return {Verdict::Rejected, 0};
    }
    if (parsed.value < low || parsed.value > high) {
        show_message(messages.outOfRange);
        return {Verdict::OutOfRange, parsed.value};
    }
    return {Verdict::Accepted, parsed.value};
}

// The value is narrowed to single precision before the range check, and every later use takes
// the narrowed value: 0.29 becomes 0.28999999165534973.
Checked<float> checkReal(const QString &text, int maxLength, double high, const Messages &messages)
{
    if (text.length() > maxLength) {
        show_message(messages.tooLong);
        return {Verdict::Rejected, 0.0f};
    }
    const auto parsed = numtext::parse_real(text.toStdString(), separator());
    if (parsed.status == numtext::ParseStatus::Empty)
        return {Verdict::Empty, 0.0f};
    if (!parsed.ok()) {
        show_message(messages.invalid);
        return {Verdict::Rejected, 0.0f};
    }
    const float value = static_cast<float>(parsed.value);
    if (!(value >= 0.0f && double(value) <= high)) {
        show_message(messages.outOfRange);
        return {Verdict::OutOfRange, value};
    }
    return {Verdict::Accepted, value};
}

// trunc(value * scale), formed in extended precision from the narrowed value.
int scaledPosition(float value, long double scale)
{
    return static_cast<int>(std::trunc(static_cast<long double>(value) * scale));
}

double decodeWidth()
{
    return decode_high - decode_low;
}

const FunctionSpec *functionRow(int index)
{
    return index >= 0 && index < function_count ? &function_specs[index] : nullptr;
}

// --- building the form ---

controls::Label *addLabel(QWidget *parent, const QString &text, const QRect &geometry,
                          const QColor &color = QColor(), const QString &name = QString())
{
    auto *label = new controls::Label(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    // Placed, not laid out: a fixed size also spares each new text a layout request to the group
    // box, which has no layout to redo. The read-outs change thousands of times a second.
    label->setGeometry(geometry);
    label->setFixedSize(geometry.size());
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (color.isValid())
        label->setFontColor(color);
    return label;
}

controls::Label *addWrappedLabel(QWidget *parent, const QString &text, const QRect &geometry,
                                 const QColor &color)
{
    controls::Label *label = addLabel(parent, text, geometry, color);
    label->setWordWrap(true);
    return label;
}

controls::Bevel *addFrame(QWidget *parent, const QRect &geometry)
{
    auto *bevel =
        new controls::Bevel(controls::Bevel::Shape::Box, controls::Bevel::Style::Raised, parent);
    bevel->setGeometry(geometry);
    bevel->lower();
    return bevel;
}

controls::DropDown *addDropDown(QWidget *parent, const QString &name, const QRect &geometry,
                                const QStringList &items)
{
    auto *box = new controls::DropDown(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setFont(pixelFont(dropdown_font));
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    box->setPalette(palette);
    box->setItems(items);
    return box;
}

controls::Edit *addEdit(QWidget *parent, const QString &name, const QRect &geometry, int maxLength)
{
    auto *edit = new controls::Edit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    edit->setFont(pixelFont(edit_font));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, Qt::black);
    edit->setPalette(palette);
    edit->setMaxLength(maxLength);
    edit->setText(QStringLiteral("0")); // nothing is connected yet
    return edit;
}

struct TrackBarDesign
{
    int min;
    int max;
    int pageSize;
    int position;
    const char *hint; // shown as a tool tip; null where the hint is not shown
};

controls::TrackBar *addTrackBar(QWidget *parent, const QString &name, const QRect &geometry,
                                const TrackBarDesign &design)
{
    auto *bar = new controls::TrackBar(parent);
    bar->setObjectName(name);
    bar->setGeometry(geometry);
    bar->setRange(design.min, design.max);
    bar->setPageSize(design.pageSize);
    bar->setFrequency(design.pageSize);
    bar->setPosition(design.position);
    if (design.hint)
        bar->setToolTip(QString::fromLatin1(design.hint));
    return bar;
}

// The small labels under a track bar that show its range, flush with its ends.
std::pair<controls::Label *, controls::Label *> addEndLabels(QWidget *parent,
                                                             const controls::TrackBar *bar,
                                                             const QString &low,
                                                             const QString &high)
{
    const QRect g = bar->geometry();
    const int width = 48;
    controls::Label *left = addLabel(parent, low, QRect(g.left(), g.bottom() + 1, width, 14));
    controls::Label *right =
        addLabel(parent, high, QRect(g.right() - width + 1, g.bottom() + 1, width, 14));
    right->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return {left, right};
}

// The buttons carry no glyph: with one, "Terminate" would not fit its 73 pixels.
controls::BitButton *addButton(QWidget *parent, const QString &name, const QString &caption,
                               const QRect &geometry)
{
    auto *button = new controls::BitButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

} // namespace

QColor geneColor(double value)
{
    return QColor(gene_shade(value), 0, 0);
}

TMainForm::TMainForm(QWidget *parent)
    : QWidget(parent)
    , m_link(std::make_shared<Link>())
{
    m_link->form = this;
    if (!MainForm)
        MainForm = this;

    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Varnelo"));
    // The icon lives in this static library; without the call the linker would drop it.
    Q_INIT_RESOURCE(varnelo);
    setWindowIcon(QIcon(QStringLiteral(":/varnelo.svg")));
    setFont(pixelFont(form_font));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    // Outer size 705 x 527 on the platform the window was drawn for: a 697 x 500 client area.
    setFixedSize(697, 500);
    new PaintPacer(this, &run_state);

    buildGeneralInformation();
    buildPopulationStatus();
    buildStructuralParameters();
    buildRuntimeParameters();

    SB1 = new controls::StatusBar(this);
    SB1->setObjectName(QStringLiteral("SB1"));
    SB1->setGeometry(0, 476, 697, 24);
    SB1->setPanels({50, 150, 50, 0});
    SB1->setPanelText(1, QStringLiteral("No population"));
    SB1->setPanelAlignment(3, Qt::AlignRight | Qt::AlignVCenter);

    Timer1 = new controls::Timer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Timer1->setEnabled(true);

    // The handlers are bound only now, so that building the controls runs none of them.
    connect(CBFunction, &controls::DropDown::changed, this, &TMainForm::CBFunctionChange);
    connect(CBEncode, &controls::DropDown::changed, this, &TMainForm::CBEncodeChange);
    connect(CBCodon_no, &controls::DropDown::changed, this, &TMainForm::CBCodon_noChange);
    connect(CBSelectionOP1, &controls::DropDown::changed, this, &TMainForm::CBSelectionOP1Change);
    connect(CBSelectionOP2, &controls::DropDown::changed, this, &TMainForm::CBSelectionOP2Change);
    connect(CBCrossoverOP, &controls::DropDown::changed, this, &TMainForm::CBCrossoverOPChange);
    connect(CBMutationOP, &controls::DropDown::changed, this, &TMainForm::CBMutationOPChange);
    connect(EPopulation, &controls::Edit::changed, this, &TMainForm::EPopulationChange);
    connect(ECrossover, &controls::Edit::changed, this, &TMainForm::ECrossoverChange);
    connect(EMutate, &controls::Edit::changed, this, &TMainForm::EMutateChange);
    connect(EMax_generation, &controls::Edit::changed, this, &TMainForm::EMax_generationChange);
    connect(EMutate_range, &controls::Edit::changed, this, &TMainForm::EMutate_rangeChange);
    connect(EDelay, &controls::Edit::changed, this, &TMainForm::EDelayChange);
    connect(TBCodon_no, &controls::TrackBar::changed, this, &TMainForm::TBCodon_noChange);
    connect(TBPopulation, &controls::TrackBar::changed, this, &TMainForm::TBPopulationChange);
    connect(TBCrossover, &controls::TrackBar::changed, this, &TMainForm::TBCrossoverChange);
    connect(TBMutate, &controls::TrackBar::changed, this, &TMainForm::TBMutateChange);
    connect(TBMax_generation, &controls::TrackBar::changed, this,
            &TMainForm::TBMax_generationChange);
    connect(TBMutate_range, &controls::TrackBar::changed, this, &TMainForm::TBMutate_rangeChange);
    connect(TBDelay, &controls::TrackBar::changed, this, &TMainForm::TBDelayChange);
    connect(BTrain, &QPushButton::clicked, this, &TMainForm::BTrainClick);
    connect(BSuspend, &QPushButton::clicked, this, &TMainForm::BSuspendClick);
    connect(BResume, &QPushButton::clicked, this, &TMainForm::BResumeClick);
    connect(BTerminate, &QPushButton::clicked, this, &TMainForm::BTerminateClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TMainForm::BitBtn4Click);
    connect(IBest, &controls::ImageBox::mouseDown, this,
            [this](Qt::MouseButton, int x, int y) { IBestMouseDown(x, y); });
    connect(IBest, &controls::ImageBox::mouseMove, this,
            [this](Qt::MouseButtons, int x, int y) { IBestMouseMove(x, y); });
    connect(IBest, &controls::ImageBox::mouseUp, this,
            [this](Qt::MouseButton, int, int) { IBestMouseUp(); });

    // The Evolution window and its button come last, so the focus chain of the controls above
    // stays as it was.
    BChart =
        addButton(this, QStringLiteral("BChart"), QStringLiteral("C&hart"), QRect(8, 16, 65, 25));
    Evolution = new TEvolutionForm(this, this);
    addRunWatcher(Evolution);
    connect(BChart, &QPushButton::clicked, this, &TMainForm::BChartClick);
    nameControls(); // the strip and the map after every control, Chart included

    FormCreate();
}

TMainForm::~TMainForm()
{
    // The base class's destructor hides the window, which moves the focus: this object is no
    // TMainForm any more by then.
    QObject::disconnect(m_focusWatch);
    m_closing = true;
    Timer1->setEnabled(false);
    {
        std::unique_lock lock(m_runMutex);
        if (m_current) {
            m_current->resume();
            m_current->request_stop();
        }
        // Every run of this window has been asked to stop (the older ones by Terminate). A run that
        // has seen its stop leaves the loop within one generation and needs nothing from the main
        // thread to get there, its waiting notifications being withdrawn. It must be past
        // RunFinished before this object goes.
        m_runsEnded.wait(lock, [this] { return m_liveRuns.empty(); });
    }
    // No run is left to report; the Evolution window goes before the rest of this one.
    m_watchers.clear();
    delete Evolution;
    Evolution = nullptr;
    m_link->form = nullptr;
    if (MainForm == this)
        MainForm = nullptr;
}

// --- layout ---

void TMainForm::buildGeneralInformation()
{
    GroupBox4 = new controls::GroupBox(QStringLiteral(" General Information "), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    GroupBox4->setGeometry(80, 0, 513, 49);

    addLabel(GroupBox4, QStringLiteral("Generation :"), QRect(14, 22, 76, 17));
    LGeneration = addLabel(GroupBox4, QStringLiteral("0"), QRect(92, 22, 52, 17), QColor(),
                           QStringLiteral("LGeneration"));
    addLabel(GroupBox4, QStringLiteral("Timer :"), QRect(156, 22, 44, 17));
    LTimer = addLabel(GroupBox4, QStringLiteral("0"), QRect(202, 22, 44, 17), QColor(),
                      QStringLiteral("LTimer"));
    addLabel(GroupBox4, QStringLiteral("secs"), QRect(248, 22, 30, 17));
    addLabel(GroupBox4, QStringLiteral("Speed :"), QRect(296, 22, 48, 17));
    LPerformance = addLabel(GroupBox4, QStringLiteral("0"), QRect(346, 22, 124, 17), QColor(),
                            QStringLiteral("LPerformance"));
    addLabel(GroupBox4, QStringLiteral("g/s"), QRect(472, 22, 30, 17));

    BitBtn4 = addButton(this, QStringLiteral("BitBtn4"), QStringLiteral("&Close"),
                        QRect(608, 16, 73, 25));
}

void TMainForm::buildPopulationStatus()
{
    GroupBox3 = new controls::GroupBox(QStringLiteral(" Population Status "), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(8, 48, 681, 97);

    addLabel(GroupBox3, QStringLiteral("Best :"), QRect(10, 22, 42, 17));
    LBest = addLabel(GroupBox3, QStringLiteral("0"), QRect(54, 22, 158, 17), QColor(),
                     QStringLiteral("LBest"));
    addLabel(GroupBox3, QStringLiteral("Average :"), QRect(220, 22, 64, 17));
    LAverage = addLabel(GroupBox3, QStringLiteral("0"), QRect(286, 22, 158, 17), QColor(),
                        QStringLiteral("LAverage"));
    addLabel(GroupBox3, QStringLiteral("Object:"), QRect(452, 22, 52, 17));
    LOptimal = addLabel(GroupBox3, QStringLiteral("0"), QRect(506, 19, 168, 21), blue,
                        QStringLiteral("LOptimal"));
    LOptimal->setFontHeight(16);

    addLabel(GroupBox3, QStringLiteral("Best  Chromosome:"), QRect(8, 46, 200, 17), red);
    PBest = new controls::Panel(GroupBox3);
    PBest->setObjectName(QStringLiteral("PBest"));
    PBest->setGeometry(8, 64, Bench_Env::strip_width, strip_height);
    PBest->setBevelOuter(controls::Panel::BevelCut::None);
    PBest->setColor(Qt::white);
    IBest = new controls::ImageBox(PBest);
    IBest->setObjectName(QStringLiteral("IBest"));
    IBest->setGeometry(0, 0, Bench_Env::strip_width, strip_height);

    const int mapLeft = 526;
    PMap = new controls::Panel(GroupBox3);
    PMap->setObjectName(QStringLiteral("PMap"));
    PMap->setGeometry(mapLeft, 64, map_width, strip_height);
    PMap->setBevelOuter(controls::Panel::BevelCut::None);
    PMap->setColor(Qt::white);
    IMap = new controls::ImageBox(PMap);
    IMap->setObjectName(QStringLiteral("IMap"));
    IMap->setGeometry(0, 0, map_width, strip_height);

    // The two ends of the decode range stand centred over the two ends of the map, the caption
    // between them.
    const int endWidth = 52;
    LLow = addLabel(GroupBox3, QStringLiteral("0"), QRect(mapLeft - endWidth / 2, 48, endWidth, 14),
                    QColor(), QStringLiteral("LLow"));
    LHigh = addLabel(GroupBox3, QStringLiteral("1"),
                     QRect(mapLeft + map_width - endWidth / 2, 48, endWidth, 14), QColor(),
                     QStringLiteral("LHigh"));
    for (controls::Label *end : {LLow, LHigh}) {
        end->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        end->setFontHeight(10);
    }
    controls::Label *mapCaption =
        addLabel(GroupBox3, QStringLiteral("Gene Map:"),
                 QRect(mapLeft + endWidth / 2, 46, map_width - endWidth, 17), blue);
    mapCaption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void TMainForm::buildStructuralParameters()
{
    GroupBox1 = new controls::GroupBox(QStringLiteral(" Structural Parameters "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 152, 201, 313);
    GroupBox1->setFontColor(navy);

    addFrame(GroupBox1, QRect(5, 18, 191, 68));
    addLabel(GroupBox1, QStringLiteral("Function:"), QRect(10, 33, 120, 17), blue);
    QStringList functions;
    for (std::string_view name : function_names)
        functions << QString::fromUtf8(name.data(), qsizetype(name.size()));
    CBFunction =
        addDropDown(GroupBox1, QStringLiteral("CBFunction"), QRect(10, 52, 180, 24), functions);
    CBFunction->setMaxVisibleItems(11);

    addFrame(GroupBox1, QRect(5, 92, 191, 62));
    addLabel(GroupBox1, QStringLiteral("Gene Encoding:"), QRect(28, 101, 145, 17), blue);
    CBEncode = addDropDown(GroupBox1, QStringLiteral("CBEncode"), QRect(28, 120, 145, 24),
                           {QStringLiteral("Binary encoding"), QStringLiteral("Gary encoding"),
                            QStringLiteral("Naive encoding")});

    addFrame(GroupBox1, QRect(5, 160, 191, 68));
    addWrappedLabel(GroupBox1, QStringLiteral("Gene Number:"), QRect(9, 167, 70, 34), blue);
    CBCodon_no = addDropDown(GroupBox1, QStringLiteral("CBCodon_no"), QRect(81, 168, 104, 24), {});
    CBCodon_no->setStyle(controls::DropDown::Style::Editable);
    CBCodon_no->setText(QStringLiteral("1"));
    TBCodon_no = addTrackBar(GroupBox1, QStringLiteral("TBCodon_no"), QRect(75, 192, 105, 17),
                             {0, 100, 10, 1, nullptr});
    std::tie(LCodon_min, LCodon_max) =
        addEndLabels(GroupBox1, TBCodon_no, QStringLiteral("1"), QStringLiteral("100"));
    LCodon_min->setObjectName(QStringLiteral("LCodon_min"));
    LCodon_max->setObjectName(QStringLiteral("LCodon_max"));

    addFrame(GroupBox1, QRect(5, 234, 191, 68));
    addWrappedLabel(GroupBox1, QStringLiteral("Population Size:"), QRect(9, 241, 72, 34), navy);
    EPopulation = addEdit(GroupBox1, QStringLiteral("EPopulation"), QRect(81, 240, 100, 24), 4);
    TBPopulation = addTrackBar(GroupBox1, QStringLiteral("TBPopulation"), QRect(75, 264, 105, 17),
                               {1, 1000, 100, 1, "Population Size"});
    addEndLabels(GroupBox1, TBPopulation, QStringLiteral("1"), QStringLiteral("1000"));
}

void TMainForm::buildRuntimeParameters()
{
    GroupBox2 = new controls::GroupBox(QStringLiteral(" Runtime Parameters "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(216, 152, 473, 313);
    GroupBox2->setFontColor(green);

    addFrame(GroupBox2, QRect(8, 18, 457, 96));
    addLabel(GroupBox2, QStringLiteral("Selection:"), QRect(16, 29, 137, 17), teal);
    addLabel(GroupBox2, QStringLiteral("Crossover:"), QRect(168, 29, 137, 17), teal);
    addLabel(GroupBox2, QStringLiteral("Mutation:"), QRect(320, 29, 137, 17), teal);
    CBSelectionOP1 =
        addDropDown(GroupBox2, QStringLiteral("CBSelectionOP1"), QRect(16, 48, 137, 24),
                    {QStringLiteral("Pure preservative"), QStringLiteral("Elitist preservative"),
                     QStringLiteral("Right extinctive"), QStringLiteral("Left extinctive")});
    CBSelectionOP2 =
        addDropDown(GroupBox2, QStringLiteral("CBSelectionOP2"), QRect(16, 80, 137, 24),
                    {QStringLiteral("Proporational"), QStringLiteral("Ranking"),
                     QStringLiteral("Binary tournament")});
    CBCrossoverOP = addDropDown(GroupBox2, QStringLiteral("CBCrossoverOP"), QRect(168, 48, 137, 24),
                                {QStringLiteral("One point"), QStringLiteral("Two point"),
                                 QStringLiteral("Multi-point"), QStringLiteral("Uniform"),
                                 QStringLiteral("None")});
    CBMutationOP = addDropDown(GroupBox2, QStringLiteral("CBMutationOP"), QRect(320, 48, 137, 24),
                               {QStringLiteral("Bit complement"), QStringLiteral("None")});

    // Two rows of edit and track-bar pairs, and the delay beside them.
    addFrame(GroupBox2, QRect(8, 122, 186, 72));
    addWrappedLabel(GroupBox2, QStringLiteral("Generation Number:"), QRect(12, 137, 70, 34), olive);
    EMax_generation =
        addEdit(GroupBox2, QStringLiteral("EMax_generation"), QRect(83, 136, 105, 24), 4);
    TBMax_generation =
        addTrackBar(GroupBox2, QStringLiteral("TBMax_generation"), QRect(80, 160, 107, 17),
                    {0, 10000, 1000, 0, "Max Generation Number"});
    addEndLabels(GroupBox2, TBMax_generation, QStringLiteral("0"), QStringLiteral("10000"));

    addFrame(GroupBox2, QRect(192, 122, 186, 72));
    addWrappedLabel(GroupBox2, QStringLiteral("Mutation Rate:"), QRect(196, 137, 70, 34), maroon);
    EMutate = addEdit(GroupBox2, QStringLiteral("EMutate"), QRect(267, 136, 105, 24), 6);
    TBMutate = addTrackBar(GroupBox2, QStringLiteral("TBMutate"), QRect(264, 160, 107, 17),
                           {0, 10000, 1000, 0, "Mutation Rate"});
    addEndLabels(GroupBox2, TBMutate, QStringLiteral("0"), QStringLiteral("1"));

    addFrame(GroupBox2, QRect(8, 198, 186, 68));
    addWrappedLabel(GroupBox2, QStringLiteral("Crossover Rate:"), QRect(12, 209, 70, 34), maroon);
    ECrossover = addEdit(GroupBox2, QStringLiteral("ECrossover"), QRect(83, 208, 105, 24), 5);
    TBCrossover = addTrackBar(GroupBox2, QStringLiteral("TBCrossover"), QRect(80, 232, 107, 17),
                              {0, 1000, 100, 0, "Crossover Rate"});
    addEndLabels(GroupBox2, TBCrossover, QStringLiteral("0"), QStringLiteral("1"));

    addFrame(GroupBox2, QRect(192, 198, 186, 68));
    addWrappedLabel(GroupBox2, QStringLiteral("Mutation Range:"), QRect(196, 209, 70, 34), maroon);
    EMutate_range =
        addEdit(GroupBox2, QStringLiteral("EMutate_range"), QRect(267, 208, 105, 24), 6);
    EMutate_range->setEnabled(false);
    TBMutate_range = addTrackBar(GroupBox2, QStringLiteral("TBMutate_range"),
                                 QRect(264, 232, 107, 17), {0, 1000, 100, 0, "Mutation Range"});
    TBMutate_range->setEnabled(false);
    LMRhigh =
        addEndLabels(GroupBox2, TBMutate_range, QStringLiteral("0"), QStringLiteral("1")).second;
    LMRhigh->setObjectName(QStringLiteral("LMRhigh"));

    addFrame(GroupBox2, QRect(384, 122, 81, 144));
    controls::Label *delayCaption =
        addWrappedLabel(GroupBox2, QStringLiteral("Delay (sec)"), QRect(392, 152, 72, 34), olive);
    delayCaption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    EDelay = addEdit(GroupBox2, QStringLiteral("EDelay"), QRect(403, 192, 49, 24), 5);
    TBDelay = addTrackBar(GroupBox2, QStringLiteral("TBDelay"), QRect(395, 216, 65, 17),
                          {0, 1000, 100, 0, nullptr});
    addEndLabels(GroupBox2, TBDelay, QStringLiteral("0"), QStringLiteral("1"));

    auto *line = new controls::Bevel(controls::Bevel::Shape::BottomLine,
                                     controls::Bevel::Style::Lowered, GroupBox2);
    line->setGeometry(8, 266, 457, 8);

    const int buttonTop = 280;
    BTrain = addButton(GroupBox2, QStringLiteral("BTrain"), QStringLiteral("&Train"),
                       QRect(32, buttonTop, 73, 25));
    BSuspend = addButton(GroupBox2, QStringLiteral("BSuspend"), QStringLiteral("&Suspend"),
                         QRect(144, buttonTop, 73, 25));
    BResume = addButton(GroupBox2, QStringLiteral("BResume"), QStringLiteral("&Resume"),
                        QRect(256, buttonTop, 73, 25));
    BTerminate = addButton(GroupBox2, QStringLiteral("BTerminate"), QStringLiteral("Ter&minate"),
                           QRect(368, buttonTop, 73, 25));
    BSuspend->setEnabled(false);
    BResume->setEnabled(false);
    BTerminate->setEnabled(false);
}

// --- window life ---

void TMainForm::FormCreate()
{
    // The run-control part first.
    mouse_down = false;
    writeClock();
    run_state = 2;

    // Then every parameter control from define.
    CBFunction->setItemIndex(define.function_index);
    CBFunctionChange();
    // CBEncodeChange is not called: the mutation list keeps its designed items, and the
    // mutation-range pair stays disabled.
    CBEncode->setItemIndex(define.encode);
    CBCodon_no->setText(integerText(define.codon_no));
    CBCodon_noChange();
    EPopulation->setText(integerText(define.population));
    EMax_generation->setText(integerText(define.max_generation));
    ECrossover->setText(generalText(define.crossover_rate, 4));
    EMutate->setText(generalText(define.mutate_rate, 4));
    CBSelectionOP1->setItemIndex(define.selection / 3);
    CBSelectionOP2->setItemIndex(define.selection % 3);
    CBCrossoverOP->setItemIndex(define.crossover_op);
    CBMutationOP->setItemIndex(define.mutation_op);
    EMutate_range->setText(generalText(define.mutate_range, 4));
}

void TMainForm::showEvent(QShowEvent *event)
{
    // Centred on the screen the first time, before the window appears; afterwards it stays where
    // the user put it.
    if (!m_placed && !event->spontaneous()) {
        m_placed = true;
        const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
        if (shown) {
            QRect frame = frameGeometry();
            frame.moveCenter(shown->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
    FormShow();
}

// The first time a companion window opens it goes beside this one, on the right or else on the
// left where the screen has room, or else against the screen's edge on the roomier side; always
// within the screen. Afterwards it stays where the user put it.
void TMainForm::placeBeside(QWidget &window) const
{
    const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return;
    const QRect room = shown->availableGeometry();
    const QRect main = frameGeometry();
    // Before it is first shown a window has no frame; its decorations are taken to be this one's.
    const QSize decorations = main.size() - size();
    QRect frame(QPoint(), window.size() + decorations);
    frame.moveTopLeft(QPoint(main.right() + 1, main.top()));
    if (!room.contains(frame))
        frame.moveTopRight(QPoint(main.left() - 1, main.top()));
    if (!room.contains(frame)) {
        // Neither side has room for all of it: against the screen's edge on the roomier side, so
        // that it covers as little of this one as it can.
        if (room.right() - main.right() >= main.left() - room.left())
            frame.moveRight(room.right());
        else
            frame.moveLeft(room.left());
        frame.moveBottom(std::min(frame.bottom(), room.bottom()));
        frame.moveLeft(std::max(frame.left(), room.left()));
        frame.moveTop(std::max(frame.top(), room.top()));
    }
    window.move(frame.topLeft());
}

void TMainForm::FormShow()
{
    // The gene map: one-pixel columns from black to red 254.
    for (int i = 0; i < map_width; ++i)
        IMap->fillRect(QRect(i, 0, 1, strip_height), QColor(2 * i, 0, 0));
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // From here on nothing of a run reaches the window, and the run is asked to stop so that the
    // program's end does not wait for it.
    m_closing = true;
    stopCurrentRun();
    mouse_down = false;
    hideGeneValue();
    Timer1->setEnabled(false);
    Evolution->close();
    event->accept();
}

// --- parameter handlers ---

void TMainForm::CBFunctionChange()
{
    const int index = CBFunction->itemIndex();
    const FunctionSpec *row = functionRow(index);
    if (!row)
        return;

    EMutate_range->setText(QStringLiteral("0")); // stored under the old decode range

    QStringList choices;
    if (row->choice_count == -1) {
        CBCodon_no->setItems({integerText(row->codon_choices[0])});
        CBCodon_no->setStyle(controls::DropDown::Style::Editable);
        TBCodon_no->setEnabled(true);
    } else {
        for (int i = 0; i < row->choice_count && i < 2; ++i)
            choices << integerText(row->codon_choices[i]);
        CBCodon_no->setItems(choices);
        CBCodon_no->setStyle(controls::DropDown::Style::List);
        TBCodon_no->setEnabled(false);
    }
    CBCodon_no->setItemIndex(0);
    CBCodon_noChange();

    LOptimal->setText(generalText(row->object_value, 15));
    define.object_value = row->object_value;

    define.function_index = index;
    select_function();

    EMutate_range->setText(generalText(decodeWidth() * 0.01, 3));
    if (row->real_valued == 0)
        EMutate_range->setText(QStringLiteral("1"));

    if (CBEncode->itemIndex() == NaiveEncoding) {
        EMutate_range->setEnabled(row->real_valued != 0);
        TBMutate_range->setEnabled(row->real_valued != 0);
    }

    LMRhigh->setText(generalText(decodeWidth(), 15).left(7));
    LLow->setText(generalText(row->lower, 15).left(7));
    LHigh->setText(generalText(row->upper, 15).left(7));
}

void TMainForm::CBEncodeChange()
{
    const int encode = CBEncode->itemIndex();
    define.encode = encode;
    QStringList items;
    if (encode == NaiveEncoding) {
        const FunctionSpec *row = functionRow(define.function_index);
        const bool realValued = row && row->real_valued != 0;
        if (!realValued)
            EMutate_range->setText(QStringLiteral("1"));
        EMutate_range->setEnabled(realValued);
        TBMutate_range->setEnabled(realValued);
        items << QStringLiteral("Noise");
    } else {
        EMutate_range->setEnabled(false);
        TBMutate_range->setEnabled(false);
        items << QStringLiteral("Bit complement");
    }
    items << QStringLiteral("None");
    CBMutationOP->setItems(items);
    CBMutationOP->setItemIndex(0);
    CBMutationOPChange();
}

void TMainForm::CBCodon_noChange()
{
    const Checked<int> checked =
        checkInteger(CBCodon_no->text(), accepted_length::genes, 0, 100, codon_messages);
    switch (checked.verdict) {
    case Verdict::Empty:
        return;
    case Verdict::Rejected:
        CBCodon_no->setText(integerText(define.codon_no));
        return;
    case Verdict::OutOfRange:
        CBCodon_no->setText(integerText(define.codon_no));
        break;
    case Verdict::Accepted:
        TBCodon_no->setPosition(checked.value);
        define.codon_no = checked.value;
        break;
    }

    // A function with a fixed list of gene numbers has an optimum for each of them.
    const FunctionSpec *row = functionRow(CBFunction->itemIndex());
    if (row && row->choice_count != -1) {
        const double optimum =
            CBCodon_no->itemIndex() == 1 ? row->object_value2 : row->object_value;
        LOptimal->setText(generalText(optimum, 15));
        const auto parsed = numtext::parse_real(LOptimal->text().toStdString(), separator());
        if (parsed.ok())
            define.object_value = parsed.value;
    }
}

void TMainForm::CBSelectionOP1Change()
{
    define.selection = CBSelectionOP1->itemIndex() * 3 + CBSelectionOP2->itemIndex();
}

void TMainForm::CBSelectionOP2Change()
{
    define.selection = CBSelectionOP1->itemIndex() * 3 + CBSelectionOP2->itemIndex();
}

void TMainForm::CBCrossoverOPChange()
{
    define.crossover_op = CBCrossoverOP->itemIndex();
}

void TMainForm::CBMutationOPChange()
{
    const QString text = CBMutationOP->text();
    const QString names[] = {QStringLiteral("Bit complement"), QStringLiteral("Noise"),
                             QStringLiteral("None")};
    for (int op = 0; op < 3; ++op) {
        if (text == names[op]) {
            define.mutation_op = op;
            return;
        }
    }
}

void TMainForm::EPopulationChange()
{
    const Checked<int> checked = checkInteger(EPopulation->text(), accepted_length::population, 1,
                                              1000, population_messages);
    if (checked.verdict == Verdict::Accepted) {
        TBPopulation->setPosition(checked.value);
        define.population = checked.value;
    } else if (checked.verdict != Verdict::Empty) {
        EPopulation->setText(integerText(define.population));
    }
}

void TMainForm::ECrossoverChange()
{
    const Checked<float> checked =
        checkReal(ECrossover->text(), accepted_length::crossover_rate, 1.0, crossover_messages);
    if (checked.verdict == Verdict::Accepted) {
        TBCrossover->setPosition(scaledPosition(checked.value, 1000));
        define.crossover_rate = checked.value;
    } else if (checked.verdict != Verdict::Empty) {
        ECrossover->setText(generalText(define.crossover_rate, 4));
    }
}

void TMainForm::EMutateChange()
{
    const Checked<float> checked =
        checkReal(EMutate->text(), accepted_length::mutation_rate, 1.0, mutate_messages);
    if (checked.verdict == Verdict::Accepted) {
        TBMutate->setPosition(scaledPosition(checked.value, 10000));
        define.mutate_rate = checked.value;
    } else if (checked.verdict != Verdict::Empty) {
        EMutate->setText(generalText(define.mutate_rate, 4));
    }
}

void TMainForm::EMax_generationChange()
{
    const Checked<int> checked = checkInteger(
        EMax_generation->text(), accepted_length::last_generation, 0, 10000, generation_messages);
    if (checked.verdict == Verdict::Accepted) {
        TBMax_generation->setPosition(checked.value);
        define.max_generation = checked.value;
    } else if (checked.verdict != Verdict::Empty) {
        EMax_generation->setText(integerText(define.max_generation));
    }
}

void TMainForm::EMutate_rangeChange()
{
    const double width = decodeWidth();
    const Checked<float> checked =
        checkReal(EMutate_range->text(), accepted_length::mutation_range, width, number_messages);
    if (checked.verdict == Verdict::Accepted) {
        // Every decode range has a width; should one not, the thumb stays at the left end.
        const int position = width > 0.0
            ? static_cast<int>(std::trunc(static_cast<long double>(checked.value)
                                          / static_cast<long double>(width) * 1000))
            : 0;
        TBMutate_range->setPosition(position);
        define.mutate_range = checked.value;
    } else if (checked.verdict != Verdict::Empty) {
        EMutate_range->setText(generalText(define.mutate_range, 4));
    }
}

void TMainForm::EDelayChange()
{
    const Checked<float> checked =
        checkReal(EDelay->text(), accepted_length::delay, 10.0, number_messages);
    if (checked.verdict == Verdict::Accepted) {
        const int milliseconds = scaledPosition(checked.value, 1000);
        TBDelay->setPosition(milliseconds); // clamped at one second
        define.delay = milliseconds;
    } else if (checked.verdict != Verdict::Empty) {
        EDelay->setText(generalText(define.delay / 1000.0, 3));
    }
}

void TMainForm::TBCodon_noChange()
{
    if (CBCodon_no->dropDownStyle() != controls::DropDown::Style::Editable)
        return;
    CBCodon_no->setText(integerText(TBCodon_no->position()));
    define.codon_no = TBCodon_no->position();
}

void TMainForm::TBPopulationChange()
{
    EPopulation->setText(integerText(TBPopulation->position()));
    define.population = TBPopulation->position();
}

// The edit's handler runs inside these and may move the thumb back one notch; the rate is taken
// from the thumb afterwards, so it can differ from the text (290 shows 0.29 and stores 0.289).
void TMainForm::TBCrossoverChange()
{
    ECrossover->setText(generalText(double(TBCrossover->position() * 0.001L), 15));
    define.crossover_rate = static_cast<float>(TBCrossover->position() * 0.001L);
}

void TMainForm::TBMutateChange()
{
    EMutate->setText(generalText(double(TBMutate->position() * 0.0001L), 15));
    define.mutate_rate = static_cast<float>(TBMutate->position() * 0.0001L);
}

void TMainForm::TBMax_generationChange()
{
    EMax_generation->setText(integerText(TBMax_generation->position()));
}

void TMainForm::TBMutate_rangeChange()
{
    const long double value = TBMutate_range->position() * 0.001L * decodeWidth();
    EMutate_range->setText(generalText(double(value), 3));
}

void TMainForm::TBDelayChange()
{
    EDelay->setText(generalText(double(TBDelay->position() * 0.001L), 4));
    define.delay = TBDelay->position();
}

// --- run control ---

void TMainForm::BTrainClick()
{
    if (run_state != 2)
        return; // a run is going; Train is disabled then

    LTimer->setText(QStringLiteral("0"));
    LPerformance->setText(QStringLiteral("0"));
    BTrain->setEnabled(false);
    setLockedControlsEnabled(false);
    IBest->fillRect(QRect(0, 0, Bench_Env::strip_width, strip_height), Qt::white);

    CBFunction->setItemIndex(define.function_index);
    CBEncode->setItemIndex(define.encode);
    CBCodon_no->setText(integerText(define.codon_no));
    CBCodon_noChange();
    EPopulation->setText(integerText(define.population));

    // Until the first show_best the popup shows the best chromosome as it is built: every gene
    // with code 0 and value 0.
    const int genes = std::max<int>(define.codon_no, 0);
    m_cellWidth = genes > 0 ? Bench_Env::strip_width / genes : 0;
    m_bestValues.assign(std::size_t(genes), decode_codon(Codon {}));

    auto *run = new Bench_Env(true, this);
    run->set_free_on_terminate(true);
    if (nextSeed)
        run->set_seed(*nextSeed);
    for (RunWatcher *watcher : m_watchers)
        watcher->runStarted();
    {
        std::lock_guard lock(m_runMutex);
        env = run;
        m_current = run;
        m_liveRuns.push_back(run);
        ++m_serial;
        run_state = 0;
    }
    run->start(); // from here on the run may end and free itself at any moment

    setRunStatus(status_training);
    BSuspend->setEnabled(true);
    BTerminate->setEnabled(true);
}

void TMainForm::BSuspendClick()
{
    // Under the lock the run cannot pass RunFinished, so env stays valid while run_state says so.
    std::lock_guard lock(m_runMutex);
    if (run_state == 2)
        return;
    BSuspend->setEnabled(false);
    setRunStatus(status_suspended);
    env->suspend();
    run_state = 1;
    BResume->setEnabled(true);
}

void TMainForm::stepRun()
{
    std::lock_guard lock(m_runMutex);
    if (run_state == 1)
        env->step();
}

void TMainForm::BResumeClick()
{
    std::lock_guard lock(m_runMutex);
    if (run_state == 2)
        return;
    BResume->setEnabled(false);
    setRunStatus(status_training);
    env->resume();
    run_state = 0;
    BSuspend->setEnabled(true);
}

void TMainForm::BTerminateClick()
{
    BTerminate->setEnabled(false);
    {
        std::lock_guard lock(m_runMutex);
        if (run_state != 2) {
            env->request_stop();
            if (env->suspended())
                env->resume();
        }
    }
    setRunStatus(status_terminating);
    waitForRunEnd();
    run_state = 2;

    setRunStatus(status_no_population);
    LGeneration->setText(QStringLiteral("0"));
    LTimer->setText(QStringLiteral("0"));
    LBest->setText(QStringLiteral("0"));
    LPerformance->setText(QStringLiteral("0"));
    BTrain->setEnabled(true);
    BResume->setEnabled(false);
    BSuspend->setEnabled(false);
    setLockedControlsEnabled(true);
}

void TMainForm::BitBtn4Click()
{
    {
        std::lock_guard lock(m_runMutex);
        if (run_state != 2) {
            env->resume();
            env->request_stop();
        }
    }
    setRunStatus(status_closing);
    waitForRunEnd();
    close();
}

void TMainForm::Timer1Timer()
{
    writeClock();
}

void TMainForm::BChartClick()
{
    if (!m_evolutionPlaced) {
        m_evolutionPlaced = true;
        placeBeside(*Evolution);
    }
    Evolution->show();
    Evolution->raise();
    Evolution->activateWindow();
}

void TMainForm::addRunWatcher(RunWatcher *watcher)
{
    if (watcher && std::find(m_watchers.begin(), m_watchers.end(), watcher) == m_watchers.end())
        m_watchers.push_back(watcher);
}

void TMainForm::removeRunWatcher(RunWatcher *watcher)
{
    m_watchers.erase(std::remove(m_watchers.begin(), m_watchers.end(), watcher), m_watchers.end());
}

void TMainForm::waitForRunEnd()
{
    using namespace std::chrono_literals;
    for (int poll = 0; poll < 30 && run_state != 2; ++poll)
        std::this_thread::sleep_for(100ms);
}

void TMainForm::stopCurrentRun()
{
    std::lock_guard lock(m_runMutex);
    if (m_current) {
        m_current->resume();
        m_current->request_stop();
    }
}

void TMainForm::writeClock()
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    SB1->setPanelText(3,
                      locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                          + locale.toString(now.time(), QLocale::LongFormat)
                          + QString(10, QLatin1Char(' ')));
    repaintAtOnce(SB1);
}

void TMainForm::setRunStatus(const QString &text)
{
    SB1->setPanelText(1, text);
    repaintAtOnce(SB1);
}

void TMainForm::setLockedControlsEnabled(bool enabled)
{
    EPopulation->setEnabled(enabled);
    TBPopulation->setEnabled(enabled);
    CBCodon_no->setEnabled(enabled);
    // A function with a fixed list of gene numbers keeps the bar disabled, as CBFunctionChange
    // leaves it: the bar would move without changing the gene number.
    const FunctionSpec *row = functionRow(CBFunction->itemIndex());
    TBCodon_no->setEnabled(enabled && (!row || row->choice_count == -1));
    CBFunction->setEnabled(enabled);
    CBEncode->setEnabled(enabled);
}

// --- what the run tells ---

void TMainForm::show_best(Bench_Env &run)
{
    if (m_closing)
        return;
    LBest->setText(generalText(run.best_value, 15));
    repaintAtOnce(LBest);

    m_cellWidth = run.cell_width;
    const int genes = run.best_chromosome.size();
    m_bestValues.resize(std::size_t(std::max(genes, 0)));
    for (int i = 0; i < genes; ++i)
        m_bestValues[std::size_t(i)] = decode_codon(run.best_chromosome.codons[i]);
    paintStrip();

    for (RunWatcher *watcher : m_watchers)
        watcher->runBest(run);
}

void TMainForm::show_timing(Bench_Env &run)
{
    if (m_closing)
        return;
    LTimer->setText(integerText(run.elapsed));
    LPerformance->setText(generalText(double(run.speed), 15));
    writeClock();
}

void TMainForm::show_generation(Bench_Env &run)
{
    if (m_closing)
        return;
    LGeneration->setText(integerText(run.generation));
    LAverage->setText(generalText(run.average, 15));

    for (RunWatcher *watcher : m_watchers)
        watcher->runGeneration(run);
}

void TMainForm::RunFinished(Bench_Env &run)
{
    // On the run's thread. The run frees itself once this returns.
    std::lock_guard lock(m_runMutex);
    const auto live = std::find(m_liveRuns.begin(), m_liveRuns.end(), &run);
    if (live == m_liveRuns.end())
        return; // not a run of this window
    m_liveRuns.erase(live);
    if (&run == m_current) {
        run_state = 2; // a waiting Terminate or Close sees it at its next poll
        m_current = nullptr;
        if (!m_closing) {
            struct Finished
            {
                std::shared_ptr<Link> link;
                std::uint64_t serial;
                StopReason reason;
            };
            platform::post_to_main_thread(
                [](void *context) {
                    const auto *finished = static_cast<Finished *>(context);
                    if (finished->link->form)
                        finished->link->form->finishRun(finished->serial, finished->reason);
                },
                new Finished {m_link, m_serial, run.stop_reason()},
                [](void *context) { delete static_cast<Finished *>(context); });
        }
    }
    m_runsEnded.notify_all();
}

void TMainForm::finishRun(std::uint64_t serial, const StopReason &reason)
{
    // Only the end of the current run puts the window back; a newer run may be going by now.
    if (m_closing || serial != m_serial || thread() != QThread::currentThread())
        return;
    setRunStatus(status_no_population);
    BTerminate->setEnabled(false);
    BTrain->setEnabled(true);
    BResume->setEnabled(false);
    BSuspend->setEnabled(false);
    setLockedControlsEnabled(true);

    for (RunWatcher *watcher : m_watchers)
        watcher->runFinished(reason);
}

// --- the strip and the popup ---

void TMainForm::paintStrip()
{
    const int cell = m_cellWidth;
    for (std::size_t i = 0; i < m_bestValues.size(); ++i) {
        const int left = int(i) * cell;
        // Neighbouring cells share one black column; the last cell's right edge may fall outside.
        IBest->outlineRect(QRect(QPoint(left, 0), QPoint(left + cell, strip_height - 1)),
                           geneColor(m_bestValues[i]));
    }
    repaintAtOnce(IBest);
}

void TMainForm::IBestMouseDown(int x, int y)
{
    mouse_down = true;
    if (run_state == 2)
        return;
    if (m_cellWidth <= 0 || x < 0)
        return;
    const int gene = x / m_cellWidth;
    if (gene >= int(m_bestValues.size()))
        return;
    showGeneValue(gene, x, y);
}

void TMainForm::IBestMouseMove(int x, int y)
{
    if (x >= Bench_Env::strip_width || x <= 0 || y >= strip_height || y <= 0 || run_state == 2
        || !mouse_down || m_cellWidth <= 0) {
        hideGeneValue();
        return;
    }
    const int gene = x / m_cellWidth;
    if (gene >= int(m_bestValues.size())) {
        hideGeneValue();
        return;
    }
    showGeneValue(gene, x, y);
}

void TMainForm::IBestMouseUp()
{
    mouse_down = false;
    hideGeneValue();
}

void TMainForm::showGeneValue(int gene, int x, int y)
{
    if (!GV1)
        return;
    GV1->LGeneno->setText(integerText(gene));
    GV1->LGene->setText(generalText(m_bestValues[std::size_t(gene)], 15));
    const QPoint origin = IBest->mapToGlobal(QPoint(0, 0));
    GV1->move(origin.x() + x + 15, origin.y() + y);
    GV1->show();
}

void TMainForm::hideGeneValue()
{
    if (GV1)
        GV1->hide();
}
