// A program other than the application (a tool, a test executable) that ends its application
// object while a window's load still works on a worker, without ending the loads itself. It prints
// whether the work had ended, with the application object still there, by the time the object went.
// The test that starts it is tests/app/shell/QuitTest.cpp.

#include "app/metadata/BackgroundLoad.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#include <atomic>
#include <cstdio>

int main(int argc, char *argv[])
{
    std::atomic<bool> begun{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> applicationThere{false};
    qz::BackgroundLoad load;
    {
        QGuiApplication app(argc, argv);
        load.start<int>(
            [&] {
                begun = true;
                QThread::msleep(300);
                applicationThere = QCoreApplication::instance() != nullptr;
                ended = true;
                return 0;
            },
            [](int) {});
        while (!begun)
            QThread::msleep(1);
    }
    std::printf("the load's work %s when the application object went\n",
                !ended ? "was still running" : applicationThere ? "had ended, the object still there" : "had ended without the object");
    std::fflush(stdout);
    qz::BackgroundLoad::pool().waitForDone();
    return 0;
}
