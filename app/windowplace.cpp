// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowplace.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QWidget>

namespace {

bool remembering()
{
    return !QCoreApplication::organizationName().isEmpty();
}

// Gives keys such as "group/geometry" and "group/tab".
QString key(const QString &group, const char *name)
{
    return group + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

void saveWindowPlace(const QWidget &window, const QTabWidget &tabs, const QString &group)
{
    if (!remembering())
        return;
    QSettings settings;
    // A maximised or full-screen window's geometry fills the screen. normalGeometry is the size it
    // returns to, so the saved value is that size and the window does not reopen as a screen-sized
    // normal window.
    const bool normal = !(window.isMaximized() || window.isFullScreen());
    settings.setValue(key(group, "geometry"), normal ? window.geometry() : window.normalGeometry());
    // With no current page, no tab is written and any earlier saved value stays.
    if (const QWidget *page = tabs.currentWidget())
        settings.setValue(key(group, "tab"), page->objectName());
}

void restoreWindowTab(QTabWidget &tabs, const QString &group)
{
    if (!remembering())
        return;
    // A missing key gives an empty name, which matches nothing, so the current tab stays. If
    // several pages share the name, the last one wins.
    const QString name = QSettings().value(key(group, "tab")).toString();
    for (int i = 0; i < tabs.count(); ++i) {
        if (!name.isEmpty() && tabs.widget(i)->objectName() == name)
            tabs.setCurrentIndex(i);
    }
}

bool restoreWindowPlace(QWidget &window, const QString &group)
{
    if (!remembering())
        return false;
    // A missing or unreadable value converts to an invalid rectangle and is refused. So is a saved
    // size below the window's minimum.
    const QRect saved = QSettings().value(key(group, "geometry")).toRect();
    if (!saved.isValid() || saved.width() < window.minimumWidth()
        || saved.height() < window.minimumHeight())
        return false;
    for (const QScreen *screen : QGuiApplication::screens()) {
        // The whole rectangle must fit inside a single screen's available area. A window that
        // straddled two screens is not restored, even when the screens together cover it.
        if (screen->availableGeometry().contains(saved)) {
            window.setGeometry(saved);
            return true;
        }
    }
    return false;
}
