// The image-information panel's hidden text: the pass phrase typed in a small attached window
// (or the default one), the text read back from the panel's image, and the attached window itself.

#include "app/metadata/BackgroundLoad.h"
#include "app/metadata/ImageInfoPanel.h"
#include "app/metadata/PictureRefusal.h"
#include "app/shell/AttachedWindow.h"
#include "app/shell/MainViewController.h"
#include "app/shell/ShellLog.h"
#include "engine/pipeline/DrawWatermark.h"
#include "engine/pipeline/DrawWatermarkSettings.h"
#include "engine/pipeline/HiddenTextCodecHook.h"
#include "platform/ui/PlainToolTip.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QUtf8StringView>

#include <atomic>
#include <optional>

namespace qz::shell {

namespace {

// The one attached window of the process.
QPointer<AttachedWindow> &sharedAttachedWindow()
{
    static QPointer<AttachedWindow> window;
    return window;
}

// The hidden text as text: bytes that are valid UTF-8 throughout (no sequence cut off at the end)
// and hold no control characters but tabs and line breaks, which typed texts may hold. Anything
// else did not come from a text that was hidden.
std::optional<QString> hiddenTextAsText(const QByteArray &bytes)
{
    if (bytes.isEmpty() || !QUtf8StringView(bytes).isValidUtf8())
        return std::nullopt;
    const QString text = QString::fromUtf8(bytes);
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r')
            return std::nullopt;
    }
    return text;
}

// Ends editing in the attached window: its focused field gives up the focus, committing its text.
void endEditing(AttachedWindow *window)
{
    if (!window)
        return;
    if (QWidget *focused = window->focusWidget())
        focused->clearFocus();
}

} // namespace

void MainViewController::setUpHiddenTextReading()
{
    m_stegoPasswordView = std::make_unique<QWidget>();
    m_stegoPasswordView->setObjectName(QStringLiteral("stegoPasswordView"));
    auto *row = new QHBoxLayout(m_stegoPasswordView.get());
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(tr("Pass phrase:"), m_stegoPasswordView.get());
    m_stegoPassword = new QLineEdit(m_stegoPasswordView.get());
    m_stegoPassword->setObjectName(QStringLiteral("stegoPassword"));
    m_stegoPassword->setEchoMode(QLineEdit::Password);
    m_stegoPassword->setPlaceholderText(tr("default pass phrase"));
    m_stegoPassword->setMinimumWidth(180);
    label->setBuddy(m_stegoPassword);
    row->addWidget(label);
    row->addWidget(m_stegoPassword, 1);
    // Return reads the hidden text with the typed pass phrase.
    connect(m_stegoPassword, &QLineEdit::returnPressed, this, [this] {
        if (ImageInfoPanel *panel = ImageInfoPanel::ImageInfoPanelShared())
            SegoPasswordChanged(panel);
    });
    m_stegoPasswordView->adjustSize();
    ImageInfoPanel::setStegoPasswordHandler([this](ImageInfoPanel *panel) { SegoPasswordChanged(panel); });
}

void MainViewController::tearDownHiddenTextReading()
{
    ImageInfoPanel::setStegoPasswordHandler({});
    if (AttachedWindow *window = attachedWindow(); window && window->view() == m_stegoPasswordView.get())
        closeAttachedWindow();
}

void MainViewController::getInfoAction(QObject *)
{
    ImageInfoPanel *panel = ImageInfoPanel::ImageInfoPanelShared();
    if (!panel) {
        QZ_LOG(lcShell) << QStringLiteral("getInfoAction: no image-information panel");
        return;
    }
    // Hides a visible panel; shows a hidden one in front and has the main window fill it.
    panel->showInfoPanel();
}

void MainViewController::SegoPasswordChanged(ImageInfoPanel *panel)
{
    if (!panel)
        return;
    panel->mComment()->clear();
    if (AttachedWindow *window = attachedWindow()) {
        endEditing(window);
        // A successful read closes the window; a failed one leaves it open for another try.
        updateStegoPassword(panel, [](bool found) {
            if (AttachedWindow *open = attachedWindow(); found && open && open->isVisible())
                closeAttachedWindow();
        });
        return;
    }
    // At the mouse when it is over the panel, else at the comment field the text goes into.
    QPoint point = panel->mapFromGlobal(QCursor::pos());
    if (!panel->rect().contains(point))
        point = panel->mComment()->mapTo(panel, panel->mComment()->rect().center());
    showAttachedWithView(m_stegoPasswordView.get(), panel, true, AttachedWindow::SideAutomatic, point);
}

