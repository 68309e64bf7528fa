#include "app/CKivApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    CKivApp kiv;
    if (!kiv.InitInstance(QApplication::arguments()))
        return 1;
    return QApplication::exec();
}
