// Adding items to the canvas: drops of files and texts, and marks handed over by the window, the
// toolbar and the barcode panels.

#include "app/lighttable/LTView.h"

#include "app/lighttable/LTWindowController.h"
#include "app/lighttable/LightTableLog.h"
#include "engine/drawing/DrawWatermarkAttrText.h"
#include "engine/settings/ObservableItem.h"
#include "engine/settings/QuazelGBSettings_RGBAColor.h"
#include "engine/settings/WatermarkItemKeys.h"
#include "platform/core/Paths.h"
#include "platform/imageio/ImagePropertyKeys.h"
#include "platform/imageio/ImageSource.h"
#include "platform/text/HtmlImport.h"
#include "platform/text/Rtf.h"
#include "platform/text/StyledTextFile.h"
#include "platform/typesetter/FontAvailability.h"
#include "platform/typesetter/Framesetter.h"
#include "platform/types/TypeIdentifiers.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMimeData>

#include <cmath>

namespace qz::lighttable {

namespace {

// The canvas does not observe these three keys, so they have to be set before the item is
// inserted.
const QString kGraphicsPath = QStringLiteral("graphicsPath");
const QString kGraphicsWidth = QStringLiteral("graphicsWidth");
const QString kGraphicsHeight = QStringLiteral("graphicsHeight");
const QString kFittedFontName = QStringLiteral("LucidaGrande");
// Programs name RTF by either type, so both are tried, in this order.
const QStringList kRtfMimeTypes{QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};

// The size of a new graphic item whose picture cannot be read.
constexpr quint64 kUnreadablePictureSide = 10;

// A file read as styled text: ".rtf", ".doc", ".txt", ".htm" or ".html" in any case.
bool isTextDocumentName(const QString &path)
{
    return qz::textfile::kindForPath(path) != qz::textfile::StyledTextKind::Unknown;
}

// A dropped file is taken when its contents are a readable image or one of the text kinds.
bool isDroppableFile(const QString &path)
{
    // The type is tested by conformance, so a more specific type derived from one of these is
    // accepted too. A file whose type is unknown is refused.
    const QString type = qz::types::typeOfFile(path);
    if (type.isEmpty())
        return false;
    for (const QString &text : {qz::kUTTypePlainText, qz::kUTTypeUTF8PlainText, qz::kUTTypeRTF, qz::kUTTypeHTML}) {
        if (qz::types::conformsTo(type, text))
            return true;
    }
    for (const QString &image : qz::ImageSource::typeIdentifiers()) {
        if (qz::types::conformsTo(type, image))
            return true;
    }
    return false;
}

// A quick test of the formats on offer, looser than readMarks: it does not open files, so a drag
// can be accepted here and its drop still add nothing.
bool hasDroppableData(const QMimeData &data)
{
    if (data.hasUrls() || data.hasText() || data.hasHtml())
        return true;
    for (const QString &rtf : kRtfMimeTypes) {
        if (data.hasFormat(rtf))
            return true;
    }
    return false;
}

// The picture's size in points (72 per inch of the resolution it states), upright; none when the
// file is no picture this system reads.
std::optional<QSize> pictureSizeInPoints(const QString &path, QString &error)
{
    // Every way out without a size leaves the reason in error, which addMark puts in its log line.
    const std::unique_ptr<qz::ImageSource> source = qz::ImageSource::createWithFile(path, &error);
    if (!source)
        return std::nullopt;
    if (source->count() < 1) {
        error = source->errorString();
        return std::nullopt;
    }
    const QVariantMap properties = source->propertiesAtIndex(0);
    const double width = properties.value(qz::kCGImagePropertyPixelWidth).toDouble();
    const double height = properties.value(qz::kCGImagePropertyPixelHeight).toDouble();
    if (width <= 0 || height <= 0) {
        error = QStringLiteral("the picture has no size");
        return std::nullopt;
    }
    const double dpiX = properties.value(qz::kCGImagePropertyDPIWidth, 72.0).toDouble();
    const double dpiY = properties.value(qz::kCGImagePropertyDPIHeight, 72.0).toDouble();
    // A picture of 600 x 300 pixels at 144 dpi becomes 300 x 150 points, and 150 x 300 with
    // orientation 6. A resolution that is missing, zero or negative counts as 72, which makes one
    // pixel one point.
    QSize points(int(std::lround(width * 72.0 / (dpiX > 0 ? dpiX : 72.0))),
                 int(std::lround(height * 72.0 / (dpiY > 0 ? dpiY : 72.0))));
    // Orientations 5 to 8 turn the picture by a quarter: it is drawn with its sides swapped.
    if (properties.value(qz::kCGImagePropertyOrientation, 1).toInt() >= 5)
        points.transpose();
    return points;
}

QString describe(const LTMark &mark)
{
    if (const auto *url = std::get_if<QUrl>(&mark))
        return url->toString();
    if (const auto *text = std::get_if<QString>(&mark))
        return *text;
    // The other two alternatives are ruled out above, so this std::get cannot throw.
    return std::get<qz::AttributedString>(mark).description();
}

} // namespace

LTMarks LTView::readMarks(const QMimeData &data)
{
    LTMarks marks;
    // Web addresses and files of other kinds are passed over one by one, so a mixed drop still
    // yields its usable files. Only when none is left does the drop fall through to its text.
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile() && isDroppableFile(url.toLocalFile()))
            marks.append(url);
    }
    if (!marks.isEmpty())
        return marks;
    // Only a text of its own: QMimeData also answers the dragged files' addresses as text.
    if (data.hasFormat(QStringLiteral("text/plain")) && !data.text().isEmpty())
        return {data.text()};
    for (const QString &rtf : kRtfMimeTypes) {
        if (!data.hasFormat(rtf))
            continue;
        QString error;
        if (std::optional<qz::AttributedString> text = qz::rtf::read(data.data(rtf), &error))
            return {*text};
        // Not final: the loop goes on to the other RTF type, and after that the HTML is tried.
        QZ_LOG(lcLightTableEditor) << QStringLiteral("dropped RTF cannot be read: %1").arg(error);
    }
    if (data.hasHtml())
        return {qz::html::read(data.html().toUtf8())};
    return {};
}

