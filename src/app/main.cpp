/*
 * Builds QApplication before CKivApp, so that kiv is destroyed first, then runs the event loop.
 */
#include "app/CKivApp.h"
#include "platform/FileCalls.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    ReportFileSizeLimitAsError();
    QApplication application(argc, argv);
    CKivApp kiv;
    if (!kiv.InitInstance(QApplication::arguments()))
        return 1;
    return QApplication::exec();
}
