// Not a test: draws the windows offscreen into PNG files for a look by eye.
// screenshot <directory> [function index] [encoding]

#include "define.h"
#include "geneval.h"
#include "imagebox.h"
#include "label.h"
#include "mainfu.h"
#include "message.h"
#include "qtmainthreadhost.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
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

    QTimer::singleShot(100, [&] {
        box.grab().save(dir + "/message.png");
        box.OKBtn->click();
    });
    show_message(QStringLiteral("Please input value in the range [0.0000-1.0000]"));
    return 0;
}
