// The file dialogs' icon provider: the type of a file comes from its name and stat record, never from
// its content, so listing a folder such as /proc never waits for a read.

#include "app/CNameOnlyIconProvider.h"

#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

class TestNameOnlyIconProvider : public QObject
{
    Q_OBJECT

private slots:
    void theTypeComesFromTheNameNotTheContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mimeType");
        // Both hold a picture's signature, which a look at the content would take for a picture.
        QTest::newRow("a known extension") << "notes.txt"
                                           << "text/plain";
        QTest::newRow("no extension") << "notes"
                                      << "application/octet-stream";
    }
    void theTypeComesFromTheNameNotTheContent()
    {
        QFETCH(QString, name);
        QFETCH(QString, mimeType);
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG\r\n\x1a\n");
        file.close();
        const CNameOnlyIconProvider provider;
        const QFileInfo info(file.fileName());
        QCOMPARE(provider.type(info), QMimeDatabase().mimeTypeForName(mimeType).comment());
        QVERIFY(!provider.icon(info).isNull());
    }

    void aProcFileThatWouldWaitIsNeverRead()
    {
        // A read of /proc/kmsg waits for the kernel's next message; only root may open it.
        if (::geteuid() != 0)
            QSKIP("only root can open /proc/kmsg");
        const CNameOnlyIconProvider provider;
        const QFileInfo info(QStringLiteral("/proc/kmsg"));
        QCOMPARE(provider.type(info),
                 QMimeDatabase().mimeTypeForName(QStringLiteral("application/octet-stream")).comment());
        QVERIFY(!provider.icon(info).isNull());
        QCOMPARE(provider.type(QFileInfo(QStringLiteral("/proc"))),
                 QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment());
    }
};

QTEST_MAIN(TestNameOnlyIconProvider)
#include "TestNameOnlyIconProvider.moc"
