// The export actions of the preview and sharing object: save to a chosen file, copy to the
// clipboard, and mail through the desktop's mail program.

#include "app/sharing/ExportCtrlObject.h"

#include "app/metadata/PreviewDrawing.h"
#include "app/sharing/SharingLog.h"
#include "engine/settings/QuazelGBSettings.h"
#include "platform/core/Paths.h"
#include "platform/types/TypeIdentifiers.h"
#include "platform/ui/UserInteraction.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>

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

bool writeData(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(data) != data.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// The drawing of an export action, made when first used.
PreviewDrawing &exportDrawing(std::unique_ptr<PreviewDrawing> &drawing)
{
    if (!drawing)
        drawing = std::make_unique<PreviewDrawing>();
    return *drawing;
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
    copyImageDataWatermarkedWithImagePath(
        exportDrawing(m_mailDrawing), path, settings->fileFormatUTType(), currentBGList().size(),
        [path, extension](const QByteArray &data) {
            if (data.isEmpty()) {
                ui::beep();
                QZ_LOG(lcSharing) << QStringLiteral("failed to create watermark image for '%1'").arg(path);
                return;
            }
            // The mail program reads the file later: it goes into a private folder of its own,
            // named as the input with the extension of what it now holds, and stays there until
            // the application quits.
            const QString folder = newMailAttachmentFolder();
            const QString file = folder + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QLatin1Char('.') +
                                 extension;
            QString error = folder.isEmpty() ? tr("no private temporary folder") : QString();
            if (folder.isEmpty() || !writeData(file, data, &error)) {
                QZ_LOG(lcSharing) << QStringLiteral("saveImageWithWatermark '%1'error %2").arg(file, error);
                return;
            }
            emailviaAppleMailWaterMarkedImage(file);
        });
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
    copyImageDataWatermarkedWithImagePath(
        exportDrawing(m_saveDrawing), source, settings->fileFormatUTType(), currentBGList().size(),
        [path, done = std::move(done)](const QByteArray &data) {
            const auto answer = [&done](bool written) {
                if (done)
                    done(written);
            };
            if (data.isEmpty()) {
                QZ_LOG(lcSharing) << QStringLiteral("failed to make watermark image");
                answer(false);
                return;
            }
            QString error;
            if (!writeData(path, data, &error)) {
                QZ_LOG(lcSharing) << QStringLiteral("saveImageWithWatermark error %1").arg(error);
                answer(false);
                return;
            }
            answer(true);
        });
}

void ExportCtrlObject::copyImageWithWaterMark()
{
    const QuazelGBSettings *settings = QuazelGBSettings::sharedInstance();
    const QString path = currentImagePath();
    QZ_LOG_IF(DebugEditors, lcSharing)
        << QStringLiteral("copyImageWithWaterMark - %1 (IPTC Meta embeded %2)").arg(path).arg(settings->mIPTCembeded());
    const QString type = settings->fileFormatUTType();
    copyImageDataWatermarkedWithImagePath(
        exportDrawing(m_copyDrawing), path, type, currentBGList().size(), [type](const QByteArray &data) {
            const QString mimeType = types::preferredMimeType(type);
            if (data.isEmpty() || mimeType.isEmpty()) {
                ui::beep();
                QZ_LOG(lcSharing) << QStringLiteral("failed to build watermarked image.");
                return;
            }
            auto *content = new QMimeData;
            content->setData(mimeType, data);
            QClipboard *clipboard = QGuiApplication::clipboard();
            clipboard->setMimeData(content);
            const QMimeData *held = clipboard->mimeData();
            if (held && held->hasFormat(mimeType))
                QZ_LOG(lcSharing) << QStringLiteral("Clipboard has watermarked image of type %1").arg(type);
            else
                QZ_LOG(lcSharing) << QStringLiteral("the clipboard did not take the watermarked image of type %1").arg(type);
        });
}

bool ExportCtrlObject::isDrawingExport() const
{
    for (const std::unique_ptr<PreviewDrawing> *drawing : {&m_mailDrawing, &m_saveDrawing, &m_copyDrawing}) {
        if (*drawing && (*drawing)->isDrawing())
            return true;
    }
    return false;
}

} // namespace qz::shell
