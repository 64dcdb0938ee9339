// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the parameter controls that write `define`, the run controls (Train, Suspend,
// Resume, Terminate, Close), the progress read-outs, the status bar with its clock, the
// best-chromosome strip and the gene map.
//
// Contract with the run (it is this window's RunObserver):
//  - the three notifications run on the main thread while the run is blocked; show_best keeps the
//    window's own copy of the best chromosome's decoded values and of cell_width, which the strip
//    and the gene-value popup read afterwards. Nothing of a run is read outside a notification.
//  - RunFinished runs on the run's thread: it sets run_state to 2 first and posts the rest to the
//    main thread without waiting. The end of a run that is no longer the current one changes
//    nothing; runs are told apart by a serial number, never by a pointer that may dangle.
//  - handlers touch the run only while run_state is not 2, and only under the lock that
//    RunFinished takes to set it to 2, so the run cannot free itself in between.
//  - once the window is closing, nothing of a run reaches it any more; the destructor asks every
//    run of this window to stop and waits until each has passed its end-of-run step.
//
// Beside it, the Evolution window (the Chart button opens it) follows the runs as a RunWatcher.

#include "environ.h"
#include "mainwindowdoor.h"
#include "runwatcher.h"

#include <QColor>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace controls {
class Bevel;
class BitButton;
class DropDown;
class Edit;
class GroupBox;
class ImageBox;
class Label;
class Panel;
class StatusBar;
class Timer;
class TrackBar;
} // namespace controls

class TEvolutionForm;

// The longest texts the edits' handlers accept; a longer one is refused ("Please input a shorter
// string").
namespace accepted_length {
constexpr int genes = 4;
constexpr int population = 4;
constexpr int crossover_rate = 5;
constexpr int mutation_rate = 6;
constexpr int last_generation = 5;
constexpr int mutation_range = 6;
constexpr int delay = 5;
} // namespace accepted_length