bool LTView::performDragOperation(const QMimeData &data, const QPointF &location)
{
    const QVariantMap settings = LTWindowController::settingsDefaults();
    const LTMarks marks = readMarks(data);
    if (qz::debugOn(qz::DebugDrawing)) {
        QStringList described;
        for (const LTMark &mark : marks)
            described.append(describe(mark));
        QZ_LOG(lcLightTableEditor) << QStringLiteral("performDragOperation: %1 at %2, %3")
                                          .arg(described.join(QStringLiteral(", ")))
                                          .arg(location.x())
                                          .arg(location.y());
    }
    // Called for an empty list too, which still ends an edit in progress in the window.
    addMark(marks, settings);
    // A drop is an edit: closing asks before the new items are lost.
    if (!marks.isEmpty())
        setDocumentEdited(true);
    return true;
}

void LTView::addMark(const LTMarks &marks, const std::optional<QVariantMap> &settings)
{
    // Comes before any insertion, so that a half-typed value is committed while the items are
    // still as the user left them.
    endEditing();
    // The member is a QPointer, so this is null after the controller was destroyed as well as when
    // none was bound.
    SlidesArrayController *controller = m_newObjectCreator;
    if (!controller) {
        QZ_LOG(lcLightTableEditor) << QStringLiteral("addMark: the canvas has no slides controller");
        return;
    }
    for (const LTMark &mark : marks) {
        ItemRef item = controller->newObject();
        // The settings go in first, so the mark's own text or picture written below replaces what
        // they hold under the same keys.
        if (settings)
            item->setValuesForKeys(*settings);

        std::optional<qz::AttributedString> text;
        QString picturePath;
        if (const auto *url = std::get_if<QUrl>(&mark)) {
            const QString path = url->isLocalFile() ? url->toLocalFile() : url->path();
            // The name alone decides here, not the contents. A text file that cannot be read
            // leaves both text and picturePath empty, and its item is still added with nothing but
            // the settings.
            if (isTextDocumentName(path)) {
                QString error;
                text = qz::textfile::readStyledTextFile(path, &error);
                if (!text) {
                    QZ_LOG(lcLightTableEditor) << QStringLiteral("addMark: no text read from %1: %2").arg(path, error);
                } else {
                    QZ_LOG_IF(qz::DebugDrawing, lcLightTableEditor)
                        << QStringLiteral("addMark: text of %1: %2").arg(path, text->description());
                }
            } else {
                picturePath = path;
            }
        } else if (const auto *styled = std::get_if<qz::AttributedString>(&mark)) {
            text = *styled;
        } else {
            text = fittedText(std::get<QString>(mark), settings.value_or(QVariantMap()));
        }

        if (text)
            item->setValue(kLTViewWmkPropertyText, QVariant::fromValue(*text));
        if (!picturePath.isEmpty()) {
            QString error;
            const std::optional<QSize> size = pictureSizeInPoints(picturePath, error);
            if (!size)
                QZ_LOG(lcLightTableEditor) << QStringLiteral("failed to load image '%1' (%2)").arg(picturePath, error);
            // The path is stored even when the picture could not be read, so the item keeps its
            // reference to the file. The home folder is shortened to a tilde.
            item->setValue(kGraphicsPath, qz::paths::abbreviateWithTilde(picturePath));
            if (size) {
                item->setValue(kGraphicsWidth, quint64(size->width()));
                item->setValue(kGraphicsHeight, quint64(size->height()));
            } else if (item->value(kGraphicsWidth).toDouble() <= 0 || item->value(kGraphicsHeight).toDouble() <= 0) {
                // A stored item whose picture is missing keeps the size it was saved with.
                item->setValue(kGraphicsWidth, kUnreadablePictureSide);
                item->setValue(kGraphicsHeight, kUnreadablePictureSide);
            }
        }
        QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
            << QStringLiteral("addMark: new item %1").arg(item->values().keys().join(u','));
        // The item is complete by now, because the insertion makes the controller report a change
        // from which the canvas builds the layer. count() is read anew for each mark, which keeps
        // the marks in order at the end.
        controller->insertObject(item, controller->count());
    }
}

