#include "timer.h"

namespace controls {

Timer::Timer(QObject *parent)
    : QTimer(parent)
{
    setInterval(1000);
}

void Timer::setEnabled(bool enabled)
{
    if (enabled)
        start();
    else
        stop();
}

} // namespace controls
