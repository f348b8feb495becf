// The export actions of the preview and sharing object: save to a chosen file, copy to the
// clipboard, and mail through the desktop's mail program.

#include "app/sharing/ExportCtrlObject.h"

#include "app/metadata/PreviewDrawing.h"
#include "app/sharing/SharingLog.h"
#include "app/sharing/UserExports.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/FileWriting.h"
#include "platform/core/Paths.h"
#include "platform/types/TypeIdentifiers.h"
#include "platform/ui/Notice.h"
#include "platform/ui/UserInteraction.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>
#include <utility>

namespace qz::shell {

namespace {

// The file-name extension of the output type as the settings spell it, else the type's own.
QString outputExtension(const QuazelGBSettings &settings)
{
    const QString extension = settings.fileFormatTypeExt();
    return extension.isEmpty() ? types::preferredExtension(settings.fileFormatUTType()) : extension;
}

// Tells the user that what was asked for was not done, and why: in an alert while the application
// runs; at its end, where no one may be there to answer one (a quit on a signal waits for nobody),
// in the log, which goes to the standard error.
void tellNotDone(const QString &message, const QString &why)
{
    if (UserExports::finishing()) {
        QZ_LOG(lcSharing) << QStringLiteral("%1 %2").arg(message, why);
        return;
    }
    ui::showNotice(ui::AlertStyle::Warning, message, why, ExportCtrlObject::tr("OK"), true);
}

} // namespace

void ExportCtrlObject::emailWaterMarked()
{
    const QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    const QString path = currentImagePath();
    if (!settings->watermarkImages() && !settings->resizingPictures()) {
        QZ_LOG(lcSharing) << QStringLiteral("resizing and watermarking is turned off...");
        emailviaAppleMailWaterMarkedImage(QFileInfo(path).absoluteFilePath());
        return;
    }
    QZ_LOG_IF(DebugEditors, lcSharing)
        << QStringLiteral("copyImageWithWaterMark - %1 (IPTC Meta embeded %2)").arg(path).arg(settings->mIPTCembeded());
    // The file name takes the extension of the output type of now.
    const QString extension = outputExtension(*settings);
    UserExports::Request request;
    request.kind = UserExports::Kind::Mail;
    request.asker = this;
    request.work = copyImageDataWatermarkedWithImagePath(path, settings->fileFormatUTType(), currentBGList().size());
    request.endMessage = tr("Preparing the watermarked image of \"%1\" for the mail program…").arg(QFileInfo(path).fileName());
    request.endFile = path;
    request.deliver = [path, extension](const UserExports::Made &made) {
        if (made.data.isEmpty()) {
            ui::beep();
            QZ_LOG(lcSharing) << QStringLiteral("failed to create watermark image for '%1'").arg(path);
            return;
        }
        // The mail program reads the file later: it goes into a private folder of its own, named
        // as the input with the extension of what it now holds, and stays there until the
        // application quits.
        const QString folder = newMailAttachmentFolder();
        const QString file = folder + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QLatin1Char('.') + extension;
        QString error = folder.isEmpty() ? tr("no private temporary folder") : QString();
        if (folder.isEmpty() || !files::writeFile(file, made.data, &error)) {
            QZ_LOG(lcSharing) << QStringLiteral("saveImageWithWatermark '%1'error %2").arg(file, error);
            return;
        }
        emailviaAppleMailWaterMarkedImage(file);
    };
    request.notDone = [path] {
        tellNotDone(tr("The watermarked image of \"%1\" was not mailed.").arg(QFileInfo(path).fileName()),
                    tr("The application ended before it was drawn."));
    };
    UserExports::start(std::move(request));
}

void ExportCtrlObject::saveImageWithWatermark()
{
    const QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    QZ_LOG_IF(DebugEditors, lcSharing) << QStringLiteral("saveImageWithWatermark - %1 (IPTC Meta embeded %2) window %3")
                                            .arg(currentImagePath())
                                            .arg(settings->mIPTCembeded())
                                            .arg(m_window ? m_window->windowTitle() : QString());
    if (m_savePanel) {
        m_savePanel->raise();
        return;
    }
    const QString extension = outputExtension(*settings);
    auto *dialog = new QFileDialog(m_window, tr("Watermarked image"));
    dialog->setObjectName(QStringLiteral("watermarkedImageSavePanel"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(m_window ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(tr("Watermarked image (*.%1)").arg(extension));
    dialog->setDefaultSuffix(extension);
    // The user's pictures, not the input's folder, where the input's name would replace the original.
    const QString pictures = paths::picturesDir();
    dialog->setDirectory(QFileInfo(pictures).isDir() ? pictures : paths::homeDir());
    dialog->selectFile(QFileInfo(currentImagePath()).completeBaseName() + QLatin1Char('.') + extension);
    m_savePanel = dialog;
    connect(dialog, &QFileDialog::finished, this, [this, dialog](int result) {
        const QString chosen = dialog->selectedFiles().value(0);
        m_savePanel = nullptr;
        dialog->close();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            saveFileImageWithWaterMark(chosen);
    });
    dialog->open();
}

void ExportCtrlObject::saveFileImageWithWaterMark(const QString &path, std::function<void(bool written)> done)
{
    const QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    const QString source = currentImagePath();
    QZ_LOG_IF(DebugEditors, lcSharing)
        << QStringLiteral("saveFileImageWithWaterMark - %1 (IPTC Meta embeded %2)").arg(source).arg(settings->mIPTCembeded());
    const QString fileName = QFileInfo(path).fileName();
    UserExports::Request request;
    request.kind = UserExports::Kind::Save;
    request.asker = this;
    request.work = copyImageDataWatermarkedWithImagePath(source, settings->fileFormatUTType(), currentBGList().size());
    // Written on the worker: the file is on disk once its picture is drawn, whatever the windows
    // do meanwhile.
    request.write = [path](const QByteArray &data, QString *error) { return files::writeFile(path, data, error); };
    request.endMessage = tr("Saving the watermarked image \"%1\"…").arg(fileName);
    request.endFile = path;
    request.deliver = [path, source, fileName, done = std::move(done)](const UserExports::Made &made) {
        if (!made.written) {
            const QString message = tr("The watermarked image \"%1\" could not be saved.").arg(fileName);
            if (made.error.isEmpty()) {
                QZ_LOG(lcSharing) << QStringLiteral("failed to make watermark image");
                tellNotDone(message, made.refusal.isEmpty() ? tr("The picture %1 cannot be read or drawn on.").arg(source)
                                                            : tr("The picture %1 %2.").arg(source, made.refusal));
            } else {
                QZ_LOG(lcSharing) << QStringLiteral("saveImageWithWatermark error %1: %2").arg(path, made.error);
                tellNotDone(message, tr("%1 cannot be written: %2").arg(path, made.error));
            }
        }
        if (done)
            done(made.written);
    };
    request.notDone = [path, fileName] {
        tellNotDone(tr("The watermarked image \"%1\" was not saved.").arg(fileName),
                    tr("The application ended before %1 was written.").arg(path));
    };
    UserExports::start(std::move(request));
}

void ExportCtrlObject::copyImageWithWaterMark()
{
    const QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    const QString path = currentImagePath();
    QZ_LOG_IF(DebugEditors, lcSharing)
        << QStringLiteral("copyImageWithWaterMark - %1 (IPTC Meta embeded %2)").arg(path).arg(settings->mIPTCembeded());
    const QString type = settings->fileFormatUTType();
    UserExports::Request request;
    // A later Copy replaces this one if it is not on the clipboard yet: the user pastes the last
    // picture copied.
    request.kind = UserExports::Kind::Copy;
    request.asker = this;
    request.work = copyImageDataWatermarkedWithImagePath(path, type, currentBGList().size());
    request.endMessage = tr("Copying the watermarked image of \"%1\"…").arg(QFileInfo(path).fileName());
    request.endFile = path;
    request.deliver = [type](const UserExports::Made &made) {
        const QString mimeType = types::preferredMimeType(type);
        if (made.data.isEmpty() || mimeType.isEmpty()) {
            ui::beep();
            QZ_LOG(lcSharing) << QStringLiteral("failed to build watermarked image.");
            return;
        }
        auto *content = new QMimeData;
        content->setData(mimeType, made.data);
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setMimeData(content);
        const QMimeData *held = clipboard->mimeData();
        if (held && held->hasFormat(mimeType))
            QZ_LOG(lcSharing) << QStringLiteral("Clipboard has watermarked image of type %1").arg(type);
        else
            QZ_LOG(lcSharing) << QStringLiteral("the clipboard did not take the watermarked image of type %1").arg(type);
    };
    // The clipboard goes with the application: nothing to tell but the log.
    request.notDone = [path] {
        QZ_LOG(lcSharing) << QStringLiteral("The watermarked image of %1 was not copied: the application ended before "
                                            "it was drawn")
                                 .arg(path);
    };
    UserExports::start(std::move(request));
}

bool ExportCtrlObject::isDrawingExport() const
{
    return UserExports::underWay(this) > 0;
}

} // namespace qz::shell