qz::AttributedString LTView::fittedText(const QString &text, const QVariantMap &settings) const
{
    const QSizeF bounds = QSizeF(size());
    // Without settings the shadow has no blur and an offset of 2, used for both directions.
    const double blur = settings.value(kLTViewWmkPropertyDropshadowRaduis, 0.0).toDouble();
    const double offset = settings.value(kLTViewWmkPropertyDropshadow, 2.0).toDouble();
    const std::optional<qz::RgbaColor> shadowColor =
        QuazelGBSettings_RGBAColor::NSColorFromRGBA(kLTViewWmkPropertyDropshadowColor, settings);

    qz::AttributedString made;
    QSizeF measured;
    double fontSize = 32;
    // Runs once or twice. The first pass builds at 32 and lowers fontSize to 20; if the text was
    // too large, the second builds at 20 and lowers it to 8, which ends the loop whatever was
    // measured. The text returned is the one built last.
    do {
        qz::TextFont font{kFittedFontName, fontSize};
        if (!qz::isFontAvailable(kFittedFontName)) {
            QZ_LOG(lcLightTableEditor) << QStringLiteral("Font failed: %1, %2").arg(kFittedFontName).arg(unsigned(fontSize));
            // Only the name is replaced, so the fallback font is measured at the same size as the
            // preferred one would be.
            font.postScriptName = QFontDatabase::systemFont(QFontDatabase::TitleFont).family();
        }
        made = DrawWatermarkAttrText::newAttributedString(text, true, blur, QSizeF(offset, offset), shadowColor, font,
                                                          qz::RgbaColor::grey(0, 1));
        // The fit is judged on the finished text, so the font actually chosen decides and not an
        // estimate from the character count.
        measured = qz::measuredSize(made);
        QZ_LOG_IF(qz::DebugEditors, lcLightTableEditor)
            << QStringLiteral("fittedText %1: %2 x %3 in %4 x %5")
                   .arg(fontSize)
                   .arg(measured.width())
                   .arg(measured.height())
                   .arg(bounds.width())
                   .arg(bounds.height());
        fontSize -= 12;
    } while (fontSize >= 13 && (measured.width() > bounds.width() || measured.height() > bounds.height()));
    return made;
}

void LTView::endEditing()
{
    QWidget *top = window();
    QWidget *focused = top ? top->focusWidget() : nullptr;
    // Losing the focus commits what a text control holds.
    if (focused && focused != this)
        focused->clearFocus();
}

void LTView::dragEnterEvent(QDragEnterEvent *event)
{
    // Returning without accepting refuses the drag, and Qt then sends this widget no moves and no
    // drop for it.
    if (!event->mimeData() || !hasDroppableData(*event->mimeData()))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void LTView::dragMoveEvent(QDragMoveEvent *event)
{
    // Copy is set whatever the source proposed: after a move, the source could delete its
    // original.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void LTView::dropEvent(QDropEvent *event)
{
    // The position only reaches the debug log, as new items are placed by their settings and not
    // where they were dropped.
    if (event->mimeData())
        performDragOperation(*event->mimeData(), event->position());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace qz::lighttable
