// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Not a test: draws the windows offscreen into PNG files for a look by eye.
// screenshot <directory> [function index] [encoding]

#include "bitbutton.h"
#include "define.h"
#include "evolution.h"
#include "geneval.h"
#include "imagebox.h"
#include "label.h"
#include "mainfu.h"
#include "message.h"
#include "qtmainthreadhost.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <dropdown.h>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    controls::QtMainThreadHost host;
    TMainForm form;
    TMsgDlg box;
    TGV1 popup;
    form.show();
    QTest::qWait(50);
    form.grab().save(dir + "/main_idle.png");

    if (argc > 2) {
        form.CBFunction->setItemIndex(QString::fromLocal8Bit(argv[2]).toInt());
        form.CBFunctionChange();
    }
    if (argc > 3) {
        form.CBEncode->setItemIndex(QString::fromLocal8Bit(argv[3]).toInt());
        form.CBEncodeChange();
    }
    define.delay = 20;
    form.BTrainClick();
    QTest::qWait(1500);
    form.BSuspendClick();
    QTest::qWait(100);
    form.grab().save(dir + "/main_suspended.png");

    const QPoint at(40, 12);
    QMouseEvent press(QEvent::MouseButtonPress, at, form.IBest->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.IBest, &press);
    QTest::qWait(50);
    popup.grab().save(dir + "/popup.png");
    QMouseEvent release(QEvent::MouseButtonRelease, at, form.IBest->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.IBest, &release);

    form.BTerminateClick();
    QTest::qWait(50);
    form.grab().save(dir + "/main_terminated.png");

    // The Evolution window: a Sphere run under binary encoding, then the same seed (1, the
    // runner's first) under Gray encoding, caught on its way, on the logarithmic axis.
    auto waitForIdle = [&form] {
        while (!form.BTrain->isEnabled())
            QTest::qWait(20);
    };
    form.CBFunction->setItemIndex(1);
    form.CBFunctionChange();
    form.CBEncode->setItemIndex(0);
    form.CBEncodeChange();
    define.delay = 0;
    define.max_generation = 400;
    form.BChartClick();
    form.Evolution->CBLogScale->click();
    form.nextSeed = 1;
    form.BTrainClick();
    waitForIdle();
    QTest::qWait(100); // the end of the run reaches the window: why it stopped, and its mark
    form.Evolution->grab().save(dir + "/evolution_stopped.png");
    form.Evolution->CBRepeatSeed->click();
    form.CBEncode->setItemIndex(1);
    form.CBEncodeChange();
    define.delay = 5;
    form.BTrainClick();
    QTest::qWait(2500);
    form.Evolution->grab().save(dir + "/evolution.png");
    form.Evolution->PageControl->setCurrentWidget(form.Evolution->TSPopulation);
    QTest::qWait(100);
    form.Evolution->grab().save(dir + "/evolution_population.png");
    form.BTerminateClick();
    waitForIdle();

    // Two genes: the landscape of De Jong's function 5.
    form.Evolution->CBRepeatSeed->click();
    form.CBFunction->setItemIndex(10);
    form.CBFunctionChange();
    define.delay = 20;
    form.Evolution->PageControl->setCurrentWidget(form.Evolution->TSLandscape);
    form.BTrainClick();
    QTest::qWait(1000);
    form.Evolution->grab().save(dir + "/evolution_landscape.png");
    form.BTerminateClick();
    waitForIdle();
    form.Evolution->close();

    QTimer::singleShot(100, [&] {
        box.grab().save(dir + "/message.png");
        box.OKBtn->click();
    });
    show_message(QStringLiteral("Please input value in the range [0.0000-1.0000]"));
    return 0;
}