class TMainForm : public QWidget, public RunObserver, public MainWindowDoor
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // --- RunObserver ---
    void show_best(Bench_Env &run) override;
    void show_timing(Bench_Env &run) override;
    void show_generation(Bench_Env &run) override;
    void RunFinished(Bench_Env &run) override;

    // --- MainWindowDoor, for the Evolution window and its tabs (mainfusettings.cpp) ---
    bool runExists() const override;
    bool runSuspended() const override;
    void step() override;
    std::optional<std::uint64_t> nextTrainSeed() const override;
    void setNextTrainSeed(std::optional<std::uint64_t> seed) override;
    experiment::Settings currentSettings() const override;
    std::optional<std::string> cannotTake(const experiment::Settings &settings) const override;
    void applySettings(const experiment::Settings &settings) override;

    // --- handlers; bound to the controls' events, and called from code where the window says so
    void FormCreate();
    void FormShow();
    void CBFunctionChange();
    void CBEncodeChange();
    void CBCodon_noChange();
    void CBSelectionOP1Change();
    void CBSelectionOP2Change();
    void CBCrossoverOPChange();
    void CBMutationOPChange();
    void EPopulationChange();
    void ECrossoverChange();
    void EMutateChange();
    void EMax_generationChange();
    void EMutate_rangeChange();
    void EDelayChange();
    void TBCodon_noChange();
    void TBPopulationChange();
    void TBCrossoverChange();
    void TBMutateChange();
    void TBMax_generationChange();
    void TBMutate_rangeChange();
    void TBDelayChange();
    void BTrainClick();
    void BSuspendClick();
    void BResumeClick();
    void BTerminateClick();
    void BitBtn4Click();
    void Timer1Timer();
    void IBestMouseDown(int x, int y);
    void IBestMouseMove(int x, int y);
    void IBestMouseUp();
    void BChartClick();
    // Step in the Evolution window: one generation of the suspended run, which stays suspended to
    // this window (its buttons and state do not change). Does nothing without a suspended run.
    void stepRun();

    // Watchers are told of every run from now on, in the order they were added (main thread).
    void addRunWatcher(RunWatcher *watcher);
    void removeRunWatcher(RunWatcher *watcher);

    // 0 a run is going, 1 the run is suspended, 2 no run. Written by the main thread and, in
    // RunFinished, by the run's thread.
    std::atomic<int> run_state {2};
    // A button went down on the strip and has not come up yet.
    bool mouse_down = false;
    // While set, every Train seeds its run with it instead of the clock (main thread only).
    std::optional<std::uint64_t> nextSeed;

    // --- the form's controls; each one's objectName is its member name ---
    controls::GroupBox *GroupBox4;
    controls::Label *LGeneration;
    controls::Label *LTimer;
    controls::Label *LPerformance;
    controls::BitButton *BitBtn4;
    controls::BitButton *BChart;

    controls::GroupBox *GroupBox3;
    controls::Label *LBest;
    controls::Label *LAverage;
    controls::Label *LOptimal;
    controls::Panel *PBest;
    controls::ImageBox *IBest;
    controls::Panel *PMap;
    controls::ImageBox *IMap;
    controls::Label *LLow;
    controls::Label *LHigh;

    controls::GroupBox *GroupBox1;
    controls::DropDown *CBFunction;
    controls::DropDown *CBEncode;
    controls::DropDown *CBCodon_no;
    controls::TrackBar *TBCodon_no;
    controls::Label *LCodon_min;
    controls::Label *LCodon_max;
    controls::Edit *EPopulation;
    controls::TrackBar *TBPopulation;

    controls::GroupBox *GroupBox2;
    controls::DropDown *CBSelectionOP1;
    controls::DropDown *CBSelectionOP2;
    controls::DropDown *CBCrossoverOP;
    controls::DropDown *CBMutationOP;
    controls::Edit *EMax_generation;
    controls::TrackBar *TBMax_generation;
    controls::Edit *EMutate;
    controls::TrackBar *TBMutate;
    controls::Edit *ECrossover;
    controls::TrackBar *TBCrossover;
    controls::Edit *EMutate_range;
    controls::TrackBar *TBMutate_range;
    controls::Label *LMRhigh;
    controls::Edit *EDelay;
    controls::TrackBar *TBDelay;
    controls::BitButton *BTrain;
    controls::BitButton *BSuspend;
    controls::BitButton *BResume;
    controls::BitButton *BTerminate;

    controls::StatusBar *SB1;
    controls::Timer *Timer1;

    // The Evolution window; made with this one, hidden until Chart is pressed.
    TEvolutionForm *Evolution;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildGeneralInformation();
    void buildPopulationStatus();
    void buildStructuralParameters();
    void buildRuntimeParameters();

    void writeClock();
    void setRunStatus(const QString &text);
    void setLockedControlsEnabled(bool enabled);
    // Terminate's and Close's wait: up to 30 polls of run_state, 100 ms apart, handling nothing.
    void waitForRunEnd();
    // The main-thread half of RunFinished, for the run with this serial number.
    void finishRun(std::uint64_t serial, const StopReason &reason);
    // Asks the current run, if it has not passed its end-of-run step, to stop (resuming it first).
    void stopCurrentRun();
    void paintStrip();
    void showGeneValue(int gene, int x, int y);
    void hideGeneValue();
    // Names for assistive technology: every control by the label beside it, the track bars'
    // values in the units of their edits, the strip and the gene map in words. The strip and the
    // map join the Tab chain after every other control; on the strip, Left, Right, Home and End
    // read the genes one by one, as the popup shows them.
    void nameControls();
    void IBestKeyDown(int key);
    QString stripName() const;
    QString stripDescription() const;
    void placeBeside(QWidget &window) const;

    // How a posted end-of-run step finds this window, or finds it gone.
    struct Link;
    std::shared_ptr<Link> m_link;

    // Guards m_current, m_liveRuns and the moves of run_state to 2 against the run's own.
    std::mutex m_runMutex;
    std::condition_variable m_runsEnded;
    // The run Train made last, until it passes RunFinished; then null.
    Bench_Env *m_current = nullptr;
    // Every run this window started that has not passed RunFinished yet.
    std::vector<Bench_Env *> m_liveRuns;
    // The current run's number; runs are counted from 1 (main thread only).
    std::uint64_t m_serial = 0;
    // Set once the window is closing: from then on nothing of a run reaches the window.
    std::atomic<bool> m_closing {false};

    // The strip's copy of the run's best chromosome, taken in show_best (main thread only).
    std::vector<double> m_bestValues;
    int m_cellWidth = 0;
    int m_spokenGene = -1; // the gene the keyboard is on, -1 for none
    QMetaObject::Connection m_focusWatch; // the strip's focus leaving

    std::vector<RunWatcher *> m_watchers;
    // Set once the window has been placed on its screen, at its first show.
    bool m_placed = false;
    // Set once the Evolution window has been placed beside this one, when it first opens.
    bool m_evolutionPlaced = false;
};

// The main window, once made.
extern TMainForm *MainForm;

// Why `settings` cannot be given to the main window exactly: a number whose shortest text does
// not fit its edit box, or does not read back as the same number. Nothing when it can.
std::optional<std::string> windowCannotTake(const experiment::Settings &settings);

// Sets every parameter control of `form` to `settings` as a user would, in the order a user
// would (the function first, whose handler resets the controls that depend on it, then the
// encoding, the gene number, the population, the operators, and the numbers), and runs each
// control's own change handler, so that every rule of the window holds. `settings` must pass
// check_settings() and windowCannotTake(); only while no run exists.
void applyThroughControls(TMainForm &form, const experiment::Settings &settings);

// `varnelo --lesson FILE`: opens the lesson and shows the Evolution window on the Lesson tab. On
// failure the message is returned and both windows stay as they were.
std::optional<QString> startWithLesson(TMainForm &form, const QString &path);
