#pragma once

#include <QFileIconProvider>
#include <QMimeDatabase>

// The file dialogs' icons and type names, taken from a file's name and its stat record only. The
// desktop's provider reads a file's first bytes to tell its type; in a folder such as /proc a read can
// block for good (/proc/kmsg waits for the kernel's next message), and the dialog with it.
class CNameOnlyIconProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QMimeType MimeType(const QFileInfo& info) const;

    QMimeDatabase m_mimeTypes;
};
