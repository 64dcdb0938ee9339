// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program: the application, the main-thread host for the runs, and the three windows.

#include "geneval.h"
#include "mainfu.h"
#include "message.h"
#include "qtmainthreadhost.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnelo"));
    try {
        // The host outlives the windows: the main window asks its runs to stop as it goes, and
        // the host then waits for their threads.
        controls::QtMainThreadHost host;
        TMainForm mainForm;
        TMsgDlg msgDlg;
        TGV1 gv1;
        QApplication::setWindowIcon(mainForm.windowIcon());
        mainForm.show();
        QApplication::exec();
    } catch (const std::exception &error) {
        QMessageBox::critical(nullptr, QStringLiteral("Varnelo"),
                              QString::fromLocal8Bit(error.what()));
    }
    return 0;
}