void MainViewController::updateStegoPassword(ImageInfoPanel *panel, std::function<void(bool found)> answered)
{
    const auto answer = [answered](bool found) {
        if (answered)
            answered(found);
    };
    if (!panel) {
        answer(false);
        return;
    }
    QLineEdit *comment = panel->mComment();
    comment->setToolTip(QString());
    QObject::disconnect(m_hiddenTextWaitsForPanel);
    if (panel->fileLoading()) {
        // Whether the file is a camera RAW is known once the panel has read it.
        m_hiddenTextLoad->cancel();
        comment->clear();
        m_hiddenTextWaitsForPanel = connect(
            panel, &ImageInfoPanel::fileShown, this,
            [this, panel = QPointer<ImageInfoPanel>(panel), answered] {
                QObject::disconnect(m_hiddenTextWaitsForPanel);
                updateStegoPassword(panel, answered);
            });
        return;
    }
    if (panel->isRAW()) {
        m_hiddenTextLoad->cancel();
        comment->setText(tr("none."));
        answer(false);
        return;
    }
    QByteArray passPhrase;
    AttachedWindow *window = attachedWindow();
    if (window && window->isVisible() && window->view() == m_stegoPasswordView.get()) {
        endEditing(window);
        passPhrase = m_stegoPassword->text().toUtf8();
    }
    if (passPhrase.isEmpty())
        passPhrase = DrawWatermark::defaultHiddenTextPassPhrase(DrawWatermarkSettings::captureShared()).toUtf8();

    // The codec decodes the whole picture: the read runs on a worker, once its bytes fit in the
    // decode budget, and the field stays empty until it ends rather than show the text of the
    // file shown before.
    comment->clear();
    const QString path = panel->path();
    struct Read {
        std::optional<QByteArray> recovered;
        QString unreadable;   // why the picture was not read at all
    };
    m_hiddenTextLoad->startWatched<Read>(
        [passPhrase, path](const std::atomic<bool> &dropped) {
            Read read;
            if (!path.isEmpty())
                read.recovered = hiddenTextRecover(passPhrase, path, dropped, &read.unreadable);
            return read;
        },
        [this, panel = QPointer<ImageInfoPanel>(panel), path, answer](const Read &read) {
            if (!panel || panel->path() != path)
                return;
            QLineEdit *field = panel->mComment();
            // A picture that cannot be read holds no answer about a pass phrase: the field says why
            // it was not read, as the windows say why they show no picture; its tool tip holds the
            // whole reason, which may be longer than the field.
            if (!read.unreadable.isEmpty()) {
                const QString refusal = pictureRefusalText(read.unreadable);
                field->setToolTip(ui::plainToolTip(refusal));
                field->setText(refusal);
                answer(false);
                return;
            }
            const std::optional<QByteArray> &recovered = read.recovered;
            // The codec gives a text only when the read passes the format's own checks; it is
            // shown only when it is a text as well.
            if (const std::optional<QString> text = recovered ? hiddenTextAsText(*recovered) : std::nullopt) {
                // The hidden text itself is never written to the log.
                QZ_LOG_IF(DebugGeneral, lcShell)
                    << QStringLiteral("%1 - Stego Text (MV): %2 characters").arg(path).arg(text->size());
                field->setToolTip(ui::plainToolTip(*text));
                field->setText(*text);
                answer(true);
                return;
            }
            field->setToolTip(QString());
            field->setText(tr("none or wrong password."));
            answer(false);
        });
}

AttachedWindow *MainViewController::attachedWindow()
{
    return sharedAttachedWindow().data();
}

AttachedWindow *MainViewController::showAttachedWithView(QWidget *view, QWidget *window, bool includeClose, int side,
                                                        const QPoint &point)
{
    closeAttachedWindow();
    auto *attached = AttachedWindow::showAttached(view, window, point, AttachedWindow::Side(side), 10);
    if (includeClose)
        attached->addCloseButton([] { closeAttachedWindow(); });
    sharedAttachedWindow() = attached;
    return attached;
}

void MainViewController::closeAttachedWindow()
{
    AttachedWindow *window = sharedAttachedWindow().data();
    sharedAttachedWindow().clear();
    if (!window)
        return;
    endEditing(window);
    window->hide();
    // The view goes back to its owner now; the window goes once the event that closed it is done.
    window->releaseView();
    window->deleteLater();
}

} // namespace qz::shell
